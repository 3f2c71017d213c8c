#include "app/CommandLine.h"
#include "daily/ScheduledChores.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using app::CommandLine;
using Mode = CommandLine::Mode;

Q_DECLARE_METATYPE(Mode)

// The program's options as main reads them; the real program's answers (exit codes, output)
// are tested end to end in tst_daily_command.
class tst_commandline : public QObject {
    Q_OBJECT
private slots:
    void modes_data();
    void modes();
    void server_data();
    void server();
    void chores_data();
    void chores();
    void dailyRunSwitches_data();
    void dailyRunSwitches();
    void choresOfTheSettingWhenNoneAreGiven_data();
    void choresOfTheSettingWhenNoneAreGiven();
    void helpFitsATerminal();
    void helpPutsTheOptionsFirst();
};

void tst_commandline::modes_data()
{
    QTest::addColumn<QStringList>("arguments"); // after the program's name
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("error");

    QTest::newRow("none: the windows") << QStringList{} << Mode::Windows << "";
    QTest::newRow("daily") << QStringList{"--daily"} << Mode::Daily << "";
    QTest::newRow("windows on another server")
        << QStringList{"--server", "http://game.test"} << Mode::Windows << "";
    QTest::newRow("help") << QStringList{"--help"} << Mode::Help << "";
    QTest::newRow("help, short") << QStringList{"-h"} << Mode::Help << "";
    QTest::newRow("help wins over daily") << QStringList{"--daily", "--help"} << Mode::Help << "";
    QTest::newRow("version") << QStringList{"--version"} << Mode::Version << "";
    QTest::newRow("version, short") << QStringList{"-v"} << Mode::Version << "";
    // The browser engine's own switches follow its marker and are none of ours.
    QTest::newRow("engine switches passed over")
        << QStringList{"--daily", "--webEngineArgs", "--no-sandbox", "--bogus"} << Mode::Daily
        << "";
    QTest::newRow("unknown option")
        << QStringList{"--dialy"} << Mode::Invalid << "Unknown option 'dialy'.";
    QTest::newRow("stray argument")
        << QStringList{"--daily", "today"} << Mode::Invalid << "Unexpected argument 'today'.";
    QTest::newRow("server without its value")
        << QStringList{"--server"} << Mode::Invalid << "Missing value after '--server'.";
    QTest::newRow("chores without daily")
        << QStringList{"--chores", "bank"} << Mode::Invalid << "--chores goes with --daily.";
    QTest::newRow("scheduled without daily")
        << QStringList{"--scheduled"} << Mode::Invalid << "--scheduled goes with --daily.";
    // Read before the application takes Qt's own options out, they must not be refused.
    QTest::newRow("Qt's options passed over")
        << QStringList{"-platform", "offscreen", "--daily", "-style=fusion", "-reverse"}
        << Mode::Daily << "";
    QTest::newRow("Qt's options before a wrong one")
        << QStringList{"-platform", "xcb", "--dialy"} << Mode::Invalid << "Unknown option 'dialy'.";
    QTest::newRow("history") << QStringList{"--history"} << Mode::History << "";
    QTest::newRow("history as JSON") << QStringList{"--json", "--history"} << Mode::History << "";
    QTest::newRow("history window") << QStringList{"--history-window"} << Mode::HistoryWindow << "";
    QTest::newRow("json without history")
        << QStringList{"--json"} << Mode::Invalid << "--json goes with --history.";
    QTest::newRow("json with the window") << QStringList{"--history-window", "--json"}
                                          << Mode::Invalid << "--json goes with --history.";
    QTest::newRow("both history modes")
        << QStringList{"--history", "--history-window"} << Mode::Invalid
        << "--history and --history-window go one at a time.";
    QTest::newRow("history with daily")
        << QStringList{"--daily", "--history"} << Mode::Invalid
        << "--daily goes with neither --history nor --history-window.";
    QTest::newRow("chores with history") << QStringList{"--history", "--chores", "bank"}
                                         << Mode::Invalid << "--chores goes with --daily.";
    QTest::newRow("again without daily")
        << QStringList{"--again"} << Mode::Invalid << "--again goes with --daily.";
    QTest::newRow("again with history")
        << QStringList{"--history", "--again"} << Mode::Invalid << "--again goes with --daily.";
    QTest::newRow("no-notify with the windows")
        << QStringList{"--no-notify"} << Mode::Windows << "";
    QTest::newRow("no-notify with history")
        << QStringList{"--history", "--no-notify"} << Mode::Invalid
        << "--no-notify goes with neither --history nor --history-window.";
    QTest::newRow("no-notify with the history window")
        << QStringList{"--no-notify", "--history-window"} << Mode::Invalid
        << "--no-notify goes with neither --history nor --history-window.";
}

