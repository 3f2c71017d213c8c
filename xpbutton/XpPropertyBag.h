#pragma once

#include "XpPicture.h"

#include <QDir>
#include <QFont>
#include <QString>
#include <QVariant>
#include <utility>
#include <vector>

namespace xpbutton {

// The keyed values a window keeps for one of its buttons, in the order they were written.
// Values are text (as a definition file holds them) or pictures. Each reader takes the default
// for a key that is absent or whose value it cannot read (wrong type, out of range), so a damaged
// definition never stops a window from being built. Each writer leaves out a value equal to the
// key's default.
class XpPropertyBag {
public:
    // Pictures named by file are read from this folder (a definition file's own).
    void setPictureFolder(const QDir& folder) { pictureFolder_ = folder; }

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;
    // The keys in the order they were written.
    QStringList keys() const;
    // Stores a value as it stands (text or picture), replacing an earlier one.
    void set(const QString& key, const QVariant& value);

    qint32 readInt32(const QString& key, qint32 fallback) const;
    qint16 readInt16(const QString& key, qint16 fallback) const;
    bool readBool(const QString& key, bool fallback) const;
    QString readString(const QString& key, const QString& fallback) const;
    QFont readFont(const QString& key, const QFont& fallback) const;
    XpPicture readPicture(const QString& key) const;

    void writeInt32(const QString& key, qint32 value, qint32 fallback);
    void writeInt16(const QString& key, qint16 value, qint16 fallback);
    void writeBool(const QString& key, bool value, bool fallback);
    void writeString(const QString& key, const QString& value, const QString& fallback);
    void writeFont(const QString& key, const QFont& value, const QFont& fallback);
    void writePicture(const QString& key, const XpPicture& value);

    // A font as the bag keeps it: "Family, size[, bold][, italic][, underline][, strikethrough]",
    // the size in points ("8.25") or in pixels ("13px").
    static QString fontText(const QFont& font);

private:
    std::vector<std::pair<QString, QVariant>> values_;
    QDir pictureFolder_;
};

} // namespace xpbutton

Q_DECLARE_METATYPE(xpbutton::XpPicture)
