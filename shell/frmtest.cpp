#include "shell/frmtest.h"

#include "platform/Windowing.h"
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
    platform::makeBorderlessOutOfTaskbar(this);
}

double frmtest::measureMaximizedWidth(const QScreen* screen) const
{
    return platform::maximizedWidthTwips(screen);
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
