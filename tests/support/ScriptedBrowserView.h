#pragma once

#include "browser/BrowserView.h"
#include "browser/PageTimeLimit.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <functional>
#include <optional>

namespace testsupport {

// A browser view for unit tests: pages are markup the test hands in, loads finish through the
// event loop as real ones do, and every click and value written is recorded.
class ScriptedBrowserView : public browser::BrowserView {
    Q_OBJECT
public:
    explicit ScriptedBrowserView(QWidget* parent = nullptr);

    // --- the test's side ---------------------------------------------------------------
    // The page served for address. Frames raise their own page-load events before the page's.
    void setPage(const QString& address, const QString& markup, const QStringList& frames = {});
    // Serves pages for addresses that setPage does not know; return a null string for "no
    // such page" (the load then ends on an empty document).
    void setPageSource(std::function<QString(const QString& address)> source);
    // Called for every click on an element that is not a link (a submit button, say); it may
    // Navigate to the page the click would load.
    void setClickHandler(std::function<void(const browser::DomElement&)> handler);
    // Makes every load of address end as outcome (the page set for it, if any, is what an
    // answer of the site's shows: Refused, Throttled, Unavailable, ServerError; the other
    // failures show no document).
    void setLoadOutcome(const QString& address, browser::LoadOutcome outcome);
    // Makes every answer for address carry a Retry-After of seconds.
    void setRetryAfter(const QString& address, int seconds);
    // Loads of address are first reported parsed, showing markup (the page before its scripts
    // have added to it), and end a turn of the event loop later with the page set for address.
    void setParsedPage(const QString& address, const QString& markup);
    // Loads of address never finish by themselves: the page time limit ends them.
    void setUnanswered(const QString& address);
    // Makes the next actions fail as a page might, one status per action, in order.
    void failNextActions(const QList<browser::ViewStatus>& failures);
    // Makes every form send elsewhere: guarded actions (setValueInFormTo, clickInFormTo) are
    // withheld, as they are on a page not on one of their origins.
    void setFormsSendElsewhere(bool elsewhere) { formsElsewhere_ = elsewhere; }
    // The hosts that the page at address is reported to have been kept from.
    void setBlockedHosts(const QString& address, const QStringList& hosts);
    // Makes counting the elements fail.
    void failElementCount(const browser::ViewStatus& failure) { countFailure_ = failure; }

    QStringList navigations() const { return navigations_; }
    QList<browser::DomElement> clickedElements() const { return clicked_; }
    int stopCount() const { return stops_; }
    // Loads started and not finished yet: one at most, as a new load replaces one under way.
    int pendingLoads() const { return pending_ ? 1 : 0; }

    // --- BrowserView ---------------------------------------------------------------------
    void Navigate(const QString& address) override;
    void Stop() override;
    QString LocationURL() const override { return location_; }
    browser::LoadOutcome loadOutcome() const override { return outcome_; }
    std::optional<int> retryAfterSeconds() const override { return retryAfter_; }
    QString documentMarkup() const override { return markup_; }
    browser::ViewStatus elementCount(int* count) const override;
    std::optional<browser::DomElement> Item(int index) const override;
    browser::ViewStatus setValue(int index, const QString& value) override;
    browser::ViewStatus Click(int index) override;
    browser::ViewStatus setValueInFormTo(int index, const QString& value,
                                         const QStringList& origins) override;
    browser::ViewStatus clickInFormTo(int index, const QStringList& origins) override;
    QStringList blockedHosts() const override { return blockedHosts_.value(location_); }

private:
    struct Page {
        QString markup;
        QStringList frames;
    };
    void finishLoad(quint64 serial, const QString& address);
    void show(const QString& address, browser::LoadOutcome outcome, const QString& markup);
    void showDocument(const QString& address, const QString& markup);
    void onTimeLimitExpired();
    Page pageFor(const QString& address) const;
    std::optional<browser::ViewStatus> takeFailure();
    bool withholds(const QStringList& origins) const;

    QHash<QString, Page> pages_;
    QHash<QString, QString> parsedPages_;
    std::function<QString(const QString&)> source_;
    std::function<void(const browser::DomElement&)> clickHandler_;
    QList<browser::ViewStatus> failures_;
    browser::ViewStatus countFailure_;
    QHash<QString, browser::LoadOutcome> outcomes_;
    QHash<QString, int> retryAfters_;
    QSet<QString> unanswered_;
    QHash<QString, QStringList> blockedHosts_;
    bool formsElsewhere_ = false;
    browser::PageTimeLimit timeLimit_;

    QString location_;
    browser::LoadOutcome outcome_ = browser::LoadOutcome::Loaded;
    std::optional<int> retryAfter_;
    QString markup_;
    QList<browser::DomElement> elements_;

    QStringList navigations_;
    QList<browser::DomElement> clicked_;
    int stops_ = 0;
    std::optional<quint64> pending_;
    QString lastAskedFor_;
    quint64 nextSerial_ = 0;
    // The load last reported parsed.
    quint64 parsedSerial_ = 0;
};

} // namespace testsupport
