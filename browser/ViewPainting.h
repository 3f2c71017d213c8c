#pragma once

namespace browser {

// Makes the browser views paint with Qt Quick's software renderer. Call before the
// application object exists.
//
// The views show plain game forms, and most of them stand beyond the screen's edges while
// they work, so hardware painting gains them nothing. What it costs: the system's OpenGL
// driver in the program and a render target for every view. On a machine without a graphics
// chip that driver is a software OpenGL with a code generator of its own, which with the
// views' buffers is about a fifth of the whole program's memory; on one with a graphics chip
// it is the vendor's driver, with its own memory and its own faults. With the software
// renderer the engine composites pages into ordinary memory itself (it then turns its own
// OpenGL off), which works the same on every machine. On X11 the platform plugin is also kept
// from loading the system's OpenGL at all (QT_XCB_GL_INTEGRATION=none for the program's own
// process, unless the player set that variable).
void paintViewsInSoftware();

} // namespace browser
