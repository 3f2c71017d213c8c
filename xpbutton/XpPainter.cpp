/*
 * Paints back to front into the surface, so the order of the calls decides what covers what.
 */
#include "XpPainter.h"

#include "XpContent.h"
#include "XpFrame.h"
#include "XpPaintContext.h"
#include "XpSurface.h"

namespace xpbutton {

void PaintButton(XpSurface& surface, const XpPaintContext& context, XpContentLayout& layout)
{
    const XpBsProperties& p = context.properties;
    surface.clear();
    PaintBackground(surface, context);
    if (p.ButtonStyle != NoBorder)
        PaintFrame(surface, context);
    // The picture step reads layout.picture, so the layout must be settled first.
    LayoutContent(layout, surface, context);
    PaintPictureContent(surface, context, layout);
    // The XP look shows focus with its ring instead.
    if (context.flags.Focused && p.ShowFocusRect && p.ButtonStyle != XPTheme)
        surface.invertFocusRect(4, 4, surface.width() - 4, surface.height() - 4);
    // Drawn after the focus mark, so the inversion never touches caption pixels.
    PaintCaption(surface, context, layout);
}

} // namespace xpbutton
