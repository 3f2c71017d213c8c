#pragma once

#include <QString>

namespace xpbutton {

// The access key a caption marks with "&", in lower case, or "" for none. "&&" shows a literal
// "&"; one doubled pair before the marked character is looked past, no more.
QString AccessKeyOf(const QString& caption);

} // namespace xpbutton
