#pragma once

#include "tools/BrowserToolWindow.h"
#include "tools/RetryPause.h"

namespace tools {

// The random event seeker: loads one game page over and over, for the player to watch for the
// game's random events. No menu opens it; it runs when its start is called, until it is
// closed. The program keeps the window; start runs it again.
class frmrandom : public BrowserToolWindow {
    Q_OBJECT
public:
    explicit frmrandom(QWidget* parent = nullptr);

    // Shows the window and starts loading the page; returns at once.
    void start();

private:
    void WebBrowser1_DocumentComplete();
    void loadEventPage();

    RetryPause retryPause_; // after a failed load: the page is asked for again when it is over
};

} // namespace tools
