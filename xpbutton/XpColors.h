#pragma once

#include <QRgb>
#include <cstdint>

class QPalette;

namespace xpbutton {

// A colour as the button stores it: 0 to 0x00FFFFFF is RGB with red in the low byte
// (0x00BBGGRR); 0x80000000 + n names entry n of the desktop's colour scheme.
using OleColor = std::uint32_t;

namespace SystemColor {
constexpr OleColor Highlight = 0x8000000D;
constexpr OleColor ButtonFace = 0x8000000F;
constexpr OleColor ButtonShadow = 0x80000010;
constexpr OleColor ButtonText = 0x80000012;
constexpr OleColor Highlight3D = 0x80000014;
constexpr OleColor DarkShadow3D = 0x80000015;
constexpr OleColor Light3D = 0x80000016;
} // namespace SystemColor

struct RgbParts {
    int red = 0;
    int green = 0;
    int blue = 0;
};

constexpr OleColor RGB(int red, int green, int blue)
{
    return OleColor(red) | OleColor(green) << 8 | OleColor(blue) << 16;
}

// The RGB value of `colour`; scheme entries come from `palette` (the desktop's colours).
OleColor ResolveColor(OleColor colour, const QPalette& palette);
RgbParts SplitRGB(OleColor rgb);
// Components are clamped to 0..255.
OleColor MakeRGB(int red, int green, int blue);
// Lightens (positive amount) or darkens an RGB colour. Blue moves by its own share of the amount
// (amount * blue / 192), red and green by the amount itself.
OleColor ShadeColor(OleColor rgb, int amount);
OleColor LightenColor(OleColor rgb, int amount);

QRgb toQRgb(OleColor rgb);
OleColor fromQRgb(QRgb rgb);

} // namespace xpbutton
