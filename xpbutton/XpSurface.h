#pragma once

#include "XpColors.h"

#include <QImage>
#include <QPalette>

namespace xpbutton {

// The button's persistent off-screen image and the primitives every look is drawn with. The
// surface keeps a background colour of its own: a fill paints every pixel and makes its colour
// the background, a clear paints the background again. All colours may name scheme entries; they
// are resolved against the palette of the current pass.
class XpSurface {
public:
    // Starts a pass: the image takes the button's size, colours come from `palette`.
    void begin(QSize size, const QPalette& palette);

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }
    OleColor resolve(OleColor colour) const { return ResolveColor(colour, palette_); }
    const QPalette& palette() const { return palette_; }

    OleColor background() const { return background_; }
    void fill(OleColor colour);
    void clear();

    // A one-pixel horizontal or vertical line from (x1, y1) towards (x2, y2); the end point is
    // not drawn. Every edge of the button's looks runs along a row or a column.
    void drawLine(int x1, int y1, int x2, int y2, OleColor colour);
    // The rectangle x1 <= x < x2, y1 <= y < y2, filled or as its one-pixel outline; clipped.
    void drawBox(int x1, int y1, int x2, int y2, OleColor colour, bool filled);
    void setPixel(int x, int y, OleColor colour);
    // The dotted focus mark: every other pixel of the outline inverted, so drawing it twice
    // removes it.
    void invertFocusRect(int x1, int y1, int x2, int y2);

private:
    void fillRect(int x1, int y1, int x2, int y2, QRgb pixel);

    QImage image_;
    QPalette palette_;
    OleColor background_ = SystemColor::ButtonFace;
};

} // namespace xpbutton
