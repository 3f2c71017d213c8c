#pragma once

#include <QString>

namespace tools {

// The game's pages and notices that the tool windows act on; paths go after GameServerBase.
inline const QString ShopWizardPage = QStringLiteral("/market.phtml?type=wizard");
inline const QString WizardResultPage = QStringLiteral("/market.phtml");
inline const QString DonationTreePage = QStringLiteral("/donations.phtml");
inline const QString RandomEventPage = QStringLiteral("/objects.phtml");

// What every page that needs a login says instead while the player is logged out.
inline const QString NotLoggedInNotice = QStringLiteral(
    "Oops! You cannot view this page because you are not logged in, or perhaps you have not "
    "created an account yet!");

} // namespace tools
