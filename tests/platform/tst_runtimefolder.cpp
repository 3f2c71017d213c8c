// Where the program keeps its locks and its socket: only in a folder of the user's own that
// nobody else may enter, and only with a process of the user's own at the other end.

#include "platform/RuntimeFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

constexpr uid_t Nobody = 65534;

bool setMode(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

bool giveToNobody(const QString& path)
{
    return ::lchown(QFile::encodeName(path).constData(), Nobody, Nobody) == 0;
}

mode_t modeOf(const QString& path)
{
    struct stat seen{};
    return ::lstat(QFile::encodeName(path).constData(), &seen) == 0 ? seen.st_mode & 07777 : 0;
}

// Makes at path what a case names: a folder of this user's (0700 or 0755), another user's, a
// link to a good folder, a file.
bool make(const QString& path, const QString& what, const QTemporaryDir& scratch)
{
    if (what == QLatin1String("nothing"))
        return true;
    if (what == QLatin1String("file")) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    }
    if (what == QLatin1String("link")) {
        const QString target = scratch.filePath(QStringLiteral("target"));
        return QDir().mkdir(target) && setMode(target, 0700) && QFile::link(target, path);
    }
    if (!QDir().mkpath(path))
        return false;
    if (what == QLatin1String("0755"))
        return setMode(path, 0755);
    if (what == QLatin1String("another's"))
        return setMode(path, 0700) && giveToNobody(path);
    return setMode(path, 0700);
}

bool needsRoot(const QString& what) { return what == QLatin1String("another's"); }

} // namespace

class tst_runtimefolder : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void whichFolderIsUsed_data();
    void whichFolderIsUsed();
    void aFileOfAnotherUserIsForeign();
    void thePeerOfTheSocket();

private:
    std::unique_ptr<QTemporaryDir> scratch_;
    QString ownFolder() const
    {
        return scratch_->filePath(QStringLiteral("cache/pawtend/run-"))
               + QSysInfo::machineHostName();
    }
};

void tst_runtimefolder::init()
{
    scratch_ = std::make_unique<QTemporaryDir>();
    QVERIFY(scratch_->isValid());
    qputenv("XDG_CACHE_HOME", QFile::encodeName(scratch_->filePath(QStringLiteral("cache"))));
}

void tst_runtimefolder::cleanup() { qunsetenv("XDG_RUNTIME_DIR"); }

void tst_runtimefolder::whichFolderIsUsed_data()
{
    QTest::addColumn<QString>("runtime");  // what $XDG_RUNTIME_DIR names; "unset": no variable
    QTest::addColumn<QString>("own");      // what stands at the program's own folder before
    QTest::addColumn<bool>("runtimeUsed"); // $XDG_RUNTIME_DIR is the folder
    QTest::addColumn<QString>("fault");    // the words of a refusal; empty: a folder is had
    QTest::newRow("the user's runtime folder") << "0700" << "nothing" << true << "";
    QTest::newRow("no runtime folder named") << "unset" << "nothing" << false << "";
    QTest::newRow("a runtime folder open to others") << "0755" << "nothing" << false << "";
    QTest::newRow("another user's runtime folder") << "another's" << "nothing" << false << "";
    QTest::newRow("a link as the runtime folder") << "link" << "nothing" << false << "";
    QTest::newRow("a file as the runtime folder") << "file" << "nothing" << false << "";
    QTest::newRow("the own folder left open is closed") << "unset" << "0755" << false << "";
    QTest::newRow("the own folder squatted by another user")
        << "unset" << "another's" << false << "belongs to another user";
    QTest::newRow("a link as the own folder") << "unset" << "link" << false << "symbolic link";
    QTest::newRow("a file as the own folder") << "unset" << "file" << false << "not a folder";
}

void tst_runtimefolder::whichFolderIsUsed()
{
    QFETCH(QString, runtime);
    QFETCH(QString, own);
    QFETCH(bool, runtimeUsed);
    QFETCH(QString, fault);
    if ((needsRoot(runtime) || needsRoot(own)) && ::geteuid() != 0)
        QSKIP("another user's folder is made by root");
    const QString runtimePath = scratch_->filePath(QStringLiteral("runtime"));
    if (runtime != QLatin1String("unset")) {
        QVERIFY(make(runtimePath, runtime, *scratch_));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimePath));
    }
    QVERIFY(QDir().mkpath(QFileInfo(ownFolder()).absolutePath()));
    QVERIFY(make(ownFolder(), own, *scratch_));

    const RuntimeFolder folder = runtimeFolder();
    QVERIFY2(folder.fault.contains(fault), qPrintable(folder.fault));
    QCOMPARE(folder.fault.isEmpty(), fault.isEmpty());
    if (!fault.isEmpty()) {
        QVERIFY(folder.path.isEmpty());
        return;
    }
    QCOMPARE(folder.path, runtimeUsed ? runtimePath : ownFolder());
    QCOMPARE(modeOf(folder.path), mode_t(0700));
    QCOMPARE(privateFolderFault(folder.path), QString());
    // Never the shared temporary folder, nor anything in it but a test's own.
    QVERIFY(folder.path.startsWith(scratch_->path()));
}

void tst_runtimefolder::aFileOfAnotherUserIsForeign()
{
    const QString path = scratch_->filePath(QStringLiteral("pawtend.socket"));
    QCOMPARE(foreignFileFault(path), QString()); // nothing there yet
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(foreignFileFault(path), QString());
    if (::geteuid() != 0)
        QSKIP("another user's file is made by root");
    QVERIFY(giveToNobody(path));
    QVERIFY(foreignFileFault(path).contains(QLatin1String("belongs to another user")));
}

void tst_runtimefolder::thePeerOfTheSocket()
{
    int pair[2];
    QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    QVERIFY(peerIsThisUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    QVERIFY(!peerIsThisUser(-1));
    int pipe[2];
    QCOMPARE(::pipe(pipe), 0);
    QVERIFY(!peerIsThisUser(pipe[0])); // not a socket
    ::close(pipe[0]);
    ::close(pipe[1]);

    if (::geteuid() != 0)
        QSKIP("a listener of another user is started by root");
    // Another user's process listening where the program's socket would be.
    QTemporaryDir shared;
    QVERIFY(setMode(shared.path(), 01777));
    const QByteArray path = QFile::encodeName(shared.filePath(QStringLiteral("pawtend.socket")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    QVERIFY(size_t(path.size()) < sizeof address.sun_path);
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    int ready[2];
    QCOMPARE(::pipe(ready), 0);
    const pid_t squatter = ::fork();
    if (squatter == 0) {
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        if (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0
            || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0
            || ::listen(listener, 4) != 0 || ::write(ready[1], "r", 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char byte = 0;
    const bool listening = ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
    const int caller = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool connected =
        listening && ::connect(caller, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const bool ours = peerIsThisUser(caller);
    ::close(caller);
    ::kill(squatter, SIGKILL);
    ::waitpid(squatter, nullptr, 0);
    QVERIFY(connected);
    QVERIFY(!ours);
}

QTEST_GUILESS_MAIN(tst_runtimefolder)
#include "tst_runtimefolder.moc"
