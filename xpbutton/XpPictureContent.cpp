#include "XpContent.h"

#include "XpPaintContext.h"
#include "XpSurface.h"

#include <QPainter>

namespace xpbutton {

namespace {

// Scratch images larger than this are not made: such a picture is not drawn.
constexpr int MaximumScratchSide = 4096;
constexpr QRgb White = 0xFFFFFFFF;
constexpr QRgb Black = 0xFF000000;
constexpr QRgb ShadowGrey = 0xFF929292; // RGB(146, 146, 146)

bool scratchFits(int width, int height)
{
    return width > 0 && height > 0 && width <= MaximumScratchSide && height <= MaximumScratchSide;
}

QImage scratch(int width, int height, QRgb background)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

// Copies `source` onto `destination` at `at`, skipping every pixel whose colour is `key`.
void TransparentBlit(const QImage& source, QImage& destination, QPoint at, QRgb key)
{
    const QRect target = QRect(at, source.size()) & destination.rect();
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y()));
        auto* to = reinterpret_cast<QRgb*>(destination.scanLine(y));
        for (int x = target.left(); x <= target.right(); ++x) {
            const QRgb pixel = from[x - at.x()];
            if ((pixel & 0x00FFFFFF) != (key & 0x00FFFFFF))
                to[x] = pixel;
        }
    }
}

// Paints `colour` onto `destination` at `at` plus the position of each ink pixel of `source`.
template <class IsInk>
void stamp(QImage& destination, const QImage& source, QPoint at, QRgb colour, IsInk isInk)
{
    const QRect target = QRect(at, source.size()) & destination.rect();
    for (int y = target.top(); y <= target.bottom(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(source.constScanLine(y - at.y()));
        auto* to = reinterpret_cast<QRgb*>(destination.scanLine(y));
        for (int x = target.left(); x <= target.right(); ++x) {
            if (isInk(from[x - at.x()]))
                to[x] = colour;
        }
    }
}

// A greyed picture: as a flat grey silhouette (the shadow of a lifted picture), or embossed as
// the desktop draws disabled images: lit one pixel down and right, shadowed in place.
template <class IsInk>
void greyed(QImage& destination, const QImage& source, QPoint at, bool shadow,
            const XpSurface& surface, IsInk isInk)
{
    if (shadow) {
        stamp(destination, source, at, ShadowGrey, isInk);
        return;
    }
    stamp(destination, source, at + QPoint(1, 1), toQRgb(surface.resolve(SystemColor::Highlight3D)),
          isInk);
    stamp(destination, source, at, toQRgb(surface.resolve(SystemColor::ButtonShadow)), isInk);
}

struct PictureDraw {
    XpSurface& surface;
    const XpBsProperties& properties;
    QRect rect; // where the picture goes, PictureWidth x PictureHeight

    QImage stretched(const QImage& image) const
    {
        return image.scaled(rect.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    }

    void bitmap(bool greyedLook, bool shadow) const
    {
        const QImage& bits = properties.Picture.image();
        // The key may name a scheme colour, like every other colour of the button.
        const QRgb key = toQRgb(surface.resolve(properties.MaskColor));
        if (!greyedLook) {
            QImage original =
                scratch(properties.OriginalPicSizeW, properties.OriginalPicSizeH, Black);
            QPainter(&original).drawImage(0, 0, bits);
            TransparentBlit(stretched(original), surface.image(), rect.topLeft(), key);
            return;
        }
        QImage original = scratch(properties.OriginalPicSizeW, properties.OriginalPicSizeH, White);
        TransparentBlit(bits, original, QPoint(0, 0), key);
        greyed(surface.image(), stretched(original), rect.topLeft(), shadow, surface,
               [](QRgb pixel) { return (pixel & 0x00FFFFFF) != 0x00FFFFFF; });
    }

    void icon(bool greyedLook, bool shadow) const
    {
        const QImage& image = properties.Picture.image();
        if (!greyedLook) {
            // Only the icon's own size is scaled, as for a bitmap; beyond the icon is clear.
            QImage original(properties.OriginalPicSizeW, properties.OriginalPicSizeH,
                            QImage::Format_ARGB32_Premultiplied);
            original.fill(Qt::transparent);
            QPainter(&original).drawImage(0, 0, image);
            QPainter(&surface.image()).drawImage(rect, original);
            return;
        }
        QImage original = scratch(properties.OriginalPicSizeW, properties.OriginalPicSizeH, Black);
        greyed(original, image, QPoint(0, 0), shadow, surface,
               [](QRgb pixel) { return qAlpha(pixel) >= 128; });
        TransparentBlit(stretched(original), surface.image(), rect.topLeft(), Black);
    }

    void draw(bool greyedLook, bool shadow) const
    {
        if (properties.Picture.kind() == XpPicture::Kind::Bitmap)
            bitmap(greyedLook, shadow);
        else if (properties.Picture.kind() == XpPicture::Kind::Icon)
            icon(greyedLook, shadow);
    }
};

} // namespace

void PaintPictureContent(XpSurface& surface, const XpPaintContext& context,
                         const XpContentLayout& layout)
{
    const XpBsProperties& p = context.properties;
    const XpBsFlags& f = context.flags;
    if (p.Picture.isEmpty() || !scratchFits(p.PictureWidth, p.PictureHeight)
        || !scratchFits(p.OriginalPicSizeW, p.OriginalPicSizeH))
        return;
    const bool lifted = f.Hover && !f.Pressed && p.ButtonStyle == FlatHighlight;
    const bool pressedDown = f.Pressed && p.ButtonStyle != FlatHighlight;
    const XpRect& at = layout.picture;
    const QRect laidOut(at.left, at.top, p.PictureWidth, p.PictureHeight);
    const QRect moved = laidOut.translated(lifted        ? QPoint(-3, -3)
                                           : pressedDown ? QPoint(1, 1)
                                                         : QPoint());
    if (!context.enabled) {
        PictureDraw{surface, p, moved}.draw(true, false);
        return;
    }
    if (lifted)
        PictureDraw{surface, p, laidOut}.draw(true, true);
    PictureDraw{surface, p, moved}.draw(false, false);
}

} // namespace xpbutton
