// Loading and saving a button's keyed values (its part of a window definition).
#include "XpBs.h"

#include "XpPropertyBag.h"

namespace xpbutton {

namespace {

// What a new instance starts with, which is also what an absent key stands for.
const XpBsProperties Defaults;
// The picture size a definition stands for when it does not say.
constexpr qint32 DefaultOriginalPicSize = 32;

qint32 int32Of(OleColor colour) { return qint32(colour); }

} // namespace

void XpBs::ReadProperties(const XpPropertyBag& bag)
{
    const XpBsProperties& d = Defaults;
    p_.BackColor = OleColor(bag.readInt32(QStringLiteral("BackColor"), int32Of(d.BackColor)));
    surface_.fill(p_.BackColor);
    p_.ForeColor = OleColor(bag.readInt32(QStringLiteral("ForeColor"), int32Of(d.ForeColor)));
    p_.ShowFocusRect = bag.readBool(QStringLiteral("ShowFocusRect"), d.ShowFocusRect);
    p_.Caption = bag.readString(QStringLiteral("Caption"), objectName());
    p_.PicturePosition = bag.readInt32(QStringLiteral("PicturePosition"), d.PicturePosition);
    p_.ButtonStyle = bag.readInt32(QStringLiteral("ButtonStyle"), d.ButtonStyle);
    p_.Picture = bag.readPicture(QStringLiteral("Picture"));
    p_.PictureWidth = bag.readInt32(QStringLiteral("PictureWidth"), d.PictureWidth);
    p_.PictureHeight = bag.readInt32(QStringLiteral("PictureHeight"), d.PictureHeight);
    p_.PictureSize = bag.readInt32(QStringLiteral("PictureSize"), d.PictureSize);
    p_.OriginalPicSizeW = bag.readInt32(QStringLiteral("OriginalPicSizeW"), DefaultOriginalPicSize);
    p_.OriginalPicSizeH = bag.readInt32(QStringLiteral("OriginalPicSizeH"), DefaultOriginalPicSize);
    QWidget::setFont(bag.readFont(QStringLiteral("Font"), ambientFont()));
    p_.PictureHover = bag.readPicture(QStringLiteral("PictureHover"));
    p_.NormalPicture = p_.Picture;
    setMouseIcon(bag.readPicture(QStringLiteral("MouseIcon")));
    QWidget::setEnabled(bag.readBool(QStringLiteral("Enabled"), true));
    p_.MousePointer = bag.readInt16(QStringLiteral("MousePointer"), d.MousePointer);
    applyPointer();
    p_.URL = bag.readString(QStringLiteral("URL"), d.URL);
    p_.XPColor_Pressed =
        OleColor(bag.readInt32(QStringLiteral("XPColor_Pressed"), int32Of(d.XPColor_Pressed)));
    p_.XPColor_Hover =
        OleColor(bag.readInt32(QStringLiteral("XPColor_Hover"), int32Of(d.XPColor_Hover)));
    p_.XPDefaultColors = bag.readBool(QStringLiteral("XPDefaultColors"), d.XPDefaultColors);
    p_.SoundOver = bag.readString(QStringLiteral("SoundOver"), d.SoundOver);
    p_.SoundClick = bag.readString(QStringLiteral("SoundClick"), d.SoundClick);
    p_.DefCurHand = bag.readBool(QStringLiteral("DefCurHand"), d.DefCurHand);
    p_.XPShowBorderAlways =
        bag.readBool(QStringLiteral("XPShowBorderAlways"), d.XPShowBorderAlways);
    p_.MaskColor = OleColor(bag.readInt32(QStringLiteral("MaskColor"), int32Of(d.MaskColor)));
    p_.TransparentBG = bag.readBool(QStringLiteral("TransparentBG"), d.TransparentBG);
    p_.BEVEL = bag.readInt16(QStringLiteral("BEVEL"), d.BEVEL);
    p_.BEVELDEPTH = bag.readInt16(QStringLiteral("BEVELDEPTH"), d.BEVELDEPTH);
    updateAccessKey();
    handleResize();
}

void XpBs::WriteProperties(XpPropertyBag& bag) const
{
    const XpBsProperties& d = Defaults;
    bag.writeString(QStringLiteral("Caption"), p_.Caption, objectName());
    bag.writeInt32(QStringLiteral("PicturePosition"), p_.PicturePosition, d.PicturePosition);
    bag.writeInt32(QStringLiteral("ButtonStyle"), p_.ButtonStyle, d.ButtonStyle);
    bag.writePicture(QStringLiteral("Picture"), p_.Picture);
    bag.writeInt32(QStringLiteral("PictureWidth"), p_.PictureWidth, d.PictureWidth);
    bag.writeInt32(QStringLiteral("PictureHeight"), p_.PictureHeight, d.PictureHeight);
    bag.writeInt32(QStringLiteral("PictureSize"), p_.PictureSize, d.PictureSize);
    bag.writeInt32(QStringLiteral("OriginalPicSizeW"), p_.OriginalPicSizeW, DefaultOriginalPicSize);
    bag.writeInt32(QStringLiteral("OriginalPicSizeH"), p_.OriginalPicSizeH, DefaultOriginalPicSize);
    bag.writePicture(QStringLiteral("PictureHover"), p_.PictureHover);
    bag.writeBool(QStringLiteral("Enabled"), Enabled(), true);
    bag.writeFont(QStringLiteral("Font"), font(), ambientFont());
    bag.writePicture(QStringLiteral("MouseIcon"), p_.MouseIcon);
    bag.writeInt16(QStringLiteral("MousePointer"), p_.MousePointer, d.MousePointer);
    bag.writeBool(QStringLiteral("ShowFocusRect"), p_.ShowFocusRect, d.ShowFocusRect);
    bag.writeString(QStringLiteral("URL"), p_.URL, d.URL);
    bag.writeInt32(QStringLiteral("XPColor_Pressed"), int32Of(p_.XPColor_Pressed),
                   int32Of(d.XPColor_Pressed));
    bag.writeInt32(QStringLiteral("XPColor_Hover"), int32Of(p_.XPColor_Hover),
                   int32Of(d.XPColor_Hover));
    bag.writeBool(QStringLiteral("XPDefaultColors"), p_.XPDefaultColors, d.XPDefaultColors);
    bag.writeInt32(QStringLiteral("BackColor"), int32Of(p_.BackColor), int32Of(d.BackColor));
    bag.writeInt32(QStringLiteral("ForeColor"), int32Of(p_.ForeColor), int32Of(d.ForeColor));
    bag.writeString(QStringLiteral("SoundOver"), p_.SoundOver, d.SoundOver);
    bag.writeString(QStringLiteral("SoundClick"), p_.SoundClick, d.SoundClick);
    bag.writeBool(QStringLiteral("DefCurHand"), p_.DefCurHand, d.DefCurHand);
    bag.writeBool(QStringLiteral("XPShowBorderAlways"), p_.XPShowBorderAlways,
                  d.XPShowBorderAlways);
    bag.writeInt32(QStringLiteral("MaskColor"), int32Of(p_.MaskColor), int32Of(d.MaskColor));
    bag.writeBool(QStringLiteral("TransparentBG"), p_.TransparentBG, d.TransparentBG);
    bag.writeInt16(QStringLiteral("BEVEL"), p_.BEVEL, d.BEVEL);
    bag.writeInt16(QStringLiteral("BEVELDEPTH"), p_.BEVELDEPTH, d.BEVELDEPTH);
}

} // namespace xpbutton
