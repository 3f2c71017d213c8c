/*
 * Checks that the player's run history is recorded, read back and kept intact when something goes
 * wrong. Each test gets a fresh data folder and a clock it sets by hand, records runs or tool
 * sessions through RunHistory, and then reads them back, often through a second RunHistory on the
 * same file. A separate SQLite connection looks at or alters the stored file behind the program's
 * back, and a second process stands in for a killed or a competing writer. Connections have to be
 * closed before the file's bytes are read or overwritten, because commits may otherwise still sit
 * in the log beside it.
 */
#include "game/GameDay.h"
#include "history/HistoryFile.h"
#include "history/HistorySchema.h"
#include "history/RunHistory.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include <memory>

using namespace history;

namespace {

// Makes a UTC moment from ISO text that names no zone. The text is parsed as local time and the
// zone is then replaced without moving the hands, so "2026-01-10T07:58:00" is 07:58 UTC wherever
// the tests run. Converting with toUTC() would shift it by the machine's own offset.
QDateTime utc(const char* text)
{
    QDateTime moment = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    moment.setTimeZone(QTimeZone::utc());
    return moment;
}

// A missing or unreadable file gives the same empty array as an empty one. The link test leans on
// this: a target that does not exist compares equal before and after, so it checks existence
// separately.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder has to exist already, since QFile creates the file but not its parents. A failed
// check here marks the test as failed but returns from this helper alone; the calling test goes on
// to its next line.
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(contents), contents.size());
}

// A connection of the test's own to an SQLite file, apart from the program's code, to look at
// the file as SQLite itself sees it.
class SqliteFile {
public:
    // The connection goes into Qt's registry under one fixed name, so two objects of this class
    // must not live at the same time. The tests keep each one in a block of its own or use it up
    // in a single expression. An open that fails is not reported here; it shows as an "error: "
    // text from the first statement.
    explicit SqliteFile(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(path);
        db.open();
    }
    // Closing comes first, and the handle used for it is a temporary that is gone by the end of
    // its line. removeDatabase warns and leaves queries unusable if a handle still refers to the
    // connection. Being the last connection to close, it also lets SQLite fold the log into the
    // main file.
    ~SqliteFile()
    {
        QSqlDatabase::database(name_, false).close();
        QSqlDatabase::removeDatabase(name_);
    }

    // The first value the statement gives, or the error's text.
    QString valueOf(const QString& statement) const
    {
        // Passing false looks the connection up without trying to open it again.
        QSqlQuery query(QSqlDatabase::database(name_, false));
        if (!query.exec(statement))
            return QStringLiteral("error: ") + query.lastError().text();
        // A statement that succeeds without giving rows, such as an INSERT, returns an empty
        // string, and so does a NULL value. Comparing with QString() therefore means "it ran
        // without an error", because a failure brings a text that begins with "error: ".
        return query.next() ? query.value(0).toString() : QString();
    }

private:
    // Initialised here, so that the name is set before the constructor's body registers the
    // connection under it.
    QString name_ = QStringLiteral("test-view-of-the-file");
};

// A schema step is a list of statements that belong together, and the file's version is the number
// of steps it has had. This one alone makes version 1.
const SchemaStep VersionOne = {QStringLiteral("CREATE TABLE t (a INTEGER)")};

// A QSet has no fixed order, so the names are sorted before they are compared; the expected lists
// in the tests are therefore written in alphabetical order.
QStringList namesOf(const QSet<QString>& names)
{
    QStringList sorted(names.cbegin(), names.cend());
    sorted.sort();
    return sorted;
}

} // namespace

// Qt Test calls the private slots in the order they are declared, with init() before each test and
// again before each row of its data. A slot whose name ends in _data fills the table of rows for
// the test of the same name. Nothing carries over between tests except through the members, which
// init() sets anew.
class tst_runhistory : public QObject {
    Q_OBJECT
private slots:
    void init();

    void runsReadBackAsRecorded();
    void doneChoresOfAnAccountOnAGameDay_data();
    void doneChoresOfAnAccountOnAGameDay();
    void aChoreIsDueAgainAtTheGameMidnight_data();
    void aChoreIsDueAgainAtTheGameMidnight();
    void summaryOfEachGameDay();
    void recordsOnlyIntoARunStillGoing();
    void toolSessionsReadBackAsRecorded();
    void textsAreKeptShortAndClean();

    void killedRunKeepsItsFinishedChores();
    void twoProcessesWritingTogetherLoseNothing();

    void damagedFileIsMovedAsideAndANewOneStarted_data();
    void damagedFileIsMovedAsideAndANewOneStarted();
    void fileFromANewerVersionIsLeftUntouched();
    void aLinkInTheHistorysPlaceIsNotFollowed_data();
    void aLinkInTheHistorysPlaceIsNotFollowed();
    void withoutAUsableFolderNothingIsRecordedAndTheWordsSayWhy();
    void olderFileIsBroughtUpToDateKeepingItsRecords();
    void failingStepLeavesTheFileAsItWas();
    void runsOfTheFirstSchemaKeepTheirRecordsAndCountPrizesPaidInNp();
    void reasonsAndEndsBeforeAnyChoreReadBack();

private:
    // The three runs of the recorded fixture, around the game's midnight of 10 January 2026
    // (08:00 UTC).
    void recordThreeRuns(RunHistory& history);
    // Records runs of eight chores, one a day from 1 January 2026, and closes the file.
    void recordDays(int days);
    // A file of the first version of a made-up schema, holding one row.
    void recordAtVersionOne();
    // Starts the second process on this test's data folder and hands its ownership to the caller,
    // who has to wait for it. Destroying the QProcess kills a writer that is still running, so a
    // test that fails early leaves none behind.
    std::unique_ptr<QProcess> startWriter(const QString& account, int runs, int chores, bool wait);

    // Owns the folder on disk: replacing or destroying the object deletes the folder with the
    // files in it.
    std::unique_ptr<QTemporaryDir> dataHome_;
    QString path_;
    QDateTime now_;
    // Reads now_ at the moment it is called, so a test moves time by assigning now_ between two
    // calls to the history. It captures this object, which outlives the histories the tests
    // create.
    RunHistory::Clock clock_ = [this] { return now_; };
};

// The environment is set again each time, which also undoes the test that points it at a plain
// file. The clock starts at 07:58 UTC, two minutes before the game's midnight in winter, so a test
// that leaves it alone records on the game day of 9 January.
void tst_runhistory::init()
{
    // Each test has a data folder of its own; the program finds the history through it.
    dataHome_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dataHome_->isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome_->path()));
    path_ = dataHome_->filePath(QStringLiteral("Pawtend/history.sqlite"));
    // Guards the tests that write to path_ directly: if the program looked elsewhere, they would
    // damage or inspect a file it does not use.
    QCOMPARE(RunHistory::filePath(), path_);
    now_ = utc("2026-01-10T07:58:00");
}

