#pragma once

#include "tests/account/TestSettings.h"
#include "tests/support/PopupTrace.h"
#include "tests/support/ScriptedView.h"

#include "browser/BrowserViewFactory.h"
#include "daily/frmdaily.h"
#include "platform/UiTimer.h"
#include "platform/Wait.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"
#include "xpbutton/XpBs.h"

#include <QApplication>
#include <QHash>
#include <QListWidget>
#include <QPointer>
#include <QTest>

namespace testsupport {

// The game's site as the Daily To Dos window's scripted view plays it: a page for each path,
// and for each button the page its press loads. It installs itself as the source of every
// browser view made while it lives, so a window opened afresh sees the same game, and it
// traces what the window does: each page that finished loading and each button pressed, with
// what the popup showed at that moment and where the window stood.
class ScriptedGame {
public:
    static constexpr const char* Base = "http://game.test";

    struct Event {
        QString what;  // "load <path>" or "press <button value>"
        QString popup; // the popup's text, "" when hidden; "(for N ms)" after a timed one
        int windowX;   // the window's left edge in pixels
    };

    ScriptedGame()
        : settings_(QString::fromLatin1(Base))
    {
        browser::setBrowserViewFactory([this](QWidget* parent) {
            auto* view = new ScriptedView(parent);
            view->setPageSource([this](const QString& address) { return serve(address); });
            view->setClickHandler(
                [this, view](const browser::DomElement& button) { press(*view, button); });
            return view;
        });
    }

    ~ScriptedGame()
    {
        program().reset();
        browser::setBrowserViewFactory({});
    }

    // The page served at path (query included); unknown paths load an empty document.
    void page(const QString& path, const QString& markup) { pages_.insert(path, markup); }
    // Pressing the button labelled value on the page at path loads target.
    void press(const QString& path, const QString& value, const QString& target)
    {
        presses_.insert(path + QLatin1Char('|') + value, target);
    }

    // The open window, opened afresh when the last one was closed.
    daily::frmdaily& window()
    {
        window_ = &program().frmdaily();
        return *window_;
    }
    ScriptedBrowserView& view() { return static_cast<ScriptedBrowserView&>(*window().WebBrowser1); }

    // Shows the window, clicks "Start Now!" and returns once the run has no page on its way.
    void run()
    {
        window().show();
        QTest::mouseClick(window().XpBs1, Qt::LeftButton);
        settle();
    }

    // Runs events until the window's view has no load pending.
    void settle()
    {
        platform::waitUntil(&window(), [&] { return view().pendingLoads() == 0; });
    }
    // Runs the page at path in the window's view as if a load had come by itself.
    void loadByItself(const QString& path)
    {
        view().Navigate(QString::fromLatin1(Base) + path);
        settle();
    }
    // Calls action when the page at path is served, before its page-load event.
    void onServe(const QString& path, std::function<void()> action)
    {
        onServe_.insert(path, std::move(action));
    }

    QStringList trace() const
    {
        QStringList whats;
        for (const Event& event : events_)
            whats.append(event.what);
        return whats;
    }
    const QList<Event>& events() const { return events_; }
    // The popup's text when the event `what` happened (the first such event).
    QString popupAt(const QString& what) const
    {
        for (const Event& event : events_) {
            if (event.what == what)
                return event.popup;
        }
        return QStringLiteral("<no such event>");
    }
    void clearTrace() { events_.clear(); }
    // Every message the popup was given, in order.
    QStringList messages() const { return popupMessages_.messages; }

    QStringList log()
    {
        QStringList items;
        for (int row = 0; row < window().List1->count(); ++row)
            items.append(window().List1->item(row)->text());
        return items;
    }

    static QString popupMessage()
    {
        const shell::frmmsg& popup = program().frmmsg();
        return popup.Label1->text() + popup.Label4->text();
    }
    static QString popupText()
    {
        const shell::frmmsg& popup = program().frmmsg();
        if (!popup.isVisible())
            return {};
        QString text = popupMessage();
        if (popup.Timer1.isActive())
            text += QStringLiteral(" (for %1 ms)").arg(popup.Timer1.interval());
        return text;
    }

    // The clock of the popup's countdown: tests move it on by hand.
    platform::ManualClock clock;

private:
    QString serve(const QString& address)
    {
        const QString path = address.mid(QString::fromLatin1(Base).size());
        record(QStringLiteral("load ") + path);
        if (const auto action = onServe_.value(path))
            action();
        return pages_.value(path);
    }

    void press(ScriptedBrowserView& view, const browser::DomElement& button)
    {
        QString what = QStringLiteral("press ") + button.value;
        // The fields the form sends along with the press.
        int count = 0;
        view.elementCount(&count);
        for (int index = 0; index < count; ++index) {
            const auto element = view.Item(index);
            if (element && !element->name.isEmpty() && element->type != QLatin1String("submit"))
                what += QStringLiteral(" [%1=%2]").arg(element->name, element->value);
        }
        record(what);
        const QString path = view.LocationURL().mid(QString::fromLatin1(Base).size());
        const QString target = presses_.value(path + QLatin1Char('|') + button.value);
        if (!target.isNull())
            view.Navigate(QString::fromLatin1(Base) + target);
    }

    void record(const QString& what)
    {
        events_.append(Event{what, popupText(), window_ ? window_->x() : -1});
    }

    TestSettings settings_;
    QHash<QString, QString> pages_;
    QHash<QString, QString> presses_;
    QHash<QString, std::function<void()>> onServe_;
    QPointer<daily::frmdaily> window_;
    QList<Event> events_;
    PopupTrace popupMessages_;
};

} // namespace testsupport
