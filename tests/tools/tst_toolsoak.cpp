// Opens, runs and closes the grabber and the cheap search many times, closing each at another
// point of its run. Run under the sanitizers, it shows that a closed window is freed and that
// nothing touches it afterwards.
#include "tests/support/ToolTestSupport.h"

#include "platform/Wait.h"
#include "tools/frmcheap.h"
#include "tools/frmmoney2.h"
#include "xpbutton/XpBs.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace testsupport;

namespace {

constexpr int Cycles = 200;

// Runs events until done holds; false after timeoutMs.
bool waitFor(const std::function<bool()>& done, int timeoutMs = 5000)
{
    QObject deadline;
    bool late = false;
    QTimer::singleShot(timeoutMs, &deadline, [&] { late = true; });
    return platform::waitUntil(&deadline, [&] { return done() || late; }) && done();
}

} // namespace

class tst_toolsoak : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ToolFixture::resetProgram(); }
    void grabberOpenRunClose();
    void cheapSearchOpenRunClose();

private:
    ToolFixture fixture_;
};

void tst_toolsoak::grabberOpenRunClose()
{
    const QString tree = page(QStringLiteral("/donations.phtml"));
    for (int cycle = 0; cycle < Cycles; ++cycle) {
        QPointer<tools::frmmoney2> grabber(&program().frmmoney2());
        ScriptedView* view = viewOf(*grabber);
        // Closed as the load of the n-th page finishes, before the window hears of it: by turns
        // while it follows a take link and while the tree reloads.
        const int closeAtPage = 2 + cycle % 5;
        int pagesServed = 0;
        view->setPageSource([&, tree](const QString& address) {
            if (++pagesServed == closeAtPage)
                grabber->close();
            return address == tree
                       ? QStringLiteral(
                             "<html><body><a href=\"%1/takedonation_new.phtml?id=1\">a</a>"
                             "<a href=\"%1/takedonation_new.phtml?id=2\">b</a></body></html>")
                             .arg(Base)
                       : QStringLiteral("<html><body>taken</body></html>");
        });
        grabber->start();
        QVERIFY2(waitFor([&] { return grabber.isNull(); }), qPrintable(QString::number(cycle)));
        QCOMPARE(pagesServed, closeAtPage);
    }
}

void tst_toolsoak::cheapSearchOpenRunClose()
{
    const QString wizard = page(QStringLiteral("/market.phtml?type=wizard"));
    const QString result = page(QStringLiteral("/market.phtml"));
    for (int cycle = 0; cycle < Cycles; ++cycle) {
        QPointer<tools::frmcheap> window(&program().frmcheap());
        ScriptedView* view = viewOf(*window);
        view->setPage(wizard, QStringLiteral("<html><body><form><input name=\"shopwizard\">"
                                             "<input name=\"max_price\"><input type=\"submit\" "
                                             "value=\"search shops\"></form></body></html>"));
        view->setPage(result, QStringLiteral("<html><body>nothing</body></html>"));
        view->setClickHandler(
            [view, result](const browser::DomElement&) { view->Navigate(result); });
        window->show();
        window->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("Apple"));
        emit window->findChild<xpbutton::XpBs*>(QStringLiteral("command1"))->Click();

        const int searches = 1 + cycle % 4;
        QVERIFY(waitFor([&] { return view->clickedElements().size() >= searches; }));
        window->close();
        QVERIFY2(waitFor([&] { return window.isNull(); }), qPrintable(QString::number(cycle)));
    }
}

QTEST_MAIN(tst_toolsoak)
#include "tst_toolsoak.moc"
