#include "tools/frmrandom.h"

#include "browser/BrowserView.h"
#include "game/GameServer.h"
#include "game/PageDriver.h"
#include "tools/GamePages.h"

namespace tools {

frmrandom::frmrandom(QWidget* parent)
    : BrowserToolWindow(AfterClose::Keep, parent)
    , retryPause_(this)
{
    setObjectName(QStringLiteral("frmrandom"));
    setWindowTitle(QStringLiteral("Random Event Seeker"));
    connect(WebBrowser1, &browser::BrowserView::DocumentComplete, this,
            &frmrandom::WebBrowser1_DocumentComplete);
    connect(&retryPause_, &RetryPause::over, this, [this] {
        if (isRunning())
            loadEventPage();
    });
}

void frmrandom::start()
{
    reopen();
    show();
    // Started again while the site asked to be left alone: the page comes when the wait is over.
    if (!retryPause_.isSiteWait())
        loadEventPage();
}

void frmrandom::WebBrowser1_DocumentComplete()
{
    if (!isRunning())
        return;
    if (!game::isGamePageLoaded(WebBrowser1->loadOutcome())) {
        retryPause_.start(FailedLoad::of(*WebBrowser1));
        return;
    }
    retryPause_.reset();
    // Every event, a frame's too, asks for the page again; the new load replaces the one
    // still under way.
    loadEventPage();
}

void frmrandom::loadEventPage()
{
    retryPause_.stop();
    WebBrowser1->Navigate(game::gamePageAddress(RandomEventPage));
}

} // namespace tools
