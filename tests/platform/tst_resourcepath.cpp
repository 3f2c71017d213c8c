// Finding the buttons' sound and definition files as players run the program.
#include "platform/ResourcePath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_resourcepath : public QObject {
    Q_OBJECT

private slots:
    void workingDirectoryFirstWithEitherSeparator();
    void dataFolderWhenTheWorkingDirectoryHasNone();
    void missingFiles();
};

void tst_resourcepath::workingDirectoryFirstWithEitherSeparator()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("resources"));
    QFile file(dir.filePath(QStringLiteral("resources/click.wav")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString previous = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const QString expected = QFileInfo(file).absoluteFilePath();
    QCOMPARE(QFileInfo(platform::findResource(QStringLiteral(".\\resources\\click.wav")))
                 .absoluteFilePath(),
             expected);
    QCOMPARE(QFileInfo(platform::findResource(QStringLiteral("./resources/click.wav")))
                 .absoluteFilePath(),
             expected);
    QDir::setCurrent(previous);
}

void tst_resourcepath::dataFolderWhenTheWorkingDirectoryHasNone()
{
    QTemporaryDir empty;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(empty.path());
    const QString found =
        platform::findResource(QStringLiteral(".\\resources\\buttons\\frmmnu1.xpbs"));
    QDir::setCurrent(previous);
    QVERIFY(found.endsWith(QStringLiteral("resources/buttons/frmmnu1.xpbs")));
    QVERIFY(QFile::exists(found));
}

void tst_resourcepath::missingFiles()
{
    QCOMPARE(platform::findResource(QStringLiteral(".\\resources\\nothing.wav")), QString());
    QCOMPARE(platform::findResource(QString()), QString());
    QCOMPARE(platform::findResource(QStringLiteral("resources")), QString());
    QCOMPARE(platform::findResource(QStringLiteral("/no/such/file.wav")), QString());
}

QTEST_MAIN(tst_resourcepath)
#include "tst_resourcepath.moc"
