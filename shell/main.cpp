#include "account/GameServer.h"
#include "platform/BrowserViewFactory.h"
#include "platform/EngineCommandLine.h"
#include "platform/PageTimeLimit.h"
#include "platform/ViewPainting.h"
#include "platform/WebEngineBrowserView.h"
#include "shell/Program.h"
#include "shell/frmSplash.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>

namespace {

// The windows are placed and kept on top by the desktop's X11 window system; under a Wayland
// session the program runs through its X11 compatibility layer unless told otherwise.
void preferX11()
{
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return;
    const bool wayland = qEnvironmentVariableIsSet("WAYLAND_DISPLAY")
                         || qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (wayland)
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char* argv[])
{
    preferX11();
    platform::paintViewsInSoftware();
    platform::EngineCommandLine commandLine(argc, argv, platform::programEngineSwitches());
    QApplication app(commandLine.argc(), commandLine.argv());
    QCoreApplication::setOrganizationName(QStringLiteral("Pawtend"));
    QCoreApplication::setApplicationName(QStringLiteral("Pawtend"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/pawtend.png")));
    // The program ends only through Exit: closing the account dialog or a tool window while
    // the bar (a tool window itself) is the rest must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    platform::setPageTimeLimit(account::pageTimeoutSeconds());
    platform::setBrowserViewFactory(
        [](QWidget* parent) { return new platform::WebEngineBrowserView(parent); });
    program().frmSplash().show();
    const int status = app.exec();
    // The windows' browser pages must go before the browser profile, which the application owns:
    // the program's own windows, then any extra grabber window it keeps no reference to.
    program().reset();
    const auto remaining = QApplication::topLevelWidgets();
    QList<QPointer<QWidget>> windows(remaining.begin(), remaining.end());
    for (const QPointer<QWidget>& window : windows)
        delete window.data();
    return status;
}
