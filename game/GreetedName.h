#pragma once

#include <QString>
#include <optional>

namespace game {

// The account name the game's login page greets while logged in: the bold text right after
// "Hi " (`Hi <b>name</b>!`, letter case ignored), as plain text. None when the page greets no
// one by a name it shows that way.
std::optional<QString> greetedName(const QString& markup);

} // namespace game
