// The account check reads the account a logged-in page greets out of the page's markup.
// Input: a page.
#include "FuzzInput.h"

#include "game/GreetedName.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString page = testsupport::text(data, size);
    const std::optional<QString> name = game::greetedName(page);
    if (!name)
        return 0;
    testsupport::require(!name->isEmpty(), "a name read is never empty");
    testsupport::require(
        std::none_of(name->begin(), name->end(), [](QChar c) { return c.isSpace(); }),
        "a name is one word");
    // A greeting of the same account put before the page changes nothing; of another one, the
    // reader no longer knows whom the page greets.
    const QString greeting = QStringLiteral("<p>Hi <b>%1</b>!</p>");
    const std::optional<QString> same =
        game::greetedName(greeting.arg(name->toHtmlEscaped()) + page);
    testsupport::require(same && game::isSameAccount(*same, *name), "the same greeting agrees");
    const std::optional<QString> other =
        game::greetedName(greeting.arg(QStringLiteral("x") + name->toHtmlEscaped()) + page);
    testsupport::require(!other, "greetings of two accounts name none");
    return 0;
}
