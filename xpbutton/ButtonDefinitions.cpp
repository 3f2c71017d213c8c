#include "ButtonDefinitions.h"

#include "XpBs.h"
#include "desktop/Twips.h"
#include "platform/ResourcePath.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <optional>

namespace xpbutton {

namespace {

// Definition files are small; a larger file is not one of ours.
constexpr qint64 MaximumFileSize = 1 << 20;

// No window holds a button wider or taller than this (pixels). A larger size is damage, and a
// button draws its whole face at once: 2147483647 twips wide would take gigabytes.
constexpr int LargestSide = 4096;

std::optional<QString> unquote(const QString& text)
{
    QString value;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"'))
            return i == text.size() - 1 ? std::optional<QString>(value) : std::nullopt;
        if (c != QLatin1Char('\\')) {
            value += c;
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i].unicode()) {
        case 'n': value += QLatin1Char('\n'); break;
        case 'r': value += QLatin1Char('\r'); break;
        case 't': value += QLatin1Char('\t'); break;
        default: value += text[i]; break;
        }
    }
    return std::nullopt;
}

QString quote(const QString& value)
{
    QString text = QStringLiteral("\"");
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '"': text += QStringLiteral("\\\""); break;
        case '\\': text += QStringLiteral("\\\\"); break;
        case '\n': text += QStringLiteral("\\n"); break;
        case '\r': text += QStringLiteral("\\r"); break;
        case '\t': text += QStringLiteral("\\t"); break;
        default: text += c; break;
        }
    }
    return text + QLatin1Char('"');
}

// "[Pawtend.XpBs XpBs1]" names a button; sections of other classes are not ours.
std::optional<QString> sectionName(const QString& line)
{
    const QStringList words =
        line.mid(1, line.size() - 2).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (words.size() != 2 || words[0] != ButtonDefinitions::ClassName)
        return std::nullopt;
    return words[1];
}

QString pictureFileName(const QString& button, const QString& key, const XpPicture& picture)
{
    return button + QLatin1Char('_') + key + QLatin1Char('.') + picture.fileSuffix();
}

} // namespace

ButtonDefinitions ButtonDefinitions::read(const QString& path)
{
    ButtonDefinitions definitions;
    QFile file(path);
    if (path.isEmpty() || file.size() > MaximumFileSize
        || !file.open(QIODevice::ReadOnly | QIODevice::Text))
        return definitions;
    const QDir folder = QFileInfo(path).absoluteDir();
    QTextStream in(&file);
    XpPropertyBag* current = nullptr;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const std::optional<QString> name = sectionName(line);
            current = nullptr;
            if (name && !definitions.buttons_.contains(*name)) {
                definitions.order_ << *name;
                current = &definitions.buttons_[*name];
                current->setPictureFolder(folder);
            }
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!current || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString text = line.mid(equals + 1).trimmed();
        const std::optional<QString> value =
            text.startsWith(QLatin1Char('"')) ? unquote(text) : text;
        if (value)
            current->set(key, *value);
    }
    return definitions;
}

bool ButtonDefinitions::write(const QString& path) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    const QDir folder = QFileInfo(path).absoluteDir();
    // A picture that cannot be written keeps the value the file had for it.
    const ButtonDefinitions earlier = read(path);
    bool complete = true;
    QTextStream out(&file);
    for (const QString& name : order_) {
        const XpPropertyBag& bag = buttons_[name];
        out << '[' << ClassName << ' ' << name << "]\n";
        for (const QString& key : bag.keys()) {
            const QVariant value = bag.value(key);
            if (value.metaType() == QMetaType::fromType<XpPicture>()) {
                const XpPicture picture = value.value<XpPicture>();
                const QString fileName = pictureFileName(name, key, picture);
                if (picture.save(folder.filePath(fileName))) {
                    out << key << " = " << fileName << '\n';
                    continue;
                }
                complete = false;
                const QVariant kept = earlier.buttons_.value(name).value(key);
                if (kept.isValid())
                    out << key << " = " << quote(kept.toString()) << '\n';
            } else {
                out << key << " = " << quote(value.toString()) << '\n';
            }
        }
        out << '\n';
    }
    out.flush();
    return file.commit() && complete;
}

XpPropertyBag ButtonDefinitions::button(const QString& name) const { return buttons_.value(name); }

void ButtonDefinitions::setButton(const QString& name, const XpPropertyBag& values)
{
    if (!buttons_.contains(name))
        order_ << name;
    buttons_[name] = values;
}

XpBs* loadButton(QWidget* host, const QString& window, const QString& name)
{
    const QString file = platform::findResource(QStringLiteral("resources/buttons/") + window
                                                + QStringLiteral(".xpbs"));
    const XpPropertyBag values = ButtonDefinitions::read(file).button(name);
    auto* button = new XpBs(host, name);
    // Placed first, so that loading lays the button out at its own size; what the definition
    // does not say stays as a new button has it.
    const auto pixels = [&](const char* key, int current) {
        const auto twips = qint32(desktop::pixelsToTwips(current));
        return desktop::twipsToPixels(values.readInt32(QString::fromLatin1(key), twips));
    };
    const auto side = [&](const char* key, int current) {
        const int read = pixels(key, current);
        return read <= LargestSide ? read : current;
    };
    button->setGeometry(pixels("Left", button->x()), pixels("Top", button->y()),
                        side("Width", button->width()), side("Height", button->height()));
    button->ReadProperties(values);
    return button;
}

} // namespace xpbutton
