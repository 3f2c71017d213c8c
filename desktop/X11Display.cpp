#include "desktop/X11Display.h"

#include <QtGlobal>

#include <xcb/xcb.h>

namespace desktop {

bool canReachX11Display()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    // An unusable connection is still an allocated one.
    xcb_disconnect(connection);
    return reached;
}

} // namespace desktop