void tst_runhistory::recordThreeRuns(RunHistory& history)
{
    // "demo", at the window, begun a little before the game's midnight.
    now_ = utc("2026-01-10T07:58:00");
    const std::optional<qint64> late =
        history.beginDailyRun(QStringLiteral("demo"), history::StartedBy::Window);
    QVERIFY(late);
    // The first chore ends at 07:59 UTC and belongs to 9 January; from 08:00:30 on they belong to
    // the 10th, although it is one run. The last two share the same time, so the order in which
    // they read back cannot rest on the time alone. Between them the six cover five outcomes, with
    // NP, with a prize in words and with neither.
    const QList<std::pair<const char*, ChoreResult>> chores = {
        {"2026-01-10T07:59:00", {"bank", ChoreOutcome::Done, 150, {}, {}}},
        {"2026-01-10T08:00:30", {"mediocrity", ChoreOutcome::NothingToDo, {}, {}, {}}},
        {"2026-01-10T08:01:00", {"omelette", ChoreOutcome::Refused, {}, {}, {}}},
        {"2026-01-10T08:02:00", {"excitement", ChoreOutcome::Done, {}, "a Purple Plushie", {}}},
        {"2026-01-10T08:03:00", {"till", ChoreOutcome::Failed, {}, {}, {}}},
        {"2026-01-10T08:03:00", {"shrine", ChoreOutcome::NotChosen, {}, {}, {}}},
    };
    // The clock is set before each call, because the history takes a chore's end from it; the
    // result itself carries no time.
    for (const auto& [endedAt, result] : chores) {
        now_ = utc(endedAt);
        QVERIFY(history.recordChore(*late, result));
    }
    now_ = utc("2026-01-10T08:04:00");
    QVERIFY(history.endDailyRun(*late, DailyRunEnd::SiteFailed));

    // Another account, from the scheduler, the same game day after midnight.
    now_ = utc("2026-01-10T09:00:00");
    const std::optional<qint64> scheduled =
        history.beginDailyRun(QStringLiteral("other"), history::StartedBy::Scheduled);
    QVERIFY(scheduled);
    QVERIFY(history.recordChore(*scheduled, {"bank", ChoreOutcome::Done, 200, {}, {}}));
    QVERIFY(history.endDailyRun(*scheduled, DailyRunEnd::Completed));

    // "demo" again the next game day, cut short after one chore.
    now_ = utc("2026-01-11T10:00:00");
    const std::optional<qint64> cutShort =
        history.beginDailyRun(QStringLiteral("demo"), history::StartedBy::Window);
    QVERIFY(cutShort);
    QVERIFY(
        history.recordChore(*cutShort, {"fruitmachine", ChoreOutcome::Done, 1000, "1,000 NP", {}}));
}

void tst_runhistory::runsReadBackAsRecorded()
{
    {
        RunHistory history(clock_);
        QVERIFY(history.open());
        QVERIFY(history.notice().isEmpty());
        recordThreeRuns(history);
    }
    // Read by another RunHistory, as the next start of the program would.
    RunHistory history(clock_);
    QVERIFY(history.open());
    // The range includes both its first and its last day, and the runs come back in the order they
    // began, which the indexes below depend on.
    const QList<DailyRunRecord> runs = history.dailyRuns(QDate(2026, 1, 1), QDate(2026, 1, 31));
    QCOMPARE(runs.size(), 3);

    const DailyRunRecord& late = runs[0];
    QCOMPARE(late.account, QStringLiteral("demo"));
    QCOMPARE(late.startedBy, std::optional(history::StartedBy::Window));
    QCOMPARE(late.startedAt, utc("2026-01-10T07:58:00"));
    QCOMPARE(late.endedAt, utc("2026-01-10T08:04:00"));
    QCOMPARE(late.end, std::optional(DailyRunEnd::SiteFailed));
    QCOMPARE(late.chores.size(), 6);
    const auto choreAt = [&](int index) { return late.chores[index].result; };
    QCOMPARE(choreAt(0).chore, QStringLiteral("bank"));
    QCOMPARE(choreAt(0).outcome, ChoreOutcome::Done);
    QCOMPARE(choreAt(0).np, std::optional<qint64>(150));
    QVERIFY(choreAt(0).prize.isEmpty());
    QCOMPARE(choreAt(1).outcome, ChoreOutcome::NothingToDo);
    // No NP recorded reads back as no value, not as 0, so "paid nothing that was counted" stays
    // apart from an amount.
    QCOMPARE(choreAt(1).np, std::nullopt);
    QCOMPARE(choreAt(2).outcome, ChoreOutcome::Refused);
    QCOMPARE(choreAt(3).prize, QStringLiteral("a Purple Plushie"));
    QCOMPARE(choreAt(4).outcome, ChoreOutcome::Failed);
    QCOMPARE(choreAt(5).chore, QStringLiteral("shrine"));
    QCOMPARE(choreAt(5).outcome, ChoreOutcome::NotChosen);
    // A chore counts for the game day it ended in, whatever day its run began.
    QCOMPARE(late.chores[0].endedAt, utc("2026-01-10T07:59:00"));
    QCOMPARE(late.chores[0].gameDay, QDate(2026, 1, 9));
    QCOMPARE(late.chores[1].gameDay, QDate(2026, 1, 10));

    QCOMPARE(runs[1].account, QStringLiteral("other"));
    QCOMPARE(runs[1].startedBy, std::optional(history::StartedBy::Scheduled));
    QCOMPARE(runs[1].end, std::optional(DailyRunEnd::Completed));

    const DailyRunRecord& cutShort = runs[2];
    // A run without an end has neither a time nor a kind of end, while the chores recorded before
    // it stopped remain.
    QVERIFY(cutShort.endedAt.isNull());
    QCOMPARE(cutShort.end, std::nullopt);
    QCOMPARE(cutShort.chores.size(), 1);
    QCOMPARE(cutShort.chores[0].result.np, std::optional<qint64>(1000));
    QCOMPARE(cutShort.chores[0].result.prize, QStringLiteral("1,000 NP"));

    // A run belongs to the game day it began in.
    QCOMPARE(history.dailyRuns(QDate(2026, 1, 9), QDate(2026, 1, 9)).size(), 1);
    const QList<DailyRunRecord> tenth = history.dailyRuns(QDate(2026, 1, 10), QDate(2026, 1, 10));
    QCOMPARE(tenth.size(), 1);
    QCOMPARE(tenth[0].account, QStringLiteral("other"));
    QCOMPARE(tenth[0].chores.size(), 1);
}

