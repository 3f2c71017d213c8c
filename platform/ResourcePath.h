#pragma once

#include <QString>

namespace platform {

// Finds one of the program's resource files. Players run the program from its own folder, so a
// name such as ".\resources\click.wav" (either separator) is looked up in the working directory
// first; an installed program falls back to its data folder (share/pawtend/resources beside its
// own folder), a freshly built one to the source tree's resources. Returns the path of the
// first file that exists, or an empty string.
QString findResource(const QString& name);

} // namespace platform
