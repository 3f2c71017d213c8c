// What the player is told of the Daily To Dos runs and where to find them, on a desktop as a
// player has it: the real program's windows and browser views against the local game site,
// under openbox, with dunst and a system tray (trayer, which this test starts when the session
// has none). A run from the window whose shrine fails tells the shrine and why, whole, in the
// popup, then the run's tally without taking the bar away; the history keeps the shrine's reason
// and the chores after it as not reached, as pawtend --history --json shows; the tray's menu opens
// the run history and chooses, several at a time, the chores the next pawtend --daily does.

#include "SiteFaultTestSupport.h"
#include "XDesktop.h"
#include "tests/support/NotificationServer.h"
#include "tests/support/RecordedRuns.h"
#include "tests/support/ViewTestSupport.h"

#include "account/AccountSettings.h"
#include "browser/BrowserViewFactory.h"
#include "daily/ScheduledChores.h"
#include "daily/frmdaily.h"
#include "game/GameDay.h"
#include "gamesim/GameSite.h"
#include "historyview/HistoryWindow.h"
#include "platform/Settings.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/TrayIcon.h"
#include "shell/frmmnu.h"
#include "shell/frmmsg.h"
#include "xpbutton/XpBs.h"

#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

using testsupport::XDesktop;

namespace {

constexpr int FlowTimeoutMs = 60000;
constexpr int ManagerTimeoutMs = 10000;
constexpr int ProgramLimitMs = 180000;

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

} // namespace

class tst_run_told : public testsupport::ViewTestCase {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void windowRunTellsTheFailedChoreWholeAndRecordsWhy();
    void trayOpensTheRunHistory();
    void trayChoosesTheChoresOfTheNextUnattendedRun();

private:
    void startBarAndTray();
    // The real program with this test's settings and history.
    Finished runProgram(const QStringList& arguments);

    QTemporaryDir config_;
    gamesim::GameSite site_;
    XDesktop desktop_;
    QProcess trayHost_;
    std::unique_ptr<shell::TrayIcon> tray_;
    testsupport::NotificationServer notifications_;
};

void tst_run_told::initTestCase()
{
    if (!desktop_.windowManagerRunning())
        QSKIP("needs a window manager on the display: run under scripts/test-session");
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        // The XEmbed system tray that Qt's tray icon docks into on X11.
        trayHost_.start(QStringLiteral("trayer"),
                        {"--edge", "bottom", "--align", "right", "--widthtype", "request",
                         "--height", "32", "--SetDockType", "false", "--SetPartialStrut", "false"});
        QVERIFY2(trayHost_.waitForStarted(), "trayer: install it with scripts/install-deps");
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), ManagerTimeoutMs);
    }
    testsupport::useFreshBrowserData();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    QVERIFY(site_.start());
    platform::settingsFile().setValue(platform::GameServerBaseSetting.key,
                                      QString::fromStdString(site_.baseUrl()));
    browser::useWebEngineViews();
    site_.setBankBalance("demo", 50000);
}

void tst_run_told::cleanupTestCase()
{
    account::AccountSettings().forget();
    if (trayHost_.state() != QProcess::NotRunning) {
        trayHost_.terminate();
        trayHost_.waitForFinished();
    }
}

void tst_run_told::cleanup()
{
    tray_.reset();
    program().reset();
    QCoreApplication::sendPostedEvents();
    site_.clearFaults();
    site_.expireSessions("demo");
}

void tst_run_told::startBarAndTray()
{
    testsupport::logIn(site_, FlowTimeoutMs);
    shell::Form1& bar = program().Form1();
    bar.start();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    tray_ = shell::TrayIcon::createWhereAvailable();
    QVERIFY(tray_);
    // Docked in the tray: the host gave it a place.
    QTRY_VERIFY_WITH_TIMEOUT(tray_->icon().geometry().isValid(), ManagerTimeoutMs);
}

Finished tst_run_told::runProgram(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    // Where this test's own program records its history.
    environment.insert(QStringLiteral("XDG_DATA_HOME"),
                       QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(PAWTEND_PROGRAM), arguments);
    Finished finished;
    if (!program.waitForFinished(ProgramLimitMs)) {
        program.kill();
        program.waitForFinished();
        return finished;
    }
    finished.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    finished.out = QString::fromUtf8(program.readAllStandardOutput());
    finished.err = QString::fromUtf8(program.readAllStandardError());
    return finished;
}

