// The Daily To Dos cut amounts out of the bank's and the till's pages by the text around them.
// Input: a page's markup.
#include "FuzzInput.h"

#include "daily/PageReadings.h"

#include <algorithm>
#include <cmath>

namespace {

bool isPlainNumber(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.isDigit() || c == QLatin1Char('-') || c == QLatin1Char('.');
    });
}

void checkAmount(const QString& text)
{
    const double amount = daily::readLeadingNumber(text);
    testsupport::require(std::isfinite(amount), "an amount read off a page is a finite number");
    testsupport::require(isPlainNumber(daily::plainDigits(amount)),
                         "an amount goes into a form as plain digits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString page = testsupport::text(data, size);

    // The button is pressed by the amount as the page writes it; the player is told it plain.
    const QString interest = daily::cutBankInterest(page);
    testsupport::require(page.contains(interest), "the interest is a piece of the page");
    testsupport::require(!daily::withoutGrouping(interest).contains(QLatin1Char(',')),
                         "the interest told to the player keeps no grouping commas");

    const auto till = daily::cutTillAmountText(page);
    if (till) {
        testsupport::require(page.contains(*till), "the till amount is a piece of the page");
        checkAmount(*till);
    }
    checkAmount(page);
    return 0;
}
