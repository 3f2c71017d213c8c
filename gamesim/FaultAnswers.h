#pragma once

// The answers that faults give in place of, or on top of, a page's usual answer.

#include "gamesim/GameSite.h"
#include "gamesim/Pages.h"

#include <optional>

namespace gamesim {

// The answer of a fault that answers with a page of its own, whatever was asked; nullopt for
// the kinds that hold, drop, delay or wrap the usual answer instead.
std::optional<Reply> ownAnswerOf(const Fault& fault);

// Makes a page keep its renderer busy for ever once it has loaded. Pictures stay as they are.
void makeNeverYield(Reply& reply);

} // namespace gamesim
