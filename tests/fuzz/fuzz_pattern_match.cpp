// Button labels are matched as patterns against the values a page's buttons carry, and a label
// can be built from page text (the bank's interest), so both sides may be hostile.
// Input: "value\npattern".
#include "FuzzInput.h"

#include "game/PatternMatch.h"

#include <algorithm>

namespace {

bool isWildcard(QChar c)
{
    return c == QLatin1Char('?') || c == QLatin1Char('*') || c == QLatin1Char('#')
           || c == QLatin1Char('[');
}

bool hasWildcards(const QString& pattern)
{
    return std::any_of(pattern.begin(), pattern.end(), isWildcard);
}

// A pattern that matches exactly text: each wildcard character bracketed so it stands for itself.
QString literalPattern(const QString& text)
{
    QString pattern;
    for (const QChar c : text) {
        if (isWildcard(c))
            pattern += QLatin1Char('[') + c + QLatin1Char(']');
        else
            pattern += c;
    }
    return pattern;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [value, pattern] = testsupport::twoTexts(data, size);
    const bool matches = game::matchesPattern(value, pattern);

    if (!hasWildcards(pattern))
        testsupport::require(matches == (value == pattern), "a plain pattern matches only itself");
    if (matches) {
        testsupport::require(game::matchesPattern(value, QLatin1Char('*') + pattern),
                             "a run before a matching pattern still matches");
        testsupport::require(game::matchesPattern(value, pattern + QLatin1Char('*')),
                             "a run after a matching pattern still matches");
    }
    testsupport::require(game::matchesPattern(value, literalPattern(value)),
                         "a text matches its own bracketed form");
    testsupport::require(game::matchesPattern(pattern, literalPattern(pattern)),
                         "a pattern read as text matches its own bracketed form");
    return 0;
}
