#include "shell/TickMenu.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <utility>

namespace shell {

namespace {

bool isBox(const QAction* action)
{
    return action && action->isCheckable() && action->isEnabled() && !action->menu();
}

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
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: return pressed(*static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease: return released(*static_cast<QMouseEvent*>(event));
        case QEvent::KeyPress:
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
            case Qt::Key_Select: return tick(menu_.activeAction());
            default: return false;
            }
        default: return false;
        }
    }

private:
    // While menus are open Qt hands the pointer's presses on any of them to the innermost one,
    // so this menu sees those on the menu above too, outside its face. A second click quick on
    // the first comes as a double click instead of a press.
    bool pressed(const QMouseEvent& press)
    {
        const QPoint at = press.position().toPoint();
        pressedHere_ = press.button() == Qt::LeftButton && menu_.rect().contains(at);
        QAction* box = pressedHere_ ? menu_.actionAt(at) : nullptr;
        if (!isBox(box))
            return false;
        // A press on a box is the filter's, not the menu's: Qt 6.8's menu, unlike 6.4's,
        // takes a press that comes before the pointer has moved away from where it was as the
        // menu opened (a submenu opened from the keys, or under a resting pointer) for one
        // outside, and closes itself and the menus it hangs from.
        menu_.setActiveAction(box);
        return true;
    }

    bool released(const QMouseEvent& release)
    {
        const bool pressedHere = std::exchange(pressedHere_, false);
        QAction* box = menu_.actionAt(release.position().toPoint());
        if (release.button() != Qt::LeftButton || !isBox(box))
            return false;
        // Only a press begun on this menu chooses: Qt's menu would take a press on the menu
        // above dragged down here for a choice of the box, and close.
        if (pressedHere)
            box->trigger();
        return true;
    }

    static bool tick(QAction* action)
    {
        if (!isBox(action))
            return false;
        action->trigger();
        return true;
    }

    QMenu& menu_;
    bool pressedHere_ = false;
};

} // namespace

void keepOpenWhenTicked(QMenu& menu) { menu.installEventFilter(new TickFilter(menu)); }

} // namespace shell
