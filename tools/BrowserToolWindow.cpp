#include "tools/BrowserToolWindow.h"

#include "browser/BrowserViewFactory.h"
#include "desktop/Twips.h"

#include <algorithm>

namespace tools {

BrowserToolWindow::BrowserToolWindow(AfterClose afterClose, QWidget* parent)
    : ToolWindow(afterClose, parent)
    , WebBrowser1(named("WebBrowser1", browser::createBrowserView(this)))
{
    setStoppedOnClose(WebBrowser1);
}

void BrowserToolWindow::setStatusLine(QWidget* line, double heightTwips)
{
    statusLine_ = line;
    statusLineHeight_ = heightTwips;
}

void BrowserToolWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (isMinimized())
        return;
    const int statusHeight = statusLine_ ? desktop::twipsToPixels(statusLineHeight_) : 0;
    const int viewHeight = std::max(0, height() - statusHeight);
    WebBrowser1->setGeometry(0, 0, width(), viewHeight);
    if (statusLine_)
        statusLine_->setGeometry(0, viewHeight, width(), statusHeight);
}

} // namespace tools
