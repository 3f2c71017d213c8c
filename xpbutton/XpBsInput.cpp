// How the button reacts to mouse, keyboard, access key, focus and its hover timer.
#include "XpBs.h"

#include "desktop/DesktopLinks.h"
#include "desktop/Sound.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>

namespace xpbutton {

namespace {

constexpr short LeftButton = 1;
constexpr short RightButton = 2;
constexpr short SpaceBar = 32;

// Modifier state as events report it: 1 Shift, 2 Ctrl, 4 Alt.
short shiftState(Qt::KeyboardModifiers modifiers)
{
    return short((modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0)
                 | (modifiers & Qt::AltModifier ? 4 : 0));
}

// Mouse buttons as events report them: 1 left, 2 right, 4 middle (Qt uses the same bits).
short buttonCode(Qt::MouseButtons buttons)
{
    return short(buttons & (Qt::LeftButton | Qt::RightButton | Qt::MiddleButton));
}

// Key codes as events report them: letters, digits and the space bar by their upper-case
// character, the other common keys by the desktop's codes; 0 for keys without one.
short keyCode(int key)
{
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)
        || key == Qt::Key_Space)
        return short(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return short(112 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: return 9;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
    }
}

} // namespace

bool XpBs::isInside(float x, float y) const
{
    return x >= 0 && y >= 0 && x < width() && y < height();
}

void XpBs::GoToURL()
{
    if (p_.URL.startsWith(QLatin1String("mailto:"), Qt::CaseSensitive))
        desktop::DesktopLinks::current().shellOpen(p_.URL, window());
    else if (!p_.URL.isEmpty())
        desktop::DesktopLinks::current().navigate(p_.URL);
}

void XpBs::mouseDown(short button, short shift, float x, float y)
{
    lastMouseDown_ = {button, shift, x, y};
    if (button != RightButton) {
        flags_.Pressed = true;
        Refresh();
    }
    emit MouseDown(button, shift, x, y);
}

void XpBs::mouseUp(short button, short shift, float x, float y)
{
    QPointer<XpBs> self(this);
    flags_.Pressed = false;
    if (button != RightButton) {
        // Shown released before anyone hears of the click.
        Refresh();
        if (isInside(x, y)) {
            desktop::SoundPlayer::current().playAsync(p_.SoundClick);
            emit Click();
            if (!self)
                return;
            GoToURL();
        }
    }
    emit MouseUp(button, shift, x, y);
}

void XpBs::mousePressEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    mouseDown(buttonCode(event->button()), shiftState(event->modifiers()), float(at.x()),
              float(at.y()));
}

// The second press of a double click is one more press, so a double click gives two clicks.
void XpBs::mouseDoubleClickEvent(QMouseEvent*)
{
    mouseDown(lastMouseDown_.button, lastMouseDown_.shift, lastMouseDown_.x, lastMouseDown_.y);
}

void XpBs::mouseMoveEvent(QMouseEvent* event)
{
    const short button = buttonCode(event->buttons());
    const short shift = shiftState(event->modifiers());
    const float x = float(event->position().x());
    const float y = float(event->position().y());
    if (isInside(x, y) && !flags_.Hover) {
        OverTimer.start();
        flags_.Hover = true;
        if (!p_.PictureHover.isEmpty())
            p_.Picture = p_.PictureHover;
        emit MouseIn(shift);
        Refresh();
        // The hover look shows before the host hears of the move; host code may run meanwhile.
        QPointer<XpBs> self(this);
        QCoreApplication::processEvents();
        if (!self)
            return;
    }
    emit MouseMove(button, shift, x, y);
}

void XpBs::mouseReleaseEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    mouseUp(buttonCode(event->button()), shiftState(event->modifiers()), float(at.x()),
            float(at.y()));
}

// The pointer has left when the window under it is another one, which is also the case over a
// cut corner of the XP outline.
void XpBs::overTimerTick()
{
    if (QApplication::widgetAt(QCursor::pos()) == this)
        return;
    OverTimer.stop();
    flags_.Hover = false;
    p_.Picture = p_.NormalPicture;
    emit MouseOut(lastMouseDown_.shift);
    Refresh();
    if (flags_.Pressed) {
        // Shown released while the pointer is away; still held, so coming back shows it pressed.
        flags_.Pressed = false;
        Refresh();
        flags_.Pressed = true;
    }
}

void XpBs::keyPressEvent(QKeyEvent* event)
{
    const short key = keyCode(event->key());
    const short shift = shiftState(event->modifiers());
    // Only the first key down counts: auto-repeat and keys pressed meanwhile change nothing.
    if (!flags_.KeyHeld) {
        if (key == SpaceBar) {
            flags_.Pressed = true;
            flags_.Hover = true;
            Refresh();
        }
        flags_.KeyHeld = true;
    }
    emit KeyDown(key, shift);
    if (!event->text().isEmpty())
        emit KeyPress(short(event->text().at(0).unicode()));
}

void XpBs::keyReleaseEvent(QKeyEvent* event)
{
    // Some desktops send a release before each repeated press; the key is still held.
    if (event->isAutoRepeat())
        return;
    QPointer<XpBs> self(this);
    const short key = keyCode(event->key());
    const short shift = shiftState(event->modifiers());
    if (key == SpaceBar) {
        flags_.Pressed = false;
        flags_.Hover = false;
        Refresh();
        mouseUp(LeftButton, shift, 0, 0);
        if (!self)
            return;
    }
    flags_.KeyHeld = false;
    emit KeyUp(key, shift);
}

bool XpBs::event(QEvent* event)
{
    if (event->type() == QEvent::Shortcut) {
        pressAccessKey();
        return true;
    }
    return QWidget::event(event);
}

void XpBs::pressAccessKey()
{
    // The access key clicks without sound or pressed look.
    if (!Enabled())
        return;
    QPointer<XpBs> self(this);
    emit Click();
    if (self)
        GoToURL();
}

void XpBs::focusInEvent(QFocusEvent*)
{
    flags_.Focused = true;
    Refresh();
}

void XpBs::focusOutEvent(QFocusEvent*)
{
    flags_.Focused = false;
    flags_.Pressed = false;
    Refresh();
}

} // namespace xpbutton
