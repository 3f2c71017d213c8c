#pragma once

#include <QString>

namespace platform {

// Where the program keeps what only the user's own processes may touch: its locks, the socket a
// later start reaches the running program on, the wait the site asked for. A folder anyone can
// write to would let another user hold the lock and answer on the socket in the program's name.
struct RuntimeFolder {
    QString path;  // empty when no private folder could be had
    QString fault; // then: why, in words for the player ("… belongs to another user")
};

// $XDG_RUNTIME_DIR when it is a folder of the user's own that nobody else may enter; else a
// folder of the program's own under the user's cache folder, named after the machine (a home
// shared between machines keeps each machine's socket apart), made with mode 0700 and held to
// the same checks. Never the shared temporary folder.
RuntimeFolder runtimeFolder();

// Why path is not a private folder of this user (a link, not a folder, another owner, open to
// others); empty when it is one.
QString privateFolderFault(const QString& path);

// Makes path (and the folders above it) as a private folder of this user, a folder of its own
// opened to others closed again; why it is not one in the end, empty when it is.
QString makePrivateFolder(const QString& path);

// Why the file at path may not be trusted as one of the program's own (it belongs to another
// user); empty when it is this user's or does not exist.
QString foreignFileFault(const QString& path);

// Whether the process at the other end of the connected local socket runs as this user.
bool peerIsThisUser(qintptr socketDescriptor);

} // namespace platform
