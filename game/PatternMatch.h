#pragma once

#include <QString>

namespace game {

// Whether the whole of value matches the whole of pattern, case-sensitively:
//   ?        any one character
//   *        any run of characters, none included
//   #        one digit 0 to 9
//   [list]   one character of the list; the list may hold ranges such as a-z
//   [!list]  one character not in the list
// Any other character matches itself; [?], [*], [#] and [[] match those characters literally.
// A hyphen first or last in a list stands for itself. A pattern with an unclosed bracket is
// malformed and matches nothing.
bool matchesPattern(const QString& value, const QString& pattern);

} // namespace game
