#include "XpPicture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace xpbutton {

namespace {

// Larger pictures are refused when read, so that a damaged file cannot exhaust memory.
constexpr int MaximumSide = 4096;

} // namespace

XpPicture::XpPicture(Kind kind, QImage image, QSize size)
    : kind_(kind)
    , image_(std::move(image))
    , size_(size)
{
}

XpPicture XpPicture::bitmap(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage opaque(image.size(), QImage::Format_RGB32);
    opaque.fill(Qt::black);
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
    return XpPicture(Kind::Drawing, QImage(), size);
}

XpPicture XpPicture::fromFile(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > MaximumSide || size.height() > MaximumSide)
        return {};
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QImage image = reader.read();
    if (suffix == QLatin1String("ico") || suffix == QLatin1String("cur"))
        return icon(image);
    return bitmap(image);
}

bool XpPicture::operator==(const XpPicture& other) const
{
    return kind_ == other.kind_ && size_ == other.size_ && image_ == other.image_;
}

} // namespace xpbutton
