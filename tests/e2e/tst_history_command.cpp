// The real program asked for its run history on a terminal and by a script (pawtend --history,
// --json), as a player's shell runs it: no window system, a history file recorded beforehand
// through the program's own history in a data folder of the test's own.

#include "tests/support/ProgramRun.h"
#include "tests/support/RecordedRuns.h"

#include "game/GameDay.h"
#include "history/RunHistory.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using history::ChoreOutcome;
using history::DailyRunEnd;
using testsupport::RecordedRun;

namespace {

constexpr int RunLimitMs = 30000;
constexpr int ShownDays = 14;
const QStringList EndKeys = {"completed", "site-failed", "logged-out", "press-refused",
                             "cut-short"};

using Finished = testsupport::ProgramRun;

// Runs the program in the data folder, with no display and no platform chosen for it.
Finished runProgram(const QString& dataHome, const QStringList& arguments)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), dataHome);
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    return testsupport::runProgram(QStringLiteral(PAWTEND_PROGRAM), arguments, environment,
                                   RunLimitMs);
}

// The table's row for a date: its columns as the terminal shows them.
QStringList tableRow(const QString& table, const QString& date)
{
    for (const QString& line : table.split(QLatin1Char('\n'))) {
        if (line.startsWith(date))
            return line.split(QRegularExpression(QStringLiteral("\\s{2,}")));
    }
    return {};
}

QJsonArray jsonDays(const QString& out)
{
    return QJsonDocument::fromJson(out.toUtf8()).object().value(QStringLiteral("days")).toArray();
}

QString dateDaysAgo(int days)
{
    return game::gameDay(QDateTime::currentDateTimeUtc()).addDays(-days).toString(Qt::ISODate);
}

} // namespace

class tst_history_command : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void days_data();
    void tableShowsEachDay();
    void tableShowsEachDay_data() { days_data(); }
    void jsonShowsEachDay();
    void jsonShowsEachDay_data() { days_data(); }
    void showsTheLastFourteenDaysOnly_data();
    void showsTheLastFourteenDaysOnly();
    void noHistoryYet_data();
    void noHistoryYet();
    void unreadableHistory_data();
    void unreadableHistory();
    void windowWithoutDisplayEnds();

private:
    QTemporaryDir recorded_;
    Finished table_;
    Finished json_;
};

void tst_history_command::initTestCase()
{
    QVERIFY(recorded_.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(recorded_.path()));
    const ChoreOutcome done = ChoreOutcome::Done;
    // clang-format off
    // One run per line: when, how it ended, its chores.
    const QList<RecordedRun> runs = {
        {0, 9, std::nullopt, {{"bank", done, 12, {}}}},
        {1, 10, DailyRunEnd::Completed, {{"bank", done, 1000, {}}, {"till", done, 271, {}},
                                         {"omelette", ChoreOutcome::NothingToDo, {}, {}, {}},
                                         {"shrine", done, {}, "a Blue Paint Brush"}}},
        {2, 1, DailyRunEnd::Completed, {{"springs", done, {}, {}}}},
        {2, 22, DailyRunEnd::SiteFailed, {{"bank", ChoreOutcome::Failed, {}, {}, {}},
                                          {"till", ChoreOutcome::NotChosen, {}, {}, {}}}},
        {5, 10, DailyRunEnd::LoggedOut, {}, history::StartedBy::Scheduled},
        {5, 11, DailyRunEnd::PressRefused, {{"excitement", ChoreOutcome::Refused, {}, {}, {}}}},
        {13, 10, DailyRunEnd::Completed, {{"till", done, 5, {}}}},
        {14, 10, DailyRunEnd::Completed, {{"till", done, 777, {}}}},
    };
    // clang-format on
    QVERIFY(testsupport::recordRuns(game::gameDay(QDateTime::currentDateTimeUtc()), runs));
    table_ = runProgram(recorded_.path(), {"--history"});
    json_ = runProgram(recorded_.path(), {"--history", "--json"});
}

