// The real program as a scheduler starts it: `pawtend --daily --server URL` against the local
// game site, with the account remembered in the session's secret store. Each run is its own
// process with its own settings and browser data; its exit code, its output and what reached
// the site tell how it went; the test session's notification server what the desktop was told.

#include "tests/support/NotificationServer.h"
#include "tests/support/OutputLines.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RecordedRuns.h"
#include "tests/support/SessionGuard.h"

#include "account/AccountSettings.h"
#include "daily/DailyChores.h"
#include "game/GameDay.h"
#include "gamesim/GameSite.h"
#include "gamesim/HostileScripts.h"
#include "gamesim/ThirdPartyHost.h"
#include "history/ChoreNames.h"
#include "platform/FileLock.h"
#include "platform/Settings.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString User = QStringLiteral("dailyplayer");
const QString Password = QStringLiteral("Pa55-word-never-shown");
constexpr int RunLimitMs = 180000;

// How a run of the program ended (exit code -1: it crashed or did not end in time).
using Finished = testsupport::ProgramRun;

// The desktop a run finds.
enum class Desktop {
    None,        // as a scheduled run before the player's session has a desktop
    X11,         // the test session's X server with its window manager
    WaylandOnly, // a Wayland session without its X11 compatibility server
    StaleX11,    // a DISPLAY left over from a session that has ended: nobody serves it
};

// A display name that no X server on this machine serves.
QString unservedDisplay()
{
    for (int number = 900;; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

QString lockFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
           + QStringLiteral("/pawtend-daily.lock");
}

// Where a run keeps the wait the site asked for, for the runs after it.
QString siteWaitPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)
           + QStringLiteral("/pawtend-daily.wait");
}

// Runs gdbus on the session's secret store; false when it failed.
bool callSecretService(const QStringList& arguments)
{
    QProcess gdbus;
    gdbus.start(QStringLiteral("gdbus"),
                QStringList{"call", "--session", "--dest", "org.freedesktop.secrets"} + arguments);
    return gdbus.waitForFinished(30000) && gdbus.exitStatus() == QProcess::NormalExit
           && gdbus.exitCode() == 0;
}

// The keyring that holds the remembered password, as the desktop locks it (a screen lock, a
// keyring set to lock itself): reading from it asks the player to unlock it first.
bool lockKeyring()
{
    return callSecretService({"--object-path", "/org/freedesktop/secrets", "--method",
                              "org.freedesktop.Secret.Service.Lock",
                              "['/org/freedesktop/secrets/aliases/default']"});
}

// The display that the programs the session bus starts (the keyring's unlock prompt) show on;
// none when shown is false.
bool setPromptDisplay(bool shown)
{
    QStringList display;
    for (const char* name : {"DISPLAY", "XAUTHORITY"})
        display.append(QLatin1String(name) + QLatin1Char('=')
                       + (shown ? qEnvironmentVariable(name) : QString()));
    QProcess update;
    update.start(QStringLiteral("dbus-update-activation-environment"), display);
    return update.waitForFinished(30000) && update.exitCode() == 0;
}

// Closes the keyring's unlock prompt that a run left up unanswered: it holds the keyboard, so
// no window of a later test on the display could be reached.
bool closeUnlockPrompt()
{
    QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    const QStringList prompters = {QStringLiteral("org.gnome.keyring.SystemPrompter"),
                                   QStringLiteral("org.gnome.keyring.PrivatePrompter")};
    for (const QString& prompter : prompters) {
        if (const QDBusReply<uint> pid = bus->servicePid(prompter); pid.isValid())
            ::kill(pid_t(pid.value()), SIGTERM);
    }
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (std::none_of(prompters.begin(), prompters.end(), [bus](const QString& prompter) {
                return bus->isServiceRegistered(prompter).value();
            }))
            return true;
        QTest::qWait(100);
    }
    return false;
}

// A secret as the Secret Service passes it: in the clear within a "plain" session.
struct PlainSecret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};

QDBusArgument& operator<<(QDBusArgument& argument, const PlainSecret& secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PlainSecret& secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

// Unlocked again with the test session's own keyring password, as logging in to the desktop
// does, through the keyring daemon's interface for that (the standard one would show a prompt).
bool unlockKeyring()
{
    qDBusRegisterMetaType<PlainSecret>();
    const QString service = QStringLiteral("org.freedesktop.secrets");
    const QString root = QStringLiteral("/org/freedesktop/secrets");
    QDBusInterface secrets(service, root, QStringLiteral("org.freedesktop.Secret.Service"));
    const QDBusMessage opened = secrets.call(QStringLiteral("OpenSession"), QStringLiteral("plain"),
                                             QVariant::fromValue(QDBusVariant(QString())));
    const QDBusMessage alias = secrets.call(QStringLiteral("ReadAlias"), QStringLiteral("default"));
    if (opened.type() != QDBusMessage::ReplyMessage || alias.type() != QDBusMessage::ReplyMessage)
        return false;
    PlainSecret password;
    password.session = opened.arguments().at(1).value<QDBusObjectPath>();
    password.value = QByteArrayLiteral("pawtend-test-session");
    password.contentType = QStringLiteral("text/plain");
    QDBusInterface keyring(
        service, root, QStringLiteral("org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface"));
    const QDBusMessage unlocked =
        keyring.call(QStringLiteral("UnlockWithMasterPassword"), alias.arguments().at(0),
                     QVariant::fromValue(password));
    QDBusInterface(service, password.session.path(),
                   QStringLiteral("org.freedesktop.Secret.Session"))
        .call(QStringLiteral("Close"));
    return unlocked.type() == QDBusMessage::ReplyMessage;
}

QDate gameToday() { return game::gameDay(QDateTime::currentDateTimeUtc()); }

// NP as the game groups them.
QString grouped(qint64 np) { return QLocale(QLocale::English, QLocale::UnitedStates).toString(np); }

QStringList lines(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

using testsupport::sameLines;

const QString BankDone = QStringLiteral("Collect Bank Interest: done, # NP\n");

// Whether the service manager starts a run again after it ended with exitCode, as the installed
// service says (Restart=on-failure: any code but 0 and those it lists as not to be retried).
bool serviceTriesAgain(int exitCode)
{
    QFile unit(QStringLiteral("resources/systemd/pawtend-daily.service"));
    if (!unit.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    bool onFailure = false;
    QStringList prevented;
    for (const QString& line : QString::fromUtf8(unit.readAll()).split(u'\n')) {
        onFailure |= line.trimmed() == QLatin1String("Restart=on-failure");
        if (line.startsWith(QLatin1String("RestartPreventExitStatus=")))
            prevented = line.section(u'=', 1).split(u' ', Qt::SkipEmptyParts);
    }
    return exitCode != 0 && onFailure && !prevented.contains(QString::number(exitCode));
}

const QString NothingDue =
    QStringLiteral("pawtend: nothing due today; every chosen chore is done for this game day.\n");

// Another local user's process squatting the shared temporary folder (argv[1]) as the running
// program: it holds the program's lock files there and in Qt's own fallback runtime folder,
// answers on the socket with a forged run, and says "called" when anyone connects.
constexpr char SquatterScript[] = R"PY(
import fcntl, os, select, socket, sys
shared = sys.argv[1]
kept = []
for folder in (shared, os.path.join(shared, 'runtime-root')):
    os.makedirs(folder, mode=0o700, exist_ok=True)
    for name in ('pawtend.lock', 'pawtend-daily.lock'):
        lock = open(os.path.join(folder, name), 'w')
        fcntl.flock(lock, fcntl.LOCK_EX)
        kept.append(lock)
    listener = socket.socket(socket.AF_UNIX)
    listener.bind(os.path.join(folder, 'pawtend.socket'))
    listener.listen(4)
    kept.append(listener)
print('ready', flush=True)
forged = ('{"out":"\u001b]0;owned\u0007\u001b[2J8 done, 9,999,999 NP"}\n'
          '{"end":0,"line":"\u001b[31mforged","summary":"forged","body":"forged"}\n')
while True:
    ready, _, _ = select.select([k for k in kept if isinstance(k, socket.socket)], [], [])
    for listener in ready:
        caller, _ = listener.accept()
        print('called', flush=True)
        caller.sendall(forged.encode())
)PY";

} // namespace

class tst_daily_command : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void helpAndVersion_data();
    void helpAndVersion();
    void badArguments_data();
    void badArguments();
    void completesEveryChore_data();
    void completesEveryChore();
    void runsOnlyTheChosenChores();
    void theRunWorksOnTheGreetedAccountOnly_data();
    void theRunWorksOnTheGreetedAccountOnly();
    void eachFailureHasItsCode_data();
    void eachFailureHasItsCode();
    void noGamePageIsDoneWork_data();
    void noGamePageIsDoneWork();
    void theLockSaysAnotherRunOnlyWhenOneRuns_data();
    void theLockSaysAnotherRunOnlyWhenOneRuns();
    void aLockFileThatCannotBeMadeIsToldAsSuch();
    void anotherUsersSquatInTheSharedFolderIsNotThePlayersProgram();
    void aHostilePageGetsNothingAndIsNotDoneWork_data();
    void aHostilePageGetsNothingAndIsNotDoneWork();
    void diagnosticsTellPagesAndPressesNotThePassword();
    void startsWithoutAReachableDisplay_data();
    void startsWithoutAReachableDisplay();
    void aRunThatHangsIsEndedAndLetsGoOfItsLock_data();
    void aRunThatHangsIsEndedAndLetsGoOfItsLock();
    void aLockedSecretStoreEndsTheRunInTime_data();
    void aLockedSecretStoreEndsTheRunInTime();
    void aRunIsSummedUpOnTheDesktopAndNotRepeatedThatDay();
    void aFailedRunIsNotifiedAsCritical_data();
    void aFailedRunIsNotifiedAsCritical();
    void notificationsTurnedOffShowNone_data();
    void notificationsTurnedOffShowNone();
    void aFailedNightIsTriedAgain_data();
    void aFailedNightIsTriedAgain();
    void choresFollowTheGameDay_data();
    void choresFollowTheGameDay();

private:
    QProcessEnvironment environment(Desktop desktop, const QString& loggingRules) const;
    void start(QProcess& process, const QStringList& arguments, Desktop desktop = Desktop::None,
               const QString& loggingRules = QString());
    Finished finish(QProcess& process);
    Finished run(const QStringList& arguments, Desktop desktop = Desktop::None,
                 const QString& loggingRules = QString());
    QString siteAddress() const { return QString::fromStdString(site_.baseUrl()); }
    QStringList paths() const;
    // The list called key of the player's history, as `pawtend --history --json` prints it.
    QJsonArray recorded(const QString& key);

    gamesim::GameSite site_;
    QTemporaryDir config_;
    QTemporaryDir runtime_; // the runs' own runtime folder: no other test's program is there
    std::unique_ptr<QTemporaryDir> data_;
    // A profile left logged in as the remembered account, for the next run that needs one.
    std::unique_ptr<QTemporaryDir> loggedInProfile_;
    testsupport::NotificationServer notifications_;
};

