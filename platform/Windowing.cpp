#include "Windowing.h"

#include "Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace platform {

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

void showOutOfSight(QWidget* window, double leftTwips)
{
    // X11 keeps window positions in 16 bits: a position beyond would wrap round to the left.
    constexpr int LargestPosition = 32767;
    const int left = std::min(twipsToPixels(leftTwips), LargestPosition - window->width());
    if (!window->windowFlags().testFlag(Qt::X11BypassWindowManagerHint)) {
        // Without a frame the window's outer edge is its inner one, so the whole window stays
        // within the positions the window system can hold.
        window->setWindowFlags(window->windowFlags() | Qt::X11BypassWindowManagerHint
                               | Qt::FramelessWindowHint);
        window->setAttribute(Qt::WA_ShowWithoutActivating, true);
    }
    window->move(left, window->y());
    window->show();
}

namespace {
const QScreen* screenOf(const QWidget* window)
{
    if (const QScreen* screen = window->screen())
        return screen;
    return QGuiApplication::primaryScreen();
}
} // namespace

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

double screenLeftTwips(const QScreen* screen)
{
    return pixelsToTwips(screen->geometry().left());
}

double screenTopTwips(const QScreen* screen)
{
    return pixelsToTwips(screen->geometry().top());
}

} // namespace platform
