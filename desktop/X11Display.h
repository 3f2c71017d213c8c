#pragma once

namespace desktop {

// Whether the X11 display that DISPLAY names answers: a connection to it is opened and closed
// again. False when DISPLAY is not set, or names a display nobody serves (one left over from an
// ended session), or under a Wayland session without its X11 compatibility server. Qt gives up
// the whole process when the platform it was told to use cannot start, so this is asked first.
bool canReachX11Display();

} // namespace desktop