void tst_commandline::modes()
{
    QFETCH(QStringList, arguments);
    QFETCH(Mode, mode);
    QFETCH(QString, error);
    const CommandLine line = app::readCommandLine(QStringList{"pawtend"} + arguments);
    QCOMPARE(line.mode, mode);
    QCOMPARE(line.error, error);
    QCOMPARE(line.json, arguments.contains("--json") && mode == Mode::History);
}

void tst_commandline::server_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("server"); // empty: refused

    // Tidied as a stored address is.
    QTest::newRow("as written") << "http://127.0.0.1:8765" << "http://127.0.0.1:8765";
    QTest::newRow("tidied") << " HTTPS://Game.Test:443/ " << "https://game.test";
    QTest::newRow("path kept") << "http://game.test/Neo/" << "http://game.test/Neo";
    QTest::newRow("other scheme") << "ftp://game.test" << "";
    QTest::newRow("no scheme") << "game.test" << "";
    QTest::newRow("no host") << "http://" << "";
    QTest::newRow("bad port") << "http://game.test:99999" << "";
    QTest::newRow("empty") << "" << "";
    // Nothing but a web server: the stored address takes no more.
    QTest::newRow("script") << "javascript:alert(1)" << "";
    QTest::newRow("local file") << "file:///etc/passwd" << "";
    QTest::newRow("data") << "data:text/html,hi" << "";
    QTest::newRow("user and password") << "http://user:pw@game.test" << "";
    QTest::newRow("query") << "http://game.test/?a=1" << "";
    QTest::newRow("fragment") << "http://game.test/#a" << "";
}

void tst_commandline::server()
{
    QFETCH(QString, written);
    QFETCH(QString, server);
    const CommandLine line = app::readCommandLine({"pawtend", "--daily", "--server", written});
    QCOMPARE(line.mode, server.isEmpty() ? Mode::Invalid : Mode::Daily);
    QCOMPARE(line.server, server);
    if (server.isEmpty())
        QVERIFY2(line.error.contains(written), qPrintable(line.error));
}

void tst_commandline::chores_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<int>>("chores"); // empty: refused

    QTest::newRow("names and numbers, in run order, once each")
        << QStringList{"--chores", "till,1, Shrine,bank"} << QList<int>{0, 5, 7};
    QTest::newRow("the option twice")
        << QStringList{"--chores", "8", "--chores", "omelette"} << QList<int>{2, 7};
    QTest::newRow("unknown chore") << QStringList{"--chores", "bank,lottery"} << QList<int>{};
    QTest::newRow("number out of range") << QStringList{"--chores", "9"} << QList<int>{};
    QTest::newRow("empty list") << QStringList{"--chores", ""} << QList<int>{};
    QTest::newRow("empty entry") << QStringList{"--chores", "bank,,till"} << QList<int>{};
}

void tst_commandline::chores()
{
    QFETCH(QStringList, arguments);
    QFETCH(QList<int>, chores);
    const CommandLine line = app::readCommandLine(QStringList{"pawtend", "--daily"} + arguments);
    QList<int> read;
    for (daily::Chore chore : line.chores)
        read.append(static_cast<int>(chore));
    QCOMPARE(read, chores);
    QCOMPARE(line.mode, chores.isEmpty() ? Mode::Invalid : Mode::Daily);
    QVERIFY(line.mode == Mode::Invalid || line.choresGiven);
}

void tst_commandline::dailyRunSwitches_data()
{
    QTest::addColumn<QStringList>("arguments"); // after --daily
    QTest::addColumn<bool>("again");
    QTest::addColumn<bool>("notify");
    QTest::newRow("by default: only what is due, notified") << QStringList{} << false << true;
    QTest::newRow("again") << QStringList{"--again"} << true << true;
    QTest::newRow("no-notify") << QStringList{"--no-notify"} << false << false;
    QTest::newRow("both, with chores")
        << QStringList{"--no-notify", "--chores", "bank", "--again"} << true << false;
    QTest::newRow("started by the timer") << QStringList{"--scheduled"} << false << true;
}

