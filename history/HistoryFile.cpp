#include "history/HistoryFile.h"

#include "platform/Logging.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace history {

namespace {

// SQLite's own result codes for a file that is not a database, or whose pages do not hold
// together; every other failure (busy, locked, the disk, permissions) may pass and says nothing
// about the file's contents.
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;

// Another process writes a record in a few milliseconds; this is for one that is slow to finish.
const QString ConnectOptions = QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000");

// The files SQLite keeps beside a database in write-ahead log mode; each belongs to the
// database of its name and moves with it.
const QStringList Companions = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")};

QString newConnectionName()
{
    // Qt names its connections program-wide; each file connection has one of its own.
    static std::atomic<int> made = 0;
    return QStringLiteral("pawtend-history-%1").arg(++made);
}

bool showsDamage(const QSqlError& error)
{
    const int code = error.nativeErrorCode().toInt() & 0xff; // the primary code
    return code == SqliteCorrupt || code == SqliteNotADatabase;
}

QString describe(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
}

// Runs a statement that changes nothing but the connection or reads one value.
std::optional<QVariant> valueOf(QSqlDatabase db, const QString& statement, QSqlError& error)
{
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        error = query.lastError();
        return std::nullopt;
    }
    return query.next() ? query.value(0) : QVariant();
}

} // namespace

HistoryFile::HistoryFile(QList<SchemaStep> steps)
    : steps_(std::move(steps))
    , connectionName_(newConnectionName())
{
}

HistoryFile::~HistoryFile()
{
    if (QSqlDatabase::contains(connectionName_)) {
        QSqlDatabase::database(connectionName_, false).close();
        QSqlDatabase::removeDatabase(connectionName_);
    }
}

QSqlDatabase HistoryFile::database() const
{
    return QSqlDatabase::database(connectionName_, false);
}

HistoryFile::State HistoryFile::open(const QString& path)
{
    if (QSqlDatabase::contains(connectionName_))
        database().close();
    state_ = State::Closed;
    notice_.clear();
    path_ = QDir::toNativeSeparators(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return unusable(
            QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(folder)));

    // SQLite would follow a link to whatever file it names, make that file a history and keep
    // its log beside it: another program's database, or any file the link points at.
    for (const QString& suffix : Companions) {
        if (QFileInfo(path + suffix).isSymLink())
            return unusable(QStringLiteral("%1 is a symbolic link, which Pawtend does not follow")
                                .arg(QDir::toNativeSeparators(path + suffix)));
    }
    QString problem;
    Check check = connect(path, problem);
    if (check == Check::Damaged) {
        database().close();
        const QString keptAs = moveAside(path, problem);
        if (keptAs.isEmpty())
            return unusable(QStringLiteral("it is damaged and could not be moved aside: ")
                            + problem);
        notice_ = QStringLiteral("The run history %1 was damaged: it is kept as %2, and a new one "
                                 "is started.")
                      .arg(path_, QFileInfo(keptAs).fileName());
        // The check lists every page it finds wrong, dozens of lines for one damaged file; the
        // player's words say what matters, and diagnostics get the first of them.
        const QStringList found = problem.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        qCDebug(platform::lcAccount).noquote() << notice_ << "SQLite found" << found.size()
                                               << "problems, the first:" << found.value(0);
        check = connect(path, problem);
    }
    if (check != Check::Sound)
        return unusable(problem);
    return state_ = bringUpToDate();
}

HistoryFile::Check HistoryFile::connect(const QString& path, QString& problem)
{
    QSqlDatabase db = QSqlDatabase::contains(connectionName_)
                          ? database()
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    if (!db.isValid()) {
        problem = QStringLiteral("the SQLite driver of Qt is missing: libqt6sql6-sqlite");
        return Check::Failed;
    }
    db.setDatabaseName(path);
    db.setConnectOptions(ConnectOptions);
    if (!db.open()) {
        problem = describe(db.lastError());
        return showsDamage(db.lastError()) ? Check::Damaged : Check::Failed;
    }
    // Reading the file through a mapping rather than a copy of each page makes the check, which
    // reads every page, four times as fast on a long history. The mapping's known cost, a crash
    // when the file shrinks beneath it, needs a program that truncates the file: none does.
    QSqlQuery query(db);
    query.exec(QStringLiteral("PRAGMA mmap_size = 268435456"));
    // SQLite reads a file only when asked: the check is the first reading, and meets a file that
    // is no database as an error.
    if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
        problem = describe(query.lastError());
        return showsDamage(query.lastError()) ? Check::Damaged : Check::Failed;
    }
    const QString verdict = query.next() ? query.value(0).toString() : QString();
    if (verdict != QLatin1String("ok")) {
        problem = verdict;
        return Check::Damaged;
    }
    return Check::Sound;
}

