#pragma once

class QMenu;

namespace shell {

// Lets the player tick several of a menu's boxes in one go: a click, Return or Space on one of its
// checkable entries ticks or clears it (its triggered signal as usual) and the menu, and the menus
// it hangs from, stay open; its other entries close them as any menu's do. Only a press begun on
// the menu chooses a box: one begun on the menu above and let go over a box chooses nothing. Qt
// closes a menu on every entry chosen. A menu the desktop draws itself (a status-notifier tray's)
// keeps to the desktop's own way.
void keepOpenWhenTicked(QMenu& menu);

} // namespace shell
