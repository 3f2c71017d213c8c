#pragma once

#include <QString>
#include <optional>

namespace game {

// The account name the game greets on a logged-in page, read from the page's text whatever
// markup wears it: "Hi <b>name</b>!", "Hi name!", "Hi, name", a link around the name, blanks
// and line breaks between (the word "Hi" in any letter case). None when no greeting names
// anyone the text shows, or when greetings name different accounts: the reader never guesses
// between them.
std::optional<QString> greetedName(const QString& markup);

// Whether two account names are one account, as the game tells them apart: ignoring case.
bool isSameAccount(const QString& name, const QString& otherName);

} // namespace game
