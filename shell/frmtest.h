#pragma once

#include <QWidget>

class QScreen;

namespace shell {

// Never seen by the player: it knows the width of a maximized window, from which the main bar's
// place is computed, and it restarts the donation tree grabber.
class frmtest : public QWidget {
    Q_OBJECT
public:
    explicit frmtest(QWidget* parent = nullptr);

    // The outer width, in twips, of a maximized window on screen. Taken from the desktop's own
    // measure of the area windows may cover, so no window has to flash up to learn it.
    double measureMaximizedWidth(const QScreen* screen) const;

    // Warns that grabbing may fail and starts the donation tree grabber again after the login
    // that a logged-out page led to: the program's grabber window, or an additional one when
    // that window is on screen already.
    void donategrab();
    // The warning shown whenever a grabber starts, and showing it in the popup for a while.
    static QString grabWarning();
    static void showGrabWarning();
};

} // namespace shell
