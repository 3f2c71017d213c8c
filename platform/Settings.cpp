#include "platform/Settings.h"

#include "platform/BoundedText.h"

#include <QRegularExpression>
#include <QStringList>

namespace platform {

QSettings settingsFile()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, OrganizationName,
                     ApplicationName);
}

QString BadSetting::line() const
{
    return QStringLiteral("Settings/%1=%2 is not accepted: %3.")
        .arg(key, boundedText(value, ShownValueLength), accepted);
}

namespace {

// The seconds written, when they are a whole number within the range; an empty value means the
// fallback.
std::optional<int> takenSeconds(const Setting& setting, const QString& written)
{
    if (written.isEmpty())
        return QString(setting.fallback).toInt();
    // Digits only: no sign, no blanks inside, no other base; a number too long for the range
    // fails to read or falls outside it.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,10}$"));
    const qint64 seconds = digits.match(written).hasMatch() ? written.toLongLong() : -1;
    if (seconds < setting.least || seconds > setting.most)
        return std::nullopt;
    return static_cast<int>(seconds);
}

// What the word written means; an empty value means the fallback, and a key the player left
// empty keeps the fallback rather than reading as "off".
std::optional<bool> takenSwitch(const Setting& setting, const QString& written)
{
    static const QStringList on = {QStringLiteral("true"), QStringLiteral("yes"),
                                   QStringLiteral("on"), QStringLiteral("1")};
    static const QStringList off = {QStringLiteral("false"), QStringLiteral("no"),
                                    QStringLiteral("off"), QStringLiteral("0")};
    const QString word = written.isEmpty() ? QString(setting.fallback) : written;
    if (on.contains(word, Qt::CaseInsensitive))
        return true;
    if (off.contains(word, Qt::CaseInsensitive))
        return false;
    return std::nullopt;
}

} // namespace

QString Setting::name() const { return QString(key).section(QLatin1Char('/'), 1); }

QString Setting::accepted() const
{
    switch (takes) {
    case SettingTakes::Text: return {};
    case SettingTakes::WholeSeconds:
        return QStringLiteral("a whole number of seconds from %1 to %2").arg(least).arg(most);
    case SettingTakes::Switch:
        return QStringLiteral("true or false (also yes or no, on or off, 1 or 0)");
    case SettingTakes::ReadersOwn: return readersWords;
    }
    return {};
}

QString Setting::stored() const
{
    const QVariant stored = settingsFile().value(key);
    // The file reads "a, b" as a list of two values; no setting of the program is a list.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(QStringLiteral(", ")).trimmed();
    return stored.toString().trimmed();
}

int Setting::seconds() const
{
    return takenSeconds(*this, stored()).value_or(QString(fallback).toInt());
}

bool Setting::switchedOn() const
{
    // A word the key does not take means the fallback, as an empty value does.
    return takenSwitch(*this, stored()).value_or(takenSwitch(*this, {}).value_or(false));
}

BadSetting Setting::told() const { return BadSetting{name(), stored(), accepted()}; }

std::optional<BadSetting> Setting::bad() const
{
    const QString written = stored();
    const bool taken = takes == SettingTakes::WholeSeconds
                           ? takenSeconds(*this, written).has_value()
                       : takes == SettingTakes::Switch ? takenSwitch(*this, written).has_value()
                                                       : true;
    if (taken)
        return std::nullopt;
    return BadSetting{name(), written, accepted()};
}

} // namespace platform
