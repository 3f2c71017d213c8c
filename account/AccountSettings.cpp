#include "account/AccountSettings.h"

#include "platform/Settings.h"

namespace account {

namespace {

// The password's name in the secret store: the section and key it would have in the settings.
const QString PasswordKey = QStringLiteral("Userinformation/Password");

} // namespace

AccountSettings::AccountSettings(std::chrono::milliseconds storeAnswerLimit)
    : secrets_(platform::ApplicationName, storeAnswerLimit)
{
}

QString AccountSettings::rememberedUsername()
{
    return platform::settingsFile().value(platform::UsernameSetting.key).toString();
}

RememberedAccount AccountSettings::load() const
{
    RememberedAccount account;
    account.username = rememberedUsername();
    bool isNumber = false;
    const int remember = platform::settingsFile()
                             .value(platform::RememberSetting.key)
                             .toString()
                             .trimmed()
                             .toInt(&isNumber);
    if (isNumber)
        account.remember = remember;
    const desktop::SecretStore::Reading password = secrets_.read(PasswordKey);
    account.password = password.secret.value_or(QString());
    account.passwordAnswer = password.answer;
    return account;
}

bool AccountSettings::remember(const QString& username, const QString& password)
{
    QSettings settings = platform::settingsFile();
    settings.setValue(platform::UsernameSetting.key, username);
    settings.setValue(platform::RememberSetting.key, QStringLiteral("1"));
    // A store out of reach leaves the password unremembered; the rest holds.
    return secrets_.write(PasswordKey, password);
}

void AccountSettings::forget()
{
    platform::settingsFile().remove(platform::UsernameSetting.key);
    secrets_.remove(PasswordKey);
}

} // namespace account
