#pragma once

namespace gamesim {

// How the login page greets a logged-in player. The game's own markup is not ours to know and
// may change, so tests try the program against each form.
enum class Greeting {
    Bold,     // "Hi <b>name</b>!" (the site's default)
    Plain,    // "Hi name! You are already logged in."
    Comma,    // "Hi, name."
    Linked,   // "Hi <a href=...>name</a>!"
    Spread,   // the bold name amid blanks and line breaks, with none of them a plain space
              // right after "Hi"
    Nameless, // "Hi " and a picture: the page names nobody in its text
};

} // namespace gamesim
