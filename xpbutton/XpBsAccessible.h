#pragma once

#include <QAccessible>
#include <QAccessibleWidget>

namespace xpbutton {

class XpBs;

// Presents a widget that the player presses like a push button to assistive technology (screen
// readers, test automation): role Button, named by its caption without the "&" markers, disabled
// while it would not react, and with a press action that clicks it.
class PushButtonAccessible : public QAccessibleWidget {
public:
    explicit PushButtonAccessible(QWidget* widget);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

protected:
    // The caption as the widget shows it, "&" markers included.
    virtual QString caption() const = 0;
    // Clicks the widget; only called while it is enabled.
    virtual void press() = 0;
};

// The caption as it reads aloud: "Log&in" is "Login", "R&&D" is "R&D".
QString captionWithoutMarkers(const QString& caption);

// An XpBs to assistive technology; its access key is the press action's key binding.
class XpBsAccessible : public PushButtonAccessible {
public:
    explicit XpBsAccessible(XpBs* button);

    QAccessible::State state() const override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

protected:
    QString caption() const override;
    void press() override;

private:
    XpBs* button() const;
};

// Makes assistive technology see every widget of class Widget through Accessible (constructed
// from a Widget*). Widgets call it from their constructor; only the first call registers.
template <class Widget, class Accessible>
void registerAccessible()
{
    static const bool registered = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            auto* widget = qobject_cast<Widget*>(object);
            return widget ? new Accessible(widget) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace xpbutton