void tst_runhistory::doneChoresOfAnAccountOnAGameDay_data()
{
    QTest::addColumn<QDate>("day");
    QTest::addColumn<QString>("account");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("the day before the midnight the run crossed")
        << QDate(2026, 1, 9) << "demo" << QStringList{"bank"};
    // Of the six chores, five ended on the 10th. "mediocrity" had nothing to do, which settles it
    // for the day just as being done does; "omelette", "till" and "shrine" were refused, failed or
    // not chosen and stay due.
    QTest::newRow("done or nothing to do; not refused, failed or not chosen")
        << QDate(2026, 1, 10) << "demo" << QStringList{"excitement", "mediocrity"};
    // The account is matched without regard to upper and lower case, so a login typed as "DeMo"
    // does not have its chores repeated.
    QTest::newRow("the account in other letters")
        << QDate(2026, 1, 10) << "DeMo" << QStringList{"excitement", "mediocrity"};
    QTest::newRow("another account's chores are its own")
        << QDate(2026, 1, 10) << "other" << QStringList{"bank"};
    QTest::newRow("a run cut short keeps what it did")
        << QDate(2026, 1, 11) << "demo" << QStringList{"fruitmachine"};
    QTest::newRow("a day with no run") << QDate(2026, 1, 12) << "demo" << QStringList();
    QTest::newRow("an account with no run") << QDate(2026, 1, 10) << "nobody" << QStringList();
}

void tst_runhistory::doneChoresOfAnAccountOnAGameDay()
{
    QFETCH(QDate, day);
    QFETCH(QString, account);
    QFETCH(QStringList, expected);
    RunHistory history(clock_);
    QVERIFY(history.open());
    recordThreeRuns(history);

    QCOMPARE(namesOf(history.doneChoresOn(day, account)), expected);
}

void tst_runhistory::aChoreIsDueAgainAtTheGameMidnight_data()
{
    QTest::addColumn<QDateTime>("doneAt");
    QTest::addColumn<QDateTime>("askedAt");
    QTest::addColumn<bool>("stillDone");
    // Midnight in US Pacific time is 08:00 UTC in winter and 07:00 UTC in summer; the nights the
    // clocks change begin in one and end in the other.
    QTest::newRow("spring forward: the night of the change, still the same day")
        << utc("2026-03-08T08:30:00") << utc("2026-03-09T06:59:59") << true;
    // The game day of 8 March runs from 08:00 UTC to 07:00 UTC on the 9th, 23 hours. Counting from
    // a fixed 08:00 UTC would still call the chore done at 07:00 and skip it for an hour.
    QTest::newRow("spring forward: the next midnight comes an hour earlier in UTC")
        << utc("2026-03-08T08:30:00") << utc("2026-03-09T07:00:00") << false;
    QTest::newRow("fall back: the night of the change, still the same day")
        << utc("2026-11-01T07:30:00") << utc("2026-11-02T07:59:59") << true;
    // The game day of 1 November runs from 07:00 UTC to 08:00 UTC on the 2nd, 25 hours. A fixed
    // 07:00 UTC would end it an hour too soon, and a fixed 08:00 UTC would put a chore done at
    // 07:30 on the day before.
    QTest::newRow("fall back: the next midnight comes an hour later in UTC")
        << utc("2026-11-01T07:30:00") << utc("2026-11-02T08:00:00") << false;
    // What counts is the calendar day and not the time gone by: a chore done one minute ago is due
    // again once midnight has passed.
    QTest::newRow("a minute before the midnight after the change")
        << utc("2026-03-09T06:59:00") << utc("2026-03-09T07:00:00") << false;
}

// What a scheduled run asks before it logs in: the chores done in the game day it is now.
void tst_runhistory::aChoreIsDueAgainAtTheGameMidnight()
{
    QFETCH(QDateTime, doneAt);
    QFETCH(QDateTime, askedAt);
    QFETCH(bool, stillDone);
    RunHistory history(clock_);
    QVERIFY(history.open());
    now_ = doneAt;
    const std::optional<qint64> run =
        history.beginDailyRun(QStringLiteral("demo"), history::StartedBy::Scheduled);
    QVERIFY(run);
    QVERIFY(history.recordChore(*run, {"bank", ChoreOutcome::Done, 5, {}, {}}));

    // today() follows the same clock as the recording, so moving now_ alone changes which game day
    // is asked about.
    now_ = askedAt;
    QCOMPARE(namesOf(history.doneChoresOn(history.today(), QStringLiteral("demo"))),
             stillDone ? QStringList{"bank"} : QStringList{});
}

void tst_runhistory::summaryOfEachGameDay()
{
    RunHistory history(clock_);
    QVERIFY(history.open());
    recordThreeRuns(history);

    // One entry comes back for each day of the range, also for days without a run, so that the 8th
    // and the 12th appear with zeros and five days are expected from three with records.
    const QList<GameDaySummary> days = history.dailySummary(QDate(2026, 1, 8), QDate(2026, 1, 12));
    QCOMPARE(days.size(), 5);
    struct Expected {
        QDate day;
        int choresDone;
        qint64 np;
        QMap<DailyRunEnd, int> runsEnded;
        int runsCutShort;
    };
    // On the 10th, two chores are done: demo's "excitement", which brought no NP, and the other
    // account's "bank" with 200. "mediocrity" had nothing to do and is not counted here, unlike in
    // doneChoresOn. The run that ended with SiteFailed counts on the 9th, when it began, though it
    // ended on the 10th.
    const QList<Expected> expected = {
        {QDate(2026, 1, 8), 0, 0, {}, 0},
        {QDate(2026, 1, 9), 1, 150, {{DailyRunEnd::SiteFailed, 1}}, 0},
        {QDate(2026, 1, 10), 2, 200, {{DailyRunEnd::Completed, 1}}, 0},
        {QDate(2026, 1, 11), 1, 1000, {}, 1},
        {QDate(2026, 1, 12), 0, 0, {}, 0},
    };
    for (qsizetype i = 0; i < days.size(); ++i) {
        QCOMPARE(days[i].day, expected[i].day);
        QCOMPARE(days[i].choresDone, expected[i].choresDone);
        QCOMPARE(days[i].npCollected, expected[i].np);
        QCOMPARE(days[i].runsEnded, expected[i].runsEnded);
        QCOMPARE(days[i].runsCutShort, expected[i].runsCutShort);
    }
    // A range whose last day comes before its first gives an empty list rather than being turned
    // round.
    QVERIFY(history.dailySummary(QDate(2026, 1, 12), QDate(2026, 1, 8)).isEmpty());
}

