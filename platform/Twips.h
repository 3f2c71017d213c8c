#pragma once

#include <cmath>

namespace platform {

// Window geometry is given in twips (1/1440 inch); at 96 dots per inch a pixel is 15 twips.
constexpr double TwipsPerPixel = 15.0;

inline int twipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips / TwipsPerPixel));
}

inline double pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}

} // namespace platform