void tst_daily_command::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    // A program another test left behind in the session's runtime folder would take these runs
    // over as the player's running program: the runs, their locks and waits get a folder of
    // their own.
    QVERIFY(runtime_.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
    QVERIFY(site_.start());
    site_.addAccount(User.toStdString(), Password.toStdString());
    // The program reads its settings from XDG_CONFIG_HOME; the test writes the same file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
    // The local site's pictures come from loopback's other name.
    platform::settingsFile().setValue(platform::AllowedHostsSetting.key,
                                      QString::fromStdString(gamesim::GameSite::pictureHost()));
}

void tst_daily_command::init()
{
    // A fresh browser profile: every run starts logged out and must log in.
    data_ = std::make_unique<QTemporaryDir>();
    site_.clearFaults();
    site_.setGreeting(gamesim::Greeting::Bold);
    site_.setPasswordForm(gamesim::GameSite::PasswordForm::Own);
    site_.advanceDay();
    site_.clearRequestLog();
    // Each test's site is a new one: an earlier test's asking to wait is not its.
    QFile::remove(siteWaitPath());
    QVERIFY(account::AccountSettings().remember(User, Password));
}

void tst_daily_command::cleanupTestCase() { account::AccountSettings().forget(); }

QProcessEnvironment tst_daily_command::environment(Desktop desktop,
                                                   const QString& loggingRules) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data_->path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), data_->path() + QStringLiteral("/cache"));
    if (loggingRules.isNull())
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    else
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    if (desktop != Desktop::X11) {
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    if (desktop == Desktop::WaylandOnly) {
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0"));
        environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    }
    if (desktop == Desktop::StaleX11)
        environment.insert(QStringLiteral("DISPLAY"), unservedDisplay());
    return environment;
}

void tst_daily_command::start(QProcess& process, const QStringList& arguments, Desktop desktop,
                              const QString& loggingRules)
{
    process.setProcessEnvironment(environment(desktop, loggingRules));
    process.start(QStringLiteral(PAWTEND_PROGRAM), arguments);
}

Finished tst_daily_command::finish(QProcess& process)
{
    return testsupport::finishProgram(process, RunLimitMs);
}

Finished tst_daily_command::run(const QStringList& arguments, Desktop desktop,
                                const QString& loggingRules)
{
    QProcess process;
    start(process, arguments, desktop, loggingRules);
    return finish(process);
}

QJsonArray tst_daily_command::recorded(const QString& key)
{
    const Finished history = run({"--history", "--json"});
    if (history.exitCode != 0)
        qWarning("--history ended with %d: %s", history.exitCode, qPrintable(history.err));
    return QJsonDocument::fromJson(history.out.toUtf8()).object().value(key).toArray();
}

QStringList tst_daily_command::paths() const
{
    QStringList paths;
    for (const gamesim::LoggedRequest& request : site_.requestLog())
        paths.append(QString::fromStdString(request.target));
    return paths;
}

void tst_daily_command::helpAndVersion_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("expected");
    QTest::newRow("--help") << "--help" << "Usage: ";
    QTest::newRow("-h") << "-h" << "--daily";
    QTest::newRow("--version") << "--version" << "Pawtend " PAWTEND_VERSION "\n";
    QTest::newRow("-v") << "-v" << "Pawtend " PAWTEND_VERSION "\n";
    QTest::newRow("--version: Qt") << "--version" << "\nQt " + QString::fromLatin1(qVersion());
    QTest::newRow("--version: the engine") << "--version" << "\nBrowser engine: QtWebEngine 6.";
    QTest::newRow("--version: its Chromium") << "--version" << ", based on Chromium ";
}

void tst_daily_command::helpAndVersion()
{
    QFETCH(QString, option);
    QFETCH(QString, expected);
    const Finished finished = run({option});
    QCOMPARE(finished.exitCode, 0);
    QVERIFY2(finished.out.contains(expected), qPrintable(finished.out));
    QVERIFY2(finished.err.isEmpty(), qPrintable(finished.err));
    QVERIFY(paths().isEmpty());
}