std::optional<int> HistoryFile::readVersion(QString& problem)
{
    QSqlError error;
    const std::optional<QVariant> version =
        valueOf(database(), QStringLiteral("PRAGMA user_version"), error);
    if (!version)
        problem = describe(error);
    return version ? std::optional<int>(version->toInt()) : std::nullopt;
}

HistoryFile::State HistoryFile::bringUpToDate()
{
    QSqlDatabase db = database();
    QSqlError error;
    // A file from a newer program is left exactly as it is: nothing below is done to it, not
    // even the change of journal.
    QString problem;
    const std::optional<int> seen = readVersion(problem);
    if (!seen)
        return unusable(problem);
    if (*seen > currentVersion())
        return newer();

    // The log survives the program being killed: every commit is kept. After a power cut the
    // last few commits may be missing, but the file still holds together.
    for (const QString& setting : {QStringLiteral("PRAGMA journal_mode = WAL"),
                                   QStringLiteral("PRAGMA synchronous = NORMAL"),
                                   QStringLiteral("PRAGMA foreign_keys = ON")}) {
        if (!valueOf(db, setting, error))
            return unusable(describe(error));
    }
    if (*seen == currentVersion())
        return State::Open;

    // The steps run under the write lock, all or none: another process opening the file at the
    // same time waits, then finds it up to date. Each way out below closes the connection,
    // which rolls back whatever the steps did: a step that fails leaves the file as it was.
    if (!valueOf(db, QStringLiteral("BEGIN IMMEDIATE"), error))
        return unusable(describe(error));
    const std::optional<int> version = readVersion(problem);
    if (!version)
        return unusable(problem);
    if (*version > currentVersion())
        return newer();
    for (int step = *version; step < currentVersion(); ++step) {
        for (const QString& statement : steps_[step]) {
            if (!valueOf(db, statement, error))
                return unusable(describe(error));
        }
    }
    if (!valueOf(db, QStringLiteral("PRAGMA user_version = %1").arg(currentVersion()), error)
        || !valueOf(db, QStringLiteral("COMMIT"), error))
        return unusable(describe(error));
    return State::Open;
}

QString HistoryFile::moveAside(const QString& path, QString& problem)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString keptAs = path + QStringLiteral(".damaged-") + stamp;
    // Two damaged files in the same second each keep a name of their own.
    for (int n = 2; QFileInfo::exists(keptAs) && n < 100; ++n)
        keptAs = path + QStringLiteral(".damaged-%1-%2").arg(stamp).arg(n);
    for (const QString& suffix : Companions) {
        if (QFileInfo::exists(path + suffix) && !QFile::rename(path + suffix, keptAs + suffix)) {
            problem = QStringLiteral("%1 cannot be renamed").arg(path + suffix);
            return QString();
        }
    }
    return keptAs;
}

HistoryFile::State HistoryFile::unusable(const QString& problem)
{
    return close(State::Unavailable,
                 QStringLiteral("The run history %1 cannot be used (%2); nothing is recorded "
                                "this time.")
                     .arg(path_, problem.section(QLatin1Char('\n'), 0, 0)));
}

HistoryFile::State HistoryFile::newer()
{
    return close(State::Newer, QStringLiteral("The run history %1 was written by a newer version "
                                              "of Pawtend; this one leaves it as it is and "
                                              "records nothing.")
                                   .arg(path_));
}

HistoryFile::State HistoryFile::close(State state, const QString& words)
{
    database().close();
    notice_ = notice_.isEmpty() ? words : notice_ + QLatin1Char(' ') + words;
    // The caller shows the words where the player looks (the event log, --history's line); a
    // warning of its own would tell them twice, and break --history's one line.
    qCDebug(platform::lcAccount).noquote() << words;
    return state_ = state;
}

} // namespace history
