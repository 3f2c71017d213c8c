#pragma once

#include "history/HistorySchema.h"

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace history {

// One connection to an SQLite file that keeps records: opened, checked, and brought to the
// schema version this program writes. Several processes may hold the same file at once (the
// player's windows and a scheduled run): the file keeps a write-ahead log, so readers never wait
// for a writer, and a writer waits a while for another one rather than failing.
//
// What the player has recorded is never thrown away. A file that is not a database or fails its
// check is moved aside, beside it, and a new one started; a file written by a newer program is
// left as it is and not used; a file that cannot be opened for a reason that may pass (held by
// another program, the disk) is left as it is and not used either; so is a symbolic link where
// the file or its log files should be, whose target is never opened. Each case comes with words
// for the player.
class HistoryFile {
public:
    enum class State {
        Closed,      // not opened yet
        Open,        // read and written
        Newer,       // from a newer program: untouched, neither read nor written
        Unavailable, // could not be opened or brought up to date: untouched
    };

    explicit HistoryFile(QList<SchemaStep> steps = historySchemaSteps());
    ~HistoryFile();
    HistoryFile(const HistoryFile&) = delete;
    HistoryFile& operator=(const HistoryFile&) = delete;

    // Opens the file at path, creating it and its folder when missing.
    State open(const QString& path);
    State state() const { return state_; }
    // Words for the player about what opening found, empty when the file opened as it was.
    // A damaged file moved aside leaves the state Open, with words.
    const QString& notice() const { return notice_; }
    // The open connection; only while the state is Open.
    QSqlDatabase database() const;
    // The schema version this program writes.
    int currentVersion() const { return static_cast<int>(steps_.size()); }

private:
    enum class Check { Sound, Damaged, Failed };
    Check connect(const QString& path, QString& problem);
    State bringUpToDate();
    std::optional<int> readVersion(QString& problem);
    // The name the damaged file at path is kept under, or empty when it could not be moved.
    static QString moveAside(const QString& path, QString& problem);
    State unusable(const QString& problem);
    State newer();
    State close(State state, const QString& words);

    QList<SchemaStep> steps_;
    QString connectionName_;
    QString path_; // as the player's words show it
    State state_ = State::Closed;
    QString notice_;
};

} // namespace history
