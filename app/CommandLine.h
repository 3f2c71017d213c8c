#pragma once

#include "daily/DailyChores.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace app {

// What the program is asked to do by its command line.
struct CommandLine {
    enum class Mode {
        Windows,       // the player's program: splash, account dialog, bar (no arguments)
        Daily,         // an unattended Daily To Dos run (--daily)
        History,       // the run history printed (--history), needs no window system
        HistoryWindow, // the History window alone (--history-window)
        Help,
        Version,
        Invalid, // error tells why
    };
    Mode mode = Mode::Windows;
    QString server;             // --server, tidied as the stored address is; empty: as stored
    QList<daily::Chore> chores; // --chores in run order, no repeats; empty when not given
    bool choresGiven = false;   // --chores was given (else the setting chooses)
    bool scheduled = false;     // --scheduled: the desktop's scheduler started the run
    bool again = false;         // --again: the chosen chores run even when done this game day
    bool notify = true;         // false with --no-notify: no desktop notifications this run
    bool json = false;          // --history as JSON
    QString error;              // one line
};

// Reads the program's own options from its arguments (the program's name first). What follows
// "--webEngineArgs" belongs to the browser engine and is passed over, and so are Qt's own
// options (-platform, -style, ...), which the application takes out once it is made.
CommandLine readCommandLine(const QStringList& arguments);

// The help that --help prints, wrapped to lines of at most HelpWidth characters.
constexpr int HelpWidth = 80;
QString commandLineHelp();

} // namespace app
