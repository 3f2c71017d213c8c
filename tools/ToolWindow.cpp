#include "tools/ToolWindow.h"

#include "account/ProgramWindows.h"
#include "browser/BrowserView.h"
#include "platform/Wait.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPointer>

namespace tools {

ToolWindow::ToolWindow(AfterClose afterClose, QWidget* parent)
    : QWidget(parent)
    , afterClose_(afterClose)
{
}

bool ToolWindow::isRunning() const { return !closed_ && !platform::waitsAbandoned(); }

void ToolWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (!event->isAccepted() || closed_)
        return;
    closed_ = true;
    if (view_)
        view_->Stop();
    if (afterClose_ == AfterClose::Discard) {
        account::programWindows().release(this);
        discardSoon();
    }
}

void ToolWindow::discardSoon()
{
    // Not deleteLater: a deferred delete runs only once control is back at the event-loop
    // level that asked for it, so a window closed while some other window waits for a page
    // would live on, view and all, for as long as that wait lasts. A queued call runs at the
    // next pass of whatever loop is pumping, which is always after the handler that closed the
    // window (and the view's signal that called it) has returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [window = QPointer<ToolWindow>(this)] { delete window.data(); }, Qt::QueuedConnection);
}

} // namespace tools
