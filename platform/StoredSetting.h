#pragma once

#include <QString>

namespace platform {

// The value of key in section "Settings" of the program's settings file (organisation and
// application "Pawtend"), read afresh, as the player wrote it: blanks around it dropped, a value
// the file splits at its commas joined again; empty when the key is absent.
QString storedSetting(const QString& key);

// How much of a value that is not taken the program shows: enough to recognise it by; the file
// (or the command line) has the rest.
constexpr qsizetype ShownValueLength = 80;

// A stored setting that cannot be used: its key (without the section), its value as written
// and what the key takes.
struct BadSetting {
    QString key;
    QString value;
    QString accepted;

    // One line for the player: 'Settings/PageTimeoutSeconds=abc is not accepted: a whole number
    // of seconds from 1 to 3600.' The value is shown as boundedText shows text from outside.
    QString line() const;
};

} // namespace platform