void tst_runhistory::recordsOnlyIntoARunStillGoing()
{
    RunHistory history(clock_);
    QVERIFY(history.open());
    const ChoreResult bank{"bank", ChoreOutcome::Done, 10, {}, {}};
    // No run has this number in a new history. Recording has to answer false instead of storing a
    // chore that belongs to nothing.
    QVERIFY(!history.recordChore(4711, bank));
    QVERIFY(!history.endDailyRun(4711, DailyRunEnd::Completed));

    const std::optional<qint64> run =
        history.beginDailyRun(QStringLiteral("demo"), history::StartedBy::Window);
    QVERIFY(run);
    QVERIFY(history.endDailyRun(*run, DailyRunEnd::LoggedOut));
    // Once a run has ended it is closed for good: a late chore is turned away, and a second end
    // does not replace the first, so LoggedOut is what reads back below.
    QVERIFY(!history.recordChore(*run, bank));
    QVERIFY(!history.endDailyRun(*run, DailyRunEnd::Completed));

    const QList<DailyRunRecord> runs = history.dailyRuns(history.today(), history.today());
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs[0].end, std::optional(DailyRunEnd::LoggedOut));
    QVERIFY(runs[0].chores.isEmpty());

    const std::optional<qint64> session = history.beginGrabberSession();
    QVERIFY(session);
    // Grabber sessions and searches keep the same rule as runs: after the end, neither a count nor
    // another end is accepted.
    QVERIFY(history.endGrabberSession(*session));
    QVERIFY(!history.recordTreeLoad(*session));
    QVERIFY(!history.recordTake(*session));
    QVERIFY(!history.endGrabberSession(*session));
    const std::optional<qint64> search =
        history.beginCheapSearch(QStringLiteral("Codestone"), "500");
    QVERIFY(search);
    QVERIFY(history.endCheapSearch(*search, false));
    QVERIFY(!history.recordSearch(*search));
    QVERIFY(!history.endCheapSearch(*search, true));
}

void tst_runhistory::toolSessionsReadBackAsRecorded()
{
    RunHistory history(clock_);
    QVERIFY(history.open());
    now_ = utc("2026-03-08T09:00:00");
    const std::optional<qint64> grabbed = history.beginGrabberSession();
    QVERIFY(grabbed);
    for (int load = 0; load < 3; ++load)
        QVERIFY(history.recordTreeLoad(*grabbed));
    QVERIFY(history.recordTake(*grabbed));
    now_ = utc("2026-03-08T09:30:00");
    QVERIFY(history.endGrabberSession(*grabbed));
    // Begun and never ended, so it must read back with a null end and zero loads, separate from
    // the session that closed at the same moment.
    QVERIFY(history.beginGrabberSession()); // cut short

    const std::optional<qint64> found =
        history.beginCheapSearch(QStringLiteral("Codestone"), "1,500");
    QVERIFY(found);
    QVERIFY(history.recordSearch(*found));
    QVERIFY(history.recordSearch(*found));
    now_ = utc("2026-03-08T09:31:00");
    QVERIFY(history.endCheapSearch(*found, true));
    const std::optional<qint64> stopped =
        history.beginCheapSearch(QStringLiteral("Pant Devil"), "");
    QVERIFY(stopped);
    QVERIFY(history.endCheapSearch(*stopped, false));

    const QDate day(2026, 3, 8);
    const QList<GrabberSessionRecord> sessions = history.grabberSessions(day, day);
    QCOMPARE(sessions.size(), 2);
    QCOMPARE(sessions[0].startedAt, utc("2026-03-08T09:00:00"));
    QCOMPARE(sessions[0].endedAt, utc("2026-03-08T09:30:00"));
    QCOMPARE(sessions[0].treeLoads, 3);
    QCOMPARE(sessions[0].takesTried, 1);
    QVERIFY(sessions[1].endedAt.isNull());
    QCOMPARE(sessions[1].treeLoads, 0);

    const QList<CheapSearchRecord> searches = history.cheapSearches(day, day);
    QCOMPARE(searches.size(), 2);
    QCOMPARE(searches[0].item, QStringLiteral("Codestone"));
    QCOMPARE(searches[0].priceLimit, QStringLiteral("1,500"));
    QCOMPARE(searches[0].searches, 2);
    QVERIFY(searches[0].found);
    QCOMPARE(searches[0].endedAt, utc("2026-03-08T09:31:00"));
    QCOMPARE(searches[1].item, QStringLiteral("Pant Devil"));
    // A search without a price limit keeps an empty text, which is a valid value here and not an
    // error.
    QCOMPARE(searches[1].priceLimit, QString(""));
    QCOMPARE(searches[1].searches, 0);
    QVERIFY(!searches[1].found);
    // A search that was stopped has an end but found nothing. That sets it apart from one cut
    // short, which would have no end at all.
    QVERIFY(!searches[1].endedAt.isNull());

    QVERIFY(history.grabberSessions(day.addDays(1), day.addDays(1)).isEmpty());
}

std::unique_ptr<QProcess> tst_runhistory::startWriter(const QString& account, int runs, int chores,
                                                      bool wait)
{
    auto writer = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome_->path());
    writer->setProcessEnvironment(environment);
    // The writer's errors go straight to the test's own error output, where they help to explain a
    // failure. Its standard output stays in the pipe, because the killed-run test reads the word
    // "recorded" from there.
    writer->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList arguments{account, QString::number(runs), QString::number(chores)};
    if (wait)
        arguments << QStringLiteral("--wait");
    // HISTORY_WRITER has to be a macro holding a string literal, since QStringLiteral accepts
    // nothing else. start() returns at once, which lets two writers run side by side.
    writer->start(QStringLiteral(HISTORY_WRITER), arguments);
    return writer;
}

