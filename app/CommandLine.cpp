#include "app/CommandLine.h"

#include "game/GameServer.h"
#include "platform/BoundedText.h"
#include "platform/Settings.h"

#include <QCommandLineParser>

namespace app {

namespace {

const QString EngineArgumentsMarker = QStringLiteral("--webEngineArgs");

const QCommandLineOption DailyOption(
    QStringLiteral("daily"),
    QStringLiteral("Run the Daily To Dos with the remembered account, without windows, then "
                   "exit. Chores the run history has as done (or with nothing to do) for this "
                   "game day, which starts at midnight US Pacific time, are left out; with none "
                   "left the game site is not asked at all."));
const QCommandLineOption AgainOption(
    QStringLiteral("again"),
    QStringLiteral("With --daily: run the chosen chores even when they are done for this game "
                   "day."));
const QCommandLineOption NoNotifyOption(
    QStringLiteral("no-notify"),
    QStringLiteral("Put no notifications on the desktop during this run (the setting "
                   "Settings/Notifications=false turns them off for good)."));
const QCommandLineOption ServerOption(
    QStringLiteral("server"),
    QStringLiteral("Use the game server at <url> for this run only (the setting stays)."),
    QStringLiteral("url"));
const QCommandLineOption ChoresOption(
    QStringLiteral("chores"),
    QStringLiteral("With --daily: the chores to run, by name or number (1 to 8), separated by "
                   "commas (the chores are listed below). Default: those of the setting "
                   "Settings/DailyChores, all when it is absent."),
    QStringLiteral("list"));
const QCommandLineOption ScheduledOption(
    QStringLiteral("scheduled"),
    QStringLiteral("With --daily: the desktop's scheduler started this run (the timer's service "
                   "says so); the run history tells it from runs typed by hand."));
const QCommandLineOption HistoryOption(
    QStringLiteral("history"),
    QStringLiteral("Print what the Daily To Dos runs of the last 14 game days came to, then exit "
                   "(11 when the run history cannot be read)."));
const QCommandLineOption JsonOption(QStringLiteral("json"),
                                    QStringLiteral("With --history: print JSON for scripts."));
const QCommandLineOption HistoryWindowOption(
    QStringLiteral("history-window"),
    QStringLiteral("Show the run history's window alone; closing it ends the program."));

// The parser with the program's options; help and version the way Qt programs have them.
struct Parser : QCommandLineParser {
    Parser()
    {
        setApplicationDescription(
            QStringLiteral("Does a browser game's routine work for its player.\n"
                           "Without options it starts the player's windows."));
        addHelpOption();
        addVersionOption();
        addOptions({DailyOption, ServerOption, ChoresOption, AgainOption, ScheduledOption,
                    NoNotifyOption, HistoryOption, JsonOption, HistoryWindowOption});
    }
};

// What --help tells after the options: the chores by number, short name and the name the window
// gives them, then the exit codes. A reader looks for the options first.
QString helpEpilogue()
{
    QString text = QStringLiteral("\nChores of --chores, in run order:\n");
    for (int index = 0; index < daily::ChoreCount; ++index) {
        const auto chore = static_cast<daily::Chore>(index);
        text += QStringLiteral("  %1  %2  %3\n")
                    .arg(index + 1)
                    .arg(daily::choreName(chore), -12)
                    .arg(daily::choreTitle(chore));
    }
    return text
           + QStringLiteral(
               "\nExit codes of --daily: 0 the run completed (or nothing was due this game day), 2 "
               "bad arguments or a setting it does not take (named on stderr), 3 no remembered "
               "account or password (or the secret store is locked or did not answer within 30 "
               "s), 4 login refused, 5 the game site could not be reached or did not answer, 6 "
               "the run ended early, 7 another --daily run is in progress, 8 the lock file "
               "cannot be created, 9 the run did not end within its limit "
               "(DailyRunLimitSeconds, 15 minutes by default), 12 the login page would send the "
               "password to another site (nothing was sent), 13 the running Pawtend the run was "
               "handed to ended or did not answer, 130 and 143 stopped by SIGINT and SIGTERM.\n"
               "Without an X11 display --daily runs unseen; the windows exit with 10.\n");
}

CommandLine invalid(const QString& error)
{
    CommandLine line;
    line.mode = CommandLine::Mode::Invalid;
    line.error = error;
    return line;
}

// Qt's options for every application (QGuiApplication's and QApplication's), which the
// application takes out of the arguments once it is made: those that take a value, and those
// that do not. The command line is read before any application exists too, so that a wrong one
// is refused before a window system is asked for anything.
const QStringList QtOptionsWithValue = {
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("geometry"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("title"),
    QStringLiteral("qwindowicon"),     QStringLiteral("icon"),
    QStringLiteral("display"),         QStringLiteral("name"),
    QStringLiteral("style"),           QStringLiteral("stylesheet"),
    QStringLiteral("session"),         QStringLiteral("qmljsdebugger"),
    QStringLiteral("visual"),
};
const QStringList QtOptionsAlone = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                    QStringLiteral("nograb"),  QStringLiteral("dograb"),
                                    QStringLiteral("sync"),    QStringLiteral("testability")};

QStringList withoutQtOptions(const QStringList& arguments)
{
    QStringList kept;
    for (qsizetype index = 0; index < arguments.size(); ++index) {
        const QString& argument = arguments.at(index);
        // Qt's options have one dash or two; ours have two and never share a name with them.
        QString name = argument;
        while (name.startsWith(QLatin1Char('-')))
            name.remove(0, 1);
        const bool dashed = index > 0 && argument.startsWith(QLatin1Char('-'));
        const QString bare = name.section(QLatin1Char('='), 0, 0);
        if (dashed && QtOptionsWithValue.contains(bare)) {
            if (!name.contains(QLatin1Char('=')))
                ++index; // its value follows
            continue;
        }
        if (dashed && QtOptionsAlone.contains(name))
            continue;
        kept.append(argument);
    }
    return kept;
}

// A line of the help cut at blanks into lines of at most width characters. Only the
// program's own text needs it, and it has no indentation to keep.
QStringList wrapped(const QString& line, int width)
{
    if (line.size() <= width)
        return {line};
    QStringList lines;
    QString current;
    for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!current.isEmpty() && current.size() + 1 + word.size() > width) {
            lines.append(current);
            current.clear();
        }
        current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!current.isEmpty())
        lines.append(current);
    return lines;
}

