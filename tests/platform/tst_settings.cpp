#include "tests/account/TestSettings.h"

#include "history/ChoreNames.h"
#include "platform/Settings.h"

#include <QSet>
#include <QTest>

using platform::Setting;
using platform::SettingTakes;

// The table of the settings holds together: each key once, each default one that its key
// takes, and the words a bad value's line ends with naming what the readers take.
class tst_settings : public QObject {
    Q_OBJECT
private slots:
    void keysAreDistinctAndToldAsWritten();
    void fallbackIsAValueTheKeyTakes_data();
    void fallbackIsAValueTheKeyTakes();
    void choresAreTheDailyToDosOwn();

private:
    TestSettings settings_;
};

void tst_settings::keysAreDistinctAndToldAsWritten()
{
    QSet<QString> keys;
    for (const Setting* setting : platform::SettingsTable) {
        const QString key = setting->key;
        QVERIFY2(!keys.contains(key), qPrintable(key));
        keys.insert(key);
        QCOMPARE(key.count(QLatin1Char('/')), 1);
        QVERIFY2(!setting->name().isEmpty(), qPrintable(key));
        // The line names the key as the player writes it in the file.
        if (setting->takes != SettingTakes::Text) {
            QVERIFY2(setting->told().line().startsWith(key + QLatin1Char('=')), qPrintable(key));
            QVERIFY2(!setting->accepted().isEmpty(), qPrintable(key));
        }
    }
}

void tst_settings::fallbackIsAValueTheKeyTakes_data()
{
    QTest::addColumn<int>("entry"); // in platform::SettingsTable
    for (int entry = 0; entry < int(std::size(platform::SettingsTable)); ++entry) {
        const Setting& setting = *platform::SettingsTable[entry];
        if (setting.takes == SettingTakes::WholeSeconds || setting.takes == SettingTakes::Switch)
            QTest::newRow(qPrintable(setting.name())) << entry;
    }
}

// Absent, the key means its fallback; written out, the fallback is taken and means the same.
void tst_settings::fallbackIsAValueTheKeyTakes()
{
    QFETCH(int, entry);
    const Setting& setting = *platform::SettingsTable[entry];
    platform::settingsFile().remove(setting.key);
    const int absentSeconds = setting.takes == SettingTakes::WholeSeconds ? setting.seconds() : 0;
    const bool absentOn = setting.takes == SettingTakes::Switch && setting.switchedOn();

    platform::settingsFile().setValue(setting.key, QString(setting.fallback));
    const std::optional<platform::BadSetting> bad = setting.bad();
    const int writtenSeconds = setting.takes == SettingTakes::WholeSeconds ? setting.seconds() : 0;
    const bool writtenOn = setting.takes == SettingTakes::Switch && setting.switchedOn();
    platform::settingsFile().remove(setting.key);

    QVERIFY2(!bad, qPrintable(bad ? bad->line() : QString()));
    QCOMPARE(absentSeconds, writtenSeconds);
    QCOMPARE(absentOn, writtenOn);
}

// DailyChores names the chores as the history and the command line do, all of them by default.
void tst_settings::choresAreTheDailyToDosOwn()
{
    QStringList names;
    for (int index = 0; index < history::ChoreCount; ++index)
        names.append(history::choreStoredName(index));
    QCOMPARE(QString(platform::DailyChoresSetting.fallback), names.join(QLatin1Char(',')));
    const QString accepted = platform::DailyChoresSetting.accepted();
    QVERIFY2(
        accepted.contains(QLatin1Char('(') + names.join(QStringLiteral(", ")) + QLatin1Char(')')),
        qPrintable(accepted));
}

QTEST_GUILESS_MAIN(tst_settings)
#include "tst_settings.moc"
