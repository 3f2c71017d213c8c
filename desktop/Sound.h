#pragma once

#include <QString>

namespace desktop {

// Plays short sound files without waiting for them. A file that is missing or cannot be played
// plays nothing, and nobody is told.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // `file` is a resource name as findResource() takes it (".\resources\click.wav").
    virtual void playAsync(const QString& file) = 0;

    // The desktop's player, or the one a test put in its place.
    static SoundPlayer& current();
    // Puts `player` in place of the desktop's player; nullptr puts the desktop's back.
    static void replace(SoundPlayer* player);
};

} // namespace desktop
