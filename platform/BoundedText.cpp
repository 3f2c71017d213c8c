#include "platform/BoundedText.h"

#include <algorithm>

namespace platform {

namespace {

// What a terminal, a notification or a table cell would act on rather than show.
bool isUnshown(char32_t character)
{
    const QChar::Category category = QChar::category(character);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

} // namespace

QString boundedText(const QString& text, qsizetype maxLength)
{
    QString kept;
    // Looks at no more than the part that can be kept, whatever a page hands over.
    kept.reserve(std::min(text.size(), maxLength + 2));
    bool blankPending = false;
    for (qsizetype at = 0; at < text.size() && kept.size() <= maxLength; ++at) {
        const QChar character = text.at(at);
        if (character.isSpace()) {
            blankPending = !kept.isEmpty();
            continue;
        }
        const bool pair =
            character.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
        // Half a pair alone is no character at all, and no encoding can carry it.
        const char32_t code =
            pair ? QChar::surrogateToUcs4(character, text.at(at + 1)) : character.unicode();
        if (isUnshown(code) || (character.isSurrogate() && !pair)) {
            at += pair ? 1 : 0;
            continue;
        }
        if (blankPending)
            kept.append(QLatin1Char(' '));
        blankPending = false;
        kept.append(character);
        if (pair)
            kept.append(text.at(++at));
    }
    if (kept.size() <= maxLength)
        return kept;
    const QString ellipsis = QStringLiteral("…");
    qsizetype cut = std::max<qsizetype>(0, maxLength - ellipsis.size());
    if (cut > 0 && kept.at(cut - 1).isHighSurrogate())
        --cut;
    return kept.left(cut).trimmed() + ellipsis;
}

} // namespace platform
