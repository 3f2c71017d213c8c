#include "XpContent.h"

#include "XpPaintContext.h"
#include "XpSurface.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <limits>

namespace xpbutton {

namespace {

constexpr int Margin = 4;
constexpr int Gap = 4;
constexpr int CaptionFlags = Qt::TextWordWrap | Qt::TextShowMnemonic | Qt::AlignHCenter | Qt::AlignTop;

// Sums of large picture sizes must not overflow: positions are worked out in 64 bits and kept
// within the range of a coordinate.
int coordinate(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Whole-number halving toward zero: a block wider than its room starts left of it by half the
// excess, rounded toward zero.
int centred(qint64 room, qint64 size, qint64 origin)
{
    return coordinate((room - size) / 2 + origin);
}

XpRect sized(int left, int top, qint64 width, qint64 height)
{
    return {left, top, coordinate(left + width), coordinate(top + height)};
}

// The caption is set with one average character width of margin on either side.
int captionMargin(const QFontMetrics& metrics)
{
    return metrics.averageCharWidth();
}

// The size of the caption's text block when wrapped at `width`, margins included.
QSize measureText(const QFontMetrics& metrics, const QString& caption, int width)
{
    const int margin = captionMargin(metrics);
    const int wrapWidth = std::max(width - 2 * margin, 1);
    const QRect text = metrics.boundingRect(QRect(0, 0, wrapWidth, std::numeric_limits<int>::max() / 2),
                                            CaptionFlags, caption);
    return {text.width() + 2 * margin, text.height()};
}

// CaptionRect holds the room to wrap in; it becomes the text block, centred in ContentRect.
void MeasureCaption(XpContentLayout& layout, const QFontMetrics& metrics, const QString& caption)
{
    const QSize block = measureText(metrics, caption, layout.caption.width());
    const XpRect& c = layout.content;
    layout.caption = sized(centred(c.width(), block.width(), c.left),
                           centred(c.height(), block.height(), c.top), block.width(), block.height());
}

void drawText(QPainter& painter, const QFontMetrics& metrics, const XpRect& rect, const QString& caption,
              OleColor colour)
{
    const int margin = captionMargin(metrics);
    painter.setPen(QColor(toQRgb(colour)));
    painter.drawText(QRect(rect.left + margin, rect.top, std::max(rect.width() - 2 * margin, 1),
                           std::max(rect.height(), 1)),
                     CaptionFlags, caption);
}

} // namespace

void LayoutContent(XpContentLayout& layout, const XpSurface& surface, const XpPaintContext& context)
{
    const XpBsProperties& p = context.properties;
    const QFontMetrics metrics(context.font, &surface.image());
    layout.content = {Margin, Margin, surface.width() - Margin, surface.height() - Margin};
    const XpRect& c = layout.content;
    const qint64 pw = p.PictureWidth;
    const qint64 ph = p.PictureHeight;
    if (p.Picture.isEmpty()) {
        layout.caption = c;
        MeasureCaption(layout, metrics, p.Caption);
        return;
    }
    if (p.Caption.isEmpty()) {
        layout.picture = sized(centred(c.width(), pw, c.left), centred(c.height(), ph, c.top), pw, ph);
        return;
    }
    layout.caption = c;
    MeasureCaption(layout, metrics, p.Caption);
    XpRect& picture = layout.picture;
    XpRect& caption = layout.caption;
    const qint64 tw = caption.width();
    const qint64 th = caption.height();
    switch (p.PicturePosition) {
    case PictureAbove:
        picture = sized(centred(c.width(), pw, c.left), centred(c.height(), ph + th + Gap, c.top), pw, ph);
        caption = sized(centred(c.width(), tw, c.left), coordinate(picture.bottom + qint64(Gap)), tw, th);
        break;
    case PictureLeft:
        picture = sized(centred(c.width(), pw + tw + Gap, c.left), centred(c.height(), ph, c.top), pw, ph);
        caption = sized(coordinate(picture.right + qint64(Gap)), centred(c.height(), th, c.top), tw, th);
        break;
    case PictureRight:
        caption = sized(centred(c.width(), pw + tw + Gap, c.left), centred(c.height(), th, c.top), tw, th);
        picture = sized(coordinate(caption.right + qint64(Gap)), centred(c.height(), ph, c.top), pw, ph);
        break;
    case PictureBelow:
        caption = sized(centred(c.width(), tw, c.left), centred(c.height(), ph + th + Gap, c.top), tw, th);
        picture = sized(centred(c.width(), pw, c.left), coordinate(caption.bottom + qint64(Gap)), pw, ph);
        break;
    default:
        break;
    }
}

void PaintCaption(XpSurface& surface, const XpPaintContext& context, const XpContentLayout& layout)
{
    const XpBsProperties& p = context.properties;
    if (p.Caption.isEmpty())
        return;
    QPainter painter(&surface.image());
    painter.setFont(context.font);
    const QFontMetrics metrics(context.font, &surface.image());
    // Pressed content moves one pixel down and right, except in the flat look.
    const XpRect rect = layout.caption.shifted(context.flags.Pressed && p.ButtonStyle != FlatHighlight ? 1 : 0);
    if (context.enabled) {
        drawText(painter, metrics, rect, p.Caption, surface.resolve(p.ForeColor));
        return;
    }
    drawText(painter, metrics, rect.shifted(1), p.Caption, surface.resolve(SystemColor::Highlight3D));
    drawText(painter, metrics, rect, p.Caption, surface.resolve(SystemColor::ButtonShadow));
}

} // namespace xpbutton
