#pragma once

#include <QString>

namespace platform {

// Text that comes from outside the program (a page, the settings file), as the program keeps
// and shows it: control and format characters (a terminal's escape sequences, a reversed
// writing direction) dropped, line breaks and tabs turned into blanks, runs of blanks made one,
// blanks around it gone, and at most maxLength characters, a longer text ending in "…" at that
// length. A character outside the basic plane counts as the two halves it is made of; a cut
// never splits one.
QString boundedText(const QString& text, qsizetype maxLength);

} // namespace platform
