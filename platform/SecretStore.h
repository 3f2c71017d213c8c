#pragma once

#include <QString>
#include <optional>

namespace platform {

// The desktop's secret store (the Secret Service of the session, through QtKeychain), for
// secrets that must never reach a file in clear. Secrets are kept per service under a key.
//
// Every call waits for the store's answer while pending events run. Where no store is
// reachable, reads find nothing and writes report failure; nothing falls back to a plain file.
class SecretStore {
public:
    explicit SecretStore(QString service);

    // The secret stored under key; none when nothing is stored or the store is not reachable.
    std::optional<QString> read(const QString& key) const;
    // Stores secret under key, replacing an earlier one. False when the store did not take it.
    bool write(const QString& key, const QString& secret);
    // Removes the secret under key. A key with nothing stored counts as removed.
    bool remove(const QString& key);

private:
    QString service_;
};

} // namespace platform
