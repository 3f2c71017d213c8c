#pragma once

#include "XpBsData.h"
#include "XpCaptionText.h"

namespace xpbutton {

class XpSurface;
struct XpPaintContext;

// Where the button's content stands. The rectangles outlive a pass: a picture in an unlisted
// PicturePosition stays where the previous layout put it.
struct XpContentLayout {
    XpRect content;
    XpRect picture;
    XpRect caption;
    XpCaptionText text;
};

// Places picture and caption inside a 4-pixel margin, 4 pixels apart, by PicturePosition.
void LayoutContent(XpContentLayout& layout, const XpSurface& surface,
                   const XpPaintContext& context);
// The picture: lifted with a grey shadow under the pointer in the flat look, one pixel down and
// right while pressed in the others, greyed when disabled.
void PaintPictureContent(XpSurface& surface, const XpPaintContext& context,
                         const XpContentLayout& layout);
// The caption: centred, word-wrapped, access key underlined, embossed when disabled.
void PaintCaption(XpSurface& surface, const XpPaintContext& context, XpContentLayout& layout);

} // namespace xpbutton
