#pragma once

#include <QRegion>

namespace xpbutton {

class XpSurface;
struct XpPaintContext;

enum class XpFaceState { Normal = 0, Pressed = 2 };

// The XP look: a face shaded from light at the top to darker at the bottom in the tint of
// BackColor, a dark outline, and a ring when focused or (`hot`) under the pointer. Pressed
// turns the shading upside down; a disabled button gets a flat pale face.
void PaintXPFace(XpSurface& surface, const XpPaintContext& context, XpFaceState state, bool hot);

// The outline of an XP button: its rectangle without three pixels at each corner, so that
// with the dark outline's inner corner pixels the corners look rounded.
QRegion XPOutline(int width, int height);

} // namespace xpbutton
