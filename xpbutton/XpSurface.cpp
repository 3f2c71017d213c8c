/*
 * Holds the image a button is painted into and reduces lines, boxes and single pixels to one
 * clipped rectangle fill. begin() has to come first, as it sets the size and the palette. The
 * background is kept unresolved between passes, so clear() follows a changed palette.
 */
#include "XpSurface.h"

#include <algorithm>
#include <cstring>

namespace xpbutton {

void XpSurface::begin(QSize size, const QPalette& palette)
{
    palette_ = palette;
    // An image of the same size is reused with its old pixels, and a new one is uninitialised, so
    // a pass must clear or fill before drawing.
    if (image_.size() != size)
        image_ = QImage(size, QImage::Format_RGB32);
}

void XpSurface::fill(OleColor colour)
{
    background_ = colour;
    clear();
}

void XpSurface::clear() { image_.fill(toQRgb(resolve(background_))); }

namespace {

// Fills `count` pixels by copying ever larger runs: memcpy is fast even in unoptimised builds.
void fillSpan(QRgb* span, int count, QRgb pixel)
{
    span[0] = pixel;
    // The filled run doubles: for 10 pixels it grows 1, 2, 4, 8, 10. The count must be at least 1,
    // which fillRect ensures.
    for (int done = 1; done < count;) {
        const int run = std::min(done, count - done);
        std::memcpy(span + done, span, std::size_t(run) * sizeof(QRgb));
        done += run;
    }
}

} // namespace

void XpSurface::fillRect(int x1, int y1, int x2, int y2, QRgb pixel)
{
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, width());
    y2 = std::min(y2, height());
    if (x1 >= x2 || y1 >= y2)
        return;
    uchar* bits = image_.bits();
    const qsizetype stride = image_.bytesPerLine();
    auto* first = reinterpret_cast<QRgb*>(bits + y1 * stride) + x1;
    fillSpan(first, x2 - x1, pixel);
    for (int y = y1 + 1; y < y2; ++y)
        std::memcpy(reinterpret_cast<QRgb*>(bits + y * stride) + x1, first,
                    std::size_t(x2 - x1) * sizeof(QRgb));
}

void XpSurface::drawLine(int x1, int y1, int x2, int y2, OleColor colour)
{
    const QRgb pixel = toQRgb(resolve(colour));
    if (x1 == x2 && y1 == y2)
        return;
    // The end point is left out in both directions: 2 to 5 covers 2, 3, 4, and 5 to 2 covers 3, 4,
    // 5.
    if (y1 == y2)
        fillRect(std::min(x1, x2 + 1), y1, std::max(x1 + 1, x2), y1 + 1, pixel);
    else if (x1 == x2)
        fillRect(x1, std::min(y1, y2 + 1), x1 + 1, std::max(y1 + 1, y2), pixel);
}

void XpSurface::drawBox(int x1, int y1, int x2, int y2, OleColor colour, bool filled)
{
    const QRgb pixel = toQRgb(resolve(colour));
    // An outline at most two pixels across has no interior, so it is filled whole.
    if (filled || x2 - x1 <= 2 || y2 - y1 <= 2) {
        fillRect(x1, y1, x2, y2, pixel);
        return;
    }
    fillRect(x1, y1, x2, y1 + 1, pixel);
    fillRect(x1, y2 - 1, x2, y2, pixel);
    fillRect(x1, y1 + 1, x1 + 1, y2 - 1, pixel);
    fillRect(x2 - 1, y1 + 1, x2, y2 - 1, pixel);
}

void XpSurface::setPixel(int x, int y, OleColor colour)
{
    fillRect(x, y, x + 1, y + 1, toQRgb(resolve(colour)));
}

void XpSurface::invertFocusRect(int x1, int y1, int x2, int y2)
{
    const auto invert = [this](int x, int y) {
        if (x >= 0 && y >= 0 && x < width() && y < height() && (x + y) % 2 == 0) {
            auto* pixel = reinterpret_cast<QRgb*>(image_.scanLine(y)) + x;
            *pixel ^= 0x00FFFFFF;
        }
    };
    if (x2 <= x1 || y2 <= y1)
        return;
    for (int x = x1; x < x2; ++x) {
        invert(x, y1);
        // In a one-row rectangle both edges coincide, and a second inversion would undo the first.
        if (y2 - 1 != y1)
            invert(x, y2 - 1);
    }
    for (int y = y1 + 1; y < y2 - 1; ++y) {
        invert(x1, y);
        if (x2 - 1 != x1)
            invert(x2 - 1, y);
    }
}

} // namespace xpbutton
