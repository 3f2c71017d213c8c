// "&Exit" while the tools run: every run ends, also a grabber's wait for a new login, and no
// window loads or clicks anything afterwards. The program's end cannot be undone within a
// process, so this is a test program of its own.
#include "tests/support/ToolTestSupport.h"

#include "account/Session.h"
#include "tools/frmcheap.h"
#include "tools/frmmoney2.h"
#include "xpbutton/XpBs.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace testsupport;

class tst_tools_exit : public QObject {
    Q_OBJECT
private slots:
    void exitEndsEveryRun();

private:
    ToolFixture fixture_;
};

void tst_tools_exit::exitEndsEveryRun()
{
    const QString tree = page(QStringLiteral("/donations.phtml"));
    const QString wizard = page(QStringLiteral("/market.phtml?type=wizard"));
    account::session().AccountUser = QStringLiteral("demo");
    account::session().setLoginState(QStringLiteral("out"));

    tools::frmmoney2& grabber = program().frmmoney2();
    viewOf(grabber)->setPage(
        tree, QStringLiteral("<html><body><a href=\"%1/takedonation_new.phtml?id=1\">a</a>"
                             "</body></html>")
                  .arg(Base));
    tools::frmcheap& cheap = program().frmcheap();
    ScriptedView* cheapView = viewOf(cheap);
    cheapView->setPage(wizard,
                       QStringLiteral("<html><body><form><input name=\"shopwizard\"><input "
                                      "name=\"max_price\"><input type=\"submit\" value=\"search "
                                      "shops\"></form></body></html>"));
    cheapView->setClickHandler([cheapView](const browser::DomElement&) {
        cheapView->Navigate(page(QStringLiteral("/market.phtml")));
    });
    // A second grabber meets the not-logged-in page and waits for a login that never comes.
    QPointer<tools::frmmoney2> loggedOut(new tools::frmmoney2);
    viewOf(*loggedOut)->setPage(tree, NotLoggedIn);

    QEventLoop programLoop;
    ViewActivity atExit;
    bool exitedDuringTheLoginWait = false;
    QTimer::singleShot(0, &programLoop, [&] {
        grabber.start();
        emit cheap.findChild<xpbutton::XpBs*>(QStringLiteral("command1"))->Click();
        loggedOut->start();
    });
    // Exit once both searches and grabs are under way and the second grabber waits for its
    // login, however long a busy machine takes to get there.
    QElapsedTimer sinceStart;
    sinceStart.start();
    QTimer whenUnderWay;
    whenUnderWay.setInterval(10);
    QObject::connect(&whenUnderWay, &QTimer::timeout, &programLoop, [&] {
        const bool underWay = loggedOut.isNull() && viewActivity().clicks.size() >= 2;
        if (!underWay && sinceStart.elapsed() < 20000)
            return;
        whenUnderWay.stop();
        exitedDuringTheLoginWait = loggedOut.isNull();
        atExit = viewActivity();
        program().exit();
        programLoop.quit(); // the application's own loop, which exit() ends, is not running here
    });
    whenUnderWay.start();
    programLoop.exec();

    QVERIFY(exitedDuringTheLoginWait);
    QVERIFY(atExit.clicks.size() >= 2);
    QTest::qWait(100);
    QCOMPARE(viewActivity().loads, atExit.loads);
    QCOMPARE(viewActivity().clicks.size(), atExit.clicks.size());
    QVERIFY(!grabber.isVisible());
    QVERIFY(!cheap.isVisible());
}

QTEST_MAIN(tst_tools_exit)
#include "tst_tools_exit.moc"
