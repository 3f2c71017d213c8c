#include "game/PatternMatch.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace game {

namespace {

// One step of a compiled pattern.
struct Token {
    enum class Kind { Literal, AnyOne, AnyRun, Digit, List };
    Kind kind = Kind::Literal;
    char32_t literal = 0;
    std::vector<std::pair<char32_t, char32_t>> ranges; // for List: inclusive bounds
    bool negated = false;                              // for List opened by '!'

    bool matches(char32_t c) const
    {
        switch (kind) {
        case Kind::Literal: return c == literal;
        case Kind::AnyOne: return true;
        case Kind::Digit: return c >= U'0' && c <= U'9';
        case Kind::List: {
            bool inList = false;
            for (const auto& [low, high] : ranges)
                inList = inList || (c >= low && c <= high);
            return inList != negated;
        }
        case Kind::AnyRun: break;
        }
        return false;
    }
};

// Reads the list after an opening bracket at pattern[pos]; nothing when it is never closed.
std::optional<Token> compileList(const std::u32string& pattern, std::size_t& pos)
{
    Token token;
    token.kind = Token::Kind::List;
    std::size_t i = pos + 1;
    if (i < pattern.size() && pattern[i] == U'!') {
        token.negated = true;
        ++i;
    }
    for (; i < pattern.size() && pattern[i] != U']'; ++i) {
        const char32_t low = pattern[i];
        // A hyphen between two characters makes a range; first or last it stands for itself.
        const bool isRange =
            i + 2 < pattern.size() && pattern[i + 1] == U'-' && pattern[i + 2] != U']';
        if (isRange) {
            token.ranges.emplace_back(low, pattern[i + 2]); // a backward range holds nothing
            i += 2;
        } else {
            token.ranges.emplace_back(low, low);
        }
    }
    if (i >= pattern.size())
        return std::nullopt;
    pos = i;
    return token;
}

std::optional<std::vector<Token>> compile(const std::u32string& pattern)
{
    std::vector<Token> tokens;
    for (std::size_t pos = 0; pos < pattern.size(); ++pos) {
        Token token;
        switch (pattern[pos]) {
        case U'?': token.kind = Token::Kind::AnyOne; break;
        case U'*': token.kind = Token::Kind::AnyRun; break;
        case U'#': token.kind = Token::Kind::Digit; break;
        case U'[': {
            auto list = compileList(pattern, pos);
            if (!list)
                return std::nullopt;
            token = std::move(*list);
            break;
        }
        default: token.literal = pattern[pos]; break;
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

} // namespace

bool matchesPattern(const QString& value, const QString& pattern)
{
    const auto tokens = compile(pattern.toStdU32String());
    if (!tokens)
        return false;
    const std::u32string text = value.toStdU32String();

    // Every token but the run takes exactly one character, so a greedy walk that returns to the
    // last run seen and lets it take one more character on a mismatch finds a match if any.
    std::size_t t = 0, c = 0;
    std::optional<std::size_t> runToken;
    std::size_t runEnd = 0;
    while (c < text.size()) {
        if (t < tokens->size() && (*tokens)[t].kind == Token::Kind::AnyRun) {
            runToken = t++;
            runEnd = c;
        } else if (t < tokens->size() && (*tokens)[t].matches(text[c])) {
            ++t;
            ++c;
        } else if (runToken) {
            t = *runToken + 1;
            c = ++runEnd;
        } else {
            return false;
        }
    }
    while (t < tokens->size() && (*tokens)[t].kind == Token::Kind::AnyRun)
        ++t;
    return t == tokens->size();
}

} // namespace game
