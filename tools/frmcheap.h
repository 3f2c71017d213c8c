#pragma once

#include "game/PageDriver.h"
#include "tools/RetryPause.h"
#include "tools/ToolWindow.h"

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace xpbutton {
class XpBs;
}

namespace tools {

// The cheap item search: searches the game's shop wizard for an item at or under a maximum
// price again and again, until a search finds a shop, and leaves that result page on screen.
// Every step is taken on a page load of the view, decided by the page's address.
//
// The Special menu's "&Cheap Search" opens it modeless: program().frmcheap().show(). It opens
// maximized; the player's close discards it and the next use builds a new one.
//
// The run history keeps each search from Start on: the item, the price limit, each search of
// the wizard, and whether it found the item or was stopped.
class frmcheap : public ToolWindow {
    Q_OBJECT
public:
    explicit frmcheap(QWidget* parent = nullptr);
    ~frmcheap() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void command1_Click();
    void loadSearchForm();
    void web_DocumentComplete();
    void FillSearchForm();
    void CheckSearchResult();
    // When the page says the account is logged out: starts a login (or asks for the account)
    // and returns true.
    bool CheckLoggedOut();
    void placeControls();
    void endRecordedSearch(bool found);

    QGroupBox* Frame1;        // "Tools", across the top
    QLabel* Label1;           // "Item:"
    QLineEdit* Text1;         // the item's name
    QLabel* Label2;           // "Max Price:"
    QLineEdit* Text2;         // the maximum price, free text
    xpbutton::XpBs* command1; // "Start", from the window's button definition
    QLabel* Label3; // how long the search goes on, or how long it pauses after a failed load
    browser::BrowserView* web; // the shop wizard's pages, under the frame
    QPlainTextEdit* tb;        // hidden: the result page's text
    QPlainTextEdit* tb2;       // hidden: the text searched for the not-logged-in notice
    game::PageDriver page_;
    RetryPause retryPause_; // after a failed load: the search starts over when it is over
    std::optional<qint64> recordedSearch_; // in the run history, from Start until it ends
    bool found_ = false;                   // since Start
};

} // namespace tools
