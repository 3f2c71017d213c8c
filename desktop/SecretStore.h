#pragma once

#include <QString>
#include <chrono>
#include <optional>

namespace desktop {

// The desktop's secret store (the Secret Service of the session, through QtKeychain), for
// secrets that must never reach a file in clear. Secrets are kept per service under a key.
//
// Every call waits for the store's answer while pending events run, for at most the store's
// answer limit: a locked store asks its user to unlock it first, and a prompt that nobody answers
// (no one at the desktop, or no desktop) would hold the call for ever. Where no store is
// reachable, reads find nothing and writes report failure; nothing falls back to a plain file.
class SecretStore {
public:
    // Long enough for a player to type the keyring's password into its unlock prompt.
    static constexpr std::chrono::seconds PlayerAnswerLimit{120};

    // How the store answered a call.
    enum class Answer {
        Given,      // the call did what it was asked
        NotStored,  // a read found nothing under the key
        Locked,     // the store stayed locked: its unlock prompt was refused or could not show
        NoAnswer,   // no answer within the answer limit (an unlock prompt nobody answers)
        OutOfReach, // no store on the session bus, or it failed
    };

    struct Reading {
        Answer answer = Answer::OutOfReach;
        std::optional<QString> secret; // set when the answer is Given
    };

    explicit SecretStore(QString service,
                         std::chrono::milliseconds answerLimit = PlayerAnswerLimit);

    std::chrono::milliseconds answerLimit() const { return answerLimit_; }

    // The secret stored under key.
    Reading read(const QString& key) const;
    // Stores secret under key, replacing an earlier one. False when the store did not take it.
    bool write(const QString& key, const QString& secret);
    // Removes the secret under key. A key with nothing stored counts as removed.
    bool remove(const QString& key);

private:
    QString service_;
    std::chrono::milliseconds answerLimit_;
};

} // namespace desktop
