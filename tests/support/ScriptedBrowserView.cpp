#include "ScriptedBrowserView.h"

#include "MarkupElements.h"

#include <QUrl>
#include <algorithm>

namespace testsupport {

ScriptedBrowserView::ScriptedBrowserView(QWidget* parent)
    : browser::BrowserView(parent)
{
    connect(&timeLimit_, &browser::PageTimeLimit::expired, this,
            &ScriptedBrowserView::onTimeLimitExpired);
}

void ScriptedBrowserView::setPage(const QString& address, const QString& markup,
                                  const QStringList& frames)
{
    pages_.insert(address, Page{markup, frames});
}

void ScriptedBrowserView::setPageSource(std::function<QString(const QString&)> source)
{
    source_ = std::move(source);
}

void ScriptedBrowserView::setClickHandler(std::function<void(const browser::DomElement&)> handler)
{
    clickHandler_ = std::move(handler);
}

void ScriptedBrowserView::setLoadOutcome(const QString& address, browser::LoadOutcome outcome)
{
    outcomes_.insert(address, outcome);
}

void ScriptedBrowserView::setRetryAfter(const QString& address, int seconds)
{
    retryAfters_.insert(address, seconds);
}

void ScriptedBrowserView::setParsedPage(const QString& address, const QString& markup)
{
    parsedPages_.insert(address, markup);
}

void ScriptedBrowserView::setBlockedHosts(const QString& address, const QStringList& hosts)
{
    blockedHosts_.insert(address, hosts);
}

void ScriptedBrowserView::setUnanswered(const QString& address) { unanswered_.insert(address); }

void ScriptedBrowserView::failNextActions(const QList<browser::ViewStatus>& failures)
{
    failures_.append(failures);
}

void ScriptedBrowserView::Navigate(const QString& address)
{
    navigations_.append(address);
    lastAskedFor_ = address;
    timeLimit_.arm();
    const quint64 serial = ++nextSerial_;
    // As in the engine, a new load replaces one still under way: the earlier one never reports.
    pending_ = serial;
    if (unanswered_.contains(address))
        return;
    QMetaObject::invokeMethod(
        this, [this, serial, address] { finishLoad(serial, address); }, Qt::QueuedConnection);
}

void ScriptedBrowserView::Stop()
{
    ++stops_;
    pending_.reset();
    timeLimit_.disarm();
}

ScriptedBrowserView::Page ScriptedBrowserView::pageFor(const QString& address) const
{
    if (const auto it = pages_.constFind(address); it != pages_.constEnd())
        return *it;
    if (source_)
        return Page{source_(address), {}};
    return {};
}

void ScriptedBrowserView::finishLoad(quint64 serial, const QString& address)
{
    if (pending_ != serial)
        return; // stopped or replaced meanwhile
    if (const auto parsed = parsedPages_.constFind(address);
        parsed != parsedPages_.constEnd() && std::exchange(parsedSerial_, serial) != serial) {
        showDocument(address, *parsed);
        emit DocumentParsed(address);
        QMetaObject::invokeMethod(
            this, [this, serial, address] { finishLoad(serial, address); }, Qt::QueuedConnection);
        return;
    }
    pending_.reset();
    timeLimit_.disarm();
    const browser::LoadOutcome outcome = outcomes_.value(address, browser::LoadOutcome::Loaded);
    if (outcome == browser::LoadOutcome::Unreachable || outcome == browser::LoadOutcome::TimedOut
        || outcome == browser::LoadOutcome::NotTheGame) {
        show(address, outcome, QString());
        emit DocumentComplete(true, address);
        return;
    }
    const Page page = pageFor(address);
    show(address, outcome, page.markup);
    for (const QString& frame : page.frames)
        emit DocumentComplete(false, frame);
    emit DocumentComplete(true, address);
}

void ScriptedBrowserView::show(const QString& address, browser::LoadOutcome outcome,
                               const QString& markup)
{
    outcome_ = outcome;
    retryAfter_.reset();
    if (const auto asked = retryAfters_.constFind(address); asked != retryAfters_.constEnd())
        retryAfter_ = std::min(*asked, browser::MaxRetryAfterSeconds);
    showDocument(address, markup);
}

void ScriptedBrowserView::showDocument(const QString& address, const QString& markup)
{
    location_ = address;
    markup_ = innerMarkup(markup);
    elements_ = markup.isNull() ? QList<browser::DomElement>{} : scanElements(markup);
}

void ScriptedBrowserView::onTimeLimitExpired()
{
    // As the engine does: the load is stopped and reported at the address it was asked for.
    pending_.reset();
    show(lastAskedFor_, browser::LoadOutcome::TimedOut, QString());
    emit DocumentComplete(true, lastAskedFor_);
}

std::optional<browser::ViewStatus> ScriptedBrowserView::takeFailure()
{
    if (failures_.isEmpty())
        return std::nullopt;
    return failures_.takeFirst();
}

browser::ViewStatus ScriptedBrowserView::elementCount(int* count) const
{
    if (!countFailure_.ok())
        return countFailure_;
    *count = elements_.size();
    return {};
}

std::optional<browser::DomElement> ScriptedBrowserView::Item(int index) const
{
    if (index < 0 || index >= elements_.size())
        return std::nullopt;
    return elements_.at(index);
}

browser::ViewStatus ScriptedBrowserView::setValue(int index, const QString& value)
{
    if (auto failure = takeFailure())
        return *failure;
    if (index < 0 || index >= elements_.size())
        return browser::ViewStatus{1, QStringLiteral("No such element")};
    elements_[index].value = value;
    return {};
}

browser::ViewStatus ScriptedBrowserView::Click(int index)
{
    if (auto failure = takeFailure())
        return *failure;
    if (index < 0 || index >= elements_.size())
        return browser::ViewStatus{1, QStringLiteral("No such element")};
    const browser::DomElement element = elements_.at(index);
    clicked_.append(element);
    timeLimit_.arm(); // a click that loads nothing runs out of time as in the engine's view
    if (!element.href.isEmpty())
        Navigate(element.href);
    else if (clickHandler_)
        clickHandler_(element);
    return {};
}

bool ScriptedBrowserView::withholds(const QStringList& origins) const
{
    return formsElsewhere_
           || !origins.contains(
               QUrl(location_)
                   .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
                   .toString());
}

browser::ViewStatus ScriptedBrowserView::setValueInFormTo(int index, const QString& value,
                                                          const QStringList& origins)
{
    return withholds(origins) ? browser::ViewStatus{} : setValue(index, value);
}

browser::ViewStatus ScriptedBrowserView::clickInFormTo(int index, const QStringList& origins)
{
    if (!withholds(origins))
        return Click(index);
    // As the engine's view does, the withheld press ends from the event loop.
    timeLimit_.arm();
    const QString address = location_;
    QMetaObject::invokeMethod(
        this,
        [this, address] {
            timeLimit_.disarm();
            show(address, browser::LoadOutcome::FormElsewhere, QString());
            emit DocumentComplete(true, address);
        },
        Qt::QueuedConnection);
    return {};
}

} // namespace testsupport
