// The real program as a scheduler starts it: `pawtend --daily --server URL` against the local
// game site, with the account remembered in the session's secret store. Each run is its own
// process with its own settings and browser data; its exit code, its output and what reached
// the site tell how it went.

#include "../account/SessionGuard.h"

#include "account/AccountSettings.h"
#include "gamesim/GameSite.h"

#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString User = QStringLiteral("dailyplayer");
const QString Password = QStringLiteral("Pa55-word-never-shown");
constexpr int RunLimitMs = 180000;

struct Finished {
    int exitCode = -1;
    QString out;
    QString err;
};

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
    void eachFailureHasItsCode_data();
    void eachFailureHasItsCode();
    void aSecondRunTouchesNothing();
    void diagnosticsTellPagesAndPressesNotThePassword();

private:
    Finished run(const QStringList& arguments, bool withDesktop = false,
                 const QString& loggingRules = QString());
    QString siteAddress() const { return QString::fromStdString(site_.baseUrl()); }
    QStringList paths() const;

    gamesim::GameSite site_;
    QTemporaryDir config_;
    std::unique_ptr<QTemporaryDir> data_;
};

void tst_daily_command::initTestCase()
{
    REQUIRE_THROW_AWAY_SESSION();
    QVERIFY(site_.start());
    site_.addAccount(User.toStdString(), Password.toStdString());
    // The program reads its settings from XDG_CONFIG_HOME; the test writes the same file.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_.path());
}

void tst_daily_command::init()
{
    // A fresh browser profile: every run starts logged out and must log in.
    data_ = std::make_unique<QTemporaryDir>();
    site_.clearFaults();
    site_.advanceDay();
    site_.clearRequestLog();
    QVERIFY(account::AccountSettings().remember(User, Password));
}

void tst_daily_command::cleanupTestCase() { account::AccountSettings().forget(); }

Finished tst_daily_command::run(const QStringList& arguments, bool withDesktop,
                                const QString& loggingRules)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data_->path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), data_->path() + QStringLiteral("/cache"));
    if (loggingRules.isNull())
        environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    else
        environment.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
    if (!withDesktop) {
        // As a scheduled run before the player's session has a desktop.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(PAWTEND_PROGRAM), arguments);
    Finished finished;
    if (!process.waitForFinished(RunLimitMs)) {
        process.kill();
        process.waitForFinished();
        qWarning("the program did not end in time");
        return finished;
    }
    finished.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    finished.out = QString::fromUtf8(process.readAllStandardOutput());
    finished.err = QString::fromUtf8(process.readAllStandardError());
    return finished;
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
    QTest::addColumn<bool>("withDesktop");
    QTest::newRow("no desktop") << false;
    QTest::newRow("on the desktop") << true;
}

void tst_daily_command::completesEveryChore()
{
    QFETCH(bool, withDesktop);
    site_.setTill(User.toStdString(), 250);
    const std::int64_t balance = site_.bankBalance(User.toStdString());
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Pawtend"),
                       QStringLiteral("Pawtend"));
    settings.setValue(QStringLiteral("Settings/GameServerBase"),
                      QStringLiteral("http://elsewhere.test"));
    settings.sync();

    const Finished finished = run({"--daily", "--server", siteAddress() + "/"}, withDesktop);

    QVERIFY2(finished.exitCode == 0, qPrintable(finished.err));
    QCOMPARE(finished.err, QStringLiteral("pawtend: the Daily To Dos run completed.\n"));
    const QStringList expectedLog = {"Collected bank interest", "Visited Giant Omelette",
                                     "Visited Healing Spring",  "Visited Coltzan's Shrine",
                                     "Played Fruit Machine",    "Collected shop till"};
    QCOMPARE(finished.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expectedLog);
    QVERIFY(site_.bankBalance(User.toStdString()) > balance);
    QCOMPARE(site_.till(User.toStdString()), 0);
    const QStringList visited = paths();
    for (const char* path : {"/prehistoric/mediocrity.phtml", "/faerieland/wheel.phtml"})
        QVERIFY2(visited.contains(QLatin1String(path)), path);
    // The address given for the run was used and not stored.
    settings.sync();
    QCOMPARE(settings.value(QStringLiteral("Settings/GameServerBase")).toString(),
             QStringLiteral("http://elsewhere.test"));
    QVERIFY(!finished.out.contains(Password) && !finished.err.contains(Password));
    settings.remove(QStringLiteral("Settings/GameServerBase"));
}

void tst_daily_command::runsOnlyTheChosenChores()
{
    site_.setTill(User.toStdString(), 250);
    const Finished finished = run({"--daily", "--server", siteAddress(), "--chores", "8,Bank"});
    QVERIFY2(finished.exitCode == 0, qPrintable(finished.err));
    QCOMPARE(finished.out, QStringLiteral("Collected bank interest\nCollected shop till\n"));
    for (const QString& path : paths()) {
        QVERIFY2(!path.contains(QLatin1String("prehistoric"))
                     && !path.contains(QLatin1String("faerieland"))
                     && !path.contains(QLatin1String("desert")),
                 qPrintable(path));
    }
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
    QTest::newRow("logged out mid-run") << "logged out" << 6 << "logged out";
    QTest::newRow("server error mid-run") << "shrine fails" << 5 << "trouble";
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

    QCOMPARE(finished.exitCode, exitCode);
    QVERIFY2(finished.err.startsWith(QStringLiteral("pawtend: ")), qPrintable(finished.err));
    QVERIFY2(finished.err.contains(saying), qPrintable(finished.err));
    QCOMPARE(finished.err.count(QLatin1Char('\n')), 1);
    QVERIFY(!finished.out.contains(Password) && !finished.err.contains(Password));
    // An early end leaves the later chores alone.
    if (exitCode == 6)
        QVERIFY(!paths().contains(QStringLiteral("/desert/shrine.phtml")));
}

void tst_daily_command::aSecondRunTouchesNothing()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QLockFile running(runtime + QStringLiteral("/pawtend-daily.lock"));
    QVERIFY(running.tryLock(0));

    const Finished finished = run({"--daily", "--server", siteAddress()});

    QCOMPARE(finished.exitCode, 7);
    QCOMPARE(finished.err, QStringLiteral("pawtend: another Daily To Dos run is in progress.\n"));
    QVERIFY(finished.out.isEmpty());
    QVERIFY(paths().isEmpty());
}

void tst_daily_command::diagnosticsTellPagesAndPressesNotThePassword()
{
    const Finished finished = run({"--daily", "--server", siteAddress(), "--chores", "bank"}, false,
                                  QStringLiteral("pawtend.*.debug=true"));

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
    QCOMPARE(finished.out, QStringLiteral("Collected bank interest\n"));
}

QTEST_GUILESS_MAIN(tst_daily_command)
#include "tst_daily_command.moc"
