#include "app/CommandLine.h"
#include "app/ExitCodes.h"
#include "app/OwnDailyRun.h"
#include "app/ProgramInstance.h"
#include "app/RunningProgram.h"
#include "app/SettingsCheck.h"
#include "browser/BrowserProfile.h"
#include "browser/EngineCommandLine.h"
#include "browser/EngineVersion.h"
#include "browser/PageTimeLimit.h"
#include "browser/ViewPainting.h"
#include "daily/ScheduledChores.h"
#include "desktop/NotificationSetting.h"
#include "desktop/X11Display.h"
#include "game/AllowedHosts.h"
#include "game/GameServer.h"
#include "historyview/HistoryCommand.h"
#include "historyview/HistoryWindow.h"
#include "platform/Logging.h"
#include "platform/Settings.h"
#include "shell/Program.h"
#include "shell/TrayIcon.h"
#include "shell/frmSplash.h"
#include "shell/frmmsg.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QTextStream>
#include <QTimer>
#include <memory>
#include <optional>

namespace {

// A platform that needs a window system of the desktop; any other (offscreen, minimal) was
// chosen for a reason of its own and is kept.
bool namesDesktopWindowSystem(const QByteArray& platformName)
{
    return platformName.isEmpty() || platformName.startsWith("xcb")
           || platformName.startsWith("wayland");
}

// The windows are placed and kept on top through X11, which Wayland desktops offer through
// their X11 compatibility server (XWayland). Qt gives up the whole process when the platform it
// starts cannot reach its display, so the display is tried first: what shows no window of its
// own (an unattended run, the help) then runs unseen, as a scheduled run does before the player
// logs in or after a session left a DISPLAY behind. Returns whether windows can be shown.
bool choosePlatform()
{
    if (!namesDesktopWindowSystem(qgetenv("QT_QPA_PLATFORM")))
        return true;
    const bool reached = desktop::canReachX11Display();
    qputenv("QT_QPA_PLATFORM", reached ? "xcb" : "offscreen");
    return reached;
}

QString noX11DisplayLine()
{
    const QString display = qEnvironmentVariableIsEmpty("DISPLAY")
                                ? QStringLiteral("DISPLAY is not set")
                                : QStringLiteral("DISPLAY=") + qEnvironmentVariable("DISPLAY");
    return QStringLiteral("pawtend: cannot reach an X11 display (%1); Pawtend's windows need X11: "
                          "on a Wayland desktop install XWayland.")
        .arg(display);
}

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

void nameTheApplication()
{
    QCoreApplication::setOrganizationName(platform::OrganizationName);
    QCoreApplication::setApplicationName(platform::ApplicationName);
    QCoreApplication::setApplicationVersion(QStringLiteral(PAWTEND_VERSION));
}

// The answers that need nothing but the command line; none for the modes that run.
std::optional<int> answerWithoutRunning(const app::CommandLine& options)
{
    QTextStream out(stdout);
    switch (options.mode) {
    case app::CommandLine::Mode::Invalid:
        QTextStream(stderr) << QStringLiteral("pawtend: ") << options.error
                            << QStringLiteral(" (see pawtend --help)") << Qt::endl;
        return app::BadArguments;
    case app::CommandLine::Mode::Help: out << app::commandLineHelp(); return 0;
    case app::CommandLine::Mode::Version:
        out << QCoreApplication::applicationName() << ' ' << QCoreApplication::applicationVersion()
            << '\n'
            << browser::runtimeVersions();
        return 0;
    case app::CommandLine::Mode::History:
    case app::CommandLine::Mode::HistoryWindow:
    case app::CommandLine::Mode::Windows:
    case app::CommandLine::Mode::Daily: break;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char* argv[])
{
    // Read once before any application exists, passing over Qt's own options, and again once
    // Qt has taken them out: a wrong command line is refused before any window system is
    // asked for anything.
    const app::CommandLine asked = app::readCommandLine(argumentsOf(argc, argv));
    if (asked.mode == app::CommandLine::Mode::Help || asked.mode == app::CommandLine::Mode::Version
        || asked.mode == app::CommandLine::Mode::Invalid) {
        // No window system is needed, nor may its absence stop the answer.
        QCoreApplication app(argc, argv);
        nameTheApplication();
        return *answerWithoutRunning(asked);
    }
    // The history is printed on a terminal or for a script, with no window system at all.
    if (asked.mode == app::CommandLine::Mode::History) {
        QCoreApplication app(argc, argv);
        nameTheApplication();
        QTextStream out(stdout);
        QTextStream err(stderr);
        return historyview::printHistory(asked.json, out, err) ? app::Completed
                                                               : app::HistoryUnreadable;
    }
    const bool windowsCanShow = choosePlatform();
    const platform::ErrorOutputReader errorReader = asked.mode == app::CommandLine::Mode::Daily
                                                        ? platform::ErrorOutputReader::Journal
                                                        : platform::ErrorOutputReader::Player;
    platform::quietEngineChatter(errorReader);
    browser::paintViewsInSoftware();
    if (!asked.server.isEmpty())
        game::setGameServerBaseForThisRun(asked.server);
    // The engine finds the game's hosts as the settings name them at start, and no others.
    QByteArrayList engineSwitches = browser::programEngineSwitches(errorReader);
    engineSwitches.append(browser::onlyReachableNamesSwitch(game::allowedHosts()));
    browser::EngineCommandLine commandLine(argc, argv, engineSwitches);
    QApplication app(commandLine.argc(), commandLine.argv());
    nameTheApplication();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/pawtend.png")));

    const app::CommandLine options = app::readCommandLine(QCoreApplication::arguments());
    if (const std::optional<int> answered = answerWithoutRunning(options))
        return *answered;
    // The History window is a window too: unseen, it would wait for ever for its closing.
    const bool showsWindows = options.mode == app::CommandLine::Mode::Windows
                              || options.mode == app::CommandLine::Mode::HistoryWindow;
    if (showsWindows && !windowsCanShow) {
        QTextStream(stderr) << noX11DisplayLine() << Qt::endl;
        return app::NoX11Display;
    }
    if (options.mode == app::CommandLine::Mode::HistoryWindow)
        return historyview::runHistoryWindow();
    desktop::setNotificationsOffForThisRun(!options.notify);
    // One program per player: a later start hands its request to the one that runs.
    // A Daily To Dos run of another process holds the profile: the splash stays, and the popup
    // says why, until it has ended.
    const app::ProfileWaitShown waitShown{[](const QString& words) {
                                              program().frmSplash().hold();
                                              program().frmSplash().show();
                                              program().frmmsg().showmsg(words);
                                          },
                                          [] {
                                              program().frmmsg().hidemsg();
                                              program().frmSplash().release();
                                          }};
    if (const std::optional<int> handedOver = app::ownProfileOrHandOver(options, waitShown)) {
        program().reset();
        return *handedOver;
    }

    // The program ends only through Exit: closing the account dialog or a tool window while
    // the bar (a tool window itself) is the rest must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    browser::setPageTimeLimit(game::pageTimeoutSeconds());
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Before the browser engine starts: a run that ends here leaves nothing of it behind.
    if (!app::tellBadSettings(options.mode == app::CommandLine::Mode::Daily, err))
        return app::BadArguments;
    game::useGameViews();
    std::unique_ptr<app::OwnDailyRun> dailyRun;
    std::unique_ptr<shell::TrayIcon> tray;
    app::RunningProgram runningProgram;
    if (options.mode == app::CommandLine::Mode::Daily) {
        dailyRun = std::make_unique<app::OwnDailyRun>(
            options.choresGiven ? options.chores : daily::scheduledChores(), options.again,
            options.scheduled ? history::StartedBy::Scheduled : history::StartedBy::ByHand, out,
            err);
        QTimer::singleShot(0, dailyRun.get(), &app::OwnDailyRun::start);
    } else {
        runningProgram.listen();
        program().frmSplash().show();
        tray = shell::TrayIcon::createWhereAvailable();
    }
    const int status = app.exec();
    tray.reset();
    // The windows' browser pages must go before the browser profile, which the application owns:
    // the program's own windows, then any extra grabber window it keeps no reference to.
    program().reset();
    const auto remaining = QApplication::topLevelWidgets();
    QList<QPointer<QWidget>> windows(remaining.begin(), remaining.end());
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    browser::closeBrowserProfile();
    return dailyRun ? dailyRun->exitCode() : status;
}