void tst_history_command::days_data()
{
    QTest::addColumn<int>("daysAgo");
    QTest::addColumn<int>("choresDone");
    QTest::addColumn<QString>("np");
    QTest::addColumn<QString>("runs");    // empty: the table leaves the day out
    QTest::addColumn<QList<int>>("ends"); // completed, site failed, logged out, refused, cut short

    QTest::newRow("today: a run cut short")
        << 0 << 1 << "12" << "1 cut short" << QList<int>{0, 0, 0, 0, 1};
    QTest::newRow("amounts summed and grouped; nothing-to-do is not done")
        << 1 << 3 << "1,271" << "1 completed" << QList<int>{1, 0, 0, 0, 0};
    QTest::newRow("two runs, one failed")
        << 2 << 1 << "0" << "1 completed, 1 site failed" << QList<int>{1, 1, 0, 0, 0};
    QTest::newRow("a day without runs") << 3 << 0 << "0" << "" << QList<int>{0, 0, 0, 0, 0};
    QTest::newRow("logged out and refused")
        << 5 << 0 << "0" << "1 logged out, 1 press refused" << QList<int>{0, 0, 1, 1, 0};
    QTest::newRow("the oldest day shown")
        << 13 << 1 << "5" << "1 completed" << QList<int>{1, 0, 0, 0, 0};
}

void tst_history_command::tableShowsEachDay()
{
    QFETCH(int, daysAgo);
    QFETCH(int, choresDone);
    QFETCH(QString, np);
    QFETCH(QString, runs);
    QCOMPARE(table_.exitCode, 0);
    QVERIFY2(table_.err.isEmpty(), qPrintable(table_.err));
    const QStringList row = tableRow(table_.out, dateDaysAgo(daysAgo));
    if (runs.isEmpty())
        QCOMPARE(row, QStringList());
    else
        QCOMPARE(row, (QStringList{dateDaysAgo(daysAgo), QString::number(choresDone), np, runs}));
}

void tst_history_command::jsonShowsEachDay()
{
    QFETCH(int, daysAgo);
    QFETCH(int, choresDone);
    QFETCH(QString, np);
    QFETCH(QList<int>, ends);
    QCOMPARE(json_.exitCode, 0);
    QVERIFY2(json_.err.isEmpty(), qPrintable(json_.err));
    const QJsonArray days = jsonDays(json_.out);
    QCOMPARE(days.size(), ShownDays);
    // Oldest first, today last.
    const QJsonObject day = days.at(ShownDays - 1 - daysAgo).toObject();
    QCOMPARE(day.keys(), (QStringList{"choresDone", "date", "npCollected", "runs"}));
    QCOMPARE(day.value("date").toString(), dateDaysAgo(daysAgo));
    QCOMPARE(day.value("choresDone").toInt(), choresDone);
    QCOMPARE(day.value("npCollected").toInteger(), QString(np).remove(',').toLongLong());
    const QJsonObject runs = day.value("runs").toObject();
    // The documented keys stay; keys added since count ends these runs did not come to.
    for (const QString& key : runs.keys())
        QVERIFY2(EndKeys.contains(key) || runs.value(key).toInt() == 0, qPrintable(key));
    for (const QString& key : EndKeys)
        QVERIFY2(runs.contains(key), qPrintable(key));
    QList<int> counted;
    for (const QString& key : EndKeys)
        counted.append(runs.value(key).toInt());
    QCOMPARE(counted, ends);
}

void tst_history_command::showsTheLastFourteenDaysOnly_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("table") << false;
    QTest::newRow("json") << true;
}

