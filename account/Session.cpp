#include "account/Session.h"

namespace account {

void Session::setLoginState(const QString& state)
{
    if (state == loginState_)
        return;
    loginState_ = state;
    emit loginStateChanged(loginState_);
}

bool Session::beginOperation(AccountOperation operation)
{
    if (operation_)
        return false;
    operation_ = operation;
    return true;
}

void Session::endOperation(AccountOperation operation)
{
    if (operation_ == operation)
        operation_.reset();
}

void Session::clear()
{
    operation_.reset();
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
