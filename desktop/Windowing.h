#pragma once

#include <QRect>

class QScreen;
class QWidget;

namespace desktop {

// The window looks and placements that the desktop offers beyond plain top-level windows.
// Geometry is given in twips (see Twips.h).

enum class Stacking {
    Normal,
    AboveOthers, // stays above all other windows
};

// A top-level window without frame and title bar that the task bar leaves out. Set before the
// window is first shown.
void makeBorderlessOutOfTaskbar(QWidget* window, Stacking stacking = Stacking::Normal);

// Keeps a shown window above all other windows and raises it now. Safe to call again.
void keepAboveOthers(QWidget* window);

// Keeps `upper` above `lower` however the two are raised (the player's click raises a window): the
// window manager stacks it as a window that belongs to `lower`. Safe to call again.
void keepAboveWindow(QWidget* upper, QWidget* lower);

// Shows a window at a left position far beyond the desktop's edge, where it stays out of sight
// while its contents work as in a shown window. The window leaves the window manager's hands
// (a manager keeps the windows it manages partly on screen) and loses its frame while away;
// showing it does not take the focus. A position beyond what the window system can hold is
// brought back to the farthest one it can. The top edge stays where the window's frame was.
void showOutOfSight(QWidget* window, double leftTwips);

// The counterpart of showOutOfSight: gives the window back to the window manager with the
// looks it had before it went (frame, title, close button, stacking) and shows it with its
// frame's left edge at leftTwips and its top where it was. A window that is not out of sight is
// only moved (and shown if hidden), without being raised or activated.
void showInSight(QWidget* window, double leftTwips);

// Centres a window on the screen it stands on (the primary screen before it is shown).
void centreOnScreen(QWidget* window);

// The outer width, in twips, of a maximized top-level window on screen: the width of the part of
// the screen that windows may cover.
double maximizedWidthTwips(const QScreen* screen);
// The screen's top left corner on the desktop, in twips.
double screenLeftTwips(const QScreen* screen);
double screenTopTwips(const QScreen* screen);

} // namespace desktop
