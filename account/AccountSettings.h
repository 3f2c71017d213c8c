#pragma once

#include "desktop/SecretStore.h"

#include <QString>
#include <optional>

namespace account {

// The account as the player asked the program to remember it.
struct RememberedAccount {
    QString username; // empty when none is stored
    QString password; // empty when none is stored or the secret store is out of reach
    // How the secret store answered the password's read: why the password is empty.
    desktop::SecretStore::Answer passwordAnswer = desktop::SecretStore::Answer::OutOfReach;
    // The stored "Remember" value read as a whole number; none when missing or not a number.
    std::optional<int> remember;
};

// The remembered account. The user name and the "Remember" mark go to the settings file
// (platform::UsernameSetting, platform::RememberSetting); the password goes only to the
// desktop's secret store, never to the file. Where no secret store is reachable the password is
// simply not remembered.
class AccountSettings {
public:
    // storeAnswerLimit: how long a call waits for the secret store (see SecretStore).
    explicit AccountSettings(
        std::chrono::milliseconds storeAnswerLimit = desktop::SecretStore::PlayerAnswerLimit);

    RememberedAccount load() const;
    // The remembered user name alone, without asking the secret store; empty when none.
    static QString rememberedUsername();
    // Stores "Username", the password and "Remember" = "1". False when the secret store did not
    // take the password (refused, or out of reach); the rest is stored either way.
    [[nodiscard]] bool remember(const QString& username, const QString& password);
    // Removes "Username" and the password; "Remember" stays as stored. Removing what was never
    // stored is no error.
    void forget();

private:
    desktop::SecretStore secrets_;
};

} // namespace account
