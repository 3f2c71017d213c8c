#pragma once

#include <QRect>
#include <QWidget>

#include <cmath>

namespace desktop {

// Window geometry is given in twips (1/1440 inch); at 96 dots per inch a pixel is 15 twips.
constexpr double TwipsPerPixel = 15.0;

inline int twipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

inline double pixelsToTwips(int pixels) { return pixels * TwipsPerPixel; }

inline QRect twipsToPixelRect(double left, double top, double width, double height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                 twipsToPixels(height));
}

// Places a control (or a window's inner area) by its left, top, width and height in twips,
// relative to its container. Returns the control, so that it can be placed as it is made.
template <class Widget>
Widget* placeTwips(Widget* widget, double left, double top, double width, double height)
{
    widget->setGeometry(twipsToPixelRect(left, top, width, height));
    return widget;
}

} // namespace desktop
