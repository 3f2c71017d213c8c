#include "ScriptedBrowserView.h"

#include "MarkupElements.h"

namespace platform {

ScriptedBrowserView::ScriptedBrowserView(QWidget* parent)
    : BrowserView(parent)
{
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

void ScriptedBrowserView::setClickHandler(std::function<void(const DomElement&)> handler)
{
    clickHandler_ = std::move(handler);
}

void ScriptedBrowserView::failNextActions(const QList<ViewStatus>& failures)
{
    failures_.append(failures);
}

void ScriptedBrowserView::Navigate(const QString& address)
{
    navigations_.append(address);
    const quint64 serial = ++nextSerial_;
    pending_.append(serial);
    QMetaObject::invokeMethod(
        this, [this, serial, address] { finishLoad(serial, address); }, Qt::QueuedConnection);
}

void ScriptedBrowserView::Stop()
{
    ++stops_;
    pending_.clear();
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
    if (!pending_.removeOne(serial))
        return; // stopped meanwhile
    const Page page = pageFor(address);
    location_ = address;
    markup_ = innerMarkup(page.markup);
    elements_ = page.markup.isNull() ? QList<DomElement>{} : scanElements(page.markup);
    for (const QString& frame : page.frames)
        emit DocumentComplete(false, frame);
    emit DocumentComplete(true, address);
}

std::optional<ViewStatus> ScriptedBrowserView::takeFailure()
{
    if (failures_.isEmpty())
        return std::nullopt;
    return failures_.takeFirst();
}

ViewStatus ScriptedBrowserView::elementCount(int* count) const
{
    if (!countFailure_.ok())
        return countFailure_;
    *count = elements_.size();
    return {};
}

std::optional<DomElement> ScriptedBrowserView::Item(int index) const
{
    if (index < 0 || index >= elements_.size())
        return std::nullopt;
    return elements_.at(index);
}

ViewStatus ScriptedBrowserView::setValue(int index, const QString& value)
{
    if (auto failure = takeFailure())
        return *failure;
    if (index < 0 || index >= elements_.size())
        return ViewStatus{1, QStringLiteral("No such element")};
    elements_[index].value = value;
    return {};
}

ViewStatus ScriptedBrowserView::Click(int index)
{
    if (auto failure = takeFailure())
        return *failure;
    if (index < 0 || index >= elements_.size())
        return ViewStatus{1, QStringLiteral("No such element")};
    const DomElement element = elements_.at(index);
    clicked_.append(element);
    if (!element.href.isEmpty())
        Navigate(element.href);
    else if (clickHandler_)
        clickHandler_(element);
    return {};
}

} // namespace platform
