/*
 * Stores keyed values in a list and converts them to and from typed properties. The text readers
 * all go through readString, so an absent key or a value that is not text reaches the parser as an
 * empty string, is rejected there, and yields the fallback. The writers produce text that the
 * matching parser accepts, and store nothing for a default. Pictures are the exception: they are
 * held as objects, or loaded on reading when the value is a file name.
 */
#include "XpPropertyBag.h"

#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace xpbutton {

namespace {

// Whole numbers as text: decimal, or "&H" hexadecimal (a trailing "&" allowed) for the bit
// pattern of a value, as colours are usually written. Anything else is unreadable.
std::optional<qint64> parseInteger(QString text, int bits)
{
    text = text.trimmed();
    bool ok = false;
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive)) {
        QString digits = text.mid(2);
        if (digits.endsWith(QLatin1Char('&')))
            digits.chop(1);
        // Each hexadecimal digit carries four bits, so a 32-bit value may have at most eight
        // digits and a 16-bit one at most four.
        if (digits.isEmpty() || digits.size() > bits / 4)
            return std::nullopt;
        const quint64 pattern = digits.toULongLong(&ok, 16);
        if (!ok)
            return std::nullopt;
        // The top bit of the pattern is the sign, as in the stored value.
        const quint64 sign = quint64(1) << (bits - 1);
        // Flipping the sign bit and subtracting it extends the sign. With 16 bits, &HFFFF is
        // 65535, becomes 32767 after the flip, and ends as -1; &H7FFF becomes 65535 and ends as
        // 32767.
        return qint64(pattern ^ sign) - qint64(sign);
    }
    const qint64 number = text.toLongLong(&ok);
    // With 16 bits the limit is 32768: -32768 is accepted and 32768 is not. This range check is
    // what lets readInt32 and readInt16 narrow the result without losing anything.
    const qint64 limit = qint64(1) << (bits - 1);
    if (!ok || number < -limit || number >= limit)
        return std::nullopt;
    return number;
}

std::optional<bool> parseBool(const QString& text)
{
    const QString word = text.trimmed().toLower();
    // Case and surrounding spaces do not matter. Of the numbers only -1, 1 and 0 are understood;
    // "2" is unreadable and leads to the fallback.
    if (word == QLatin1String("true") || word == QLatin1String("-1") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("0"))
        return false;
    return std::nullopt;
}

// Sizes a window could use, in points or (written "13px") in pixels; anything outside is
// unreadable.
constexpr double SmallestFontSize = 1.0;
constexpr double LargestFontSize = 1638.0;
constexpr int LargestFontPixels = 2184; // 1638 points at 96 dots per inch
const QLatin1String PixelSuffix("px");

// Sets the size `text` gives; false when it gives none a window could use.
bool setFontSize(QFont& font, QString text)
{
    bool ok = false;
    // The suffix must be lower case: "13PX" falls through to the point size branch and is refused
    // there.
    if (text.endsWith(PixelSuffix)) {
        text.chop(PixelSuffix.size());
        const int pixels = text.toInt(&ok);
        if (!ok || pixels < 1 || pixels > LargestFontPixels)
            return false;
        font.setPixelSize(pixels);
        return true;
    }
    const double points = text.toDouble(&ok);
    if (!ok || points < SmallestFontSize || points > LargestFontSize)
        return false;
    font.setPointSizeF(points);
    return true;
}

std::optional<QFont> parseFont(const QString& text, const QFont& base)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 2)
        return std::nullopt;
    const QString family = parts[0].trimmed();
    // Starting from the base keeps attributes the text cannot express. The four styles are cleared
    // below, so "Arial, 8" is not bold even when the base font is.
    QFont font = base;
    if (family.isEmpty() || !setFontSize(font, parts[1].trimmed()))
        return std::nullopt;
    font.setFamily(family);
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    // One unknown style rejects the whole font instead of being skipped. A trailing comma does the
    // same, because it leaves an empty part.
    for (const QString& part : parts.mid(2)) {
        const QString style = part.trimmed().toLower();
        if (style == QLatin1String("bold"))
            font.setBold(true);
        else if (style == QLatin1String("italic"))
            font.setItalic(true);
        else if (style == QLatin1String("underline"))
            font.setUnderline(true);
        else if (style == QLatin1String("strikethrough"))
            font.setStrikeOut(true);
        else
            return std::nullopt;
    }
    return font;
}

// A picture file named in a definition: a plain file name inside the definition's folder.
bool isPlainFileName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    // Slashes and colons do not match the pattern, and the leading dot test refuses "..", so the
    // name cannot step into another folder.
    return plain.match(name).hasMatch() && !name.startsWith(QLatin1Char('.'));
}

} // namespace

