// The real program started with settings that it does not take, as a player may write them by
// hand: `pawtend --daily` against the local game site, with no display. Each bad value ends the
// run before anything else happens, with one line naming the key, the value and what the key
// takes, and exit code 2; the game site hears nothing, the desktop is told.

#include "tests/support/NotificationServer.h"
#include "tests/support/ProgramRun.h"

#include "gamesim/GameSite.h"
#include "platform/Settings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int RunLimitMs = 60000;
constexpr int BadSettingExitCode = 2;

} // namespace

class tst_settings_command : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void aBadSettingEndsTheRunWithItsLine_data();
    void aBadSettingEndsTheRunWithItsLine();
    void everyBadSettingIsTold();
    void theDesktopIsTold();

private:
    testsupport::ProgramRun runDaily(const QStringList& arguments = {});
    QSettings settings() const;
    QString siteAddress() const { return QString::fromStdString(site_.baseUrl()); }

    gamesim::GameSite site_;
    std::unique_ptr<QTemporaryDir> config_;
    QTemporaryDir data_;
    testsupport::NotificationServer notifications_;
};

void tst_settings_command::initTestCase() { QVERIFY(site_.start()); }

void tst_settings_command::init()
{
    config_ = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config_->path());
    QSettings stored = settings();
    stored.setValue(platform::GameServerBaseSetting.key, siteAddress());
    site_.clearRequestLog();
}

QSettings tst_settings_command::settings() const { return platform::settingsFile(); }

testsupport::ProgramRun tst_settings_command::runDaily(const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_->path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data_.path());
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), data_.path() + QStringLiteral("/cache"));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_LOGGING_RULES"})
        environment.remove(QString::fromLatin1(name));
    return testsupport::runProgram(QStringLiteral(PAWTEND_PROGRAM),
                                   QStringList{"--daily", "--chores", "bank"} + arguments,
                                   environment, RunLimitMs);
}

void tst_settings_command::aBadSettingEndsTheRunWithItsLine_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("accepted"); // a part of what the line says the key takes

    const QString address = QStringLiteral("http or https address");
    const QString pageRange = QStringLiteral("whole number of seconds from 1 to 3600");
    const QString runRange = QStringLiteral("whole number of seconds from 1 to 86400");
    const QString word = QStringLiteral("true or false");
    QTest::newRow("server: javascript:") << "GameServerBase" << "javascript:alert(1)" << address;
    QTest::newRow("server: file:") << "GameServerBase" << "file:///etc/passwd" << address;
    QTest::newRow("server: data:") << "GameServerBase" << "data:text/html,hello" << address;
    // The site's own address with a user name and password in it: nothing may reach it.
    QTest::newRow("server: user info")
        << "GameServerBase" << siteAddress().replace("://", "://player:secret@") << address;
    QTest::newRow("page limit: milliseconds overflow")
        << "PageTimeoutSeconds" << "2147484" << pageRange;
    QTest::newRow("page limit: negative") << "PageTimeoutSeconds" << "-5" << pageRange;
    QTest::newRow("page limit: not a number") << "PageTimeoutSeconds" << "abc" << pageRange;
    QTest::newRow("run limit: overflow") << "DailyRunLimitSeconds" << "99999999999" << runRange;
    QTest::newRow("run limit: negative") << "DailyRunLimitSeconds" << "-5" << runRange;
    QTest::newRow("run limit: zero") << "DailyRunLimitSeconds" << "0" << runRange;
    QTest::newRow("run limit: not a number") << "DailyRunLimitSeconds" << "abc" << runRange;
    QTest::newRow("notifications: not a switch") << "Notifications" << "maybe" << word;
    QTest::newRow("timer's chores: no such chore")
        << "DailyChores" << "bank,laundry" << QStringLiteral("chores' short names");
    // A terminal's escape sequence in the value reaches no terminal.
    QTest::newRow("page limit: escape sequence")
        << "PageTimeoutSeconds" << "\x1b[2J30" << pageRange;
}

void tst_settings_command::aBadSettingEndsTheRunWithItsLine()
{
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, accepted);
    QSettings written = settings();
    written.setValue(QStringLiteral("Settings/") + key, stored);
    written.sync();

    const testsupport::ProgramRun run = runDaily({"--no-notify"});

    QVERIFY(run.ended);
    QCOMPARE(run.exitCode, BadSettingExitCode);
    QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    QVERIFY2(run.err.count(QLatin1Char('\n')) == 1, qPrintable(run.err));
    const QString shownValue = QString(stored).remove(QLatin1Char('\x1b'));
    QVERIFY2(run.err.startsWith(
                 QStringLiteral("pawtend: Settings/%1=%2 is not accepted: ").arg(key, shownValue)),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(accepted), qPrintable(run.err));
    QVERIFY(!run.err.contains(QLatin1Char('\x1b')));
    QVERIFY(site_.requestLog().empty());
}

// Each value it does not take is told in its own line, so that one look at the file mends all;
// and an address given for the run leaves the stored one out of it.
void tst_settings_command::everyBadSettingIsTold()
{
    QSettings written = settings();
    written.setValue(platform::GameServerBaseSetting.key, QStringLiteral("javascript:x"));
    written.setValue(platform::PageTimeoutSecondsSetting.key, QStringLiteral("-1"));
    written.sync();

    const testsupport::ProgramRun both = runDaily({"--no-notify"});
    QCOMPARE(both.exitCode, BadSettingExitCode);
    const QStringList lines = both.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).startsWith("pawtend: Settings/GameServerBase=javascript:x "),
             qPrintable(both.err));
    QVERIFY2(lines.at(1).startsWith("pawtend: Settings/PageTimeoutSeconds=-1 "),
             qPrintable(both.err));

    const testsupport::ProgramRun replaced = runDaily({"--no-notify", "--server", siteAddress()});
    QCOMPARE(replaced.exitCode, BadSettingExitCode);
    QVERIFY2(replaced.err.startsWith("pawtend: Settings/PageTimeoutSeconds=-1 "),
             qPrintable(replaced.err));
    QCOMPARE(replaced.err.count(QLatin1Char('\n')), 1);
    QVERIFY(site_.requestLog().empty());
}

// A scheduled run is watched by nobody: a critical notification says why it did nothing.
void tst_settings_command::theDesktopIsTold()
{
    QSettings written = settings();
    written.setValue(platform::DailyRunLimitSecondsSetting.key, QStringLiteral("-5"));
    written.sync();
    QVERIFY2(notifications_.startWatching(), qPrintable(notifications_.error()));

    const testsupport::ProgramRun run = runDaily();

    QCOMPARE(run.exitCode, BadSettingExitCode);
    const auto shown = notifications_.received();
    QVERIFY2(shown, qPrintable(notifications_.error()));
    QCOMPARE(shown->size(), 1);
    QCOMPARE(shown->first().summary, QStringLiteral("Daily To Dos: A setting is not accepted"));
    QCOMPARE(shown->first().urgency, QStringLiteral("critical"));
    QVERIFY2(shown->first().body.contains(QStringLiteral("Settings/DailyRunLimitSeconds=-5")),
             qPrintable(shown->first().body));
}

QTEST_GUILESS_MAIN(tst_settings_command)
#include "tst_settings_command.moc"
