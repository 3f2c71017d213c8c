#include "platform/StoredSetting.h"

#include "platform/BoundedText.h"

#include <QSettings>

namespace platform {

QString storedSetting(const QString& key)
{
    const QVariant stored = QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                      QStringLiteral("Pawtend"), QStringLiteral("Pawtend"))
                                .value(QStringLiteral("Settings/") + key);
    // The file reads "a, b" as a list of two values; no setting of the program is a list.
    if (stored.typeId() == QMetaType::QStringList)
        return stored.toStringList().join(QStringLiteral(", ")).trimmed();
    return stored.toString().trimmed();
}

QString BadSetting::line() const
{
    return QStringLiteral("Settings/%1=%2 is not accepted: %3.")
        .arg(key, boundedText(value, ShownValueLength), accepted);
}

} // namespace platform
