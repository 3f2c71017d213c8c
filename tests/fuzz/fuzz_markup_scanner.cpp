// The scripted view reads its element list and inner markup out of whatever markup it is given.
// Input: a page's markup.
#include "FuzzInput.h"

#include "tests/support/MarkupElements.h"

#include <algorithm>

namespace {

bool isTagName(const QString& name)
{
    return !name.isEmpty() && std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
               || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString markup = testsupport::text(data, size);

    const QList<browser::DomElement> elements = testsupport::scanElements(markup);
    testsupport::require(!elements.isEmpty() && elements.first().tagName == QLatin1String("HTML"),
                         "the element list starts with the root element");
    testsupport::require(elements.size() <= markup.count(QLatin1Char('<')) + 1,
                         "each element comes from a tag of its own");
    testsupport::require(
        std::all_of(elements.begin(), elements.end(),
                    [](const browser::DomElement& e) { return isTagName(e.tagName); }),
        "tag names are upper-case letters and digits");

    testsupport::require(markup.contains(testsupport::innerMarkup(markup)),
                         "the inner markup is a piece of the markup");
    return 0;
}
