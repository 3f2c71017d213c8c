#pragma once

namespace xpbutton {

class XpSurface;
struct XpPaintContext;

// The background and border of every look (the XP look draws its face through PaintXPFace).
void PaintBackground(XpSurface& surface, const XpPaintContext& context);
void PaintFrame(XpSurface& surface, const XpPaintContext& context);

} // namespace xpbutton
