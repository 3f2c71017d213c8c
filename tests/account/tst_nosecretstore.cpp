#include "SessionGuard.h"

#include "account/AccountSettings.h"

#include <QSettings>
#include <QTest>

using namespace account;

// Runs with the session bus out of reach, so that no secret store answers: the account is
// remembered without its password, and nothing falls back to a file.
class TestNoSecretStore : public QObject {
    Q_OBJECT
private slots:
    void rememberWithoutPassword();

private:
    OwnSettingsFolder settingsFolder_;
};

void TestNoSecretStore::rememberWithoutPassword()
{
    AccountSettings settings;
    settings.remember(QStringLiteral("demo"), QStringLiteral("not-kept"));

    const RememberedAccount account = settings.load();
    QCOMPARE(account.username, QStringLiteral("demo"));
    QVERIFY(account.password.isEmpty());
    QCOMPARE(account.remember, std::optional<int>(1));
    QSettings file(QStringLiteral("Pawtend"), QStringLiteral("Pawtend"));
    QVERIFY(!file.contains(QStringLiteral("Userinformation/Password")));

    settings.forget();
    QVERIFY(settings.load().username.isEmpty());
    QCOMPARE(file.value(QStringLiteral("Userinformation/Remember")).toString(),
             QStringLiteral("1"));
}

QTEST_GUILESS_MAIN(TestNoSecretStore)
#include "tst_nosecretstore.moc"