void tst_run_told::windowRunTellsTheFailedChoreWholeAndRecordsWhy()
{
    site_.advanceDay();
    startBarAndTray();
    // The site down for now (503) ends the run at the shrine.
    site_.setFault("/desert/shrine.phtml", gamesim::Fault{gamesim::Fault::Kind::Unavailable});
    QVERIFY(tray_->dailyToDos->isEnabled());
    tray_->dailyToDos->trigger();
    daily::frmdaily& window = program().frmdaily();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.isManagedWithFrame(window), ManagerTimeoutMs);

    shell::frmmsg& popup = program().frmmsg();
    QVERIFY2(notifications_.startWatching(), qPrintable(notifications_.error()));
    QTest::mouseClick(window.XpBs1, Qt::LeftButton); // "Start Now!"
    // The player turns to another program meanwhile: the end is told on the desktop too.
    QProcess other;
    other.start(QStringLiteral("xmessage"), {"-name", "another-program", "another program"});
    QVERIFY(other.waitForStarted());
    const auto closeOther = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(QGuiApplication::applicationState() != Qt::ApplicationActive,
                             ManagerTimeoutMs);
    const QString failure =
        QStringLiteral("Coltzan's Shrine failed:\r\nThe game site is having trouble.");
    QTRY_COMPARE_WITH_TIMEOUT(popup.Label1->text(), failure, FlowTimeoutMs);
    QVERIFY(popup.isVisible());
    // Whole: the label stands within the popup's panel.
    QVERIFY(popup.Frame1->rect().contains(popup.Label1->geometry()));
    // Then the run's tally, the shrine named.
    QTRY_VERIFY_WITH_TIMEOUT(popup.Label1->text().startsWith(QStringLiteral("Daily To Dos: ")),
                             FlowTimeoutMs);
    const QString tally = popup.Label1->text();
    QVERIFY2(tally.endsWith(QStringLiteral(" NP\r\nNot done: 3 chores")), qPrintable(tally));
    QVERIFY(popup.Frame1->rect().contains(popup.Label1->geometry()));
    // The run is over: the bar is the player's again while the tally shows.
    QVERIFY(popup.isTelling());
    shell::Form1& bar = program().Form1();
    QVERIFY(bar.isEnabled());
    QTest::mouseClick(bar.Label2, Qt::LeftButton); // "Ac&count"
    QTRY_VERIFY_WITH_TIMEOUT(program().frmmnu1().isVisible(), ManagerTimeoutMs);
    QVERIFY(popup.isTelling());
    QTRY_VERIFY_WITH_TIMEOUT(!popup.isVisible(), FlowTimeoutMs);
    const auto shown = notifications_.received();
    QVERIFY2(shown, qPrintable(notifications_.error()));
    QCOMPARE(shown->size(), 1);
    QCOMPARE(shown->at(0).summary, QStringLiteral("Daily To Dos: The game site is having trouble"));
    QCOMPARE(shown->at(0).urgency, QStringLiteral("critical"));
    QVERIFY2(shown->at(0).body.contains(QStringLiteral("Coltzan's Shrine failed: The game site is "
                                                       "having trouble.")),
             qPrintable(shown->at(0).body));
    QVERIFY2(shown->at(0).body.contains(QStringLiteral("Not reached: Fruit Machine, Collect Shop "
                                                       "Till")),
             qPrintable(shown->at(0).body));
    // The tray tells the last run too, with why each chore was not done.
    for (const char* line : {"Coltzan's Shrine: failed: The game site is having trouble.",
                             "Not reached: Fruit Machine, Collect Shop Till"})
        QVERIFY2(tray_->icon().toolTip().contains(QLatin1String(line)),
                 qPrintable(tray_->icon().toolTip()));

    const Finished printed = runProgram({"--history", "--json"});
    QCOMPARE(printed.exitCode, 0);
    const QJsonArray runs =
        QJsonDocument::fromJson(printed.out.toUtf8()).object().value("dailyRuns").toArray();
    QVERIFY2(!runs.isEmpty(), qPrintable(printed.out));
    const QJsonObject run = runs.last().toObject();
    QCOMPARE(run.value("startedBy").toString(), QStringLiteral("window"));
    QCOMPARE(run.value("end").toString(), QStringLiteral("site-failed"));
    QCOMPARE(run.value("reason").toString(), QStringLiteral("The game site is having trouble."));
    QMap<QString, QJsonObject> chores;
    for (const QJsonValue& chore : run.value("chores").toArray())
        chores.insert(chore.toObject().value("chore").toString(), chore.toObject());
    QCOMPARE(chores.size(), 8);
    QCOMPARE(chores["shrine"].value("outcome").toString(), QStringLiteral("failed"));
    QCOMPARE(chores["shrine"].value("name").toString(), QStringLiteral("Coltzan's Shrine"));
    QCOMPARE(chores["shrine"].value("reason").toString(),
             QStringLiteral("The game site is having trouble."));
    for (const char* after : {"fruitmachine", "till"})
        QCOMPARE(chores[after].value("outcome").toString(), QStringLiteral("not-reached"));
    QCOMPARE(chores["bank"].value("outcome").toString(), QStringLiteral("done"));
}

