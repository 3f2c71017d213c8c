#include "account/AccountSettings.h"

#include <QSettings>

namespace account {

namespace {

const QString Section = QStringLiteral("Userinformation");
const QString UsernameKey = QStringLiteral("Username");
const QString RememberKey = QStringLiteral("Remember");
// The password's name in the secret store: the section and key it would have in the settings.
const QString PasswordKey = QStringLiteral("Userinformation/Password");

QSettings userSettings() { return QSettings(QStringLiteral("Pawtend"), QStringLiteral("Pawtend")); }

} // namespace

AccountSettings::AccountSettings(std::chrono::milliseconds storeAnswerLimit)
    : secrets_(QStringLiteral("Pawtend"), storeAnswerLimit)
{
}

QString AccountSettings::rememberedUsername()
{
    return userSettings().value(Section + QLatin1Char('/') + UsernameKey).toString();
}

RememberedAccount AccountSettings::load() const
{
    RememberedAccount account;
    account.username = rememberedUsername();
    QSettings settings = userSettings();
    settings.beginGroup(Section);
    bool isNumber = false;
    const int remember = settings.value(RememberKey).toString().trimmed().toInt(&isNumber);
    if (isNumber)
        account.remember = remember;
    const desktop::SecretStore::Reading password = secrets_.read(PasswordKey);
    account.password = password.secret.value_or(QString());
    account.passwordAnswer = password.answer;
    return account;
}

bool AccountSettings::remember(const QString& username, const QString& password)
{
    QSettings settings = userSettings();
    settings.beginGroup(Section);
    settings.setValue(UsernameKey, username);
    settings.setValue(RememberKey, QStringLiteral("1"));
    // A store out of reach leaves the password unremembered; the rest holds.
    return secrets_.write(PasswordKey, password);
}

void AccountSettings::forget()
{
    QSettings settings = userSettings();
    settings.beginGroup(Section);
    settings.remove(UsernameKey);
    secrets_.remove(PasswordKey);
}

} // namespace account
