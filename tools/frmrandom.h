#pragma once

#include "tools/ToolWindow.h"

namespace platform { class BrowserView; }

namespace tools {

// The random event seeker: loads one game page over and over, for the player to watch for the
// game's random events. No menu opens it; it runs when its start is called, until it is
// closed. The program keeps the window; start runs it again.
class frmrandom : public ToolWindow {
    Q_OBJECT
public:
    explicit frmrandom(QWidget* parent = nullptr);

    // Shows the window and starts loading the page; returns at once.
    void start();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void WebBrowser1_DocumentComplete();
    void loadEventPage();

    platform::BrowserView* WebBrowser1;
};

} // namespace tools
