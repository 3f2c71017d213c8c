// The lock the runs and the program hold on a file: whatever the file holds, another process
// holds it only while it lives, and a link in the file's place is never followed.

#include "platform/FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

using platform::FileLock;

namespace {

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && file.write(contents) == contents.size();
}

// Another process holding the lock on path the way the kernel sees it (util-linux's flock(1)
// takes the same kind of lock on the shell's descriptor), one process until it is ended.
bool startHolder(QProcess& holder, const QString& path)
{
    holder.start(
        QStringLiteral("sh"),
        {"-c", R"(exec 9>>"$0" && flock --exclusive 9 && echo held && exec sleep 600)", path});
    return holder.waitForReadyRead(10000)
           && holder.readAllStandardOutput() == QByteArrayLiteral("held\n");
}

} // namespace

Q_DECLARE_METATYPE(FileLock::Result)

class tst_filelock : public QObject {
    Q_OBJECT
private slots:
    void whatStandsInTheLocksPlace_data();
    void whatStandsInTheLocksPlace();
    void heldUntilLetGo();
    void holderNamed();
};

void tst_filelock::whatStandsInTheLocksPlace_data()
{
    QTest::addColumn<QString>("standing"); // what is at the lock's path before the lock is tried
    QTest::addColumn<FileLock::Result>("result");
    using Result = FileLock::Result;
    QTest::newRow("nothing yet") << "nothing" << Result::Taken;
    QTest::newRow("an empty file") << "empty" << Result::Taken;
    QTest::newRow("another host's lock file") << "other host" << Result::Taken;
    QTest::newRow("a link to a file") << "link" << Result::Link;
    QTest::newRow("a link to nothing") << "dangling link" << Result::Link;
    QTest::newRow("a folder") << "folder" << Result::NotAFile;
    QTest::newRow("another user's file") << "another's" << Result::OtherOwner;
    QTest::newRow("a live holder") << "live holder" << Result::HeldElsewhere;
    QTest::newRow("a holder killed with SIGKILL") << "killed holder" << Result::Taken;
}

void tst_filelock::whatStandsInTheLocksPlace()
{
    QFETCH(QString, standing);
    QFETCH(FileLock::Result, result);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("pawtend-daily.lock"));
    const QString target = folder.filePath(QStringLiteral("someone-elses-file"));
    const QByteArray targetBytes = "a file the lock must not touch\n";
    QVERIFY(write(target, targetBytes));
    QProcess holder;
    if (standing == QLatin1String("empty")) {
        QVERIFY(write(path, QByteArray()));
    } else if (standing == QLatin1String("other host")) {
        // As another program's lock file names its holder: a process number on another machine.
        QVERIFY(write(path, "4242\npawtend\nsome-other-host\n"));
    } else if (standing == QLatin1String("link")) {
        QVERIFY(QFile::link(target, path));
    } else if (standing == QLatin1String("dangling link")) {
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("not-there")), path));
    } else if (standing == QLatin1String("another's")) {
        if (::geteuid() != 0)
            QSKIP("another user's file is made by root");
        QVERIFY(write(path, QByteArray()));
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
    } else if (standing == QLatin1String("folder")) {
        QVERIFY(QDir().mkdir(path));
    } else if (standing.endsWith(QLatin1String("holder"))) {
        QVERIFY(startHolder(holder, path));
        if (standing == QLatin1String("killed holder")) {
            ::kill(pid_t(holder.processId()), SIGKILL);
            QVERIFY(holder.waitForFinished(10000));
        }
    }

    FileLock lock(path);
    QCOMPARE(lock.tryLock(), result);
    QCOMPARE(lock.isLocked(), result == FileLock::Result::Taken);
    QCOMPARE(contentsOf(target), targetBytes);
    QVERIFY(!QFileInfo::exists(folder.filePath(QStringLiteral("not-there"))));
    if (holder.state() != QProcess::NotRunning) {
        holder.kill();
        holder.waitForFinished();
    }
}

void tst_filelock::heldUntilLetGo()
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("owner.lock"));
    {
        FileLock first(path);
        QCOMPARE(first.tryLock(), FileLock::Result::Taken);
        // A second lock on the same file, even within one process, waits its turn.
        FileLock second(path);
        QCOMPARE(second.tryLock(), FileLock::Result::HeldElsewhere);
        first.unlock();
        QCOMPARE(second.tryLock(), FileLock::Result::Taken);
    }
    // Gone with its holder, and the file stays for the next one.
    QVERIFY(QFileInfo::exists(path));
    FileLock next(path);
    QCOMPARE(next.tryLock(), FileLock::Result::Taken);
}

// Which process holds it: how a start tells a hung program from a Daily To Dos run.
void tst_filelock::holderNamed()
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("owner.lock"));
    QCOMPARE(FileLock::holderOf(path), std::nullopt); // no file yet
    const QString other = folder.filePath(QStringLiteral("other.lock"));
    QVERIFY(write(other, {}));
    {
        FileLock own(path);
        QCOMPARE(own.tryLock(), FileLock::Result::Taken);
        QCOMPARE(FileLock::holderOf(path),
                 std::optional<qint64>(QCoreApplication::applicationPid()));
        // Another file in the same folder is held by nobody.
        QCOMPARE(FileLock::holderOf(other), std::nullopt);
    }
    QCOMPARE(FileLock::holderOf(path), std::nullopt);
}

QTEST_GUILESS_MAIN(tst_filelock)
#include "tst_filelock.moc"
