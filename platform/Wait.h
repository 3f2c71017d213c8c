#pragma once

#include <QObject>
#include <functional>

namespace platform {

// Runs pending events until `done` holds. Between events the thread sleeps until the next one
// arrives, so a long wait for a page costs no processor time.
//
// Returns true once `done` holds. Returns false, without waiting further, when `guard` is
// destroyed meanwhile (the window that waits was closed) or when the program is ending; the
// caller must then return without touching `guard` again.
bool waitUntil(const QObject* guard, const std::function<bool()>& done);

// Ends every pending wait at once (each returns false) and lets no new one start: the program
// is ending.
void abandonAllWaits();
bool waitsAbandoned();

} // namespace platform
