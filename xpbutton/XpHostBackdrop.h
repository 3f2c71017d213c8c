#pragma once

#include <QImage>

class QWidget;

namespace xpbutton {

// What `button`'s host window shows behind it, button-sized: the host's background picture under
// the button, however the host sets it (a palette brush, a style sheet, its own painting). Null
// when the host shows no picture there, only its plain window colour, or when there is no host.
QImage hostBackdrop(const QWidget& button);

} // namespace xpbutton
