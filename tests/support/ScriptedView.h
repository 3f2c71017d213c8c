#pragma once

#include "tests/support/ScriptedBrowserView.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <utility>

namespace testsupport {

// Every load started and every element clicked in any scripted view of the test, kept beyond
// the views' lives: what a window did after it was closed shows here.
struct ViewActivity {
    QStringList loads;
    QList<browser::DomElement> clicks;
};

inline ViewActivity& viewActivity()
{
    static ViewActivity log;
    return log;
}

// The scripted view the tests give their windows: the platform's scripted view, plus what the
// tests watch and hold back that no product code needs.
class ScriptedView : public testsupport::ScriptedBrowserView {
public:
    using ScriptedBrowserView::ScriptedBrowserView;

    // Loads of address are held: they neither finish nor run out of time, so the window that
    // asked stays waiting as long as the test likes.
    void hold(const QString& address) { heldAddresses_.insert(address); }
    void release(const QString& address) { heldAddresses_.remove(address); }
    QStringList heldLoads() const { return heldLoads_; }

    // The element positions asked for since the last call, in order.
    QList<int> takeAskedItems() { return std::exchange(askedItems_, {}); }

    // Reports tag names in lower case, as the engine does for a page written in XHTML.
    void reportTagNamesInLowerCase() { lowerCaseTags_ = true; }

    void Navigate(const QString& address) override
    {
        viewActivity().loads.append(address);
        if (heldAddresses_.contains(address)) {
            heldLoads_.append(address);
            return;
        }
        ScriptedBrowserView::Navigate(address);
    }

    browser::ViewStatus Click(int index) override
    {
        const auto element = ScriptedBrowserView::Item(index);
        const browser::ViewStatus status = ScriptedBrowserView::Click(index);
        if (status.ok() && element)
            viewActivity().clicks.append(*element);
        return status;
    }

    std::optional<browser::DomElement> Item(int index) const override
    {
        askedItems_.append(index);
        auto element = ScriptedBrowserView::Item(index);
        if (element && lowerCaseTags_)
            element->tagName = element->tagName.toLower();
        return element;
    }

private:
    QSet<QString> heldAddresses_;
    QStringList heldLoads_;
    mutable QList<int> askedItems_;
    bool lowerCaseTags_ = false;
};

} // namespace testsupport
