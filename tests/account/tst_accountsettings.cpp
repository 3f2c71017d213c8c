#include "tests/support/SessionGuard.h"

#include "account/AccountSettings.h"
#include "platform/Settings.h"

#include <QDirIterator>
#include <QSettings>
#include <QTest>

using namespace account;

namespace {

// A password that appears nowhere else, so that finding its text anywhere means a leak.
const QString Password = QStringLiteral("Zq7!kept-secret-9041");

const QString UsernameKey = platform::UsernameSetting.key;
const QString RememberKey = platform::RememberSetting.key;
// Where the password would be in the file, and a key beside the account's that is none of them.
const QString PasswordKey = QStringLiteral("Userinformation/Password");
const QString OtherKey = QStringLiteral("Userinformation/Other");

QVariant storedValue(const QString& key) { return platform::settingsFile().value(key); }

void storeValue(const QString& key, const QString& value)
{
    platform::settingsFile().setValue(key, value);
}

void clearSettings() { platform::settingsFile().clear(); }

} // namespace

class tst_accountsettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void rememberKeepsPasswordOutOfSettingsFile();
    void forgetKeepsRememberAndTakesNothingElse();
    void forgettingWhatWasNeverStoredIsSilent();
    void rememberReadAsWholeNumber_data();
    void rememberReadAsWholeNumber();
    void passwordFoundInNoFileInClear();

private:
    testsupport::OwnSettingsFolder settingsFolder_;
};

void tst_accountsettings::initTestCase() { REQUIRE_THROW_AWAY_SESSION(); }

void tst_accountsettings::init()
{
    clearSettings();
    AccountSettings().forget();
}

void tst_accountsettings::rememberKeepsPasswordOutOfSettingsFile()
{
    QVERIFY(AccountSettings().remember(QStringLiteral("demo"), Password));

    QCOMPARE(storedValue(UsernameKey).toString(), QStringLiteral("demo"));
    QCOMPARE(storedValue(RememberKey).toString(), QStringLiteral("1"));
    QVERIFY(!storedValue(PasswordKey).isValid());

    // Read back by a fresh instance, as the next run of the program would.
    const RememberedAccount account = AccountSettings().load();
    QCOMPARE(account.username, QStringLiteral("demo"));
    QVERIFY2(account.password == Password,
             "the password did not come back from the secret store (run the tests under "
             "scripts/test-session, which provides one)");
    QCOMPARE(account.remember, std::optional<int>(1));
}

void tst_accountsettings::forgetKeepsRememberAndTakesNothingElse()
{
    QVERIFY(AccountSettings().remember(QStringLiteral("demo"), Password));
    storeValue(OtherKey, "kept");

    AccountSettings().forget();

    QVERIFY(!storedValue(UsernameKey).isValid());
    QCOMPARE(storedValue(RememberKey).toString(), QStringLiteral("1"));
    QCOMPARE(storedValue(OtherKey).toString(), QStringLiteral("kept"));
    const RememberedAccount account = AccountSettings().load();
    QVERIFY(account.username.isEmpty());
    QVERIFY(account.password.isEmpty());
    QCOMPARE(account.remember, std::optional<int>(1));
}

void tst_accountsettings::forgettingWhatWasNeverStoredIsSilent()
{
    AccountSettings settings;
    settings.forget();
    settings.forget();
    const RememberedAccount account = settings.load();
    QVERIFY(account.username.isEmpty());
    QVERIFY(account.password.isEmpty());
    QVERIFY(!account.remember.has_value());
}

void tst_accountsettings::rememberReadAsWholeNumber_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<std::optional<int>>("read");
    QTest::newRow("one") << "1" << std::optional<int>(1);
    QTest::newRow("zero") << "0" << std::optional<int>(0);
    QTest::newRow("not a number") << "yes" << std::optional<int>();
    QTest::newRow("empty") << "" << std::optional<int>();
    QTest::newRow("fraction") << "1.5" << std::optional<int>();
}

void tst_accountsettings::rememberReadAsWholeNumber()
{
    QFETCH(QString, stored);
    QFETCH(std::optional<int>, read);
    storeValue(RememberKey, stored);
    QCOMPARE(AccountSettings().load().remember, read);
}

void tst_accountsettings::passwordFoundInNoFileInClear()
{
    QVERIFY(AccountSettings().remember(QStringLiteral("demo"), Password));
    platform::settingsFile().sync();

    const QList<QByteArray> forms = {
        Password.toUtf8(), Password.toLatin1(),
        QByteArray(reinterpret_cast<const char*>(Password.utf16()), Password.size() * 2)};
    // Every file of the session's home (where the secret store keeps its files) and of the
    // settings folder.
    int searched = 0;
    for (const QString& folder : {QDir::homePath(), settingsFolder_.path()}) {
        QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray content = file.readAll();
            ++searched;
            for (const QByteArray& form : forms)
                QVERIFY2(!content.contains(form), qPrintable(file.fileName()));
        }
    }
    QVERIFY(searched >= 2); // the settings file and the keyring at least
}

QTEST_GUILESS_MAIN(tst_accountsettings)
#include "tst_accountsettings.moc"
