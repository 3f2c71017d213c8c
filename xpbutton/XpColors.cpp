/*
 * Turns stored button colours into plain RGB and does the arithmetic that derives lighter and
 * darker tints from them. A stored value goes through ResolveColor first, because the splitting
 * and shading functions read raw components and would take a scheme entry's number for its red.
 * Results are clamped and packed again with red in the low byte; toQRgb and fromQRgb swap to and
 * from Qt's order.
 */
#include "XpColors.h"

#include <QPalette>
#include <algorithm>

namespace xpbutton {

namespace {

constexpr OleColor RgbMask = 0x00FFFFFF;

int clampComponent(qint64 value) { return int(std::clamp<qint64>(value, 0, 255)); }

// The scheme entries this program's buttons name, and the few others a stored colour may.
OleColor schemeColour(OleColor entry, const QPalette& palette)
{
    QPalette::ColorGroup group = QPalette::Active;
    QPalette::ColorRole role;
    switch (entry) {
    case 5: role = QPalette::Base; break;
    case 8: role = QPalette::Text; break;
    case 13: role = QPalette::Highlight; break;
    case 14: role = QPalette::HighlightedText; break;
    case 15: role = QPalette::Button; break;
    case 16: role = QPalette::Dark; break;
    case 17:
        group = QPalette::Disabled;
        role = QPalette::Text;
        break;
    case 18: role = QPalette::ButtonText; break;
    case 20: role = QPalette::Light; break;
    case 21: role = QPalette::Shadow; break;
    case 22: role = QPalette::Midlight; break;
    case 23: role = QPalette::ToolTipText; break;
    case 24: role = QPalette::ToolTipBase; break;
    // An entry without a palette role comes out as black.
    default: return 0;
    }
    return fromQRgb(palette.color(group, role).rgb());
}

} // namespace

OleColor ResolveColor(OleColor colour, const QPalette& palette)
{
    // Anything above the mask is looked up by its low three bytes: 0x8000000F becomes entry 15,
    // the palette's Button colour.
    if (colour <= RgbMask)
        return colour;
    return schemeColour(colour & RgbMask, palette);
}

RgbParts SplitRGB(OleColor rgb)
{
    return {int(rgb & 255), int((rgb >> 8) & 255), int((rgb >> 16) & 255)};
}

OleColor MakeRGB(int red, int green, int blue)
{
    // RGB only shifts and ORs, so an unclamped 256 or negative component would spill into its
    // neighbours.
    return RGB(clampComponent(red), clampComponent(green), clampComponent(blue));
}

OleColor ShadeColor(OleColor rgb, int amount)
{
    // With blue 96 and amount 48, blue rises by 96 * 48 / 192 = 24 while red and green rise by 48.
    // A blue of 0 stays 0 whatever the amount.
    const RgbParts c = SplitRGB(rgb);
    // Whole-number division drops the fraction, toward zero, as C++ does.
    const qint64 blueShift = qint64(c.blue) * amount / 192;
    return RGB(clampComponent(qint64(c.red) + amount), clampComponent(qint64(c.green) + amount),
               clampComponent(c.blue + blueShift));
}

OleColor LightenColor(OleColor rgb, int amount)
{
    const RgbParts c = SplitRGB(rgb);
    return RGB(clampComponent(qint64(c.red) + amount), clampComponent(qint64(c.green) + amount),
               clampComponent(qint64(c.blue) + amount));
}

QRgb toQRgb(OleColor rgb)
{
    const RgbParts c = SplitRGB(rgb);
    return qRgb(c.red, c.green, c.blue);
}

OleColor fromQRgb(QRgb rgb) { return RGB(qRed(rgb), qGreen(rgb), qBlue(rgb)); }

} // namespace xpbutton
