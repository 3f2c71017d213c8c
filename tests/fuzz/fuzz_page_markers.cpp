// The automation windows tell pages apart by marker texts found in the page's markup.
// Input: "marker\npage".
#include "FuzzInput.h"

#include "game/PageDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [marker, page] = testsupport::twoTexts(data, size);
    const bool exact = game::containsExact(page, marker);
    const bool ignoringCase = game::containsIgnoringCase(page, marker);
    testsupport::require(!exact || ignoringCase,
                         "a marker found as written is found ignoring case");
    return 0;
}
