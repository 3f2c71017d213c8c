#pragma once

#include "tools/ToolWindow.h"

namespace browser {
class BrowserView;
}

namespace tools {

// A tool window that is one browser view, WebBrowser1: the view covers the window but for an
// optional status line along its bottom edge, and its load stops when the window closes.
class BrowserToolWindow : public ToolWindow {
    Q_OBJECT
protected:
    BrowserToolWindow(AfterClose afterClose, QWidget* parent);

    // Places `line` across the bottom of the window, `heightTwips` tall, under the view.
    void setStatusLine(QWidget* line, double heightTwips);

    void resizeEvent(QResizeEvent* event) override;

    browser::BrowserView* const WebBrowser1;

private:
    QWidget* statusLine_ = nullptr;
    double statusLineHeight_ = 0; // twips
};

} // namespace tools