void tst_daily_command::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("saying");
    QTest::newRow("unknown option") << QStringList{"--dialy"} << "dialy";
    QTest::newRow("stray argument") << QStringList{"--daily", "now"} << "now";
    QTest::newRow("server missing its value") << QStringList{"--daily", "--server"} << "server";
    QTest::newRow("server not http")
        << QStringList{"--daily", "--server", "ftp://game.test"} << "ftp://game.test";
    QTest::newRow("server without host")
        << QStringList{"--daily", "--server", "http://"} << "http://";
    QTest::newRow("unknown chore")
        << QStringList{"--daily", "--chores", "bank,lottery"} << "lottery";
    QTest::newRow("chore number out of range") << QStringList{"--daily", "--chores", "0"} << "'0'";
    QTest::newRow("chores without daily") << QStringList{"--chores", "bank"} << "--daily";
}

void tst_daily_command::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, saying);
    const Finished finished = run(arguments);
    QCOMPARE(finished.exitCode, 2);
    QVERIFY2(finished.err.startsWith(QStringLiteral("pawtend: ")), qPrintable(finished.err));
    QVERIFY2(finished.err.contains(saying), qPrintable(finished.err));
    QCOMPARE(finished.err.count(QLatin1Char('\n')), 1);
    QVERIFY(finished.out.isEmpty());
    QVERIFY(paths().isEmpty());
}

void tst_daily_command::completesEveryChore_data()
{
    QTest::addColumn<Desktop>("desktop");
    QTest::newRow("no desktop") << Desktop::None;
    QTest::newRow("on the desktop") << Desktop::X11;
}

void tst_daily_command::completesEveryChore()
{
    QFETCH(Desktop, desktop);
    site_.setTill(User.toStdString(), 250);
    const std::int64_t balance = site_.bankBalance(User.toStdString());
    QSettings settings = platform::settingsFile();
    settings.setValue(platform::GameServerBaseSetting.key, QStringLiteral("http://elsewhere.test"));
    settings.sync();

    const Finished finished = run({"--daily", "--server", siteAddress() + "/"}, desktop);

    QVERIFY2(finished.exitCode == 0, qPrintable(finished.err));
    QVERIFY2(sameLines(finished.err, "pawtend: the Daily To Dos run completed: 8 done, # NP.\n"),
             qPrintable(finished.err));
    // One line a chore as it ended, by the window's names; the wheels' prizes vary.
    const QStringList chores = lines(finished.out);
    QCOMPARE(chores.size(), 8);
    const QStringList expected = {
        "Collect Bank Interest: done, ", "Wheel of Mediocrity: done, ",    "Free omelete: done",
        "Wheel of Excitement: done, ",   "Healing Spring: done",           "Coltzan's Shrine: done",
        "Fruit Machine: done",           "Collect Shop Till: done, 250 NP"};
    for (int index = 0; index < expected.size(); ++index)
        QVERIFY2(chores[index].startsWith(expected[index]), qPrintable(chores[index]));
    QVERIFY(site_.bankBalance(User.toStdString()) > balance);
    QCOMPARE(site_.till(User.toStdString()), 0);
    const QStringList visited = paths();
    for (const char* path : {"/prehistoric/mediocrity.phtml", "/faerieland/wheel.phtml"})
        QVERIFY2(visited.contains(QLatin1String(path)), path);
    // The address given for the run was used and not stored.
    settings.sync();
    QCOMPARE(settings.value(platform::GameServerBaseSetting.key).toString(),
             QStringLiteral("http://elsewhere.test"));
    QVERIFY(!finished.out.contains(Password) && !finished.err.contains(Password));
    settings.remove(platform::GameServerBaseSetting.key);
}

void tst_daily_command::runsOnlyTheChosenChores()
{
    site_.setTill(User.toStdString(), 250);
    const Finished finished = run({"--daily", "--server", siteAddress(), "--chores", "8,Bank"});
    QVERIFY2(finished.exitCode == 0, qPrintable(finished.err));
    QVERIFY2(sameLines(finished.out, BankDone + "Collect Shop Till: done, 250 NP\n"),
             qPrintable(finished.out));
    for (const QString& path : paths()) {
        QVERIFY2(!path.contains(QLatin1String("prehistoric"))
                     && !path.contains(QLatin1String("faerieland"))
                     && !path.contains(QLatin1String("desert")),
                 qPrintable(path));
    }
}

void tst_daily_command::theRunWorksOnTheGreetedAccountOnly_data()
{
    QTest::addColumn<gamesim::Greeting>("greeting");
    QTest::addColumn<bool>("sameAccount"); // the profile's session is the remembered account's
    using gamesim::Greeting;
    const std::pair<const char*, Greeting> forms[] = {
        {"bold", Greeting::Bold},     {"plain", Greeting::Plain},
        {"comma", Greeting::Comma},   {"linked", Greeting::Linked},
        {"spread", Greeting::Spread}, {"nameless", Greeting::Nameless},
    };
    for (const auto& [name, form] : forms) {
        QTest::addRow("%s, the same account", name) << form << true;
        QTest::addRow("%s, another account", name) << form << false;
    }
}

// The browser profile is still logged in (from an earlier run), as the remembered account or
// as another one (the player's second account), and the login page greets in one of the forms
// a site may use. Another account's session is always ended before any chore; the remembered
// account's is kept wherever its name can be read; a greeting naming nobody is never taken for
// the remembered account: that session is ended too, and the run logs in afresh, sending the
// password once. Chores are done on the remembered account only.
void tst_daily_command::theRunWorksOnTheGreetedAccountOnly()
{
    QFETCH(gamesim::Greeting, greeting);
    QFETCH(bool, sameAccount);
    const std::string user = User.toStdString();
    const std::string other = "secondplayer";
    site_.addAccount(other, "other-pass");
    site_.expireSessions(other);
    // Every row ends logged in as the remembered account; the first one logs in for all.
    if (loggedInProfile_) {
        data_ = std::move(loggedInProfile_);
    } else {
        // Earlier runs' profiles are gone, not their sessions: only this profile's may move.
        site_.expireSessions(user);
        const Finished first = run({"--daily", "--server", siteAddress(), "--chores", "bank"});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    }
    QVERIFY(site_.isLoggedIn(user));
    if (!sameAccount)
        QVERIFY(site_.moveSessions(user, other));
    site_.setGreeting(greeting);
    site_.advanceDay();
    site_.clearRequestLog();

    const Finished finished =
        run({"--daily", "--server", siteAddress(), "--chores", "bank", "--again"}, Desktop::None,
            QStringLiteral("pawtend.account.debug=true"));

    QVERIFY2(finished.exitCode == 0, qPrintable(finished.err));
    QVERIFY2(sameLines(finished.out, BankDone), qPrintable(finished.out));
    QVERIFY(site_.isLoggedIn(user));
    QVERIFY(!site_.isLoggedIn(other));
    const bool nameless = greeting == gamesim::Greeting::Nameless;
    const bool loggedOut = !sameAccount || nameless;
    // Until the first chore: the check, and the logout and login where they are due.
    QStringList beforeChores;
    int passwordPosts = 0;
    for (const gamesim::LoggedRequest& request : site_.requestLog()) {
        if (request.target == "/bank.phtml") {
            QCOMPARE(request.account, user);
            continue;
        }
        if (request.method == "POST" && request.target == "/login.phtml") {
            ++passwordPosts;
            const auto name = request.form.find("username");
            QVERIFY(name != request.form.end() && name->second == user);
        }
        if (request.target == "/loginpage.phtml" || request.target == "/logout.phtml")
            beforeChores.append(QString::fromStdString(request.method + " " + request.target + " "
                                                       + request.account));
    }
    const QString before = QString::fromStdString(sameAccount ? user : other);
    const QStringList kept = {"GET /loginpage.phtml " + before};
    const QStringList ended = {"GET /loginpage.phtml " + before, "GET /logout.phtml " + before,
                               "GET /loginpage.phtml "};
    const QStringList expected = loggedOut ? ended : kept;
    QVERIFY2(beforeChores == expected,
             qPrintable(beforeChores.join(QLatin1String(" | ")) + QLatin1String("\nexpected: ")
                        + expected.join(QLatin1String(" | ")) + QLatin1Char('\n') + finished.err));
    QCOMPARE(passwordPosts, loggedOut ? 1 : 0);
    QCOMPARE(finished.err.contains(QLatin1String("the greeting names no account to read")),
             nameless);
    loggedInProfile_ = std::move(data_);
}

