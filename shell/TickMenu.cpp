#include "shell/TickMenu.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <utility>

namespace shell {

namespace {

class TickFilter : public QObject {
public:
    explicit TickFilter(QMenu& menu)
        : QObject(&menu)
        , menu_(menu)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &menu_)
            return false;
        QAction* chosen = nullptr;
        switch (event->type()) {
        case QEvent::MouseButtonPress: pressedHere_ = true; return false;
        case QEvent::MouseButtonRelease: {
            // As the menu itself does, only a press begun in it chooses: a press on the menu
            // above dragged down here chooses nothing.
            const auto* release = static_cast<QMouseEvent*>(event);
            if (std::exchange(pressedHere_, false) && release->button() == Qt::LeftButton)
                chosen = menu_.actionAt(release->position().toPoint());
            break;
        }
        case QEvent::KeyPress:
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
            case Qt::Key_Select: chosen = menu_.activeAction(); break;
            default: break;
            }
            break;
        default: break;
        }
        if (!chosen || !chosen->isCheckable() || !chosen->isEnabled() || chosen->menu())
            return false;
        chosen->trigger();
        return true;
    }

private:
    QMenu& menu_;
    bool pressedHere_ = false;
};

} // namespace

void keepOpenWhenTicked(QMenu& menu) { menu.installEventFilter(new TickFilter(menu)); }

} // namespace shell
