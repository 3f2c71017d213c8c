// One program per player, with the real program on the test session's desktop (openbox) against
// the local game site: the player's windowed Pawtend owns the browser profile, a second windowed
// start and the scheduler's `pawtend --daily` have it do their work, and a program killed where
// it stood leaves nothing that stops the next one.

#include "tests/support/NotificationServer.h"
#include "tests/support/OutputLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SessionGuard.h"

#include "account/AccountSettings.h"
#include "gamesim/GameSite.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>

namespace {

const QString User = QStringLiteral("oneprogram");
const QString Password = QStringLiteral("One-program-pass");
const QString AccountDialog = QStringLiteral("^Enter Account Information$");
constexpr int RunLimitMs = 180000;

// How a run of the program ended (exit code -1: it crashed or did not end in time).
using Finished = testsupport::ProgramRun;

// xdotool's answer, one line a window; empty when it failed or found nothing in time.
QStringList xdotool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The windows titled as the pattern says, shown on the desktop by the process.
QStringList shownWindows(qint64 pid, const QString& title)
{
    return xdotool(
        {"search", "--all", "--onlyvisible", "--pid", QString::number(pid), "--name", title});
}

// The bars on the desktop, whichever process shows them: the shown windows of the program's
// class as wide and as high as the bar (7755 x 360 twips).
int bars()
{
    int found = 0;
    for (const QString& window : xdotool({"search", "--onlyvisible", "--class", "Pawtend"})) {
        const QStringList geometry = xdotool({"getwindowgeometry", window});
        found += geometry.size() == 3 && geometry[2].trimmed() == QLatin1String("Geometry: 517x24");
    }
    return found;
}

} // namespace

class tst_one_program : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();
    void theScheduledRunIsDoneInThePlayersSession();
    void aRunWaitsForThePlayersStartUp();
    void aStoppedCallerStopsItsRun();
    void aProgramThatEndsUnderARunIsToldInWords();

private:
    // dataHome: the process's data folder; empty: the test's.
    QProcessEnvironment environment(const QString& dataHome = {}) const;
    void start(QProcess& process, const QStringList& arguments, const QString& dataHome = {}) const;
    Finished run(const QStringList& arguments, const QString& dataHome = {}) const;
    // Starts the player's program and logs it in through its account dialog.
    void startLoggedIn(QProcess& program);
    static void confirmAccountDialog(const QProcess& program);
    int logins() const;
    QString siteAddress() const { return QString::fromStdString(site_.baseUrl()); }

    gamesim::GameSite site_;
    QTemporaryDir config_;
    std::unique_ptr<QTemporaryDir> data_;
    std::unique_ptr<QTemporaryDir> runtime_;
    bool asked(const char* path) const;

    QProcess program_;
    testsupport::NotificationServer notifications_;
};

void tst_one_program::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    QVERIFY(site_.start());
    site_.addAccount(User.toStdString(), Password.toStdString());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    QVERIFY(!xdotool({"getdisplaygeometry"}).isEmpty());
}

void tst_one_program::init()
{
    // A fresh profile and runtime folder: no program runs for this player yet.
    data_ = std::make_unique<QTemporaryDir>();
    runtime_ = std::make_unique<QTemporaryDir>();
    site_.clearFaults();
    site_.advanceDay();
    site_.clearRequestLog();
    QVERIFY(account::AccountSettings().remember(User, Password));
}

void tst_one_program::cleanup()
{
    if (program_.state() != QProcess::NotRunning) {
        program_.kill();
        program_.waitForFinished();
    }
}

void tst_one_program::cleanupTestCase() { account::AccountSettings().forget(); }

QProcessEnvironment tst_one_program::environment(const QString& dataHome) const
{
    const QString data = dataHome.isEmpty() ? data_->path() : dataHome;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data);
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), data + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_->path());
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    return environment;
}

void tst_one_program::start(QProcess& process, const QStringList& arguments,
                            const QString& dataHome) const
{
    process.setProcessEnvironment(environment(dataHome));
    process.start(QStringLiteral(PAWTEND_PROGRAM), arguments);
}