bool XpPropertyBag::contains(const QString& key) const
{
    return std::any_of(values_.begin(), values_.end(),
                       [&](const auto& entry) { return entry.first == key; });
}

QVariant XpPropertyBag::value(const QString& key) const
{
    for (const auto& [name, value] : values_) {
        if (name == key)
            return value;
    }
    // An invalid variant stands for an absent key; it is neither text nor a picture, so the typed
    // readers treat it as unreadable.
    return {};
}

QStringList XpPropertyBag::keys() const
{
    QStringList names;
    for (const auto& entry : values_)
        names << entry.first;
    return names;
}

void XpPropertyBag::set(const QString& key, const QVariant& value)
{
    for (auto& entry : values_) {
        if (entry.first == key) {
            // Overwriting in place keeps the key at its first position in keys() and keeps each
            // key unique.
            entry.second = value;
            return;
        }
    }
    values_.emplace_back(key, value);
}

qint32 XpPropertyBag::readInt32(const QString& key, qint32 fallback) const
{
    return qint32(parseInteger(readString(key, QString()), 32).value_or(fallback));
}

qint16 XpPropertyBag::readInt16(const QString& key, qint16 fallback) const
{
    return qint16(parseInteger(readString(key, QString()), 16).value_or(fallback));
}

bool XpPropertyBag::readBool(const QString& key, bool fallback) const
{
    return parseBool(readString(key, QString())).value_or(fallback);
}

QString XpPropertyBag::readString(const QString& key, const QString& fallback) const
{
    const QVariant stored = value(key);
    // The type is compared exactly, because toString() would also convert a stored number, which
    // is meant to give the fallback.
    return stored.typeId() == QMetaType::QString ? stored.toString() : fallback;
}

QFont XpPropertyBag::readFont(const QString& key, const QFont& fallback) const
{
    return parseFont(readString(key, QString()), fallback).value_or(fallback);
}

XpPicture XpPropertyBag::readPicture(const QString& key) const
{
    const QVariant stored = value(key);
    // A picture stored as an object is returned directly; only text is taken as a file name.
    if (stored.metaType() == QMetaType::fromType<XpPicture>())
        return stored.value<XpPicture>();
    const QString file = readString(key, QString());
    if (!isPlainFileName(file))
        return {};
    return XpPicture::fromFile(pictureFolder_.filePath(file));
}

void XpPropertyBag::writeInt32(const QString& key, qint32 value, qint32 fallback)
{
    // A default value adds no entry, but it does not remove one stored earlier under the same key
    // either.
    if (value != fallback)
        set(key, QString::number(value));
}

void XpPropertyBag::writeInt16(const QString& key, qint16 value, qint16 fallback)
{
    if (value != fallback)
        set(key, QString::number(value));
}

void XpPropertyBag::writeBool(const QString& key, bool value, bool fallback)
{
    if (value != fallback)
        set(key, value ? QStringLiteral("True") : QStringLiteral("False"));
}

void XpPropertyBag::writeString(const QString& key, const QString& value, const QString& fallback)
{
    if (value != fallback)
        set(key, value);
}

void XpPropertyBag::writeFont(const QString& key, const QFont& value, const QFont& fallback)
{
    // Fonts are compared by their text, so two that differ only in something the text leaves out,
    // such as letter spacing, count as equal.
    writeString(key, fontText(value), fontText(fallback));
}

void XpPropertyBag::writePicture(const QString& key, const XpPicture& value)
{
    if (!value.isEmpty())
        set(key, QVariant::fromValue(value));
}

QString XpPropertyBag::fontText(const QFont& font)
{
    // A font set by pixel size has no point size; either is written so that it reads back exact.
    const QString size = font.pointSizeF() > 0 ? QString::number(font.pointSizeF(), 'g',
                                                                 QLocale::FloatingPointShortest)
                                               : QString::number(font.pixelSize()) + PixelSuffix;
    // An 8.25 point bold Arial becomes "Arial, 8.25, bold". The family and size must stay the
    // first two parts, since parseFont finds them by position.
    QStringList parts{font.family(), size};
    if (font.bold())
        parts << QStringLiteral("bold");
    if (font.italic())
        parts << QStringLiteral("italic");
    if (font.underline())
        parts << QStringLiteral("underline");
    if (font.strikeOut())
        parts << QStringLiteral("strikethrough");
    return parts.join(QStringLiteral(", "));
}

} // namespace xpbutton
