/*
 * Places the picture and caption within the button and paints the caption. LayoutContent writes
 * the rectangles into the shared XpContentLayout, and PaintCaption reads them, so layout has to
 * run first whenever the size, caption or picture changes. The layout also carries the text object
 * that measures the caption and keeps set texts between repaints, which is why painting takes it
 * non-const.
 */
#include "XpContent.h"

#include "XpPaintContext.h"
#include "XpSurface.h"

#include <algorithm>
#include <limits>

namespace xpbutton {

namespace {

constexpr int Margin = 4;
constexpr int Gap = 4;

// Sums of large picture sizes must not overflow: positions are worked out in 64 bits and kept
// within the range of a coordinate.
int coordinate(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(),
                                  std::numeric_limits<int>::max()));
}

// Whole-number halving toward zero: a block wider than its room starts left of it by half the
// excess, rounded toward zero.
int centred(qint64 room, qint64 size, qint64 origin)
{
    // A block of 101 in a room of 92 starting at 4 gives -9 / 2 = -4, so it begins at 0.
    return coordinate((room - size) / 2 + origin);
}

XpRect sized(int left, int top, qint64 width, qint64 height)
{
    // Right and bottom are one past the last pixel. The sums are 64-bit because width and height
    // are, and are clamped only afterwards.
    return {left, top, coordinate(left + width), coordinate(top + height)};
}

// CaptionRect holds the room to wrap in; it becomes the text block, centred in ContentRect.
void MeasureCaption(XpContentLayout& layout, const QFont& font, const QString& caption)
{
    // The block includes the text's side margins and may be taller than the content, in which case
    // the caption starts above it.
    const QSize block = layout.text.measure(font, caption, layout.caption.width());
    const XpRect& c = layout.content;
    layout.caption =
        sized(centred(c.width(), block.width(), c.left), centred(c.height(), block.height(), c.top),
              block.width(), block.height());
}

void drawText(XpSurface& surface, XpContentLayout& layout, const QFont& font,
              const QString& caption, const XpRect& rect, OleColor colour)
{
    // The colour must already be resolved, since toQRgb merely reorders components.
    layout.text.draw(surface.image(), font, caption, QPoint(rect.left, rect.top),
                     QSize(rect.width(), rect.height()), toQRgb(colour));
}

} // namespace

void LayoutContent(XpContentLayout& layout, const XpSurface& surface, const XpPaintContext& context)
{
    const XpBsProperties& p = context.properties;
    // A 100 by 30 surface gives content from (4, 4) to (96, 26).
    layout.content = {Margin, Margin, surface.width() - Margin, surface.height() - Margin};
    const XpRect& c = layout.content;
    const qint64 pw = p.PictureWidth;
    const qint64 ph = p.PictureHeight;
    // The picture rectangle is left as it was; only the caption is placed.
    if (p.Picture.isEmpty()) {
        layout.caption = c;
        MeasureCaption(layout, context.font, p.Caption);
        return;
    }
    if (p.Caption.isEmpty()) {
        layout.picture =
            sized(centred(c.width(), pw, c.left), centred(c.height(), ph, c.top), pw, ph);
        return;
    }
    // The caption wraps in the full content width even when the picture goes beside it, so the
    // pair can be wider than the content and then starts left of it.
    layout.caption = c;
    MeasureCaption(layout, context.font, p.Caption);
    XpRect& picture = layout.picture;
    XpRect& caption = layout.caption;
    // Sizes are copied before the switch because caption refers to the rectangle that is about to
    // be overwritten.
    const qint64 tw = caption.width();
    const qint64 th = caption.height();
    switch (p.PicturePosition) {
    // Picture, gap and text are centred as one block: with content 92 high from 4, a picture of 32
    // and text of 16, the picture spans 24 to 56 and the caption 60 to 76.
    case PictureAbove:
        picture = sized(centred(c.width(), pw, c.left), centred(c.height(), ph + th + Gap, c.top),
                        pw, ph);
        caption =
            sized(centred(c.width(), tw, c.left), coordinate(picture.bottom + qint64(Gap)), tw, th);
        break;
    case PictureLeft:
        picture = sized(centred(c.width(), pw + tw + Gap, c.left), centred(c.height(), ph, c.top),
                        pw, ph);
        caption =
            sized(coordinate(picture.right + qint64(Gap)), centred(c.height(), th, c.top), tw, th);
        break;
    // The caption is placed first here, as the picture's left edge follows from its right edge.
    case PictureRight:
        caption = sized(centred(c.width(), pw + tw + Gap, c.left), centred(c.height(), th, c.top),
                        tw, th);
        picture =
            sized(coordinate(caption.right + qint64(Gap)), centred(c.height(), ph, c.top), pw, ph);
        break;
    case PictureBelow:
        caption = sized(centred(c.width(), tw, c.left), centred(c.height(), ph + th + Gap, c.top),
                        tw, th);
        picture =
            sized(centred(c.width(), pw, c.left), coordinate(caption.bottom + qint64(Gap)), pw, ph);
        break;
    // The caption keeps the centred place MeasureCaption gave it.
    default: break;
    }
}

void PaintCaption(XpSurface& surface, const XpPaintContext& context, XpContentLayout& layout)
{
    const XpBsProperties& p = context.properties;
    if (p.Caption.isEmpty())
        return;
    // Pressed content moves one pixel down and right, except in the flat look.
    const XpRect rect =
        layout.caption.shifted(context.flags.Pressed && p.ButtonStyle != FlatHighlight ? 1 : 0);
    // The shift went into a copy, so repeated repaints while pressed don't move the caption
    // further.
    if (context.enabled) {
        drawText(surface, layout, context.font, p.Caption, rect, surface.resolve(p.ForeColor));
        return;
    }
    // The highlight goes down first, one pixel lower and to the right, so that the shadow-coloured
    // text covers it and leaves a light rim.
    drawText(surface, layout, context.font, p.Caption, rect.shifted(1),
             surface.resolve(SystemColor::Highlight3D));
    drawText(surface, layout, context.font, p.Caption, rect,
             surface.resolve(SystemColor::ButtonShadow));
}

} // namespace xpbutton