void tst_commandline::dailyRunSwitches()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, again);
    QFETCH(bool, notify);
    const CommandLine line = app::readCommandLine(QStringList{"pawtend", "--daily"} + arguments);
    QCOMPARE(line.mode, Mode::Daily);
    QCOMPARE(line.again, again);
    QCOMPARE(line.notify, notify);
    QCOMPARE(line.scheduled, arguments.contains(QStringLiteral("--scheduled")));
}

// Without --chores, --daily runs the chores of the setting, which the tray's menu writes.
void tst_commandline::choresOfTheSettingWhenNoneAreGiven_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: no key
    QTest::addColumn<QList<int>>("chores");
    QTest::newRow("absent: all eight") << QVariant() << QList<int>{0, 1, 2, 3, 4, 5, 6, 7};
    QTest::newRow("as the tray writes it") << QVariant("bank,shrine,till") << QList<int>{0, 5, 7};
    QTest::newRow("typed as a list, any order and case")
        << QVariant(QStringList{"Till", " bank"}) << QList<int>{0, 7};
    QTest::newRow("empty: none") << QVariant("") << QList<int>{};
    QTest::newRow("unknown names passed over") << QVariant("lottery,omelette") << QList<int>{2};
    QTest::newRow("numbers, as --chores takes them") << QVariant("8,1,1") << QList<int>{0, 7};
}

void tst_commandline::choresOfTheSettingWhenNoneAreGiven()
{
    QFETCH(QVariant, stored);
    QFETCH(QList<int>, chores);
    const QTemporaryDir config;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config.path());
    const CommandLine line = app::readCommandLine({"pawtend", "--daily"});
    QCOMPARE(line.mode, Mode::Daily);
    QVERIFY(!line.choresGiven);
    if (stored.isValid())
        platform::settingsFile().setValue(platform::DailyChoresSetting.key, stored);
    QList<int> read;
    for (daily::Chore chore : daily::scheduledChores())
        read.append(static_cast<int>(chore));
    QCOMPARE(read, chores);

    // What is stored reads back as it was chosen.
    QList<daily::Chore> chosen;
    for (int chore : chores)
        chosen.append(static_cast<daily::Chore>(chore));
    daily::setScheduledChores(chosen);
    QCOMPARE(daily::scheduledChores(), chosen);
}

void tst_commandline::helpFitsATerminal()
{
    const QStringList lines = app::commandLineHelp().split(QLatin1Char('\n'));
    for (const QString& line : lines)
        QVERIFY2(line.size() <= app::HelpWidth, qPrintable(line));
    // Wrapped, not cut: every exit code is still told.
    const QString help = app::commandLineHelp().simplified();
    for (const char* told : {"9 the run did not end within its limit",
                             "130 and 143 stopped by SIGINT and SIGTERM", "--scheduled"})
        QVERIFY2(help.contains(QLatin1String(told)), told);
}

// The usage and the options open the help, under no more than the program's two lines of what
// it is; the chores and the exit codes, looked up less often, follow the last option.
void tst_commandline::helpPutsTheOptionsFirst()
{
    const QStringList lines = app::commandLineHelp().split(QLatin1Char('\n'));
    QVERIFY2(lines.constFirst().startsWith(QLatin1String("Usage: ")),
             qPrintable(lines.constFirst()));
    const qsizetype options = lines.indexOf(QLatin1String("Options:"));
    QVERIFY2(options > 0 && options <= 4, qPrintable(lines.join('\n')));
    const auto lineStarting = [&](const QString& start) {
        for (qsizetype index = 0; index < lines.size(); ++index) {
            if (lines.at(index).trimmed().startsWith(start))
                return index;
        }
        return qsizetype(-1);
    };
    const qsizetype lastOption = lineStarting(QStringLiteral("--history-window"));
    QVERIFY(lastOption > options);
    QVERIFY(lineStarting(QStringLiteral("Chores of --chores")) > lastOption);
    QVERIFY(lineStarting(QStringLiteral("Exit codes of --daily:")) > lastOption);
}

QTEST_GUILESS_MAIN(tst_commandline)
#include "tst_commandline.moc"