Finished tst_one_program::run(const QStringList& arguments, const QString& dataHome) const
{
    QProcess process;
    start(process, arguments, dataHome);
    return testsupport::finishProgram(process, RunLimitMs);
}

void tst_one_program::startLoggedIn(QProcess& program)
{
    start(program, {"--server", siteAddress()});
    QTRY_VERIFY_WITH_TIMEOUT(!shownWindows(program.processId(), AccountDialog).isEmpty(), 60000);
    confirmAccountDialog(program);
    QTRY_VERIFY_WITH_TIMEOUT(site_.isLoggedIn(User.toStdString()) && bars() == 1, 60000);
}

bool tst_one_program::asked(const char* path) const
{
    const auto log = site_.requestLog();
    return std::any_of(log.begin(), log.end(), [path](const gamesim::LoggedRequest& request) {
        return request.target == path;
    });
}

void tst_one_program::confirmAccountDialog(const QProcess& program)
{
    // The dialog holds the remembered account: Enter in its password field confirms it.
    const QString dialog = shownWindows(program.processId(), AccountDialog).first();
    xdotool({"windowactivate", "--sync", dialog});
    xdotool({"mousemove", "--window", dialog, "150", "45", "click", "1"});
    xdotool({"key", "Return"});
}

int tst_one_program::logins() const
{
    int posted = 0;
    for (const gamesim::LoggedRequest& request : site_.requestLog())
        posted += request.form.count("password") > 0;
    return posted;
}

