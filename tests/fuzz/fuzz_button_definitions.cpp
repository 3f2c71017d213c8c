// Every window builds its buttons from a definition file; a damaged file must still give
// buttons (with defaults where it cannot be read), and writing definitions back must keep every
// value. Input: the contents of a definition file.
#include "FuzzApplication.h"
#include "FuzzInput.h"

#include "xpbutton/ButtonDefinitions.h"
#include "xpbutton/XpBs.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>

namespace {

// The window whose definition file the input becomes.
const QString Window = QStringLiteral("fuzz");

// Removed again when the fuzzer exits.
QTemporaryDir& workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

// Where definitions and the pictures they name are found.
QDir buttonsFolder() { return QDir(workFolder().filePath(QStringLiteral("resources/buttons"))); }

QString definitionPath() { return buttonsFolder().filePath(Window + QStringLiteral(".xpbs")); }

// Buttons find their definitions through the working directory, as the program finds its own
// files. Only while they load, so that libFuzzer's own relative paths keep their meaning.
class InWorkFolder {
public:
    InWorkFolder() { QDir::setCurrent(workFolder().path()); }
    ~InWorkFolder() { QDir::setCurrent(previous_); }
    InWorkFolder(const InWorkFolder&) = delete;
    InWorkFolder& operator=(const InWorkFolder&) = delete;

private:
    const QString previous_ = QDir::currentPath();
};

void writeDefinition(const std::uint8_t* data, std::size_t size)
{
    QFile file(definitionPath());
    testsupport::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate),
                         "the definition can be written");
    file.write(reinterpret_cast<const char*>(data), qint64(size));
}

// Every reader on every key, whatever the key means to a button.
void readEveryWay(const xpbutton::XpPropertyBag& bag)
{
    for (const QString& key : bag.keys()) {
        bag.readInt32(key, 0);
        bag.readInt16(key, 0);
        bag.readBool(key, false);
        bag.readFont(key, QFont());
        bag.readPicture(key);
    }
}

bool sameValues(const xpbutton::XpPropertyBag& a, const xpbutton::XpPropertyBag& b)
{
    if (a.keys() != b.keys())
        return false;
    const QStringList keys = a.keys();
    return std::all_of(keys.begin(), keys.end(),
                       [&](const QString& key) { return a.value(key) == b.value(key); });
}

void checkWrittenBack(const xpbutton::ButtonDefinitions& definitions)
{
    const QString copy = workFolder().filePath(QStringLiteral("copy.xpbs"));
    testsupport::require(definitions.write(copy), "definitions can be written back");
    const auto reread = xpbutton::ButtonDefinitions::read(copy);
    testsupport::require(reread.names() == definitions.names(),
                         "written definitions keep every button");
    for (const QString& name : definitions.names()) {
        testsupport::require(sameValues(reread.button(name), definitions.button(name)),
                             "written definitions keep every value");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    testsupport::startWidgetApplication();
    testsupport::require(
        workFolder().isValid()
            && QDir(workFolder().path()).mkpath(QStringLiteral("resources/buttons")),
        "a work folder can be made");
    // Pictures that definitions may name, one of each kind a button reads.
    QImage picture(5, 3, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    testsupport::require(picture.save(buttonsFolder().filePath(QStringLiteral("picture.png")))
                             && picture.save(buttonsFolder().filePath(QStringLiteral("icon.ico"))),
                         "the pictures can be written");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    writeDefinition(data, size);
    const auto definitions = xpbutton::ButtonDefinitions::read(definitionPath());
    for (const QString& name : definitions.names()) {
        readEveryWay(definitions.button(name));
        const InWorkFolder inWorkFolder;
        const std::unique_ptr<xpbutton::XpBs> button(xpbutton::loadButton(nullptr, Window, name));
        // Painted at a size a window could show; the placement itself was read above.
        button->resize(button->size().boundedTo(QSize(400, 200)));
        button->grab();
    }
    checkWrittenBack(definitions);
    return 0;
}
