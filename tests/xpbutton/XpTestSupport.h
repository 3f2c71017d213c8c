#pragma once

#include "xpbutton/XpBs.h"
#include "xpbutton/XpPaintContext.h"
#include "xpbutton/XpPainter.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QString>

namespace testsupport {

using namespace xpbutton;

// The classic XP scheme, so that the scheme colours the button uses are known values.
inline constexpr OleColor Highlight = RGB(49, 106, 197);
inline constexpr OleColor ButtonFace = RGB(236, 233, 216);
inline constexpr OleColor ButtonShadow = RGB(172, 168, 153);
inline constexpr OleColor Highlight3D = RGB(255, 255, 255);
inline constexpr OleColor DarkShadow3D = RGB(113, 111, 100);
inline constexpr OleColor Light3D = RGB(241, 239, 226);
inline constexpr OleColor Yellow = RGB(255, 255, 0);

inline QColor qcolor(OleColor c) { return QColor(toQRgb(c)); }

inline void useClassicPalette()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Highlight, qcolor(Highlight));
    palette.setColor(QPalette::Button, qcolor(ButtonFace));
    palette.setColor(QPalette::Dark, qcolor(ButtonShadow));
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::Light, qcolor(Highlight3D));
    palette.setColor(QPalette::Shadow, qcolor(DarkShadow3D));
    palette.setColor(QPalette::Midlight, qcolor(Light3D));
    QApplication::setPalette(palette);
    QApplication::setFont(QFont(QStringLiteral("Arial"), 9));
}

// Colours print as "RGB(r, g, b)", so a failing comparison says which pixel is wrong and how.
inline QString rgbText(OleColor c)
{
    const RgbParts p = SplitRGB(c);
    return QStringLiteral("RGB(%1, %2, %3)").arg(p.red).arg(p.green).arg(p.blue);
}

inline QString pixel(const QImage& image, int x, int y)
{
    return rgbText(fromQRgb(image.pixel(x, y)));
}

// One paint pass of a button in the given state, as the button itself runs it.
struct Look {
    XpBsProperties properties;
    XpBsFlags flags;
    bool enabled = true;
    bool isDefault = false;
    QFont font = QFont(QStringLiteral("Arial"), 9);
    XpSurface surface;
    XpContentLayout layout;

    // Shows `picture` drawn at `drawn` size (its own size when not given).
    void show(const XpPicture& picture, QSize drawn = QSize())
    {
        properties.Picture = picture;
        properties.OriginalPicSizeW = picture.size().width();
        properties.OriginalPicSizeH = picture.size().height();
        const QSize size = drawn.isValid() ? drawn : picture.size();
        properties.PictureWidth = size.width();
        properties.PictureHeight = size.height();
    }

    const QImage& paint(QSize size)
    {
        surface.begin(size, QApplication::palette());
        surface.fill(properties.BackColor);
        const XpPaintContext context{properties, flags, enabled, isDefault, font, QImage()};
        PaintButton(surface, context, layout);
        return surface.image();
    }
};

// A bitmap of solid colour with an optional key-coloured left half.
inline XpPicture solidBitmap(QSize size, QColor colour, bool keyedLeftHalf = false)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    if (keyedLeftHalf) {
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width() / 2; ++x)
                image.setPixel(x, y, qRgb(0, 0, 0));
    }
    return XpPicture::bitmap(image);
}

} // namespace testsupport
