#include "browser/RetryAfter.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>
#include <QWebEngineLoadingInfo>
#include <algorithm>

namespace browser {

namespace {

// The three date forms HTTP has allowed (the first is the one sites send today). The weekday is
// left out of the reading: a two-digit year is read in the wrong century first, where the
// weekday would not match.
std::optional<QDateTime> httpDate(const QString& text)
{
    static const QStringList Forms = {
        QStringLiteral("dd MMM yyyy HH:mm:ss 'GMT'"),
        QStringLiteral("dd-MMM-yy HH:mm:ss 'GMT'"),
        QStringLiteral("MMM d HH:mm:ss yyyy"),
    };
    static const QRegularExpression Weekday(QStringLiteral("^[A-Za-z]+,? "));
    const QString withoutWeekday = text.simplified().remove(Weekday);
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const QString& form : Forms) {
        QDateTime moment = english.toDateTime(withoutWeekday, form);
        // A two-digit year is the one of the last hundred years that is nearest (RFC 850).
        if (moment.isValid() && moment.date().year() < 1970)
            moment = moment.addYears(100);
        if (moment.isValid()) {
            moment.setTimeZone(QTimeZone::utc());
            return moment;
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> retryAfterHeader(const QWebEngineLoadingInfo& info)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Header names are not case sensitive.
    const QMultiMap<QByteArray, QByteArray> headers = info.responseHeaders();
    for (auto header = headers.cbegin(); header != headers.cend(); ++header) {
        if (header.key().compare("Retry-After", Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(header.value());
    }
    return QString();
#else
    Q_UNUSED(info)
    return std::nullopt;
#endif
}

RetryAfterReading::RetryAfterReading()
    : report_(QStringLiteral("retry-after"))
{
}

QString RetryAfterReading::script() const
{
    // 'only-if-cached' goes with 'same-origin' only; a document of another origin gets no
    // answer, which is what the view assumes when nothing can be read.
    return QStringLiteral(R"JS(
(function (token) {
    const report = (value) => console.log(token + ' ' + (value || ''));
    fetch(location.href, { cache: 'only-if-cached', mode: 'same-origin' })
        .then((response) => report(response.headers.get('Retry-After')), () => report(''));
})(%1);
)JS")
        .arg(report_.tokenLiteral());
}

bool RetryAfterReading::isReport(const QString& message, QString* value) const
{
    return report_.isReport(message, value);
}

std::optional<int> retryAfterSeconds(const QString& value, const QDateTime& now, int maxSeconds)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    bool isNumber = false;
    const qint64 seconds = text.toLongLong(&isNumber);
    if (isNumber)
        return seconds < 0 ? std::nullopt
                           : std::optional(int(std::min<qint64>(seconds, maxSeconds)));
    const auto moment = httpDate(text);
    if (!moment)
        return std::nullopt;
    return int(std::clamp<qint64>(now.secsTo(*moment), 0, maxSeconds));
}

} // namespace browser
