#pragma once

#include <QString>

namespace account {

// The popup through which every step and every failure reaches the player. The shell owns the
// popup and installs itself here, so that the windows below it speak to the player without
// knowing the shell.
class Notifier {
public:
    // Shows text until something takes it away.
    virtual void showmsg(const QString& text) = 0;
    // Shows text and hides the popup shownMs milliseconds later.
    virtual void timemsg(const QString& text, int shownMs) = 0;
    // Hides the popup and clears its text.
    virtual void hidemsg() = 0;
    // Replaces the one-line text in place, whether the popup shows or not.
    virtual void setStatusLine(const QString& text) = 0;
    // Whether a timed message is still before the player: its countdown runs and the player has
    // not closed the popup.
    virtual bool isTimedMessageShowing() const = 0;

protected:
    ~Notifier() = default;
};

// The notifier the program installed; nullptr takes it away again.
void installNotifier(Notifier* notifier);
Notifier& notifier();

} // namespace account