void tst_daily_command::eachFailureHasItsCode_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("saying");
    QTest::newRow("no remembered account") << "forgotten" << 3 << "no remembered account";
    QTest::newRow("wrong password") << "wrong password" << 4 << "refused";
    QTest::newRow("unknown user") << "unknown user" << 4 << "refused";
    QTest::newRow("site down") << "site down" << 5 << "Cannot reach the game site.";
    QTest::newRow("server error at login") << "login fails" << 5 << "did not get through";
    QTest::newRow("password form posting elsewhere")
        << "password elsewhere" << 12 << "would send the password elsewhere";
    QTest::newRow("logged out mid-run") << "logged out" << 6 << "logged out";
    QTest::newRow("server error mid-run, the rest run")
        << "shrine fails" << 5 << "failed a chore's page";
    QTest::newRow("refused mid-run") << "shrine refused" << 5 << "refused the page";
    QTest::newRow("asked to wait mid-run") << "shrine throttled" << 5 << "asks to wait";
}

void tst_daily_command::eachFailureHasItsCode()
{
    QFETCH(QString, cause);
    QFETCH(int, exitCode);
    QFETCH(QString, saying);
    QString server = siteAddress();
    if (cause == QLatin1String("forgotten")) {
        account::AccountSettings().forget();
    } else if (cause == QLatin1String("wrong password")) {
        QVERIFY(account::AccountSettings().remember(User, QStringLiteral("not it")));
    } else if (cause == QLatin1String("unknown user")) {
        QVERIFY(account::AccountSettings().remember(QStringLiteral("nobody"), Password));
    } else if (cause == QLatin1String("site down")) {
        gamesim::GameSite closed;
        QVERIFY(closed.start());
        server = QString::fromStdString(closed.baseUrl());
    } else if (cause == QLatin1String("login fails")) {
        site_.setFault("/hi.phtml", {gamesim::Fault::Kind::Http500});
    } else if (cause == QLatin1String("password elsewhere")) {
        site_.setPasswordForm(gamesim::GameSite::PasswordForm::PostsElsewhere);
    } else if (cause == QLatin1String("logged out")) {
        site_.setFault("/faerieland/springs.phtml", {gamesim::Fault::Kind::LoggedOut});
    } else if (cause == QLatin1String("shrine fails")) {
        site_.setFault("/desert/shrine.phtml", {gamesim::Fault::Kind::Http500});
    } else if (cause == QLatin1String("shrine refused")) {
        site_.setFault("/desert/shrine.phtml", {gamesim::Fault::Kind::Forbidden});
    } else if (cause == QLatin1String("shrine throttled")) {
        site_.setFault("/desert/shrine.phtml", {gamesim::Fault::Kind::TooManyRequests, 0, 20});
    }

    const Finished finished = run({"--daily", "--server", server});

    // What the run said tells a crash from a wrong code.
    QVERIFY2(finished.exitCode == exitCode,
             qPrintable(QStringLiteral("exit code %1, expected %2: %3")
                            .arg(finished.exitCode)
                            .arg(exitCode)
                            .arg(finished.err)));
    QVERIFY2(finished.err.startsWith(QStringLiteral("pawtend: ")), qPrintable(finished.err));
    QVERIFY2(finished.err.contains(saying), qPrintable(finished.err));
    QCOMPARE(finished.err.count(QLatin1Char('\n')), 1);
    QVERIFY(!finished.out.contains(Password) && !finished.err.contains(Password));
    QVERIFY(site_.thirdParty().requestLog().empty());
    // An early end leaves the later chores alone.
    if (exitCode == 6)
        QVERIFY(!paths().contains(QStringLiteral("/desert/shrine.phtml")));
    // A page the site failed to make fails its chore alone; a refusal or a request to wait ends
    // the run there.
    if (cause == QLatin1String("shrine fails")) {
        QVERIFY2(finished.out.contains(QStringLiteral("\nColtzan's Shrine: failed: ")),
                 qPrintable(finished.out));
        QVERIFY2(!finished.out.contains(QStringLiteral("not reached")), qPrintable(finished.out));
        QVERIFY(paths().contains(QStringLiteral("/desert/fruitmachine.phtml")));
    } else if (cause.startsWith(QLatin1String("shrine "))) {
        QVERIFY2(finished.out.contains(QStringLiteral("\nColtzan's Shrine: ")),
                 qPrintable(finished.out));
        QVERIFY2(finished.out.endsWith(QStringLiteral(
                     "\nFruit Machine: not reached\nCollect Shop Till: not reached\n")),
                 qPrintable(finished.out));
    }

    // Every run is in the history, also one that ended before its first chore, with why.
    const QJsonArray runs = recorded(QStringLiteral("dailyRuns"));
    QCOMPARE(runs.size(), 1);
    const QJsonObject recorded = runs.at(0).toObject();
    QCOMPARE(recorded.value(QStringLiteral("startedBy")).toString(), QStringLiteral("by-hand"));
    const QJsonArray chores = recorded.value(QStringLiteral("chores")).toArray();
    QCOMPARE(chores.size(), 8);
    // A run that went through every chore is recorded as completed, the failed chore with why.
    if (cause == QLatin1String("shrine fails")) {
        QCOMPARE(recorded.value(QStringLiteral("end")).toString(), QStringLiteral("completed"));
        const QJsonObject shrine = chores.at(5).toObject();
        QCOMPARE(shrine.value(QStringLiteral("outcome")).toString(), QStringLiteral("failed"));
        QCOMPARE(shrine.value(QStringLiteral("reason")).toString(),
                 QStringLiteral("The game site is having trouble."));
        return;
    }
    QVERIFY(recorded.value(QStringLiteral("end")).toString() != QLatin1String("completed"));
    const QString reason = recorded.value(QStringLiteral("reason")).toString();
    QVERIFY2(reason.contains(saying), qPrintable(reason));
    QCOMPARE(chores.last().toObject().value(QStringLiteral("outcome")).toString(),
             QStringLiteral("not-reached"));
}

void tst_daily_command::noGamePageIsDoneWork_data()
{
    using Kind = gamesim::Fault::Kind;
    QTest::addColumn<QString>("path");
    QTest::addColumn<gamesim::Fault>("fault");
    QTest::addColumn<QString>("saying");
    const QString refused = QStringLiteral("The game site refused the page.");
    QTest::newRow("the account check's page refused (403)")
        << "/loginpage.phtml" << gamesim::Fault{Kind::Forbidden} << refused;
    QTest::newRow("maintenance where the login page should be")
        << "/loginpage.phtml" << gamesim::Fault{Kind::Maintenance}
        << "the login did not get through: The game site did not accept the login.";
    QTest::newRow("the login's second page refused (403)")
        << "/hi.phtml" << gamesim::Fault{Kind::Forbidden}
        << "the login did not get through: " + refused;
    QTest::newRow("a chore's page refused (403)")
        << "/desert/shrine.phtml" << gamesim::Fault{Kind::Forbidden}
        << "the run ended early: Coltzan's Shrine failed: " + refused;
    QTest::newRow("a chore's page throttled (429, Retry-After)")
        << "/faerieland/springs.phtml"
        << gamesim::Fault{.kind = Kind::TooManyRequests, .retryAfterSeconds = 3600}
        << "the run ended early: Healing Spring failed: The game site asks to wait.";
    QTest::newRow("a chore's page unavailable (503, Retry-After)")
        << "/bank.phtml" << gamesim::Fault{.kind = Kind::Unavailable, .retryAfterSeconds = 20}
        << "the run ended early: Collect Bank Interest failed: The game site is having trouble.";
}

