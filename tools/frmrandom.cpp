#include "tools/frmrandom.h"

#include "account/GameServer.h"
#include "platform/BrowserView.h"
#include "tools/GamePages.h"

namespace tools {

frmrandom::frmrandom(QWidget* parent)
    : BrowserToolWindow(AfterClose::Keep, parent)
{
    setObjectName(QStringLiteral("frmrandom"));
    setWindowTitle(QStringLiteral("Random Event Seeker"));
    connect(WebBrowser1, &platform::BrowserView::DocumentComplete, this,
            &frmrandom::WebBrowser1_DocumentComplete);
}

void frmrandom::start()
{
    reopen();
    show();
    loadEventPage();
}

void frmrandom::WebBrowser1_DocumentComplete()
{
    // Every event, a frame's too, asks for the page again; the new load replaces the one
    // still under way.
    if (isRunning())
        loadEventPage();
}

void frmrandom::loadEventPage()
{
    WebBrowser1->Navigate(account::gamePageAddress(RandomEventPage));
}

} // namespace tools
