#include "tests/account/TestSettings.h"

#include "app/SettingsCheck.h"
#include "desktop/NotificationSetting.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QTest>

// A stored setting the program does not take, met at start: told in one line each, and by the
// windows also in the popup before the default stands in; an unattended run goes no further.
class tst_settingscheck : public QObject {
    Q_OBJECT
private slots:
    // The desktop's notification of an unattended run is the end-to-end tests' to read.
    void initTestCase() { desktop::setNotificationsOffForThisRun(true); }
    void cleanup();
    void told_data();
    void told();

private:
    TestSettings settings_;
};

void tst_settingscheck::cleanup()
{
    program().reset();
    platform::settingsFile().remove(QStringLiteral("Settings"));
    settings_.setGameServerBase(QStringLiteral("http://game.test"));
}

void tst_settingscheck::told_data()
{
    QTest::addColumn<QStringList>("stored"); // key=value pairs
    QTest::addColumn<bool>("unattended");
    QTest::addColumn<QString>("popup"); // empty: none shown

    QTest::newRow("all taken") << QStringList{"PageTimeoutSeconds=45", "Notifications=off"} << false
                               << QString();
    QTest::newRow("one bad, windows") << QStringList{"GameServerBase=javascript:alert(1)"} << false
                                      << "Bad setting: GameServerBase\r\nPawtend uses its default.";
    QTest::newRow("two bad, windows")
        << QStringList{"PageTimeoutSeconds=-5", "Notifications=maybe"} << false
        << "Bad setting: PageTimeoutSeconds\r\nand 1 more; defaults are used.";
    QTest::newRow("one bad, unattended")
        << QStringList{"DailyRunLimitSeconds=abc"} << true << QString();
}

void tst_settingscheck::told()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, unattended);
    QFETCH(QString, popup);
    QSettings written = platform::settingsFile();
    for (const QString& pair : stored)
        written.setValue(QStringLiteral("Settings/") + pair.section(QLatin1Char('='), 0, 0),
                         pair.section(QLatin1Char('='), 1));
    written.sync();
    const qsizetype bad = app::badSettings().size();

    QString err;
    QTextStream stream(&err);
    const bool goesOn = app::tellBadSettings(unattended, stream);

    QCOMPARE(goesOn, bad == 0 || !unattended);
    QCOMPARE(err.count(QLatin1Char('\n')), bad);
    QCOMPARE(err.count(QStringLiteral("pawtend: Settings/")), bad);
    QCOMPARE(program().frmmsg().isVisible(), !popup.isEmpty());
    if (!popup.isEmpty())
        QCOMPARE(program().frmmsg().Label1->text(), popup);
}

QTEST_MAIN(tst_settingscheck)
#include "tst_settingscheck.moc"