// A page chooses what it names; the history keeps a bounded, printable form of it, also of what
// a file written before the bound holds.
void tst_runhistory::textsAreKeptShortAndClean()
{
    const QString escapes = QStringLiteral("\x1b]0;owned\x07\x1b[2J");
    const QString huge = escapes + QString(300000, QLatin1Char('X'));
    // The control characters go and the printable rest of the sequences stays: "]0;owned[2J" is 11
    // characters and the ellipsis is one, so StoredTextMaxLength - 12 of the X's fill the text up
    // to exactly the limit. The ellipsis counts towards the length.
    const QString kept = QStringLiteral("]0;owned[2J")
                         + QString(StoredTextMaxLength - 12, QLatin1Char('X'))
                         + QStringLiteral("…");
    {
        RunHistory history(clock_);
        QVERIFY(history.open());
        const std::optional<qint64> run =
            history.beginDailyRun(escapes + QStringLiteral("demo"), StartedBy::Window);
        QVERIFY(run);
        QVERIFY(history.recordChore(*run, {"excitement", ChoreOutcome::Done, {}, huge}));
        QVERIFY(history.beginCheapSearch(huge, QStringLiteral("1\r\n000")));
    }
    {
        SqliteFile file(path_);
        QCOMPARE(file.valueOf(QStringLiteral("SELECT MAX(LENGTH(prize)) FROM daily_chores")),
                 QString::number(StoredTextMaxLength));
        QCOMPARE(file.valueOf(QStringLiteral("SELECT account FROM daily_runs")),
                 QStringLiteral("]0;owned[2Jdemo"));
        // The carriage return and line feed together become one space, so a text over two lines
        // reads as one without its parts running together.
        QCOMPARE(file.valueOf(QStringLiteral("SELECT price_limit FROM cheap_searches")),
                 QStringLiteral("1 000"));
        // As an earlier program wrote it.
        QCOMPARE(file.valueOf(QStringLiteral("UPDATE daily_chores SET prize = '\x1b[2J' || "
                                             "printf('%.300000c', 'X')")),
                 QString());
    }
    RunHistory history(clock_);
    QVERIFY(history.open());
    const QList<DailyRunRecord> runs = history.dailyRuns(QDate(2026, 1, 1), QDate(2026, 1, 31));
    QCOMPARE(runs.size(), 1);
    // The long text was put into the file directly, past the cleaning done on recording, so
    // reading has to clean and shorten as well. Here "[2J" takes three characters and the ellipsis
    // one, which leaves StoredTextMaxLength - 4 for the X's.
    QCOMPARE(runs[0].chores[0].result.prize,
             QStringLiteral("[2J") + QString(StoredTextMaxLength - 4, QLatin1Char('X')) + "…");
    QCOMPARE(history.cheapSearches(QDate(2026, 1, 1), QDate(2026, 1, 31))[0].item, kept);
}

void tst_runhistory::killedRunKeepsItsFinishedChores()
{
    const std::unique_ptr<QProcess> writer = startWriter(QStringLiteral("demo"), 2, 5, true);
    QVERIFY(writer->waitForStarted());
    // The writer says so once the second run's five chores are committed.
    QTRY_VERIFY_WITH_TIMEOUT(writer->canReadLine() || writer->waitForReadyRead(100), 30000);
    // This line arrives only after the writer has flushed it, with both runs recorded. Killing it
    // sooner could catch it in the middle of a chore and make the counts below uncertain.
    QCOMPARE(writer->readLine().trimmed(), QByteArray("recorded"));
    writer->kill(); // SIGKILL: no chance to close the file
    QVERIFY(writer->waitForFinished(10000));
    QCOMPARE(writer->exitStatus(), QProcess::CrashExit);

    QVERIFY(QFile::exists(path_ + "-wal")); // the commits are still in the log, not in the file
    {
        // Opening the file makes SQLite recover what the log holds, and closing it writes that
        // into the main file. The block ends before the history opens, so the two connections do
        // not overlap.
        SqliteFile file(path_);
        QCOMPARE(file.valueOf(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    }
    // No clock is passed here: the writer records by the real time, so the reader has to ask by it
    // too. The range reaches a day to either side in case the game's midnight falls between the
    // writing and the reading.
    RunHistory history;
    QVERIFY(history.open());
    QVERIFY(history.notice().isEmpty());
    const QList<DailyRunRecord> runs =
        history.dailyRuns(history.today().addDays(-1), history.today().addDays(1));
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].end, std::optional(DailyRunEnd::Completed));
    QCOMPARE(runs[0].chores.size(), 5);
    QCOMPARE(runs[1].end, std::nullopt);
    QVERIFY(runs[1].endedAt.isNull());
    QCOMPARE(runs[1].chores.size(), 5);
    // The writer gives each chore its own number as NP, so the fifth chore must show 5. This
    // proves that the last chore before the kill arrived with its values and not merely as a row.
    QCOMPARE(runs[1].chores[4].result.np, std::optional<qint64>(5));
}

void tst_runhistory::twoProcessesWritingTogetherLoseNothing()
{
    // Both start on a folder with no history yet: they also create the file together.
    constexpr int Runs = 150;
    constexpr int Chores = 8;
    const std::unique_ptr<QProcess> window =
        startWriter(QStringLiteral("window"), Runs, Chores, false);
    const std::unique_ptr<QProcess> scheduled =
        startWriter(QStringLiteral("scheduled"), Runs, Chores, false);
    // Both writers are already running before the first wait, so their work overlaps. The writer
    // leaves with 1 as soon as one call fails, so an exit code of 0 means that no record was
    // refused, for instance because the other process held the file.
    for (QProcess* writer : {window.get(), scheduled.get()}) {
        QVERIFY(writer->waitForFinished(120000));
        QCOMPARE(writer->exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer->exitCode(), 0);
    }

    RunHistory history;
    QVERIFY(history.open());
    const QList<DailyRunRecord> runs =
        history.dailyRuns(history.today().addDays(-1), history.today().addDays(1));
    // Two writers with 150 runs of 8 chores each make 300 runs and 2400 chores. Counting the runs
    // per account as well shows that neither writer's records took the place of the other's.
    QCOMPARE(runs.size(), 2 * Runs);
    QMap<QString, int> runsOf;
    for (const DailyRunRecord& run : runs) {
        ++runsOf[run.account];
        QCOMPARE(run.chores.size(), Chores);
        QCOMPARE(run.end, std::optional(DailyRunEnd::Completed));
    }
    QCOMPARE(runsOf.value(QStringLiteral("window")), Runs);
    QCOMPARE(runsOf.value(QStringLiteral("scheduled")), Runs);
}

