#pragma once

namespace xpbutton {

class XpSurface;
struct XpContentLayout;
struct XpPaintContext;

// One full repaint into the surface's image: background, border or face, picture, focus mark,
// caption. The image is only shown once the pass is complete, so state changes never flicker.
void PaintButton(XpSurface& surface, const XpPaintContext& context, XpContentLayout& layout);

} // namespace xpbutton
