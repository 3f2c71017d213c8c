#pragma once

#include "browser/ScriptReport.h"

#include <QDateTime>
#include <QString>
#include <optional>

class QWebEngineLoadingInfo;

namespace browser {

// The Retry-After header of the answer a load ended with, as sent (empty when the answer had
// none), from the load's end report. None where the engine's end reports carry no headers (Qt
// before 6.6): then only the cache can tell (see RetryAfterReading).
std::optional<QString> retryAfterHeader(const QWebEngineLoadingInfo& info);

// Reading the wait a site asks for with a refusal (its Retry-After header) where the load's end
// report does not carry it.
//
// Such an engine tells a page's status but not its headers. The answer is in the engine's cache
// all the same (a refusal is kept there unless it forbids it), and a script of the view's own
// can read it back from there without asking the site again: a fetch that may only be answered
// from the cache never goes out. The script tells its finding on the page's console, marked
// with a token that the page's own scripts cannot know, so no page can make the view wait less
// (or more) than its site asked.
class RetryAfterReading {
public:
    RetryAfterReading();

    // The script that reads the header of the document now shown from the cache.
    QString script() const;
    // Whether a console message is this reading's report; value then holds the header as sent
    // (empty when the cache had no answer or the answer no header).
    bool isReport(const QString& message, QString* value) const;

private:
    ScriptReport report_;
};

// The seconds a Retry-After value asks for, from now: a number of seconds or an HTTP date; at
// most maxSeconds, never below 0. None for an empty or unreadable value.
std::optional<int> retryAfterSeconds(const QString& value, const QDateTime& now, int maxSeconds);

} // namespace browser
