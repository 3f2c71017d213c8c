#include "daily/PageReadings.h"

#include "history/RunHistory.h"
#include "platform/BoundedText.h"

#include <QRegularExpression>

namespace daily {

namespace {

// Positions here count from 1 and are 0 for a marker that does not occur, so that the
// arithmetic on them gives the same cut for a missing marker as the game's pages have always
// been read with.
qsizetype positionOf(const QString& text, const QString& marker)
{
    return text.indexOf(marker) + 1;
}

// Up to length characters of text from position start (counting from 1).
QString charactersFrom(const QString& text, qsizetype start, qsizetype length)
{
    return text.mid(start - 1, length);
}

bool isSkippedBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The text a piece of markup shows: without its tags, with the entities a page's text is written
// with spelled out, and with its runs of blanks made one.
QString shownText(QString markup)
{
    static const QRegularExpression tag(QStringLiteral("<[^>]*>"));
    markup.remove(tag);
    // "&amp;" last, so that the text "&lt;" written as "&amp;lt;" stays as it was.
    markup.replace(QLatin1String("&nbsp;"), QLatin1String(" "))
        .replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return markup.simplified();
}

} // namespace

QString cutBankInterest(const QString& page)
{
    const QString opening = QStringLiteral("value=\"Collect ");
    const QString closing = QStringLiteral(" NP of Interest!");
    const qsizetype a = positionOf(page, opening);
    const qsizetype b = positionOf(page, closing);
    const qsizetype length = b - a - opening.size();
    if (length < 0)
        return {};
    return charactersFrom(page, a + opening.size(), length);
}

QString bankInterestLabel(const QString& interest)
{
    return QStringLiteral("Collect ") + interest + QStringLiteral(" NP of Interest!");
}

QString withoutGrouping(const QString& amount) { return QString(amount).remove(QLatin1Char(',')); }

std::optional<QString> cutTillAmountText(const QString& page)
{
    const QString opening = QStringLiteral("have <B>");
    const qsizetype a = positionOf(page, opening) + opening.size();
    const qsizetype b = positionOf(page, QStringLiteral(" NP"));
    if (b - a < 0)
        return std::nullopt;
    return charactersFrom(page, a, b - a);
}

QString cutWheelPrize(const QString& page)
{
    // The page as the view reads it has its tags in upper case, its attribute values quoted and
    // the paragraph closed; the game writes neither.
    static const QRegularExpression prize(
        QStringLiteral(R"(width="?150"?\s+height="?150"?\s+border="?1"?\s*>\s*<p>\s*<b>)"
                       R"((.*?)</b>\s*(?:</p>\s*)?</center>)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch found = prize.match(page);
    if (!found.hasMatch())
        return {};
    return platform::boundedText(shownText(found.captured(1)), history::StoredTextMaxLength);
}

double readLeadingNumber(const QString& text)
{
    QString characters = withoutGrouping(text);
    characters.removeIf(isSkippedBlank);

    // The longest prefix that is a number: [sign] digits [. digits] [e [sign] digits].
    qsizetype end = 0;
    const auto skipDigits = [&](qsizetype from) {
        while (from < characters.size() && isDigit(characters.at(from)))
            ++from;
        return from;
    };
    const auto skipSign = [&](qsizetype from) {
        if (from < characters.size()
            && (characters.at(from) == QLatin1Char('+') || characters.at(from) == QLatin1Char('-')))
            ++from;
        return from;
    };

    const qsizetype mantissaStart = skipSign(0);
    end = skipDigits(mantissaStart);
    bool hasDigits = end > mantissaStart;
    if (end < characters.size() && characters.at(end) == QLatin1Char('.')) {
        const qsizetype fractionEnd = skipDigits(end + 1);
        hasDigits = hasDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!hasDigits)
        return 0;
    if (end < characters.size() && characters.at(end).toLower() == QLatin1Char('e')) {
        const qsizetype exponentDigits = skipSign(end + 1);
        const qsizetype exponentEnd = skipDigits(exponentDigits);
        if (exponentEnd > exponentDigits)
            end = exponentEnd;
    }
    bool ok = false;
    const double number = characters.left(end).toDouble(&ok);
    return ok ? number : 0;
}

QString plainDigits(double amount)
{
    QString text = QString::number(amount, 'f', 6);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

std::optional<qint64> prizeNp(const QString& prize)
{
    static const QRegularExpression paidInNp(
        QStringLiteral("^\\s*(\\d{1,3}(?:,\\d{3})+|\\d+)\\s*NP\\s*$"));
    const QRegularExpressionMatch match = paidInNp.match(prize);
    if (!match.hasMatch())
        return std::nullopt;
    bool isNumber = false;
    const qint64 np = withoutGrouping(match.captured(1)).toLongLong(&isNumber);
    return isNumber ? std::optional(np) : std::nullopt;
}

} // namespace daily
