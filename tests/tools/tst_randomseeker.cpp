#include "tests/support/ToolTestSupport.h"

#include "tools/frmrandom.h"

#include <QPointer>
#include <QTest>

using namespace testsupport;
using tools::frmrandom;

namespace {
const QString EventAddress = page(QStringLiteral("/objects.phtml"));
}

class tst_randomseeker : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { ToolFixture::resetProgram(); }

    void keepsReloadingUntilClosed();
    void everyFrameAsksForThePageAgain();
    void viewFillsTheWindow();

private:
    ToolFixture fixture_;
};

void tst_randomseeker::keepsReloadingUntilClosed()
{
    QPointer<frmrandom> window(&program().frmrandom());
    ScriptedView* view = viewOf(*window);
    view->setPage(EventAddress, QStringLiteral("<html><body>Your items</body></html>"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Random Event Seeker"));

    window->start();
    QVERIFY(window->isVisible());
    QTRY_VERIFY(view->navigations().size() >= 5);
    QCOMPARE(view->navigations().toList(), QStringList(view->navigations().size(), EventAddress));

    window->close();
    QCOMPARE(view->stopCount(), 1);
    const qsizetype loads = view->navigations().size();
    QTest::qWait(50);
    QCOMPARE(view->navigations().size(), loads);

    // The program keeps the window: started again, it runs again.
    QCOMPARE(&program().frmrandom(), window.data());
    window->start();
    QTRY_VERIFY(view->navigations().size() >= loads + 3);
}

void tst_randomseeker::everyFrameAsksForThePageAgain()
{
    frmrandom& window = program().frmrandom();
    ScriptedView* view = viewOf(window);
    view->setPage(EventAddress, QStringLiteral("<html><body>x</body></html>"),
                  {page(QStringLiteral("/top.phtml")), page(QStringLiteral("/ad.phtml"))});

    window.start();
    view->hold(EventAddress); // the first load is under way and not held
    QTRY_COMPARE(view->heldLoads().size(), 3);
}

void tst_randomseeker::viewFillsTheWindow()
{
    frmrandom& window = program().frmrandom();
    window.start();
    window.resize(320, 240);
    QTRY_COMPARE(window.size(), QSize(320, 240));
    QCOMPARE(viewOf(window)->geometry(), QRect(0, 0, 320, 240));
}

QTEST_MAIN(tst_randomseeker)
#include "tst_randomseeker.moc"
