#include "XpFrame.h"

#include "XpFace.h"
#include "XpPaintContext.h"
#include "XpSurface.h"

#include <QPainter>

namespace xpbutton {

namespace {

// Lays the part of the host's background picture that lies under the button onto it, so the
// button looks transparent. Without a picture the surface stays as it was.
void PaintParentBackdrop(XpSurface& surface, const XpPaintContext& context)
{
    if (!context.hostBackdrop.isNull())
        QPainter(&surface.image()).drawImage(0, 0, context.hostBackdrop);
}

// Rings from the innermost (inset `rings`) out to the edge, each a step darker than the one
// inside it, then the top and left edges of each ring lit a step further.
// A negative depth turns the shading around; LightenColor then clamps at 0.
void RaisedBevel(XpSurface& surface, OleColor base, int rings, int depth)
{
    const int w = surface.width();
    const int h = surface.height();
    OleColor c = base;
    for (int i = rings; i >= 0; --i) {
        c = ShadeColor(c, -depth);
        surface.drawBox(i, i, w - i, h - i, c, false);
    }
    c = base;
    for (int i = rings; i >= 0; --i) {
        c = LightenColor(c, depth);
        surface.drawLine(i, i, w - i - 1, i, c);
        surface.drawLine(i, i, i, h - i - 1, c);
    }
}

void SunkenBevel(XpSurface& surface, OleColor base, int rings, int depth)
{
    const int w = surface.width();
    const int h = surface.height();
    OleColor c = base;
    for (int i = rings; i >= 0; --i) {
        c = LightenColor(c, depth);
        surface.drawBox(i, i, w - i, h - i, c, false);
    }
    c = base;
    for (int i = rings; i >= 0; --i) {
        c = ShadeColor(c, -depth);
        surface.drawLine(i, i, w - i - 1, i, c);
        surface.drawLine(i, i, i, h - i - 1, c);
    }
}

// A thin border: `farSide` on the bottom row and right column, then `nearSide` on the top row
// and left column (the second box's far edges fall outside the surface).
void ThinBorder(XpSurface& surface, int inset, OleColor farSide, OleColor nearSide)
{
    const int w = surface.width();
    const int h = surface.height();
    surface.drawBox(0, 0, w - inset, h - inset, farSide, false);
    surface.drawBox(0, 0, w + 1, h + 1, nearSide, false);
}

OleColor bevelBase(const XpSurface& surface) { return surface.resolve(surface.background()); }

bool bevelled(const XpPaintContext& context) { return context.properties.BEVEL >= 2; }

void RaisedBorder(XpSurface& surface, const XpPaintContext& context)
{
    if (bevelled(context))
        RaisedBevel(surface, bevelBase(surface), context.properties.BEVEL,
                    context.properties.BEVELDEPTH);
    else
        ThinBorder(surface, 0, SystemColor::ButtonShadow, SystemColor::Highlight3D);
}

void SunkenBorder(XpSurface& surface, const XpPaintContext& context)
{
    if (bevelled(context))
        SunkenBevel(surface, bevelBase(surface), context.properties.BEVEL,
                    context.properties.BEVELDEPTH);
    else
        ThinBorder(surface, 0, SystemColor::Highlight3D, SystemColor::ButtonShadow);
}

void DefaultFrame(XpSurface& surface, const XpPaintContext& context)
{
    if (bevelled(context))
        RaisedBevel(surface, bevelBase(surface), context.properties.BEVEL,
                    context.properties.BEVELDEPTH + 3);
    else
        ThinBorder(surface, 1, SystemColor::ButtonShadow, SystemColor::Highlight3D);
}

OleColor flatFaceColour(const XpPaintContext& context, int red, int green, int blue,
                        OleColor ownColour, const XpSurface& surface)
{
    if (!context.properties.XPDefaultColors)
        return ownColour;
    const RgbParts highlight = SplitRGB(surface.resolve(SystemColor::Highlight));
    return MakeRGB(highlight.red + red, highlight.green + green, highlight.blue + blue);
}

} // namespace

void PaintBackground(XpSurface& surface, const XpPaintContext& context)
{
    const XpBsProperties& p = context.properties;
    const XpBsFlags& f = context.flags;
    switch (p.ButtonStyle) {
    case XPTheme: return;
    case FlatHighlight:
        if (!f.Pressed && p.TransparentBG)
            PaintParentBackdrop(surface, context);
        else
            surface.fill(p.BackColor);
        if (f.Hover && !f.Pressed)
            surface.fill(flatFaceColour(context, 171, 154, 108, p.XPColor_Hover, surface));
        if (f.Pressed)
            surface.fill(flatFaceColour(context, 156, 139, 108, p.XPColor_Pressed, surface));
        return;
    default:
        if (p.TransparentBG)
            PaintParentBackdrop(surface, context);
        return;
    }
}

void PaintFrame(XpSurface& surface, const XpPaintContext& context)
{
    const XpBsProperties& p = context.properties;
    const XpBsFlags& f = context.flags;
    switch (p.ButtonStyle) {
    case FlatHighlight:
        if (f.Hover || p.XPShowBorderAlways)
            surface.drawBox(0, 0, surface.width(), surface.height(), p.ForeColor, false);
        return;
    case XPTheme:
        if (f.Pressed)
            PaintXPFace(surface, context, XpFaceState::Pressed, false);
        else
            PaintXPFace(surface, context, XpFaceState::Normal, f.Hover);
        return;
    default:
        if (f.Pressed)
            SunkenBorder(surface, context);
        if (f.Hover && !f.Pressed)
            RaisedBorder(surface, context);
        if (!f.Hover && !f.Pressed && p.ButtonStyle == Raised3D)
            RaisedBorder(surface, context);
        if (context.isDefault || (f.Focused && p.ButtonStyle == Raised3D && !f.Pressed))
            DefaultFrame(surface, context);
        return;
    }
}

} // namespace xpbutton
