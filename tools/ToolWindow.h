#pragma once

#include <QWidget>

namespace browser {
class BrowserView;
}

namespace tools {

// A control with its name, so that the window's controls can be found by the names it gives
// them (findChild) and told apart in accessibility tools.
template <class Control>
Control* named(const char* name, Control* control)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

// A window whose work on the game's pages ends the moment the player closes it.
//
// Closing marks the window closed, so that every page-load event still under way finds it
// closed and does nothing, and stops the load in progress. A window the player opens afresh
// each time is then handed back to the program and freed soon after; a window the program
// keeps for the whole run is only hidden.
class ToolWindow : public QWidget {
    Q_OBJECT
public:
    enum class AfterClose {
        Discard, // released and freed: the next use builds a new window
        Keep,    // hidden, ready to run again
    };

    // False once the window is closed or the program is ending: handlers then do nothing.
    bool isRunning() const;

protected:
    explicit ToolWindow(AfterClose afterClose, QWidget* parent = nullptr);

    // The view whose load is stopped when the window closes.
    void setStoppedOnClose(browser::BrowserView* view) { view_ = view; }
    // A kept window that is started again after it was closed.
    void reopen() { closed_ = false; }

    void closeEvent(QCloseEvent* event) override;

private:
    void discardSoon();

    const AfterClose afterClose_;
    browser::BrowserView* view_ = nullptr;
    bool closed_ = false;
};

} // namespace tools
