#include "tests/support/ShownWindows.h"
#include "tests/support/ToolTestSupport.h"

#include "platform/UiTimer.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmmnu.h"
#include "shell/frmmsg.h"
#include "shell/frmtest.h"
#include "tools/frmcheap.h"
#include "tools/frmmoney2.h"
#include "xpbutton/XpBs.h"

#include <QApplication>
#include <QTest>
#include <memory>

using testsupport::ScriptedView;

namespace {

const QString Warning = QStringLiteral("The chance of successfully\r\ngrabbing items is not 100%.");

QList<tools::frmmoney2*> shownGrabbers()
{
    QList<tools::frmmoney2*> grabbers;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* grabber = qobject_cast<tools::frmmoney2*>(widget);
            grabber && grabber->isVisible())
            grabbers.append(grabber);
    return grabbers;
}

} // namespace

// Starting the donation tree grabber from the Special menu and through the measuring window's
// donategrab; the cheap search from the Special menu.
class tst_grablauncher : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void specialMenuStartsTheProgramsGrabber();
    void donategrab_data();
    void donategrab();
    void specialMenuShowsCheapSearch();

private:
    void expectWarningFor3000ms();
    shell::frmmnu3& openSpecialMenu();

    std::unique_ptr<testsupport::ToolFixture> fixture_;
    std::unique_ptr<platform::ManualClock> clock_;
};

void tst_grablauncher::initTestCase()
{
    fixture_ = std::make_unique<testsupport::ToolFixture>();
    // Tree loads never end, so that each started grabber stays at its first look.
    browser::setBrowserViewFactory([](QWidget* parent) {
        auto* view = new ScriptedView(parent);
        view->hold(testsupport::page(QStringLiteral("/donations.phtml")));
        return view;
    });
}

void tst_grablauncher::init() { clock_ = std::make_unique<platform::ManualClock>(); }

void tst_grablauncher::cleanup()
{
    // Grabbers the program does not keep are the player's to close.
    for (tools::frmmoney2* grabber : shownGrabbers())
        grabber->close();
    testsupport::ToolFixture::resetProgram();
    clock_.reset();
}

void tst_grablauncher::expectWarningFor3000ms()
{
    shell::frmmsg& popup = program().frmmsg();
    QVERIFY(popup.isVisible());
    QCOMPARE(popup.Label1->text(), Warning);
    clock_->advance(2999);
    QVERIFY(popup.isVisible());
    clock_->advance(1);
    QVERIFY(!popup.isVisible());
}

shell::frmmnu3& tst_grablauncher::openSpecialMenu()
{
    shell::Form1& bar = program().Form1();
    bar.start();
    bar.inside();
    QTest::mouseClick(bar.Label4, Qt::LeftButton);
    return program().frmmnu3();
}

void tst_grablauncher::specialMenuStartsTheProgramsGrabber()
{
    shell::frmmnu3& menu = openSpecialMenu();

    QTest::mouseClick(menu.XpBs1, Qt::LeftButton);

    tools::frmmoney2& grabber = program().frmmoney2();
    QCOMPARE(shownGrabbers(), QList<tools::frmmoney2*>{&grabber});
    QCOMPARE(testsupport::viewOf(grabber)->heldLoads().size(), 1);

    // Again while it runs: the same window starts over.
    QTest::mouseClick(menu.XpBs1, Qt::LeftButton);
    QCOMPARE(shownGrabbers(), QList<tools::frmmoney2*>{&grabber});
    QCOMPARE(testsupport::viewOf(grabber)->heldLoads().size(), 2);
    expectWarningFor3000ms();
}

void tst_grablauncher::donategrab_data()
{
    QTest::addColumn<bool>("programsGrabberShown");
    QTest::newRow("program's grabber closed") << false;
    QTest::newRow("program's grabber on screen") << true;
}

void tst_grablauncher::donategrab()
{
    QFETCH(bool, programsGrabberShown);
    tools::frmmoney2& grabber = program().frmmoney2();
    if (programsGrabberShown)
        grabber.start();

    const testsupport::ShownWindows shown;
    program().frmtest().donategrab();

    const QList<tools::frmmoney2*> grabbers = shownGrabbers();
    QCOMPARE(grabbers.size(), programsGrabberShown ? 2 : 1);
    QVERIFY(grabbers.contains(&grabber));
    QCOMPARE(testsupport::viewOf(grabber)->heldLoads().size(), 1); // not started a second time
    for (tools::frmmoney2* window : grabbers)
        QCOMPARE(testsupport::viewOf(*window)->heldLoads(),
                 QStringList{testsupport::page(QStringLiteral("/donations.phtml"))});
    QCOMPARE(&program().frmmoney2(), &grabber); // the additional one is not the program's
    // The warning and one grabber that was not on screen yet, and nothing else.
    QCOMPARE(shown.classes(),
             (QStringList{QStringLiteral("shell::frmmsg"), QStringLiteral("tools::frmmoney2")}));
    expectWarningFor3000ms();
}

void tst_grablauncher::specialMenuShowsCheapSearch()
{
    shell::frmmnu3& menu = openSpecialMenu();
    QTest::mouseClick(menu.XpBs2, Qt::LeftButton);
    QVERIFY(program().frmcheap().isVisible());
    QVERIFY(!program().frmmsg().isVisible());
}

QTEST_MAIN(tst_grablauncher)
#include "tst_grablauncher.moc"