// A run is done work only where every chosen chore met its game page: any other answer ends it
// as the site failing, with the words the player would have read in the popup.
void tst_daily_command::noGamePageIsDoneWork()
{
    QFETCH(QString, path);
    QFETCH(gamesim::Fault, fault);
    QFETCH(QString, saying);
    site_.setTill(User.toStdString(), 250);
    site_.setFault(path.toStdString(), fault);
    // Should a page the login does not expect leave it waiting, the run's own limit ends it,
    // well inside the test's.
    QSettings settings = platform::settingsFile();
    settings.setValue(platform::DailyRunLimitSecondsSetting.key, 90);
    settings.sync();

    const Finished finished = run({"--daily", "--server", siteAddress()});
    settings.remove(platform::DailyRunLimitSecondsSetting.key);

    QCOMPARE(finished.exitCode, 5);
    QVERIFY2(finished.err.startsWith(QStringLiteral("pawtend: ")), qPrintable(finished.err));
    QVERIFY2(finished.err.contains(saying), qPrintable(finished.err));
    QCOMPARE(finished.err.count(QLatin1Char('\n')), 1);
    // Nothing after the page that failed: the last chore never ran.
    QVERIFY(!paths().contains(QStringLiteral("/market.phtml?type=till")));
    QCOMPARE(site_.till(User.toStdString()), 250);
}

void tst_daily_command::theLockSaysAnotherRunOnlyWhenOneRuns_data()
{
    QTest::addColumn<QString>("standing"); // what is at the lock file's place
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    const QString completed =
        QStringLiteral("pawtend: the Daily To Dos run completed: 1 done, # NP.\n");
    QTest::newRow("an empty file") << "empty" << 0 << completed;
    QTest::newRow("another host's lock file") << "other host" << 0 << completed;
    QTest::newRow("a holder killed with SIGKILL") << "killed holder" << 0 << completed;
    QTest::newRow("a live holder")
        << "live holder" << 7 << "pawtend: another Daily To Dos run is in progress.\n";
    QTest::newRow("a symbolic link")
        << "link" << 8
        << QStringLiteral("pawtend: the lock file %1 is a symbolic link, which Pawtend does not "
                          "follow: remove it and run again.\n")
               .arg(lockFilePath());
}

// Only a process that lives and holds the lock stops a run, whatever a file left behind holds;
// a link is never followed.
void tst_daily_command::theLockSaysAnotherRunOnlyWhenOneRuns()
{
    QFETCH(QString, standing);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    const QString path = lockFilePath();
    QFile::remove(path);
    const QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("a-file-of-the-players"));
    const QByteArray targetBytes = "not Pawtend's\n";
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(targetBytes) == targetBytes.size());
    }
    platform::FileLock held(path);
    QProcess holder;
    if (standing == QLatin1String("empty") || standing == QLatin1String("other host")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (standing == QLatin1String("other host"))
            file.write("4242\npawtend\nanother-host\n");
    } else if (standing == QLatin1String("link")) {
        QVERIFY(QFile::link(target, path));
    } else if (standing == QLatin1String("live holder")) {
        QCOMPARE(held.tryLock(), platform::FileLock::Result::Taken);
    } else if (standing == QLatin1String("killed holder")) {
        // One process holding the lock, as a run does, then killed where it stands.
        holder.start(
            QStringLiteral("sh"),
            {"-c", R"(exec 9>>"$0" && flock --exclusive 9 && echo held && exec sleep 600)", path});
        QVERIFY(holder.waitForReadyRead(10000));
        ::kill(pid_t(holder.processId()), SIGKILL);
        QVERIFY(holder.waitForFinished(10000));
    }

    const Finished finished = run({"--daily", "--server", siteAddress(), "--chores", "bank"});
    held.unlock();
    QFile::remove(path);

    QCOMPARE(finished.exitCode, exitCode);
    QVERIFY2(sameLines(finished.err, err), qPrintable(finished.err));
    QVERIFY2(exitCode == 0 ? sameLines(finished.out, BankDone) : finished.out.isEmpty(),
             qPrintable(finished.out));
    QCOMPARE(paths().isEmpty(), exitCode != 0);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), targetBytes);
}

void tst_daily_command::aLockFileThatCannotBeMadeIsToldAsSuch()
{
    // A runtime folder on a read-only file system, in a mount namespace of the program's own:
    // the folder looks right to Qt (the user's own, private) and no file can be created in it,
    // whoever runs the test.
    const QTemporaryDir runtime;
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {"--map-root-user", "--mount", "mount", "-t", "tmpfs",
                                            "-o", "ro", "tmpfs", runtime.path()});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        QSKIP("this machine lets no one make a mount namespace with a read-only folder");

    QProcessEnvironment readOnlyRuntime = environment(Desktop::None, QString());
    readOnlyRuntime.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    QProcess process;
    process.setProcessEnvironment(readOnlyRuntime);
    process.start(QStringLiteral("unshare"),
                  {"--map-root-user", "--mount", "sh", "-c",
                   R"(mount -t tmpfs -o ro,mode=0700 tmpfs "$XDG_RUNTIME_DIR" && exec "$@")", "sh",
                   PAWTEND_PROGRAM, "--daily", "--server", siteAddress()});
    const Finished finished = finish(process);

    QCOMPARE(finished.exitCode, 8);
    // The first lock a run takes is the program's own.
    QCOMPARE(finished.err, QStringLiteral("pawtend: cannot create the lock file %1: permission "
                                          "denied.\n")
                               .arg(runtime.path() + QStringLiteral("/pawtend.lock")));
    QVERIFY(finished.out.isEmpty());
    QVERIFY(paths().isEmpty());
}

void tst_daily_command::anotherUsersSquatInTheSharedFolderIsNotThePlayersProgram()
{
    if (::geteuid() != 0)
        QSKIP("another user's squat is made by root");
    QTemporaryDir shared; // the machine's shared temporary folder, as every user may write it
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 01777) == 0);
    QProcess squatter;
    squatter.start(QStringLiteral("setpriv"),
                   {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "/usr/bin/python3", "-c",
                    SquatterScript, shared.path()});
    // The line may come in more than one read.
    const QDeadlineTimer deadline(30000);
    while (!squatter.canReadLine() && squatter.waitForReadyRead(int(deadline.remainingTime()))) { }
    QCOMPARE(squatter.readLine(), QByteArrayLiteral("ready\n"));

    // A session without $XDG_RUNTIME_DIR (a cron job, su): the program's own private folder.
    QProcessEnvironment unset = environment(Desktop::None, QString());
    unset.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    unset.insert(QStringLiteral("TMPDIR"), shared.path());
    const Finished finished = testsupport::runProgram(
        QStringLiteral(PAWTEND_PROGRAM), {"--daily", "--server", siteAddress()}, unset, RunLimitMs);
    squatter.kill();
    squatter.waitForFinished();

    QCOMPARE(finished.exitCode, 0);
    QVERIFY2(!squatter.readAllStandardOutput().contains("called"), "the squatter was called");
    for (const QString& said : {finished.out, finished.err}) {
        QVERIFY(!said.contains(QLatin1String("9,999,999")));
        QVERIFY(!said.contains(QLatin1String("forged")));
        QVERIFY(!said.contains(QChar(0x1b)));
    }
    // The run was this process's own, its locks in a folder of its own.
    QVERIFY(!paths().isEmpty());
    QVERIFY(QFileInfo(data_->path() + QStringLiteral("/cache/pawtend")).isDir());
}

