// pawtend --daily on a player's desktop (the test session's X server under openbox): the run
// shows the popup and nothing else of its own, however slowly a page comes, as the X server
// itself tells which of the program's windows are drawn and where. The Daily To Dos window is
// never drawn at all, not even beyond the screen's edge; the account check's window works
// there, out of sight. And the player who starts Pawtend while such a run holds its profile sees
// at once that it is coming: the splash and the popup, then the program once the run has ended.

#include "XDesktop.h"
#include "tests/support/SessionGuard.h"

#include "account/AccountSettings.h"
#include "gamesim/GameSite.h"
#include "platform/FileLock.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using testsupport::XDesktop;

namespace {

const QString User = QStringLiteral("unseenplayer");
const QString Password = QStringLiteral("Unseen-pa55");
constexpr int RunLimitMs = 180000;
const QString PopupTitle = QStringLiteral("Vantry's Pawtend");
const QString DailyToDosTitle = QStringLiteral("Vantry's Pawtend Daily To Dos");
const QString AccountDialogTitle = QStringLiteral("Enter Account Information");

} // namespace

class tst_daily_unseen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void aRunShowsOnlyThePopup_data();
    void aRunShowsOnlyThePopup();
    void aStartDuringARunShowsItWaitsThenOpens();

private:
    QProcessEnvironment programEnvironment() const;
    // The titles of the program's windows the X server draws within the screens now.
    QStringList windowsInSight(qint64 processId);

    gamesim::GameSite site_;
    QTemporaryDir config_;
    QTemporaryDir data_;
    QTemporaryDir runtime_; // no other test's program takes the run over
    XDesktop desktop_;
};

void tst_daily_unseen::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    if (!desktop_.windowManagerRunning())
        QSKIP("needs a window manager on the display: run under scripts/test-session");
    QVERIFY(site_.start());
    site_.addAccount(User.toStdString(), Password.toStdString());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pawtend"),
              QStringLiteral("Pawtend"))
        .setValue(QStringLiteral("Settings/AllowedHosts"),
                  QString::fromStdString(gamesim::GameSite::pictureHost()));
    QVERIFY(account::AccountSettings().remember(User, Password));
}

void tst_daily_unseen::cleanupTestCase() { account::AccountSettings().forget(); }

void tst_daily_unseen::aRunShowsOnlyThePopup_data()
{
    QTest::addColumn<QString>("slowPath");
    QTest::newRow("a slow first chore") << "/bank.phtml";
    QTest::newRow("a slow last chore") << "/market.phtml";
}

void tst_daily_unseen::aRunShowsOnlyThePopup()
{
    QFETCH(QString, slowPath);
    site_.advanceDay();
    site_.setTill(User.toStdString(), 100);
    site_.clearFaults();
    site_.setFault(slowPath.toStdString(), gamesim::Fault{gamesim::Fault::Kind::Delay, 3000});

    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    program.start(QStringLiteral(PAWTEND_PROGRAM),
                  {"--daily", "--again", "--server",
                   QString::fromStdString(site_.baseUrl()) + QStringLiteral("/")});
    QVERIFY(program.waitForStarted());

    // Every window of the run's that the X server drew while it went, however briefly: the
    // popup's title, or the title and place of any other.
    QSet<QString> shown;
    QElapsedTimer running;
    running.start();
    do {
        for (const XDesktop::ShownWindow& window : desktop_.shownWindowsOf(program.processId())) {
            const bool inSight = window.title == PopupTitle || window.title == DailyToDosTitle
                                 || !testsupport::offEveryScreen(window.geometry);
            if (inSight)
                shown.insert(window.title == PopupTitle ? window.title
                                                        : QStringLiteral("%1 at %2,%3")
                                                              .arg(window.title)
                                                              .arg(window.geometry.x())
                                                              .arg(window.geometry.y()));
        }
    } while (!program.waitForFinished(10) && running.elapsed() < RunLimitMs);
    if (program.state() != QProcess::NotRunning) {
        program.kill();
        program.waitForFinished();
    }
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
             qPrintable(err));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    QVERIFY2(out.contains(QStringLiteral("Collect Shop Till: done, 100 NP")), qPrintable(out));
    // The popup was seen: the look at the desktop sees the program's windows.
    QVERIFY2(shown.contains(PopupTitle), qPrintable(QStringList(shown.values()).join(", ")));
    shown.remove(PopupTitle);
    QVERIFY2(shown.isEmpty(), qPrintable(QStringList(shown.values()).join(", ")));
}

void tst_daily_unseen::aStartDuringARunShowsItWaitsThenOpens()
{
    // A Daily To Dos run of its own process holding the profile, as the lock's holder tells.
    const QString lock = runtime_.path() + QStringLiteral("/pawtend.lock");
    QProcess run;
    run.start(QStringLiteral("flock"), {lock, "sh", "-c", "sleep 8", "--daily"});
    QVERIFY(run.waitForStarted());
    QTRY_VERIFY(platform::FileLock::holderOf(lock) == run.processId());

    QProcess program;
    program.setProcessEnvironment(programEnvironment());
    program.start(QStringLiteral(PAWTEND_PROGRAM),
                  {"--server", QString::fromStdString(site_.baseUrl()) + QStringLiteral("/")});
    QVERIFY(program.waitForStarted());
    const auto endProgram = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });
    // While the run holds the profile: the splash and the popup that says why, nothing else.
    QTRY_VERIFY_WITH_TIMEOUT(windowsInSight(program.processId()).size() == 2, 10000);
    const QStringList waiting = windowsInSight(program.processId());
    QVERIFY2(waiting.contains(PopupTitle), qPrintable(waiting.join(", ")));
    QVERIFY2(!waiting.contains(AccountDialogTitle), qPrintable(waiting.join(", ")));
    QVERIFY(run.state() == QProcess::Running);
    // The run ends: the program goes on as usual, its account dialog after the splash.
    QVERIFY(run.waitForFinished(20000));
    QTRY_VERIFY_WITH_TIMEOUT(windowsInSight(program.processId()).contains(AccountDialogTitle),
                             20000);
    QCOMPARE(platform::FileLock::holderOf(lock), std::optional<qint64>(program.processId()));
    QVERIFY2(program.readAllStandardError().contains(
                 "a Daily To Dos run has Pawtend's browser profile; Pawtend opens once it has "
                 "ended."),
             "the terminal is not told why Pawtend waits");
}

QProcessEnvironment tst_daily_unseen::programEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data_.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), data_.path() + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
    return environment;
}

QStringList tst_daily_unseen::windowsInSight(qint64 processId)
{
    QStringList titles;
    for (const XDesktop::ShownWindow& window : desktop_.shownWindowsOf(processId)) {
        if (!testsupport::offEveryScreen(window.geometry))
            titles.append(window.title);
    }
    return titles;
}

QTEST_MAIN(tst_daily_unseen)
#include "tst_daily_unseen.moc"
