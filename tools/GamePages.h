#pragma once

#include "game/GameServer.h"

#include <QString>

namespace tools {

// The game's pages and notices that the tool windows act on; paths go after GameServerBase.
inline const QString ShopWizardPage = QStringLiteral("/market.phtml?type=wizard");
inline const QString WizardResultPage = QStringLiteral("/market.phtml");
inline const QString DonationTreePage = QStringLiteral("/donations.phtml");
inline const QString RandomEventPage = QStringLiteral("/objects.phtml");

using game::NotLoggedInNotice;

} // namespace tools
