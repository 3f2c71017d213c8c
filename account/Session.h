#pragma once

#include <QObject>
#include <QString>

namespace account {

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

    // Forgets the account and the login state: at the program's end, and for tests a fresh
    // program.
    void clear();

signals:
    // Raised once for each change; writing the state it already has raises nothing.
    void loginStateChanged(const QString& state);

private:
    QString loginState_;
};

// The program's one session.
Session& session();

} // namespace account
