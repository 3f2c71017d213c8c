#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace account {

// The operations that ask the site about the account or change it. Each reads the answer to its
// own request, so they run one at a time: one begun inside another's wait would take the other's
// page for its own, or change the session under it.
enum class AccountOperation { Check, Login, Logout };

// The account the player gave and whether the game site has it logged in: the state every
// window of the program reads. The main bar is the one that decides LoginState; the others
// follow it through loginStateChanged rather than asking again and again.
class Session : public QObject {
    Q_OBJECT
public:
    // The account the player gave in the account dialog; empty until then.
    QString AccountUser;
    QString AccountPassword;

    // "in", "out", or empty until the first account check.
    const QString& LoginState() const { return loginState_; }
    void setLoginState(const QString& state);

    // The account operation under way, if any.
    std::optional<AccountOperation> operationUnderWay() const { return operation_; }
    // Marks operation as under way; false, changing nothing, while another one is.
    [[nodiscard]] bool beginOperation(AccountOperation operation);
    // The operation has come to its end (any end); the next one may begin.
    void endOperation(AccountOperation operation);

    // Forgets the account, the login state and any operation under way: at the program's end,
    // and for tests a fresh program.
    void clear();

signals:
    // Raised once for each change; writing the state it already has raises nothing.
    void loginStateChanged(const QString& state);

private:
    QString loginState_;
    std::optional<AccountOperation> operation_;
};

// The program's one session.
Session& session();

} // namespace account
