#include "XpBsAccessible.h"

#include "XpBs.h"

#include <QKeySequence>

namespace xpbutton {

QString captionWithoutMarkers(const QString& caption)
{
    const QChar amp = QLatin1Char('&');
    QString name;
    name.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // A marker vanishes; a doubled one stands for a literal "&".
        if (caption[i] == amp && ++i == caption.size())
            break;
        name += caption[i];
    }
    return name;
}

PushButtonAccessible::PushButtonAccessible(QWidget* widget)
    : QAccessibleWidget(widget, QAccessible::Button)
{
}

QString PushButtonAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Name)
        return captionWithoutMarkers(caption());
    return QAccessibleWidget::text(t);
}

QStringList PushButtonAccessible::actionNames() const
{
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
}

void PushButtonAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // Switched off, or in a window that is (as the bar under a popup message): no click.
    if (widget()->isEnabled())
        press();
}

XpBsAccessible::XpBsAccessible(XpBs* button)
    : PushButtonAccessible(button)
{
    // Captions change while the program runs ("Login" becomes "Ok"); screen readers re-read the
    // name when told.
    QObject::connect(button, &XpBs::propertyChanged, button, [button](const QString& property) {
        if (property != QLatin1String("Caption"))
            return;
        QAccessibleEvent event(button, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&event);
    });
}

XpBs* XpBsAccessible::button() const { return static_cast<XpBs*>(widget()); }

QAccessible::State XpBsAccessible::state() const
{
    QAccessible::State state = PushButtonAccessible::state();
    state.defaultButton = button()->isDefault();
    return state;
}

QStringList XpBsAccessible::keyBindingsForAction(const QString& actionName) const
{
    if (actionName != pressAction() || button()->AccessKeys().isEmpty())
        return PushButtonAccessible::keyBindingsForAction(actionName);
    return {QKeySequence::mnemonic(QLatin1Char('&') + button()->AccessKeys()).toString()};
}

QString XpBsAccessible::caption() const { return button()->Caption(); }

void XpBsAccessible::press() { button()->pressAccessKey(); }

} // namespace xpbutton
