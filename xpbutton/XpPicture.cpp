/*
 * Turns images and files into pictures with one pixel form per kind, and writes them back. Bitmaps
 * become opaque RGB32, icons premultiplied ARGB, and drawings keep their document bytes untouched
 * beside a parsed size. Input that cannot be used ends as an empty picture rather than an error,
 * and save applies the same size limits as fromFile.
 */
#include "XpPicture.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <optional>

namespace xpbutton {

namespace {

// Larger pictures are refused when read, so that a damaged file cannot exhaust memory.
constexpr int MaximumSide = 4096;
// A drawing is only kept, never drawn: a larger document is not one a button would name.
constexpr qint64 MaximumDocumentSize = 1 << 20;

bool fits(QSize size)
{
    // An image reader that cannot tell the size reports (-1, -1), which fails here like an
    // oversized picture. A side of exactly 4096 still passes.
    return size.isValid() && !size.isEmpty() && size.width() <= MaximumSide
           && size.height() <= MaximumSide;
}

// A drawing's size is its root element's width and height, in (optionally "px") pixels.
std::optional<QSize> drawingSize(const QByteArray& document)
{
    QXmlStreamReader xml(document);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("svg"))
        return std::nullopt;
    const auto pixels = [&xml](QLatin1String name) {
        QString length = xml.attributes().value(name).toString().trimmed();
        if (length.endsWith(QLatin1String("px")))
            length.chop(2);
        bool ok = false;
        const int value = length.toInt(&ok);
        // "24px" gives 24; a missing, fractional or percentage length gives -1, which fits() then
        // refuses.
        return ok ? value : -1;
    };
    const QSize size(pixels(QLatin1String("width")), pixels(QLatin1String("height")));
    return fits(size) ? std::optional<QSize>(size) : std::nullopt;
}

} // namespace

XpPicture::XpPicture(Kind kind, QImage image, QSize size, QByteArray document)
    : kind_(kind)
    , image_(std::move(image))
    , size_(size)
    , document_(std::move(document))
{
}

XpPicture XpPicture::bitmap(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
    // The temporary painter is destroyed at the end of this statement, so painting has finished
    // before the image is handed on.
    QPainter(&opaque).drawImage(0, 0, image);
    return XpPicture(Kind::Bitmap, opaque, image.size());
}

XpPicture XpPicture::icon(const QImage& image)
{
    if (image.isNull())
        return {};
    return XpPicture(Kind::Icon, image.convertToFormat(QImage::Format_ARGB32_Premultiplied),
                     image.size());
}

XpPicture XpPicture::drawing(QSize size)
{
    const QByteArray blank =
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\"/>\n")
            .arg(size.width())
            .arg(size.height())
            .toUtf8();
    return XpPicture(Kind::Drawing, QImage(), size, blank);
}

XpPicture XpPicture::fromFile(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg")) {
        QFile file(path);
        // The size is tested before anything is read into memory. A missing file has size 0 and is
        // turned away by open() instead.
        if (file.size() > MaximumDocumentSize || !file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray document = file.readAll();
        const std::optional<QSize> size = drawingSize(document);
        return size ? XpPicture(Kind::Drawing, QImage(), *size, document) : XpPicture();
    }
    QImageReader reader(path);
    // Asked before read() decodes the pixels, so an oversized picture is refused without decoding
    // it.
    if (!fits(reader.size()))
        return {};
    // A failed read gives a null image, which icon() and bitmap() both turn into an empty picture.
    const QImage image = reader.read();
    if (suffix == QLatin1String("ico") || suffix == QLatin1String("cur"))
        return icon(image);
    return bitmap(image);
}

QString XpPicture::fileSuffix() const
{
    switch (kind_) {
    case Kind::Icon: return QStringLiteral("ico");
    case Kind::Drawing: return QStringLiteral("svg");
    default: return QStringLiteral("png");
    }
}

bool XpPicture::save(const QString& path) const
{
    if (isEmpty() || !fits(size_))
        return false;
    // Until commit() succeeds the data sits in a temporary file, so a failed write leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The format is named explicitly because a device gives QImage no file name to deduce it from.
    const bool written = kind_ == Kind::Drawing
                             ? file.write(document_) == document_.size()
                             : image_.save(&file, fileSuffix().toLatin1().constData());
    return written && file.commit();
}

bool XpPicture::operator==(const XpPicture& other) const
{
    // The cheap comparisons come first, so pixels are compared only when kind and size agree.
    return kind_ == other.kind_ && size_ == other.size_ && image_ == other.image_
           && document_ == other.document_;
}

} // namespace xpbutton
