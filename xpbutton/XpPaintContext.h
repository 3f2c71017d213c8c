#pragma once

#include "XpBsData.h"

#include <QFont>
#include <QImage>

namespace xpbutton {

// Everything one paint pass reads: the button's properties and flags and what its host says.
struct XpPaintContext {
    const XpBsProperties& properties;
    const XpBsFlags& flags;
    bool enabled = true;
    // The host marks this button as its window's default button.
    bool isDefault = false;
    QFont font;
    // The host window's background picture under the button (null when it shows none there).
    QImage hostBackdrop;
};

} // namespace xpbutton
