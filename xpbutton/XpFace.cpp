/*
 * Paints the XP-style face in layers, each covering part of the one before: the BackColor fill, a
 * state-dependent face, the dark outline, then shaded edges and rings. PaintXPFace picks the face,
 * with disabled taking precedence over pressed, and pressed over normal. Tints are computed from
 * resolved RGB, while the surface's drawing calls also accept scheme entries. XPOutline gives the
 * matching shape, whose cut corners meet the inner corner pixels painted here.
 */
#include "XpFace.h"

#include "XpPaintContext.h"
#include "XpSurface.h"

#include <cmath>
#include <initializer_list>

namespace xpbutton {

namespace {

constexpr OleColor DefaultFocusRing = RGB(140, 170, 230);
constexpr OleColor DefaultHoverRing = RGB(225, 153, 71);

// One shaded line of an edge: ShadeColor(base, shade) from (x1, y1) towards (x2, y2).
struct Edge {
    // Positive lightens and negative darkens.
    int shade;
    int x1, y1, x2, y2;
};

// The base has to be resolved already, because ShadeColor works on its components. Edges are drawn
// in list order, so where two cross the later one shows.
void drawEdges(XpSurface& surface, OleColor base, std::initializer_list<Edge> edges)
{
    for (const Edge& e : edges)
        surface.drawLine(e.x1, e.y1, e.x2, e.y2, ShadeColor(base, e.shade));
}

void setInnerCorners(XpSurface& surface, OleColor colour)
{
    // These pixels lie diagonally inside the corners. XPOutline removes the three pixels around
    // each, which leaves them as the visible corner.
    const int w = surface.width();
    const int h = surface.height();
    surface.setPixel(1, 1, colour);
    surface.setPixel(1, h - 2, colour);
    surface.setPixel(w - 2, 1, colour);
    surface.setPixel(w - 2, h - 2, colour);
}

void drawDarkOutline(XpSurface& surface)
{
    surface.drawBox(0, 0, surface.width(), surface.height(), SystemColor::DarkShadow3D, false);
    setInnerCorners(surface, SystemColor::DarkShadow3D);
}

// The shade of row i of a gradient that moves by `total` over the button's height. The step is
// single precision and the product is rounded half to even, so rows match to the pixel.
int gradientShade(int total, int height, int i)
{
    // For a total of 15 and height 30 the step is 0.5: rows 1, 3 and 5 give 0.5, 1.5 and 2.5,
    // which round to 0, 2 and 2 and are returned negated. The height must not be 0; the callers'
    // loops don't run then.
    const float step = float(total) / float(height);
    return -int(std::nearbyint(double(step) * i));
}

void paintDisabledFace(XpSurface& surface, const XpPaintContext& context)
{
    const int w = surface.width();
    const int h = surface.height();
    // The fill, border and corners are all shaded from this lightened colour, so the fill ends 24
    // above BackColor in red and green unless clamping steps in.
    const OleColor light = ShadeColor(surface.resolve(context.properties.BackColor), 48);
    surface.drawBox(0, 0, w, h, ShadeColor(light, -24), true);
    surface.drawBox(0, 0, w, h, ShadeColor(light, -84), false);
    setInnerCorners(surface, ShadeColor(light, -72));
}

void paintPressedFace(XpSurface& surface, const XpPaintContext& context)
{
    const int w = surface.width();
    const int h = surface.height();
    // The two steps don't reduce to a single +16, because each one clamps: a red of 240 goes to
    // 255 and then 223, not 255.
    const OleColor base =
        ShadeColor(ShadeColor(surface.resolve(context.properties.BackColor), 48), -32);
    // Rows run from the bottom up, so the top row gets the full -15 and the bottom row the least.
    for (int i = 1; i <= h; ++i)
        surface.drawLine(0, h - i, w, h - i, ShadeColor(base, gradientShade(15, h, i)));
    // The gradient lines span the whole width, so the outline has to follow them.
    drawDarkOutline(surface);
    drawEdges(surface, base,
              {
                  {16, 2, h - 2, w - 2, h - 2},
                  {10, 1, h - 3, w - 2, h - 3},
                  {5, w - 2, 2, w - 2, h - 2},
                  {0, w - 3, 3, w - 3, h - 3},
                  {-32, 2, 1, w - 2, 1},
                  {-24, 1, 2, w - 2, 2},
                  {-32, 1, 2, 1, h - 2},
                  {-22, 2, 2, 2, h - 2},
              });
}

// How far each edge of a ring is shaded from the ring's colour.
struct RingShades {
    // Shades for row h - 2, row 1, row 2, and the columns 2 and w - 3, in that order.
    int bottom;
    int top;
    int second;
    int sides;
};

// A coloured ring inside the outline: its box, then its shaded edges.
void drawRing(XpSurface& surface, OleColor ring, RingShades shades)
{
    const int w = surface.width();
    const int h = surface.height();
    surface.drawBox(1, 2, w - 1, h - 2, ring, false);
    // The box takes the ring colour as stored, but shading needs its RGB value, as XPColor_Pressed
    // or XPColor_Hover may name a scheme entry.
    drawEdges(surface, surface.resolve(ring),
              {
                  {shades.bottom, 2, h - 2, w - 2, h - 2},
                  {shades.top, 2, 1, w - 2, 1},
                  {shades.second, 1, 2, w - 1, 2},
                  {shades.sides, 2, 3, 2, h - 3},
                  {shades.sides, w - 3, 3, w - 3, h - 3},
              });
}

void paintNormalFace(XpSurface& surface, const XpPaintContext& context, bool hot)
{
    const XpBsProperties& p = context.properties;
    const int w = surface.width();
    const int h = surface.height();
    const OleColor top = ShadeColor(surface.resolve(p.BackColor), 48);
    // Darkening grows downwards: at height 25 the step is 1, so row 10 is shaded by -10. Row 0
    // gets its colour from the outline.
    for (int i = 1; i <= h; ++i)
        surface.drawLine(0, i, w, i, ShadeColor(top, gradientShade(25, h, i)));
    drawDarkOutline(surface);
    // The focus ring takes the place of the plain edges rather than being added to them.
    if (context.flags.Focused) {
        drawRing(surface, p.XPDefaultColors ? DefaultFocusRing : p.XPColor_Pressed,
                 {-33, 65, 50, 31});
    } else {
        drawEdges(surface, top,
                  {
                      {-48, 2, h - 2, w - 2, h - 2},
                      {-32, 1, h - 3, w - 2, h - 3},
                      {-36, w - 2, 2, w - 2, h - 2},
                      {-24, w - 3, 3, w - 3, h - 3},
                      {16, 2, 1, w - 2, 1},
                      {10, 1, 2, w - 2, 2},
                      {-5, 1, 2, 1, h - 2},
                      {-10, 2, 3, 2, h - 3},
                  });
    }
    // Drawn last and along the same lines as the focus ring, so a focused button under the pointer
    // shows the hover ring.
    if (hot)
        drawRing(surface, p.XPDefaultColors ? DefaultHoverRing : p.XPColor_Hover,
                 {-40, 90, 35, 20});
}

} // namespace

void PaintXPFace(XpSurface& surface, const XpPaintContext& context, XpFaceState state, bool hot)
{
    // A plain fill first gives every pixel a colour before the faces draw over it.
    surface.drawBox(0, 0, surface.width(), surface.height(), context.properties.BackColor, true);
    if (!context.enabled)
        paintDisabledFace(surface, context);
    else if (state == XpFaceState::Pressed)
        paintPressedFace(surface, context);
    else
        paintNormalFace(surface, context, hot);
}

QRegion XPOutline(int width, int height)
{
    const int w = width;
    const int h = height;
    // The region starts at (0, 0), so it is relative to the button. At 75 by 23 it keeps 1725 - 12
    // = 1713 pixels; the top left loses (0, 0), (1, 0) and (0, 1) but keeps (1, 1).
    QRegion outline(0, 0, w, h);
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(1, 0), QPoint(0, 1), QPoint(w - 2, 0), QPoint(w - 1, 0),
          QPoint(w - 1, 1), QPoint(0, h - 1), QPoint(1, h - 1), QPoint(0, h - 2),
          QPoint(w - 2, h - 1), QPoint(w - 1, h - 1), QPoint(w - 1, h - 2)})
        outline -= QRegion(corner.x(), corner.y(), 1, 1);
    return outline;
}

} // namespace xpbutton
