#pragma once

#include "account/Session.h"

#include <QString>

namespace account {

// What the player is told when an account operation must wait for underWay to end.
QString operationUnderWayText(AccountOperation underWay);

// While an account operation is under way, tells the player which in the popup and returns true.
bool tellOperationUnderWay();

// Begins operation in the session; while another one is under way, tells the player which in the
// popup instead and returns false.
[[nodiscard]] bool beginOrTellUnderWay(AccountOperation operation);

// An account operation that lasts as long as the scope: the check and the logout, which wait for
// their page inside it.
class AccountOperationScope {
public:
    explicit AccountOperationScope(AccountOperation operation);
    ~AccountOperationScope();
    AccountOperationScope(const AccountOperationScope&) = delete;
    AccountOperationScope& operator=(const AccountOperationScope&) = delete;

    // False when another operation was under way: this one must not run.
    bool began() const { return began_; }

private:
    AccountOperation operation_;
    bool began_;
};

} // namespace account
