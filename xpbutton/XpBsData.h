#pragma once

#include "XpColors.h"
#include "XpPicture.h"

#include <QFont>
#include <QString>

namespace xpbutton {

// Looks (ButtonStyle). Any number is accepted; unlisted ones draw like HotTrack.
enum ButtonStyles { Raised3D = 0, HotTrack = 1, FlatHighlight = 2, XPTheme = 3, NoBorder = 4 };
// Where the picture stands relative to the caption (PicturePosition).
enum PicturePositions { PictureAbove = 0, PictureLeft = 1, PictureRight = 2, PictureBelow = 3 };
// Size presets (PictureSize); other values leave PictureWidth and PictureHeight as they are.
enum PictureSizes { Small16 = 0, Large32 = 1, NaturalSize = 2 };

// The stored values of a button's properties, as a new instance starts with them.
struct XpBsProperties {
    bool ShowFocusRect = true;
    QString URL;
    QString Caption;
    int ButtonStyle = FlatHighlight;
    int PicturePosition = PictureLeft;
    int PictureWidth = 32;
    int PictureHeight = 32;
    int PictureSize = Large32;
    OleColor XPColor_Pressed = SystemColor::Highlight3D;
    OleColor XPColor_Hover = SystemColor::Light3D;
    bool XPDefaultColors = true;
    OleColor BackColor = SystemColor::ButtonFace;
    OleColor ForeColor = SystemColor::ButtonText;
    QString SoundOver = QStringLiteral(".\\resources\\over.wav");
    QString SoundClick = QStringLiteral(".\\resources\\click.wav");
    bool DefCurHand = false;
    bool XPShowBorderAlways = false;
    OleColor MaskColor = 0;
    bool TransparentBG = false;
    qint16 BEVEL = 1;
    qint16 BEVELDEPTH = 8;
    qint16 MousePointer = 0;
    XpPicture MouseIcon;

    // The picture shown now (hover puts PictureHover here), the one shown when the pointer is
    // away, and the hover one.
    XpPicture Picture;
    XpPicture NormalPicture;
    XpPicture PictureHover;
    // The picture's own size in pixels; 0 until a picture is assigned or a definition loaded.
    int OriginalPicSizeW = 0;
    int OriginalPicSizeH = 0;
};

// How the button is being used at this moment.
struct XpBsFlags {
    bool Focused = false;
    bool Pressed = false;
    bool Hover = false;
    bool KeyHeld = false;
};

// A rectangle as the button lays it out: left <= x < right, top <= y < bottom.
struct XpRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    XpRect shifted(int d) const { return {left + d, top + d, right + d, bottom + d}; }
    bool operator==(const XpRect&) const = default;
};

} // namespace xpbutton