void tst_history_command::showsTheLastFourteenDaysOnly()
{
    QFETCH(bool, json);
    QStringList dates;
    if (json) {
        for (const QJsonValue& day : jsonDays(json_.out))
            dates.append(day.toObject().value("date").toString());
    } else {
        static const QRegularExpression dated(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d"));
        for (const QString& line : table_.out.split(QLatin1Char('\n'))) {
            if (dated.match(line).hasMatch())
                dates.append(line.left(10));
        }
    }
    // The table leaves out the days without runs and counts them in one line beneath.
    QStringList expected;
    for (int daysAgo = ShownDays - 1; daysAgo >= 0; --daysAgo) {
        if (json || QList<int>{13, 5, 2, 1, 0}.contains(daysAgo))
            expected.append(dateDaysAgo(daysAgo));
    }
    QCOMPARE(dates, expected);
    if (!json)
        QVERIFY2(table_.out.endsWith(QLatin1String("\n9 other game days had no runs.\n")),
                 qPrintable(table_.out));
}

void tst_history_command::noHistoryYet_data() { showsTheLastFourteenDaysOnly_data(); }

void tst_history_command::noHistoryYet()
{
    QFETCH(bool, json);
    QTemporaryDir empty;
    const Finished finished = runProgram(empty.path(), json ? QStringList{"--history", "--json"}
                                                            : QStringList{"--history"});
    QCOMPARE(finished.exitCode, 0);
    QVERIFY2(finished.err.isEmpty(), qPrintable(finished.err));
    if (json) {
        const QJsonArray days = jsonDays(finished.out);
        QCOMPARE(days.size(), ShownDays);
        for (const QJsonValue& day : days)
            QCOMPARE(day.toObject().value("npCollected").toInteger(), 0);
    } else {
        QVERIFY2(finished.out.startsWith("No runs in the last 14 game days.\nNo runs recorded yet"),
                 qPrintable(finished.out));
    }
    // Reading makes no file.
    QVERIFY(QDir(empty.path()).isEmpty());
}

void tst_history_command::unreadableHistory_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("words");
    const QString aside = "was damaged: it is kept as history.sqlite.damaged-";
    const QString newer = "was written by a newer version";
    QTest::newRow("no database, table") << "no database" << QStringList{"--history"} << aside;
    QTest::newRow("no database, json")
        << "no database" << QStringList{"--history", "--json"} << aside;
    // A database still, whose check by SQLite lists its faults line after line.
    QTest::newRow("records scrambled, table")
        << "records scrambled" << QStringList{"--history"} << aside;
    QTest::newRow("newer, table") << "newer" << QStringList{"--history"} << newer;
    QTest::newRow("newer, json") << "newer" << QStringList{"--history", "--json"} << newer;
}

// A damaged file is told once, kept aside, and a new history begun; a newer program's file is
// told every time and left as it is.
void tst_history_command::unreadableHistory()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, arguments);
    QFETCH(QString, words);
    const bool damaged = fault != QLatin1String("newer");
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataHome.path()));
    QList<RecordedRun> runs = {{1, 10, DailyRunEnd::Completed, {}}};
    // Enough records for SQLite to spread them over pages of their own.
    if (fault == QLatin1String("records scrambled")) {
        const QList<history::ChoreResult> chores(8, {"bank", ChoreOutcome::Done, 5, "a prize"});
        runs = QList<RecordedRun>(200, {1, 10, DailyRunEnd::Completed, chores});
    }
    QVERIFY(testsupport::recordRuns(game::gameDay(QDateTime::currentDateTimeUtc()), runs));
    const QString path = history::RunHistory::filePath();
    if (fault == QLatin1String("no database"))
        QVERIFY(testsupport::damageFile(path));
    else if (fault == QLatin1String("records scrambled"))
        QVERIFY(testsupport::scrambleRecords(path));
    else
        QVERIFY(testsupport::markAsNewer(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    const Finished first = runProgram(dataHome.path(), arguments);
    QCOMPARE(first.exitCode, 11);
    QVERIFY2(first.out.isEmpty(), qPrintable(first.out));
    // One line, whatever SQLite's check of the file found.
    QCOMPARE(first.err.count('\n'), 1);
    QVERIFY2(first.err.startsWith("pawtend: the run history cannot be read."),
             qPrintable(first.err));
    QVERIFY2(first.err.contains(words), qPrintable(first.err));
    const Finished again = runProgram(dataHome.path(), arguments);
    QCOMPARE(again.exitCode, damaged ? 0 : 11);

    const QString folder = QFileInfo(path).absolutePath();
    const QStringList kept = QDir(folder).entryList({"history.sqlite.damaged-*"}, QDir::Files);
    QCOMPARE(kept.size(), damaged ? 1 : 0);
    QFile original(damaged ? folder + '/' + kept.constFirst() : path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), before);
}

// The window has nowhere to show without a display: the program says so and ends rather than
// waiting unseen for a closing that cannot come.
void tst_history_command::windowWithoutDisplayEnds()
{
    const Finished finished = runProgram(recorded_.path(), {"--history-window"});
    QVERIFY(finished.ended);
    QVERIFY(finished.exitCode != 0);
    QVERIFY2(finished.err.contains("display"), qPrintable(finished.err));
}

QTEST_GUILESS_MAIN(tst_history_command)
#include "tst_history_command.moc"
