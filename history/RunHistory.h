#pragma once

#include "history/HistoryFile.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QString>

#include <functional>
#include <optional>

namespace history {

// How a chore of a Daily To Dos run ended.
enum class ChoreOutcome {
    Done,        // the page took it
    NothingToDo, // the page said there was nothing more to have today
    Refused,     // the page refused a press
    Failed,      // its page did not come, or said the account was logged out
    NotChosen,   // the player had not ticked it
    NotReached,  // chosen, but the run ended before its turn
};

// How a Daily To Dos run ended. A run with no end recorded was cut short: the program was
// ended, or the player closed the window, halfway through.
enum class DailyRunEnd {
    Completed,    // every ticked chore had its turn
    SiteFailed,   // a page did not come
    LoggedOut,    // a page said the account is logged out
    PressRefused, // a page refused a press
    // Unattended runs that ended before their first chore:
    NothingDue,     // every chosen chore was done earlier in the game day
    NoAccount,      // no remembered account or password, or the secret store kept it
    LoginRefused,   // the site refused the remembered user name or password
    LoginUnsafe,    // the login page would have sent the password elsewhere
    AlreadyRunning, // another unattended run was under way
    NoLockFile,     // the run's lock file could not be made
    // Unattended runs stopped from outside, before or during their chores:
    TookTooLong, // the run's time limit
    Stopped,     // a signal
};

// Who started a Daily To Dos run.
enum class StartedBy {
    Window,    // the player, in the Daily To Dos window
    Scheduled, // the desktop's scheduler (the timer's service)
    ByHand,    // the player, typing pawtend --daily
};

// The longest text the history keeps of a name or a prize: what a page hands over is the page's
// to choose, and a name the game shows is far shorter. Texts are kept as platform::boundedText
// keeps them, without control characters (a terminal's escape sequences) and cut to this length,
// when recorded and again when read, for a file written before this bound.
constexpr qsizetype StoredTextMaxLength = 200;

// The names the history file stores, which scripts may also be shown; they never change.
QString storedName(ChoreOutcome outcome);
QString storedName(DailyRunEnd end);
QString storedName(StartedBy startedBy);

// A chore's result as its run hands it over.
struct ChoreResult {
    QString chore; // the chore's short name, as the command line knows it: "bank", "till", ...
    ChoreOutcome outcome = ChoreOutcome::Done;
    std::optional<qint64> np; // the NP it brought (the interest, the till's amount)
    QString prize;            // the prize the page named; empty when it named none
    QString reason = {};      // what the player was told when it was not done; empty: nothing was
};

// A chore's result as the history keeps it.
struct ChoreRecord {
    ChoreResult result;
    QDateTime endedAt; // in UTC
    QDate gameDay;     // the game day it counts for: the one it ended in
};

struct DailyRunRecord {
    qint64 id = 0;
    QString account;
    // None for runs recorded before the history told the scheduler's from the player's own
    // unattended runs: either of the two.
    std::optional<StartedBy> startedBy = StartedBy::Window;
    QDateTime startedAt; // in UTC
    QDateTime endedAt;   // in UTC; null when the run was cut short
    std::optional<DailyRunEnd> end;
    QString reason;            // what the player was told of an end other than completed
    QList<ChoreRecord> chores; // in the order they ended
};

// What the Daily To Dos runs of one game day came to.
struct GameDaySummary {
    QDate day;
    int choresDone = 0;
    qint64 npCollected = 0;
    QMap<DailyRunEnd, int> runsEnded; // the runs started that day, by how they ended
    int runsCutShort = 0;             // the runs started that day that never ended
};

struct GrabberSessionRecord {
    qint64 id = 0;
    QDateTime startedAt; // in UTC
    QDateTime endedAt;   // in UTC; null when the session was cut short
    int treeLoads = 0;
    int takesTried = 0;
};

struct CheapSearchRecord {
    qint64 id = 0;
    QString item;
    QString priceLimit;  // as the player wrote it
    QDateTime startedAt; // in UTC
    QDateTime endedAt;   // in UTC; null when the search was cut short
    int searches = 0;
    bool found = false; // false: stopped without finding the item
};

// What the program did for the player, kept across runs in one SQLite file in the player's data
// folder: every Daily To Dos run and its chores, every grabber session and cheap search. Each
// record is written the moment it happens, in a commit of its own, so a run that is killed keeps
// everything up to that moment. The player's windows and a scheduled run may record at the
// same time, each in its own process with its own RunHistory.
//
// When the file cannot be used (see HistoryFile) the history records and reads nothing, and
// the program goes on without it: recording calls then return no id or false.
class RunHistory {
public:
    using Clock = std::function<QDateTime()>;

    // Records are stamped with the moments the clock tells; tests pass a clock they move.
    explicit RunHistory(Clock clock = &QDateTime::currentDateTimeUtc);

    // $XDG_DATA_HOME/Pawtend/history.sqlite (by default ~/.local/share/Pawtend/history.sqlite).
    static QString filePath();

    // Opens the player's history file; false when it can be neither read nor written. Either
    // way notice() has the words for the player when there was something to say.
    bool open();
    bool isOpen() const { return file_.state() == HistoryFile::State::Open; }
    const QString& notice() const { return file_.notice(); }

    // The game day it is now, by the history's clock.
    QDate today() const;

    // A Daily To Dos run: begun when its first chore starts, each chore recorded as it ends,
    // ended once. Recording into a run that was never begun, or ending one twice, records
    // nothing and returns false.
    std::optional<qint64> beginDailyRun(const QString& account, StartedBy startedBy);
    bool recordChore(qint64 run, const ChoreResult& result);
    // reason: what the player was told of an end other than completed.
    bool endDailyRun(qint64 run, DailyRunEnd end, const QString& reason = {});
    // The last Daily To Dos run that ended, with its chores; none before the first.
    std::optional<DailyRunRecord> lastEndedDailyRun() const;

    std::optional<qint64> beginGrabberSession();
    bool recordTreeLoad(qint64 session);
    bool recordTake(qint64 session);
    bool endGrabberSession(qint64 session);

    std::optional<qint64> beginCheapSearch(const QString& item, const QString& priceLimit);
    bool recordSearch(qint64 search);
    bool endCheapSearch(qint64 search, bool found);

    // The chores the account has had on a game day: done, or the page said there was nothing
    // more to have that day. Either way asking the page again that day brings nothing.
    QSet<QString> doneChoresOn(QDate day, const QString& account) const;
    // One summary for each game day from first to last, days without runs included.
    QList<GameDaySummary> dailySummary(QDate first, QDate last) const;
    // The Daily To Dos runs started from the first game day to the last, oldest first.
    QList<DailyRunRecord> dailyRuns(QDate first, QDate last) const;
    QList<GrabberSessionRecord> grabberSessions(QDate first, QDate last) const;
    QList<CheapSearchRecord> cheapSearches(QDate first, QDate last) const;

private:
    // Runs one statement; none when the history is not open or the statement failed (logged).
    std::optional<QSqlQuery> query(const QString& statement, const QVariantList& values) const;
    std::optional<qint64> insert(const QString& statement, const QVariantList& values);
    // The runs (daily_runs r) that meet a condition on r, oldest first, each with its chores.
    QList<DailyRunRecord> runsWithChores(const QString& condition,
                                         const QVariantList& values) const;
    // True when the statement changed exactly one row.
    bool change(const QString& statement, const QVariantList& values);

    Clock clock_;
    HistoryFile file_;
};

} // namespace history
