// The wait the game site asked for, kept for the runs after the one it was asked of.

#include "unattended/SiteWait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace std::chrono_literals;
namespace sitewait = unattended::sitewait;

class tst_sitewait : public QObject {
    Q_OBJECT
private slots:
    void init();
    void whatIsLeftOfTheWait_data();
    void whatIsLeftOfTheWait();
    void aLinkInItsPlaceIsReplacedNotWrittenThrough();

private:
    std::unique_ptr<QTemporaryDir> runtime_;
    const QDateTime asked_ = QDateTime(QDate(2026, 12, 17), QTime(8, 5, 0, 700), QTimeZone::utc());
};

void tst_sitewait::init()
{
    runtime_ = std::make_unique<QTemporaryDir>();
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_->path()));
    QCOMPARE(sitewait::path(), runtime_->filePath(QStringLiteral("pawtend-daily.wait")));
}

void tst_sitewait::whatIsLeftOfTheWait_data()
{
    QTest::addColumn<QList<int>>("asked"); // the waits asked, in seconds, each at the same moment
    QTest::addColumn<int>("later");        // seconds after it that the next run looks
    QTest::addColumn<qint64>("leftMs");
    QTest::newRow("nothing asked") << QList<int>{} << 0 << qint64(0);
    QTest::newRow("just after") << QList<int>{120} << 0 << qint64(120000);
    QTest::newRow("part of it gone") << QList<int>{120} << 90 << qint64(30000);
    QTest::newRow("all gone") << QList<int>{120} << 121 << qint64(0);
    QTest::newRow("a shorter wait after a longer one")
        << QList<int>{600, 60} << 0 << qint64(600000);
    QTest::newRow("a longer wait after a shorter one")
        << QList<int>{60, 600} << 0 << qint64(600000);
    QTest::newRow("more than an hour") << QList<int>{86400} << 0 << qint64(3600000);
}

void tst_sitewait::whatIsLeftOfTheWait()
{
    QFETCH(QList<int>, asked);
    QFETCH(int, later);
    QFETCH(qint64, leftMs);
    for (int seconds : asked)
        sitewait::remember(seconds, asked_);
    QCOMPARE(sitewait::left(asked_.addSecs(later)).count(), leftMs);
}

void tst_sitewait::aLinkInItsPlaceIsReplacedNotWrittenThrough()
{
    const QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("players-file"));
    {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    QVERIFY(QFile::link(target, sitewait::path()));

    sitewait::remember(30, asked_);

    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("kept\n"));
    QVERIFY(!QFileInfo(sitewait::path()).isSymLink());
    QCOMPARE(sitewait::left(asked_).count(), 30000);
}

QTEST_GUILESS_MAIN(tst_sitewait)
#include "tst_sitewait.moc"
