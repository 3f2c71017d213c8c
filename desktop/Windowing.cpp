#include "desktop/Windowing.h"

#include "desktop/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace desktop {

void makeBorderlessOutOfTaskbar(QWidget* window, Stacking stacking)
{
    // Tool windows are the ones task bars leave out; they do not end the program when closed.
    Qt::WindowFlags flags = Qt::Tool | Qt::FramelessWindowHint;
    if (stacking == Stacking::AboveOthers)
        flags |= Qt::WindowStaysOnTopHint;
    window->setWindowFlags(flags);
}

void keepAboveOthers(QWidget* window)
{
    if (!window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
        const bool shown = window->isVisible();
        // Changing the flags of a shown window hides it; show it again in the same place.
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
        if (shown)
            window->show();
    }
    window->raise();
}

void keepAboveWindow(QWidget* upper, QWidget* lower)
{
    // Window managers keep a transient window above the window it is transient for.
    upper->winId();
    lower->winId();
    upper->windowHandle()->setTransientParent(lower->windowHandle());
}

namespace {

// What a window sent out of sight had while the window manager kept it, so that it can go back.
// Kept on the window itself: any window may be sent away, and it carries its own way back.
constexpr char ManagedFlagsProperty[] = "platformManagedWindowFlags";
constexpr char ManagedTopProperty[] = "platformManagedTop";

bool isOutOfSight(const QWidget* window)
{
    return window->property(ManagedFlagsProperty).isValid();
}

// Changes whether the window manager keeps the window. The change is made on a new native
// window: the manager lets go of the old one by putting it back where it found it, which, coming
// after the window's own move, would undo that move.
void changeHands(QWidget* window, Qt::WindowFlags flags)
{
    window->setWindowFlags(flags); // hides a shown window
    if (QWindow* native = window->windowHandle())
        native->destroy();
}

void showUnlessShown(QWidget* window)
{
    // Showing a shown window again may raise it; a placement never does.
    if (!window->isVisible())
        window->show();
}

const QScreen* screenOf(const QWidget* window)
{
    if (const QScreen* screen = window->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

} // namespace

void showOutOfSight(QWidget* window, double leftTwips)
{
    // X11 keeps window positions in 16 bits: a position beyond would wrap round to the left.
    constexpr int LargestPosition = 32767;
    const int left = std::min(twipsToPixels(leftTwips), LargestPosition - window->width());
    if (!isOutOfSight(window)) {
        const Qt::WindowFlags managedFlags = window->windowFlags();
        window->setProperty(ManagedFlagsProperty, managedFlags.toInt());
        window->setProperty(ManagedTopProperty, window->y()); // the frame's top
        // Without a frame the window's outer edge is its inner one, so the whole window stays
        // within the positions the window system can hold.
        changeHands(window,
                    managedFlags | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    }
    window->move(left, window->property(ManagedTopProperty).toInt());
    showUnlessShown(window);
}

void showInSight(QWidget* window, double leftTwips)
{
    int top = window->y();
    if (isOutOfSight(window)) {
        const auto managedFlags =
            Qt::WindowFlags::fromInt(window->property(ManagedFlagsProperty).toInt());
        top = window->property(ManagedTopProperty).toInt();
        window->setProperty(ManagedFlagsProperty, QVariant());
        window->setProperty(ManagedTopProperty, QVariant());
        changeHands(window, managedFlags);
    }
    // Still shown without activating, as when it went: coming back does not take the focus from
    // where the player is working.
    window->move(twipsToPixels(leftTwips), top);
    showUnlessShown(window);
}

void centreOnScreen(QWidget* window)
{
    QRect frame = window->frameGeometry();
    frame.moveCenter(screenOf(window)->geometry().center());
    window->move(frame.topLeft());
}

double maximizedWidthTwips(const QScreen* screen)
{
    return pixelsToTwips(screen->availableGeometry().width());
}

double screenLeftTwips(const QScreen* screen) { return pixelsToTwips(screen->geometry().left()); }

double screenTopTwips(const QScreen* screen) { return pixelsToTwips(screen->geometry().top()); }

} // namespace desktop