void tst_daily_command::aHostilePageGetsNothingAndIsNotDoneWork_data()
{
    using gamesim::Hostile;
    QTest::addColumn<Hostile>("hostile");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("end");   // the run's end in the history
    QTest::addColumn<QString>("chore"); // a chore the history must not hold as done or empty
    QTest::newRow("a submit listener sends the login elsewhere")
        << Hostile::RetargetOnSubmit << "/hi.phtml" << 12 << "login-unsafe" << "";
    QTest::newRow("a chore's page goes to about:blank")
        << Hostile::GoesBlank << "/desert/shrine.phtml" << 5 << "" << "shrine";
    // The pages register a service worker and start a shared worker; the run after, on clean
    // pages, finds none of them in the profile.
    QTest::newRow("the pages' workers, then clean pages")
        << Hostile::Workers << "*" << 0 << "completed" << "";
}

// Hostile scripts on the game's own pages as a scheduled run meets them: nothing reaches the
// other host, the run ends with the words and code of what happened, and no chore a page kept
// from its work is recorded as done.
void tst_daily_command::aHostilePageGetsNothingAndIsNotDoneWork()
{
    QFETCH(gamesim::Hostile, hostile);
    QFETCH(QString, path);
    QFETCH(int, exitCode);
    QFETCH(QString, end);
    QFETCH(QString, chore);
    gamesim::ThirdPartyHost& other = site_.thirdParty();
    other.clearRequestLog();
    site_.setHostile(hostile, path.toStdString(), other.baseUrl() + "/login.phtml");
    const Finished finished = run({"--daily", "--server", siteAddress()});
    site_.setHostile(gamesim::Hostile::None);
    QCOMPARE(finished.exitCode, exitCode);
    QVERIFY(!finished.err.contains(Password));

    const QJsonArray runs = recorded(QStringLiteral("dailyRuns"));
    QCOMPARE(runs.size(), 1);
    if (!end.isEmpty())
        QCOMPARE(runs.at(0).toObject().value(QStringLiteral("end")).toString(), end);
    for (const QJsonValue recorded :
         runs.at(0).toObject().value(QStringLiteral("chores")).toArray()) {
        if (recorded.toObject().value(QStringLiteral("chore")).toString() != chore)
            continue;
        const QString outcome = recorded.toObject().value(QStringLiteral("outcome")).toString();
        QVERIFY2(outcome != QLatin1String("done") && outcome != QLatin1String("nothing-to-do"),
                 qPrintable(outcome));
    }
    if (hostile == gamesim::Hostile::Workers) {
        // The same profile again, every page clean: a worker left in it would post the login.
        site_.advanceDay();
        QCOMPARE(run({"--daily", "--server", siteAddress()}).exitCode, 0);
    }
    QTest::qWait(1000); // a worker's late connection
    QVERIFY(other.requestLog().empty());
    QCOMPARE(other.doorArrivals(), 0);
}

void tst_daily_command::diagnosticsTellPagesAndPressesNotThePassword()
{
    const Finished finished = run({"--daily", "--server", siteAddress(), "--chores", "bank"},
                                  Desktop::None, QStringLiteral("pawtend.*.debug=true"));

    QVERIFY2(finished.exitCode == 0, qPrintable(finished.err));
    for (const char* told :
         {"pawtend.platform: load", "pawtend.platform: loaded", "page", "pawtend.account: press",
          "pawtend.account: fill field", "\"password\"", "pawtend.account: login ended",
          "pawtend.daily: run ended", "pawtend.shell:"})
        QVERIFY2(finished.err.contains(QLatin1String(told)), told);
    QVERIFY(!finished.err.contains(Password));
    QVERIFY(!finished.err.contains(QLatin1String("np_session")));
    // The engine's own start-up report stays off: the rules asked only for the program's.
    QVERIFY(!finished.err.contains(QLatin1String("qt.webenginecontext")));
    QVERIFY2(sameLines(finished.out, BankDone), qPrintable(finished.out));
}

void tst_daily_command::startsWithoutAReachableDisplay_data()
{
    QTest::addColumn<Desktop>("desktop");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");
    const QString version = QStringLiteral("Pawtend " PAWTEND_VERSION "\n");
    const QString completed = QStringLiteral("pawtend: the Daily To Dos run completed: 1 done, ");
    const QString banked = QStringLiteral("Collect Bank Interest: done, ");
    const QString toldWhatToInstall = QStringLiteral("install XWayland");
    const QStringList daily = {"--daily", "--server", siteAddress(), "--chores", "bank"};
    const struct {
        const char* name;
        Desktop desktop;
    } desktops[] = {{"only Wayland", Desktop::WaylandOnly}, {"stale DISPLAY", Desktop::StaleX11}};
    for (const auto& [name, desktop] : desktops) {
        QTest::addRow("%s: --help", name)
            << desktop << QStringList{"--help"} << 0 << "Usage: " << QString();
        QTest::addRow("%s: --version", name)
            << desktop << QStringList{"--version"} << 0 << version << QString();
        QTest::addRow("%s: --daily", name) << desktop << daily << 0 << banked << completed;
        QTest::addRow("%s: bad arguments", name)
            << desktop << QStringList{"--dialy"} << 2 << QString() << "dialy";
        QTest::addRow("%s: the windows", name)
            << desktop << QStringList{} << 10 << QString() << toldWhatToInstall;
    }
}

void tst_daily_command::startsWithoutAReachableDisplay()
{
    QFETCH(Desktop, desktop);
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Finished finished = run(arguments, desktop);

    QCOMPARE(finished.exitCode, exitCode);
    QVERIFY2(out.isEmpty() ? finished.out.isEmpty() : finished.out.contains(out),
             qPrintable(finished.out));
    if (err.isEmpty()) {
        QVERIFY2(finished.err.isEmpty(), qPrintable(finished.err));
    } else {
        QVERIFY2(finished.err.startsWith(QStringLiteral("pawtend: ")), qPrintable(finished.err));
        QVERIFY2(finished.err.contains(err), qPrintable(finished.err));
        QCOMPARE(finished.err.count(QLatin1Char('\n')), 1);
    }
}

void tst_daily_command::aRunThatHangsIsEndedAndLetsGoOfItsLock_data()
{
    QTest::addColumn<int>("signal"); // 0: none, the run's own time limit ends it
    // The signal goes to every process of the run, the engine's helpers too, as Ctrl+C in a
    // terminal and a service manager stopping the service send it.
    QTest::addColumn<bool>("toEveryProcess");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err");
    const QString stoppedBy =
        QStringLiteral("pawtend: stopped by %1; the Daily To Dos run was cut short.\n");
    QTest::newRow("SIGTERM") << int(SIGTERM) << false << 143 << stoppedBy.arg("SIGTERM");
    QTest::newRow("SIGINT") << int(SIGINT) << false << 130 << stoppedBy.arg("SIGINT");
    QTest::newRow("SIGTERM to every process")
        << int(SIGTERM) << true << 143 << stoppedBy.arg("SIGTERM");
    QTest::newRow("Ctrl+C") << int(SIGINT) << true << 130 << stoppedBy.arg("SIGINT");
    QTest::newRow("its own time limit")
        << 0 << false << 9
        << "pawtend: the run was stopped: it did not end within its limit of 5 s "
           "(Settings/DailyRunLimitSeconds); the game site was too slow or stopped answering.\n";
}