void tst_one_program::theScheduledRunIsDoneInThePlayersSession()
{
    site_.setTill(User.toStdString(), 250);
    startLoggedIn(program_);

    // A second start brings the running program forward and leaves.
    const Finished second = run({"--server", siteAddress()});
    QCOMPARE(second.exitCode, 0);
    QCOMPARE(bars(), 1);
    QVERIFY(xdotool({"search", "--onlyvisible", "--name", AccountDialog}).isEmpty());

    // The scheduler's run is done by the running program, in its session; the desktop is told
    // as for a run of its own. The process that asked opens no profile and no history of its
    // own: its data folder stays empty.
    QVERIFY2(notifications_.startWatching(), qPrintable(notifications_.error()));
    const QTemporaryDir callersData;
    const Finished daily =
        run({"--daily", "--server", siteAddress(), "--chores", "bank,till"}, callersData.path());
    QCOMPARE(QDir(callersData.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    QVERIFY2(daily.exitCode == 0, qPrintable(daily.err));
    QVERIFY2(
        testsupport::sameLines(
            daily.err, QStringLiteral("pawtend: the Daily To Dos run completed: 2 done, # NP.\n")),
        qPrintable(daily.err));
    QVERIFY2(testsupport::sameLines(daily.out, QStringLiteral("Collect Bank Interest: done, # NP\n"
                                                              "Collect Shop Till: done, # NP\n")),
             qPrintable(daily.out));
    QCOMPARE(site_.till(User.toStdString()), 0);
    QCOMPARE(logins(), 1); // the window's own, for the whole test
    const auto shown = notifications_.received();
    QVERIFY2(shown, qPrintable(notifications_.error()));
    QCOMPARE(shown->size(), 1);
    QVERIFY2(shown->at(0).summary.startsWith(QStringLiteral("Daily To Dos: 2 done, ")),
             qPrintable(shown->at(0).summary));
    QCOMPARE(program_.state(), QProcess::Running);
    QCOMPARE(bars(), 1);

    // Recorded once, by the program that ran it.
    const Finished history = run({"--history", "--json"});
    QCOMPARE(history.exitCode, 0);
    const QJsonArray days = QJsonDocument::fromJson(history.out.toUtf8())
                                .object()
                                .value(QStringLiteral("days"))
                                .toArray();
    QVERIFY(!days.isEmpty());
    QCOMPARE(days.last()
                 .toObject()
                 .value(QStringLiteral("runs"))
                 .toObject()
                 .value(QStringLiteral("completed")),
             QJsonValue(1));

    // Killed where it stood, it leaves its lock file and socket behind: the next start owns
    // the profile all the same, and answers the start after it.
    ::kill(pid_t(program_.processId()), SIGKILL);
    QVERIFY(program_.waitForFinished(10000));
    QVERIFY(QFileInfo::exists(runtime_->filePath(QStringLiteral("pawtend.socket"))));
    QProcess next;
    start(next, {"--server", siteAddress()});
    QTRY_VERIFY_WITH_TIMEOUT(!shownWindows(next.processId(), AccountDialog).isEmpty(), 60000);
    const Finished after = run({"--server", siteAddress()});
    QCOMPARE(after.exitCode, 0);
    QCOMPARE(next.state(), QProcess::Running);
    next.kill();
    next.waitForFinished();
}

// The scheduler's run comes while the player's program is still at its account dialog: it waits
// for the player's login and uses it.
void tst_one_program::aRunWaitsForThePlayersStartUp()
{
    start(program_, {"--server", siteAddress()});
    QTRY_VERIFY_WITH_TIMEOUT(!shownWindows(program_.processId(), AccountDialog).isEmpty(), 60000);
    QProcess daily;
    start(daily, {"--daily", "--server", siteAddress(), "--chores", "bank"});
    QTest::qWait(3000);
    QCOMPARE(daily.state(), QProcess::Running);
    QVERIFY(!asked("/bank.phtml"));

    confirmAccountDialog(program_);

    QVERIFY(daily.waitForFinished(RunLimitMs));
    QCOMPARE(daily.exitCode(), 0);
    QVERIFY(testsupport::sameLines(QString::fromUtf8(daily.readAllStandardOutput()),
                                   QStringLiteral("Collect Bank Interest: done, # NP\n")));
    QCOMPARE(logins(), 1);
}

// The caller is stopped (the service stopped, Ctrl+C): the run in the program stops with it,
// and the program is free for the next one.
void tst_one_program::aStoppedCallerStopsItsRun()
{
    startLoggedIn(program_);
    site_.setTill(User.toStdString(), 250);
    site_.setFault("/bank.phtml", {gamesim::Fault::Kind::NeverAnswer});
    QProcess daily;
    start(daily, {"--daily", "--server", siteAddress(), "--chores", "bank,till"});
    QTRY_VERIFY_WITH_TIMEOUT(asked("/bank.phtml"), RunLimitMs);

    ::kill(pid_t(daily.processId()), SIGTERM);
    QVERIFY(daily.waitForFinished(30000));
    site_.clearFaults();

    QCOMPARE(daily.exitCode(), 143);
    QCOMPARE(QString::fromUtf8(daily.readAllStandardError()),
             QStringLiteral("pawtend: stopped by SIGTERM; the Daily To Dos run was cut short.\n"));
    QVERIFY(!asked("/market.phtml?type=till"));
    const Finished next = run({"--daily", "--server", siteAddress(), "--chores", "till"});
    QVERIFY2(next.exitCode == 0, qPrintable(next.err));
    QVERIFY2(testsupport::sameLines(next.out, QStringLiteral("Collect Shop Till: done, # NP\n")),
             qPrintable(next.out));
    QCOMPARE(program_.state(), QProcess::Running);
}

// The program that took the run is killed while the site keeps a page: the caller does not
// wait for ever, and says why in words.
void tst_one_program::aProgramThatEndsUnderARunIsToldInWords()
{
    startLoggedIn(program_);
    site_.setFault("/bank.phtml", {gamesim::Fault::Kind::NeverAnswer});
    QProcess daily;
    start(daily, {"--daily", "--server", siteAddress(), "--chores", "bank"});
    QTRY_VERIFY_WITH_TIMEOUT(asked("/bank.phtml"), RunLimitMs);

    ::kill(pid_t(program_.processId()), SIGKILL);
    QVERIFY(daily.waitForFinished(30000));
    site_.clearFaults();

    QCOMPARE(daily.exitCode(), 13);
    const QString err = QString::fromUtf8(daily.readAllStandardError());
    QCOMPARE(err, QStringLiteral("pawtend: the running Pawtend program that took the run ended "
                                 "before the run did; run again.\n"));
    QCOMPARE(logins(), 1);
}

QTEST_GUILESS_MAIN(tst_one_program)
#include "tst_one_program.moc"
