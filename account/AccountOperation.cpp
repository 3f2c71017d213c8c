#include "account/AccountOperation.h"

#include "account/Notifier.h"
#include "platform/Logging.h"

namespace account {

namespace {
constexpr int UnderWayShownMs = 2000;
}

QString operationUnderWayText(AccountOperation underWay)
{
    switch (underWay) {
    case AccountOperation::Check:
        return QStringLiteral("Please wait: the account is still being checked.");
    case AccountOperation::Login:
        return QStringLiteral("Please wait: the account is still being logged in.");
    case AccountOperation::Logout:
        return QStringLiteral("Please wait: the account is still being logged out.");
    }
    return {};
}

bool tellOperationUnderWay()
{
    const std::optional<AccountOperation> underWay = session().operationUnderWay();
    if (!underWay)
        return false;
    qCDebug(platform::lcAccount) << "account operation" << int(*underWay) << "still under way";
    notifier().timemsg(operationUnderWayText(*underWay), UnderWayShownMs);
    return true;
}

bool beginOrTellUnderWay(AccountOperation operation)
{
    return !tellOperationUnderWay() && session().beginOperation(operation);
}

AccountOperationScope::AccountOperationScope(AccountOperation operation)
    : operation_(operation)
    , began_(beginOrTellUnderWay(operation))
{
}

AccountOperationScope::~AccountOperationScope()
{
    if (began_)
        session().endOperation(operation_);
}

} // namespace account