void tst_daily_command::aRunThatHangsIsEndedAndLetsGoOfItsLock()
{
    QFETCH(int, signal);
    QFETCH(bool, toEveryProcess);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    // The bank's page never comes; the page limit (30 s) is longer than the run's own.
    site_.setFault("/bank.phtml", {gamesim::Fault::Kind::NeverAnswer});
    QSettings settings = platform::settingsFile();
    if (signal == 0)
        settings.setValue(platform::DailyRunLimitSecondsSetting.key, 5);
    settings.sync();

    QProcess process;
    // A process group of its own, as a terminal's foreground job or a service has.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    start(process, {"--daily", "--server", siteAddress(), "--chores", "bank,till"});
    QTRY_VERIFY_WITH_TIMEOUT(paths().contains(QStringLiteral("/bank.phtml")), RunLimitMs);
    const auto program = static_cast<pid_t>(process.processId());
    if (signal != 0)
        QCOMPARE(::kill(toEveryProcess ? -program : program, signal), 0);
    const Finished finished = finish(process);
    settings.remove(platform::DailyRunLimitSecondsSetting.key);
    site_.clearFaults();

    QCOMPARE(finished.exitCode, exitCode);
    QCOMPARE(finished.err, err);
    // The chore it stopped in failed for that reason; the one after it was not reached.
    QCOMPARE(lines(finished.out),
             (QStringList{"Collect Bank Interest: failed: " + err.mid(9).trimmed(),
                          "Collect Shop Till: not reached"}));
    QVERIFY(!paths().contains(QStringLiteral("/market.phtml?type=till")));
    // The next run can take the lock.
    platform::FileLock next(lockFilePath());
    QCOMPARE(next.tryLock(), platform::FileLock::Result::Taken);
}

void tst_daily_command::aLockedSecretStoreEndsTheRunInTime_data()
{
    QTest::addColumn<bool>("promptShows");
    QTest::addColumn<QString>("saying");
    // In this order: a prompt once shown stays up a while after the run that asked for it.
    QTest::newRow("no unlock prompt can show")
        << false << "pawtend: the desktop's secret store is locked and was not unlocked";
    QTest::newRow("its unlock prompt is up, nobody answers")
        << true << "pawtend: the desktop's secret store is locked or did not answer within 30 s";
}

void tst_daily_command::aLockedSecretStoreEndsTheRunInTime()
{
    QFETCH(bool, promptShows);
    QFETCH(QString, saying);
    // The keyring's unlock prompt is a program the session bus starts: it shows on the display
    // the bus passes on, or fails at once without one.
    QVERIFY(setPromptDisplay(promptShows));
    QVERIFY(lockKeyring());
    QElapsedTimer clock;
    clock.start();
    const Finished finished = run({"--daily", "--server", siteAddress()}, Desktop::X11);
    const qint64 tookMs = clock.elapsed();
    QVERIFY(unlockKeyring());
    QVERIFY(setPromptDisplay(false));
    QVERIFY(closeUnlockPrompt());

    QCOMPARE(finished.exitCode, 3);
    QVERIFY2(finished.err.startsWith(saying), qPrintable(finished.err));
    QCOMPARE(finished.err.count(QLatin1Char('\n')), 1);
    QVERIFY(finished.out.isEmpty());
    QVERIFY(paths().isEmpty());
    // The store's own limit (30 s) and the time a run takes to start and end.
    QVERIFY2(tookMs < 60000, qPrintable(QString::number(tookMs)));
}

// The first run of a game day is summed up in one notification, its NP as the site's balances
// changed; a second run that day asks the site nothing; the history keeps the first one's.
void tst_daily_command::aRunIsSummedUpOnTheDesktopAndNotRepeatedThatDay()
{
    const QDate day = gameToday();
    site_.setTill(User.toStdString(), 250);
    const std::int64_t bankBefore = site_.bankBalance(User.toStdString());
    const std::int64_t onHandBefore = site_.neopointsOnHand(User.toStdString());
    QVERIFY2(notifications_.startWatching(), qPrintable(notifications_.error()));

    const Finished first = run({"--daily", "--server", siteAddress()});

    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    // The interest, and what came to hand: the till's NP and any wheel's prize paid in NP.
    const qint64 collected = site_.bankBalance(User.toStdString()) - bankBefore
                             + site_.neopointsOnHand(User.toStdString()) - onHandBefore;
    QVERIFY(collected > 250);
    const auto shown = notifications_.received();
    QVERIFY2(shown, qPrintable(notifications_.error()));
    QCOMPARE(shown->size(), 1);
    QCOMPARE(shown->at(0).appName, QStringLiteral("Pawtend"));
    QCOMPARE(shown->at(0).summary,
             QStringLiteral("Daily To Dos: 8 done, %1 NP").arg(grouped(collected)));
    QCOMPARE(shown->at(0).urgency, QStringLiteral("normal"));
    QVERIFY(shown->at(0).fromDesktopEntry);

    site_.clearRequestLog();
    QVERIFY(notifications_.startWatching());
    const Finished second = run({"--daily", "--server", siteAddress()});
    if (gameToday() != day)
        QSKIP("the game day changed between the two runs");

    QCOMPARE(second.exitCode, 0);
    QCOMPARE(second.err, NothingDue);
    QStringList leftOut;
    for (const char* chore : {"bank", "mediocrity", "omelette", "excitement", "springs", "shrine",
                              "fruitmachine", "till"})
        leftOut.append(history::choreTitle(QLatin1String(chore))
                       + QStringLiteral(": nothing due, done today"));
    QCOMPARE(lines(second.out), leftOut);
    QVERIFY2(paths().isEmpty(), qPrintable(paths().join(u' ')));
    const auto again = notifications_.received();
    QVERIFY2(again, qPrintable(notifications_.error()));
    QCOMPARE(again->size(), 1);
    QCOMPARE(again->at(0).summary, QStringLiteral("Daily To Dos: nothing due today"));
    QCOMPARE(again->at(0).urgency, QStringLiteral("low"));

    const QJsonArray days = recorded(QStringLiteral("days"));
    QVERIFY(!days.isEmpty());
    const QJsonObject today = days.last().toObject();
    QCOMPARE(today.value(QStringLiteral("date")).toString(), day.toString(Qt::ISODate));
    QCOMPARE(today.value(QStringLiteral("choresDone")).toInt(), 8);
    QCOMPARE(today.value(QStringLiteral("npCollected")).toInteger(), collected);
    // The second run never began: only the first is on record.
    QCOMPARE(today.value(QStringLiteral("runs")).toObject().value(QStringLiteral("completed")),
             QJsonValue(1));
}

void tst_daily_command::aFailedRunIsNotifiedAsCritical_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("summary");
    QTest::newRow("wrong password") << "wrong password" << "Daily To Dos: Login needed";
    QTest::newRow("the bank's page fails (500)")
        << "bank fails" << "Daily To Dos: The game site failed a chore's page";
}

