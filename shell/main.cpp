#include "account/GameServer.h"
#include "platform/EngineCommandLine.h"
#include "platform/Logging.h"
#include "platform/PageTimeLimit.h"
#include "platform/ViewPainting.h"
#include "platform/WebEngineBrowserView.h"
#include "shell/CommandLine.h"
#include "shell/HistoryCommand.h"
#include "shell/HistoryWindow.h"
#include "shell/Program.h"
#include "shell/UnattendedDaily.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <memory>

namespace {

bool hasDesktop()
{
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// The windows are placed and kept on top by the desktop's X11 window system; under a Wayland
// session the program runs through its X11 compatibility layer unless told otherwise. What
// shows no window of its own (an unattended run, the help) may run with no desktop at all, as
// a scheduled run does before the player logs in.
void choosePlatform(bool showsWindows)
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    if (!showsWindows && !hasDesktop()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                         || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (wayland)
        qputenv("QT_QPA_PLATFORM", "xcb");
}

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

} // namespace

int main(int argc, char* argv[])
{
    // The history is printed on a terminal or for a script, with no window system at all.
    if (const shell::CommandLine line = shell::readCommandLine(argumentsOf(argc, argv));
        line.mode == shell::CommandLine::Mode::History) {
        QCoreApplication app(argc, argv);
        QTextStream out(stdout);
        QTextStream err(stderr);
        return shell::printHistory(line.json, out, err);
    }
    // Read once before the application exists, to choose its platform; Qt's own options are
    // then still among the arguments, so only a clean windowed start counts as one here.
    const shell::CommandLine::Mode asked = shell::readCommandLine(argumentsOf(argc, argv)).mode;
    // The History window is a window too: unseen, it would wait for ever for its closing.
    choosePlatform(asked == shell::CommandLine::Mode::Windows
                   || asked == shell::CommandLine::Mode::HistoryWindow);
    platform::quietEngineChatter(asked == shell::CommandLine::Mode::Daily
                                     ? platform::ErrorOutputReader::Journal
                                     : platform::ErrorOutputReader::Player);
    platform::paintViewsInSoftware();
    platform::EngineCommandLine commandLine(argc, argv, platform::programEngineSwitches());
    QApplication app(commandLine.argc(), commandLine.argv());
    QCoreApplication::setOrganizationName(QStringLiteral("Pawtend"));
    QCoreApplication::setApplicationName(QStringLiteral("Pawtend"));
    QCoreApplication::setApplicationVersion(QStringLiteral(PAWTEND_VERSION));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/pawtend.png")));

    QTextStream out(stdout);
    QTextStream err(stderr);
    const shell::CommandLine options = shell::readCommandLine(QCoreApplication::arguments());
    switch (options.mode) {
    case shell::CommandLine::Mode::Invalid:
        err << QStringLiteral("pawtend: ") << options.error
            << QStringLiteral(" (see pawtend --help)") << Qt::endl;
        return 2;
    case shell::CommandLine::Mode::Help: out << shell::commandLineHelp(); return 0;
    case shell::CommandLine::Mode::Version:
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
            << Qt::endl;
        return 0;
    case shell::CommandLine::Mode::HistoryWindow: return shell::runHistoryWindow();
    case shell::CommandLine::Mode::History:
    case shell::CommandLine::Mode::Windows:
    case shell::CommandLine::Mode::Daily: break;
    }
    if (!options.server.isEmpty())
        account::setGameServerBaseForThisRun(options.server);

    // The program ends only through Exit: closing the account dialog or a tool window while
    // the bar (a tool window itself) is the rest must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setPageTimeLimit(account::pageTimeoutSeconds());
    platform::useWebEngineViews();
    std::unique_ptr<shell::UnattendedDaily> unattended;
    if (options.mode == shell::CommandLine::Mode::Daily) {
        unattended = std::make_unique<shell::UnattendedDaily>(options.chores, out, err);
        QTimer::singleShot(0, unattended.get(), &shell::UnattendedDaily::start);
    } else {
        program().frmSplash().show();
    }
    const int status = app.exec();
    // The windows' browser pages must go before the browser profile, which the application owns:
    // the program's own windows, then any extra grabber window it keeps no reference to.
    program().reset();
    const auto remaining = QApplication::topLevelWidgets();
    QList<QPointer<QWidget>> windows(remaining.begin(), remaining.end());
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    return unattended ? unattended->exitCode() : status;
}