void tst_run_told::trayOpensTheRunHistory()
{
    QVERIFY(testsupport::recordRuns(game::gameDay(QDateTime::currentDateTimeUtc()),
                                    {{1, 10, history::DailyRunEnd::Completed, {}}}));
    startBarAndTray();
    tray_->runHistory->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(tray_->historyWindow() && tray_->historyWindow()->isVisible(),
                             ManagerTimeoutMs);
    QVERIFY(QTest::qWaitForWindowExposed(tray_->historyWindow()));
    QTRY_VERIFY_WITH_TIMEOUT(desktop_.isManagedWithFrame(*tray_->historyWindow()),
                             ManagerTimeoutMs);
    QVERIFY(tray_->historyWindow()->runs().rowCount() >= 1);
}

void tst_run_told::trayChoosesTheChoresOfTheNextUnattendedRun()
{
    site_.advanceDay();
    site_.setTill("demo", 1234);
    QVERIFY(account::AccountSettings().remember(QStringLiteral("demo"), QStringLiteral("demo")));
    startBarAndTray();
    // Every chore is the timer's until the player chooses: keep only the bank and the till,
    // clearing the six others in one go while the menu stays open.
    QMenu& menu = tray_->menu();
    menu.popup(QPoint(0, 0)); // brings its entries in line with the setting
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    for (const QAction* chore : std::as_const(tray_->timerChores))
        QVERIFY(chore->isChecked());
    auto* timer = qobject_cast<QMenu*>(tray_->timerChores.constFirst()->parent());
    QVERIFY(timer);
    menu.setActiveAction(timer->menuAction());
    QTest::keyClick(&menu, Qt::Key_Right);
    QVERIFY(QTest::qWaitForWindowExposed(timer));
    for (int index = 1; index < 7; ++index) {
        QTest::mouseClick(timer, Qt::LeftButton, {},
                          timer->actionGeometry(tray_->timerChores.at(index)).center());
        QVERIFY(timer->isVisible());
    }
    menu.hide();
    QCOMPARE(daily::scheduledChores(),
             (QList<daily::Chore>{daily::Chore::Bank, daily::Chore::Till}));
    // The session of this program would be the unattended run's too; it starts afresh.
    program().reset();

    // --again: the window run of the test before did the bank this game day.
    const Finished finished = runProgram({"--daily", "--scheduled", "--again"});
    QVERIFY2(finished.exitCode == 0, qPrintable(finished.err));
    const QStringList lines = finished.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Collect Bank Interest: done, ")),
             qPrintable(lines[0]));
    QCOMPARE(lines[1], QStringLiteral("Collect Shop Till: done, 1,234 NP"));
    QVERIFY2(finished.err.startsWith(
                 QStringLiteral("pawtend: the Daily To Dos run completed: 2 done, ")),
             qPrintable(finished.err));
    const Finished printed = runProgram({"--history", "--json"});
    const QJsonArray runs =
        QJsonDocument::fromJson(printed.out.toUtf8()).object().value("dailyRuns").toArray();
    QVERIFY(!runs.isEmpty());
    QCOMPARE(runs.last().toObject().value("startedBy").toString(), QStringLiteral("scheduled"));
}

QTEST_MAIN(tst_run_told)
#include "tst_run_told.moc"