void tst_daily_command::aFailedRunIsNotifiedAsCritical()
{
    QFETCH(QString, cause);
    QFETCH(QString, summary);
    if (cause == QLatin1String("wrong password"))
        QVERIFY(account::AccountSettings().remember(User, QStringLiteral("not it")));
    else
        site_.setFault("/bank.phtml", {gamesim::Fault::Kind::Http500});
    QVERIFY2(notifications_.startWatching(), qPrintable(notifications_.error()));

    const Finished finished = run({"--daily", "--server", siteAddress(), "--chores", "bank,till"});

    QVERIFY(finished.exitCode != 0);
    const auto shown = notifications_.received();
    QVERIFY2(shown, qPrintable(notifications_.error()));
    QCOMPARE(shown->size(), 1);
    QCOMPARE(shown->at(0).summary, summary);
    QCOMPARE(shown->at(0).urgency, QStringLiteral("critical"));
    // The whole line the run ended with, as the journal has it.
    const QString line = finished.err.trimmed().mid(QStringLiteral("pawtend: ").size());
    const std::optional<QString> body = testsupport::shownText(shown->at(0).body);
    QVERIFY(body);
    QVERIFY2(body->section(u'\n', 0, 0).compare(line, Qt::CaseInsensitive) == 0,
             qPrintable(*body + " / " + line));
    QVERIFY(!body->contains(Password));
}

void tst_daily_command::notificationsTurnedOffShowNone_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("setting"); // Settings/Notifications; empty: none stored
    QTest::newRow("--no-notify") << QStringList{"--no-notify"} << QString();
    QTest::newRow("the setting off") << QStringList{} << "false";
}

void tst_daily_command::notificationsTurnedOffShowNone()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, setting);
    QSettings settings = platform::settingsFile();
    if (!setting.isEmpty())
        settings.setValue(platform::NotificationsSetting.key, setting);
    settings.sync();
    QVERIFY2(notifications_.startWatching(), qPrintable(notifications_.error()));

    const Finished finished =
        run(QStringList{"--daily", "--server", siteAddress(), "--chores", "bank"} + arguments);
    settings.remove(platform::NotificationsSetting.key);

    QVERIFY2(finished.exitCode == 0, qPrintable(finished.err));
    QVERIFY2(sameLines(finished.out, BankDone), qPrintable(finished.out));
    const auto shown = notifications_.received();
    QVERIFY2(shown, qPrintable(notifications_.error()));
    QVERIFY(shown->isEmpty());
}

void tst_daily_command::aFailedNightIsTriedAgain_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<bool>("triedAgain");
    QTest::newRow("the site failing once (503, Retry-After)") << "site fails" << 5 << true;
    QTest::newRow("a refused password") << "wrong password" << 4 << false;
}

// The scheduled run as the service runs it: one that the site let down is started again, and
// the retry does what was left, no sooner than the site asked; one that a retry cannot mend is
// not started again.
void tst_daily_command::aFailedNightIsTriedAgain()
{
    QFETCH(QString, cause);
    QFETCH(int, exitCode);
    QFETCH(bool, triedAgain);
    constexpr int RetryAfterSeconds = 4;
    site_.setTill(User.toStdString(), 250);
    if (cause == QLatin1String("site fails"))
        site_.setFault("/desert/shrine.phtml", {.kind = gamesim::Fault::Kind::Unavailable,
                                                .retryAfterSeconds = RetryAfterSeconds});
    else
        QVERIFY(account::AccountSettings().remember(User, QStringLiteral("not it")));

    const Finished first = run({"--daily", "--server", siteAddress()});

    QCOMPARE(first.exitCode, exitCode);
    QCOMPARE(serviceTriesAgain(first.exitCode), triedAgain);
    if (!triedAgain)
        return;
    std::optional<std::chrono::system_clock::time_point> refusedAt;
    for (const gamesim::LoggedRequest& request : site_.requestLog()) {
        if (request.target == "/desert/shrine.phtml")
            refusedAt = request.time;
    }
    QVERIFY(refusedAt);
    QVERIFY2(QFile::exists(siteWaitPath()), "the site's wait was not kept");
    // The site is back; the service starts the run again (a quarter of an hour later, which
    // the test does not wait for: the run itself keeps to what the site asked).
    site_.clearFaults();
    site_.clearRequestLog();
    const QDate day = gameToday();
    const Finished retry = run({"--daily", "--server", siteAddress()});
    if (gameToday() != day)
        QSKIP("the game day changed between the two runs");

    QVERIFY2(retry.exitCode == 0, qPrintable(retry.err));
    for (daily::Chore done : {daily::Chore::Bank, daily::Chore::Springs})
        QVERIFY2(retry.out.contains(daily::choreTitle(done)
                                    + QStringLiteral(": nothing due, done today")),
                 qPrintable(retry.out));
    QVERIFY2(QRegularExpression(QStringLiteral("Coltzan's Shrine: done[^\n]*\nFruit Machine: "
                                               "[^\n]+\nCollect Shop Till: done, [0-9,]+ NP\n\\z"))
                 .match(retry.out)
                 .hasMatch(),
             qPrintable(retry.out));
    QVERIFY(!paths().contains(QStringLiteral("/bank.phtml")));
    QCOMPARE(site_.till(User.toStdString()), 0);
    QVERIFY(!site_.requestLog().empty());
    QVERIFY(site_.requestLog().front().time
            >= *refusedAt + std::chrono::seconds(RetryAfterSeconds));
}

void tst_daily_command::choresFollowTheGameDay_data()
{
    using history::ChoreOutcome;
    QTest::addColumn<QString>("account");       // whose successes are on record
    QTest::addColumn<int>("daysAgo");           // the game day they are on record for
    QTest::addColumn<QStringList>("arguments"); // after --chores bank,till
    QTest::addColumn<QString>("out");
    const QString bothRun = BankDone + QStringLiteral("Collect Shop Till: done, 250 NP\n");
    QTest::newRow("yesterday's, late in the evening: both due again")
        << User << 1 << QStringList{} << bothRun;
    QTest::newRow("today's: left out, the rest runs")
        << User << 0 << QStringList{}
        << "Collect Bank Interest: nothing due, done today\nCollect Shop Till: done, 250 NP\n";
    QTest::newRow("today's, with --again: both run")
        << User << 0 << QStringList{"--again"} << bothRun;
    QTest::newRow("another account's today: both run")
        << QStringLiteral("secondplayer") << 0 << QStringList{} << bothRun;
}

// The history recorded as a run of a past or the present game day leaves it, through the
// program's own history and a clock set to that day.
void tst_daily_command::choresFollowTheGameDay()
{
    QFETCH(QString, account);
    QFETCH(int, daysAgo);
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    site_.setTill(User.toStdString(), 250);
    qputenv("XDG_DATA_HOME", QFile::encodeName(data_->path()));
    testsupport::RecordedRun recorded;
    recorded.daysAgo = daysAgo;
    // Yesterday's late in the evening; today's just after midnight.
    recorded.hour = daysAgo == 0 ? 0 : 23;
    recorded.account = account;
    recorded.chores = {{"bank", history::ChoreOutcome::Done, 10, {}, {}},
                       {"shrine", history::ChoreOutcome::NothingToDo, {}, {}, {}}};
    const QDate today = gameToday();
    QVERIFY(testsupport::recordRuns(today, {recorded}));

    const Finished finished =
        run(QStringList{"--daily", "--server", siteAddress(), "--chores", "bank,till"} + arguments);
    if (gameToday() != today)
        QSKIP("the game day changed during the run");

    QVERIFY2(finished.exitCode == 0, qPrintable(finished.err));
    QVERIFY2(sameLines(finished.out, out), qPrintable(finished.out));
    QCOMPARE(paths().contains(QStringLiteral("/bank.phtml")),
             !out.startsWith(u"Collect Bank Interest: nothing due"));
    QCOMPARE(site_.till(User.toStdString()), 0);
}

QTEST_GUILESS_MAIN(tst_daily_command)
#include "tst_daily_command.moc"