void tst_runhistory::recordDays(int days)
{
    RunHistory history(clock_);
    QVERIFY(history.open());
    for (int day = 0; day < days; ++day) {
        // Noon UTC is four hours past the game's midnight in winter and five in summer, so each
        // run falls on a game day of its own. The clock is left at the last day recorded, which is
        // what a history opened afterwards in the same test sees.
        now_ = utc("2026-01-01T12:00:00").addDays(day);
        const std::optional<qint64> run =
            history.beginDailyRun(QStringLiteral("demo"), history::StartedBy::Scheduled);
        QVERIFY(run);
        for (const char* chore : {"bank", "mediocrity", "omelette", "excitement", "springs",
                                  "shrine", "fruitmachine", "till"})
            QVERIFY(history.recordChore(*run, {chore, ChoreOutcome::Done, 100 + day, {}, {}}));
        QVERIFY(history.endDailyRun(*run, DailyRunEnd::Completed));
    }
}

void tst_runhistory::damagedFileIsMovedAsideAndANewOneStarted_data()
{
    QTest::addColumn<QString>("damage");

    QTest::newRow("bytes that are no database") << "garbage";
    QTest::newRow("a text file") << "text";
    QTest::newRow("a database cut short") << "truncated";
    QTest::newRow("a database with a page overwritten") << "overwritten";
}

