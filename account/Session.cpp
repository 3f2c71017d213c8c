#include "account/Session.h"

namespace account {

void Session::setLoginState(const QString& state)
{
    if (state == loginState_)
        return;
    loginState_ = state;
    emit loginStateChanged(loginState_);
}

void Session::clear()
{
    AccountUser.clear();
    AccountPassword.clear();
    setLoginState(QString());
}

Session& session()
{
    static Session session;
    return session;
}

} // namespace account
