#pragma once

class QWidget;

namespace account {

class frmcheckacc;
class frmlog2;
class frmlogin;

// What the feature windows need of the program around them: the account windows, the main
// bar's login state procedures, the grabber's launcher, and the program's end. The shell owns
// every window, creates each on first use, and installs itself here.
class ProgramWindows {
public:
    virtual account::frmlogin& frmlogin() = 0;
    virtual account::frmlog2& frmlog2() = 0;
    virtual account::frmcheckacc& frmcheckacc() = 0;

    // The main bar's procedures: logged in, logged out, and placing the bar at start-up.
    virtual void inside() = 0;
    virtual void outside() = 0;
    virtual void start() = 0;

    // The grabber's launcher, which warns before a run begins; it starts the grabber again
    // after the login that a logged-out page led to.
    virtual void donategrab() = 0;

    // A window the player closed: the next use builds a new one.
    virtual void release(QWidget* window) = 0;
    // Ends the program at once: pending waits give up, no further handler acts, windows go.
    virtual void exit() = 0;

protected:
    ~ProgramWindows() = default;
};

// The windows the program installed; nullptr takes them away again.
void installProgramWindows(ProgramWindows* windows);
ProgramWindows& programWindows();

} // namespace account