QList<daily::Chore> allChores()
{
    QList<daily::Chore> chores;
    for (int index = 0; index < daily::ChoreCount; ++index)
        chores.append(static_cast<daily::Chore>(index));
    return chores;
}

// The history's own modes, which go with none of the others; none when neither is asked.
std::optional<CommandLine> readHistoryOptions(const QCommandLineParser& parser)
{
    const bool history = parser.isSet(HistoryOption);
    const bool window = parser.isSet(HistoryWindowOption);
    if (parser.isSet(JsonOption) && !history)
        return invalid(QStringLiteral("--json goes with --history."));
    if (!history && !window)
        return std::nullopt;
    if (history && window)
        return invalid(QStringLiteral("--history and --history-window go one at a time."));
    for (const QCommandLineOption& running : {DailyOption, NoNotifyOption}) {
        if (parser.isSet(running))
            return invalid(QStringLiteral("--%1 goes with neither --history nor --history-window.")
                               .arg(running.names().constFirst()));
    }
    CommandLine line;
    line.mode = history ? CommandLine::Mode::History : CommandLine::Mode::HistoryWindow;
    line.json = parser.isSet(JsonOption);
    return line;
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    const qsizetype engineArguments = arguments.indexOf(EngineArgumentsMarker);
    Parser parser;
    if (!parser.parse(withoutQtOptions(arguments.mid(0, engineArguments))))
        return invalid(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return invalid(QStringLiteral("Unexpected argument '%1'.")
                           .arg(parser.positionalArguments().constFirst()));

    CommandLine line;
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        line.mode = CommandLine::Mode::Help;
        return line;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        line.mode = CommandLine::Mode::Version;
        return line;
    }
    if (parser.isSet(ServerOption)) {
        const QString written = parser.value(ServerOption);
        const std::optional<QString> server = game::usableGameServerBase(written);
        if (!server)
            return invalid(QStringLiteral("--server %1 is not accepted: %2.")
                               .arg(platform::boundedText(written, platform::ShownValueLength),
                                    platform::GameServerBaseSetting.accepted()));
        line.server = *server;
    }
    for (const QCommandLineOption& dailyOnly : {ChoresOption, AgainOption, ScheduledOption}) {
        if (parser.isSet(dailyOnly) && !parser.isSet(DailyOption))
            return invalid(
                QStringLiteral("--%1 goes with --daily.").arg(dailyOnly.names().constFirst()));
    }
    if (const std::optional<CommandLine> history = readHistoryOptions(parser))
        return *history;
    if (parser.isSet(DailyOption))
        line.mode = CommandLine::Mode::Daily;
    line.again = parser.isSet(AgainOption);
    line.notify = !parser.isSet(NoNotifyOption);
    line.scheduled = parser.isSet(ScheduledOption);

    line.choresGiven = parser.isSet(ChoresOption);
    if (!line.choresGiven)
        return line;
    bool wanted[daily::ChoreCount] = {};
    const QStringList names =
        parser.values(ChoresOption).join(QLatin1Char(',')).split(QLatin1Char(','));
    for (const QString& name : names) {
        const std::optional<daily::Chore> chore = daily::choreNamed(name.trimmed());
        if (!chore)
            return invalid(QStringLiteral("Unknown chore '%1' in --chores.").arg(name.trimmed()));
        wanted[static_cast<int>(*chore)] = true;
    }
    for (daily::Chore chore : allChores()) {
        if (wanted[static_cast<int>(chore)])
            line.chores.append(chore);
    }
    return line;
}

QString commandLineHelp()
{
    // Qt wraps the options' descriptions but leaves the program's own text as written.
    QStringList lines;
    for (const QString& line : (Parser().helpText() + helpEpilogue()).split(QLatin1Char('\n')))
        lines.append(wrapped(line, HelpWidth));
    return lines.join(QLatin1Char('\n'));
}

} // namespace app