void tst_runhistory::damagedFileIsMovedAsideAndANewOneStarted()
{
    QFETCH(QString, damage);
    QVERIFY(QDir().mkpath(QFileInfo(path_).absolutePath()));
    if (damage == QLatin1String("garbage")) {
        // A fixed formula gives the same bytes at each run. They start with 0 and so lack the text
        // that an SQLite file begins with.
        QByteArray bytes(8192, '\0');
        for (qsizetype i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 7919) % 251);
        writeFile(path_, bytes);
    } else if (damage == QLatin1String("text")) {
        writeFile(path_, "Pawtend's history, written by hand\n");
    } else {
        recordDays(200);
        QByteArray bytes = contentsOf(path_);
        // Makes sure that the middle of the file lies well behind its first pages. With more than
        // 65536 bytes the place of the damage is at least 32768, so the header stays whole and the
        // file still looks like a database at first.
        QVERIFY(bytes.size() > 16 * 4096);
        // Dividing and multiplying by 4096 rounds the middle down to the start of a page: 100000
        // bytes give 50000, then 12 pages, then 49152. The file is cut there, or one page from
        // there on is overwritten while the size stays the same.
        if (damage == QLatin1String("truncated"))
            bytes.truncate(bytes.size() / 2 / 4096 * 4096);
        else
            bytes.replace(bytes.size() / 2 / 4096 * 4096, 4096, QByteArray(4096, '\xa5'));
        writeFile(path_, bytes);
    }
    const QByteArray damaged = contentsOf(path_);

    RunHistory history(clock_);
    // Opening succeeds even though the old file was unusable, because a new one takes its place;
    // the notice is what tells the player. A true result therefore does not mean that the notice
    // is empty.
    QVERIFY(history.open());
    QVERIFY2(history.notice().contains(QStringLiteral("was damaged")),
             qPrintable(history.notice()));

    // Kept beside the new file, byte for byte, under the name the words give.
    const QStringList kept =
        QDir(QFileInfo(path_).absolutePath())
            .entryList({QStringLiteral("history.sqlite.damaged-*")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QVERIFY(QRegularExpression(QStringLiteral("^history\\.sqlite\\.damaged-\\d{8}-\\d{6}$"))
                .match(kept[0])
                .hasMatch());
    // The player has to be able to find the old file, so the notice must contain the exact name
    // with its date and time.
    QVERIFY2(history.notice().contains(kept[0]), qPrintable(history.notice()));
    QCOMPARE(contentsOf(QFileInfo(path_).absolutePath() + QLatin1Char('/') + kept[0]), damaged);

    // The new file records.
    const std::optional<qint64> run =
        history.beginDailyRun(QStringLiteral("demo"), history::StartedBy::Window);
    QVERIFY(run);
    QVERIFY(history.recordChore(*run, {"bank", ChoreOutcome::Done, 5, {}, {}}));
    QCOMPARE(history.dailyRuns(history.today(), history.today()).size(), 1);
}

void tst_runhistory::fileFromANewerVersionIsLeftUntouched()
{
    recordDays(3);
    {
        // One more than the number of steps this program knows is the smallest version it cannot
        // understand. The block closes the connection, so that the new version is in the main file
        // when its bytes are read below.
        SqliteFile file(path_);
        file.valueOf(
            QStringLiteral("PRAGMA user_version = %1").arg(historySchemaSteps().size() + 1));
    }
    const QByteArray before = contentsOf(path_);

    RunHistory history(clock_);
    QVERIFY(!history.open());
    QVERIFY2(history.notice().contains(QStringLiteral("newer version")),
             qPrintable(history.notice()));
    // A history that did not open can still be called: recording answers with nothing or false and
    // reading gives empty lists, so callers need no check of their own before each call.
    QVERIFY(!history.beginDailyRun(QStringLiteral("demo"), history::StartedBy::Window));
    QVERIFY(!history.recordChore(1, {"bank", ChoreOutcome::Done, 5, {}, {}}));
    QVERIFY(history.dailyRuns(QDate(2026, 1, 1), QDate(2026, 1, 31)).isEmpty());
    QVERIFY(history.doneChoresOn(QDate(2026, 1, 1), QStringLiteral("demo")).isEmpty());

    QCOMPARE(contentsOf(path_), before);
    const QStringList besides =
        QDir(QFileInfo(path_).absolutePath()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    // Neither a log, a copy moved aside nor a new file may appear: a newer file is not a damaged
    // one, and the newer program has to find it as it left it.
    QCOMPARE(besides, QStringList{"history.sqlite"});
}

void tst_runhistory::aLinkInTheHistorysPlaceIsNotFollowed_data()
{
    QTest::addColumn<QString>("linked"); // which of the history's files is a link
    QTest::addColumn<QString>("target"); // what the link points at
    // SQLite writes to the log files as well as to the database, so a link under any of the three
    // names could lead its writing elsewhere. Three names with three kinds of target make nine
    // rows.
    for (const char* file : {"", "-wal", "-shm"}) {
        const QString linked = QStringLiteral("history.sqlite") + QLatin1String(file);
        QTest::addRow("%s to another program's database", qPrintable(linked))
            << linked << "database";
        QTest::addRow("%s to an empty file", qPrintable(linked)) << linked << "empty";
        QTest::addRow("%s to nothing yet", qPrintable(linked)) << linked << "missing";
    }
}

void tst_runhistory::aLinkInTheHistorysPlaceIsNotFollowed()
{
    QFETCH(QString, linked);
    QFETCH(QString, target);
    const QTemporaryDir elsewhere;
    const QString targetPath = elsewhere.filePath(QStringLiteral("other.db"));
    if (target == QLatin1String("database")) {
        SqliteFile other(targetPath);
        other.valueOf(QStringLiteral("CREATE TABLE notes (text TEXT)"));
        other.valueOf(QStringLiteral("INSERT INTO notes VALUES ('kept')"));
    } else if (target == QLatin1String("empty")) {
        writeFile(targetPath, QByteArray());
    }
    const QByteArray before = contentsOf(targetPath);
    const QString folder = QFileInfo(path_).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    // The history itself, when only a log file is the link, is one of the player's.
    if (linked != QLatin1String("history.sqlite"))
        recordDays(1);
    // Making the link fails if the name is taken. It works for the log files because recordDays()
    // has closed the history, and SQLite removes both of them when the last connection closes in
    // order.
    QVERIFY(QFile::link(targetPath, folder + QLatin1Char('/') + linked));

    RunHistory history(clock_);
    QVERIFY(!history.open());
    QVERIFY2(history.notice().contains(QStringLiteral("symbolic link"))
                 && history.notice().contains(QStringLiteral("nothing is recorded")),
             qPrintable(history.notice()));
    QVERIFY(!history.beginDailyRun(QStringLiteral("demo"), StartedBy::Window));

    // With a target that does not exist yet, following the link would create it, so it must still
    // be missing. The folder is listed as well, to catch a log file left beside the target.
    QCOMPARE(QFileInfo::exists(targetPath), target != QLatin1String("missing"));
    QCOMPARE(contentsOf(targetPath), before);
    QCOMPARE(QDir(elsewhere.path()).entryList(QDir::Files),
             QFileInfo::exists(targetPath) ? QStringList{"other.db"} : QStringList{});
}

void tst_runhistory::withoutAUsableFolderNothingIsRecordedAndTheWordsSayWhy()
{
    // The data folder is a file: no Pawtend folder can be made in it.
    const QString notAFolder = dataHome_->filePath(QStringLiteral("not-a-folder"));
    writeFile(notAFolder, "x");
    qputenv("XDG_DATA_HOME", QFile::encodeName(notAFolder));

    RunHistory history(clock_);
    QVERIFY(!history.open());
    QVERIFY2(history.notice().contains(QStringLiteral("nothing is recorded")),
             qPrintable(history.notice()));
    QVERIFY(!history.beginDailyRun(QStringLiteral("demo"), history::StartedBy::Window));
    QVERIFY(!history.beginGrabberSession());
    QVERIFY(!history.beginCheapSearch(QStringLiteral("Codestone"), "1"));
    // The summary still gives one entry for each day asked for when there is no file, so whoever
    // shows it gets the same shape as with an empty history.
    QCOMPARE(history.dailySummary(QDate(2026, 1, 1), QDate(2026, 1, 2)).size(), 2);
}

// Uses HistoryFile with a schema of the test's own, so the tests of upgrading do not depend on how
// many steps the real schema has. The file is closed on return and can then be opened with a
// longer list of steps.
void tst_runhistory::recordAtVersionOne()
{
    HistoryFile file({VersionOne});
    QCOMPARE(file.open(path_), HistoryFile::State::Open);
    QVERIFY(QSqlQuery(file.database()).exec(QStringLiteral("INSERT INTO t (a) VALUES (42)")));
}

void tst_runhistory::olderFileIsBroughtUpToDateKeepingItsRecords()
{
    const SchemaStep second = {QStringLiteral("ALTER TABLE t ADD COLUMN b TEXT DEFAULT 'new'"),
                               QStringLiteral("CREATE TABLE u (c INTEGER)")};
    recordAtVersionOne();
    {
        HistoryFile file({VersionOne, second});
        QCOMPARE(file.open(path_), HistoryFile::State::Open);
        QVERIFY(file.notice().isEmpty());
    }
    {
        // Opened again at the same version, no step runs twice.
        HistoryFile file({VersionOne, second});
        // Running the second step again would fail, since the column b and the table u exist by
        // then, and the file would not reach the state Open.
        QCOMPARE(file.open(path_), HistoryFile::State::Open);
    }
    SqliteFile file(path_);
    // Two steps give version 2, although they hold three statements. "42new" shows both halves at
    // once: the old row's 42 is still there, and the added column has its default in a row older
    // than itself.
    QCOMPARE(file.valueOf(QStringLiteral("PRAGMA user_version")), QStringLiteral("2"));
    QCOMPARE(file.valueOf(QStringLiteral("SELECT a || b FROM t")), QStringLiteral("42new"));
    QCOMPARE(file.valueOf(QStringLiteral("SELECT COUNT(*) FROM u")), QStringLiteral("0"));
    QCOMPARE(file.valueOf(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("wal"));
}

void tst_runhistory::failingStepLeavesTheFileAsItWas()
{
    // The first statement can succeed and the second cannot, as there is no table of that name.
    // That leaves a step half done, which is the case that needs undoing.
    const SchemaStep failing = {QStringLiteral("CREATE TABLE u (c INTEGER)"),
                                QStringLiteral("ALTER TABLE missing ADD COLUMN b TEXT")};
    recordAtVersionOne();
    {
        HistoryFile file({VersionOne, failing});
        QCOMPARE(file.open(path_), HistoryFile::State::Unavailable);
        QVERIFY2(file.notice().contains(QStringLiteral("nothing is recorded")),
                 qPrintable(file.notice()));
    }
    SqliteFile file(path_);
    QCOMPARE(file.valueOf(QStringLiteral("PRAGMA user_version")), QStringLiteral("1"));
    QCOMPARE(file.valueOf(QStringLiteral("SELECT a FROM t")), QStringLiteral("42"));
    // The table made by the first statement must be gone again, so asking for it has to give an
    // error. If it had stayed, a later attempt at the same step would fail on creating it a second
    // time.
    QVERIFY(file.valueOf(QStringLiteral("SELECT COUNT(*) FROM u")).startsWith("error: "));
    QVERIFY(!QFileInfo::exists(path_ + ".damaged"));
}

// A history written before runs kept who started them and why chores failed: the step to the
// present schema keeps every record, names the window's runs, and counts a wheel's prize paid
// in NP as the NP it is (and nothing else as NP).
void tst_runhistory::runsOfTheFirstSchemaKeepTheirRecordsAndCountPrizesPaidInNp()
{
    QVERIFY(QDir().mkpath(QFileInfo(path_).path()));
    {
        // Builds the old file by hand from the first step alone and sets its version to 1 at the
        // end, so that opening it runs the steps after the first. Without that version the file
        // would count as having had none.
        SqliteFile file(path_);
        for (const QString& statement : historySchemaSteps().at(0))
            QCOMPARE(file.valueOf(statement), QString());
        // The times are milliseconds since 1970: 1768031880000 is 07:58 UTC on 10 January 2026,
        // still 9 January in the game. The third value of a run is 1 for one begun at the window,
        // and 0 for one that was not.
        const QStringList rows = {
            "INSERT INTO daily_runs VALUES (1, 'demo', 1, 1768031880000, '2026-01-09',"
            " 1768032240000, 'completed')",
            "INSERT INTO daily_runs VALUES (2, 'demo', 0, 1768118280000, '2026-01-10',"
            " 1768118640000, 'site-failed')",
            "INSERT INTO daily_chores VALUES (1, 1, 'bank', 'done', 37, NULL, 1768031940000,"
            " '2026-01-09')",
            "INSERT INTO daily_chores VALUES (2, 1, 'excitement', 'done', NULL, '1,000 NP',"
            " 1768032000000, '2026-01-09')",
            "INSERT INTO daily_chores VALUES (3, 1, 'mediocrity', 'done', NULL, 'a 50 NP Bag',"
            " 1768032060000, '2026-01-09')",
            "INSERT INTO daily_chores VALUES (4, 2, 'mediocrity', 'refused', NULL, '50 NP',"
            " 1768118340000, '2026-01-10')",
            "PRAGMA user_version = 1",
        };
        for (const QString& row : rows)
            QCOMPARE(file.valueOf(row), QString());
    }
    RunHistory history(clock_);
    QVERIFY(history.open());
    QVERIFY(history.notice().isEmpty());
    const QList<DailyRunRecord> runs = history.dailyRuns(QDate(2026, 1, 1), QDate(2026, 1, 31));
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].startedBy, std::optional(StartedBy::Window));
    // Scheduled or typed by hand: the old file cannot say which.
    QCOMPARE(runs[1].startedBy, std::nullopt);
    QCOMPARE(runs[1].end, std::optional(DailyRunEnd::SiteFailed));
    QCOMPARE(runs[0].chores.size(), 3);
    QCOMPARE(runs[0].chores[0].result.np, std::optional<qint64>(37));
    // "1,000 NP" is an amount and nothing else, so it becomes 1000 with its comma dropped, and the
    // wording is kept as the prize. "a 50 NP Bag" below only mentions an amount and must stay
    // without NP.
    QCOMPARE(runs[0].chores[1].result.np, std::optional<qint64>(1000));
    QCOMPARE(runs[0].chores[1].result.prize, QStringLiteral("1,000 NP"));
    QCOMPARE(runs[0].chores[2].result.np, std::nullopt);
    QCOMPARE(runs[1].chores[0].result.np, std::nullopt); // refused: nothing was paid
    const QList<GameDaySummary> days = history.dailySummary(QDate(2026, 1, 9), QDate(2026, 1, 9));
    // 37 from the bank and 1000 from the wheel make 1037. The day is the one stored in each row:
    // the wheel's chore carries 9 January and counts there.
    QCOMPARE(days[0].npCollected, 1037);
    QCOMPARE(SqliteFile(path_).valueOf(QStringLiteral("PRAGMA user_version")),
             QString::number(historySchemaSteps().size()));
}

void tst_runhistory::reasonsAndEndsBeforeAnyChoreReadBack()
{
    RunHistory history(clock_);
    QVERIFY(history.open());
    // A history without an ended run gives no value, which is different from a run with empty
    // fields.
    QVERIFY(!history.lastEndedDailyRun());
    const std::optional<qint64> failed =
        history.beginDailyRun(QStringLiteral("demo"), StartedBy::ByHand);
    QVERIFY(failed);
    QVERIFY(history.recordChore(*failed, {"bank", ChoreOutcome::Done, 5, {}, {}}));
    QVERIFY(history.recordChore(
        *failed, {"mediocrity", ChoreOutcome::Failed, {}, {}, "The game site is having trouble."}));
    QVERIFY(history.recordChore(*failed, {"omelette", ChoreOutcome::NotReached, {}, {}, {}}));
    QVERIFY(
        history.endDailyRun(*failed, DailyRunEnd::SiteFailed, "The game site is having trouble."));
    // Ten minutes take the clock from 07:58 to 08:08 UTC, across the game's midnight. The first
    // run therefore belongs to 9 January and the second to the 10th, and it also fixes which of
    // them ended last.
    now_ = now_.addSecs(600);
    // A run that finds no account to log in with is recorded under an empty name, so that the
    // player can still see that it was tried and why it ended.
    const std::optional<qint64> early = history.beginDailyRun(QString(), StartedBy::Scheduled);
    QVERIFY(early);
    QVERIFY(history.recordChore(*early, {"till", ChoreOutcome::NotReached, {}, {}, {}}));
    QVERIFY(history.endDailyRun(*early, DailyRunEnd::NoAccount, "no remembered account."));

    const QList<DailyRunRecord> runs = history.dailyRuns(QDate(2026, 1, 1), QDate(2026, 1, 31));
    QCOMPARE(runs.size(), 2);
    QCOMPARE(runs[0].startedBy, std::optional(StartedBy::ByHand));
    QCOMPARE(runs[0].reason, QStringLiteral("The game site is having trouble."));
    QCOMPARE(runs[0].chores[1].result.reason, QStringLiteral("The game site is having trouble."));
    QVERIFY(runs[0].chores[0].result.reason.isEmpty());
    QCOMPARE(runs[0].chores[2].result.outcome, ChoreOutcome::NotReached);
    const std::optional<DailyRunRecord> last = history.lastEndedDailyRun();
    QVERIFY(last);
    QCOMPARE(last->id, *early);
    QCOMPARE(last->startedBy, std::optional(StartedBy::Scheduled));
    QCOMPARE(last->end, std::optional(DailyRunEnd::NoAccount));
    QCOMPARE(last->reason, QStringLiteral("no remembered account."));
    QCOMPARE(last->chores.size(), 1);
    const QList<GameDaySummary> days = history.dailySummary(QDate(2026, 1, 10), QDate(2026, 1, 10));
    // Only the second run began on the 10th. value() gives 0 for a kind of end that is not in the
    // map, so a missing entry fails the comparison instead of stopping the test.
    QCOMPARE(days[0].runsEnded.value(DailyRunEnd::NoAccount), 1);
}

// Runs the tests with a QCoreApplication and no display, which the SQL driver and QProcess need
// nothing beyond. The .moc file is included after it because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(tst_runhistory)
#include "tst_runhistory.moc"
