#include "shell/frmtest.h"

#include "desktop/Windowing.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"
#include "tools/frmmoney2.h"

namespace shell {

namespace {
constexpr int GrabWarningShownMs = 3000;
}

frmtest::frmtest(QWidget* parent)
    : QWidget(parent)
{
    desktop::makeBorderlessOutOfTaskbar(this);
}

double frmtest::measureMaximizedWidth(const QScreen* screen) const
{
    return desktop::maximizedWidthTwips(screen);
}

QString frmtest::grabWarning()
{
    return QStringLiteral("The chance of successfully\r\ngrabbing items is not 100%.");
}

void frmtest::showGrabWarning() { program().frmmsg().timemsg(grabWarning(), GrabWarningShownMs); }

void frmtest::donategrab()
{
    showGrabWarning();
    tools::frmmoney2& grabber = program().frmmoney2();
    if (grabber.isVisible()) {
        // A run already shows in that window: this one gets a window of its own, which frees
        // itself when it is closed.
        (new tools::frmmoney2())->startAfterLogin();
    } else {
        grabber.startAfterLogin();
    }
}

} // namespace shell
