#pragma once

#include <QString>
#include <optional>

// How the Daily To Dos read amounts off the game's pages. The pages are read as the game writes
// them, by the text around an amount rather than by their structure, so these are plain text
// functions.
namespace daily {

// The interest the bank offers, as the page writes it ("1,234"): the text between
// `value="Collect ` and the page's first ` NP of Interest!`. Empty when the closing marker
// stands too early; meaningless when the opening one is missing, which the caller learns
// because no button carries the label built from it.
QString cutBankInterest(const QString& page);

// The value of the bank's interest button for an interest amount as the page writes it: the
// button carries the amount's grouping commas too.
QString bankInterestLabel(const QString& interest);

// An amount as the page writes it without its grouping commas ("1,234" gives "1234").
QString withoutGrouping(const QString& amount);

// The till's amount text: from just after "have <B>" up to the page's first " NP". Nothing when
// that " NP" stands before the amount's start (or is missing), so that no amount can be cut.
std::optional<QString> cutTillAmountText(const QString& page);

// The number a text begins with, read as the till amount is: commas are dropped and blanks, tabs
// and line feeds skipped wherever they stand; then an optional sign, digits, one decimal point
// and an exponent, up to the first character that cannot continue the number. 0 when the text
// does not begin with a number.
double readLeadingNumber(const QString& text);

// The prize a wheel's prize page names, as plain text: the bold text in the paragraph under the
// 150 by 150 picture with a border, closed at the end of the centred block that holds them.
// Tag and attribute names in either case, attribute values quoted or not. Empty when the page
// shows no such prize. Kept as the history keeps it (history::StoredTextMaxLength).
QString cutWheelPrize(const QString& page);

// The NP a wheel's prize pays when the prize is an amount of NP as the game writes it ("1,000
// NP", "50 NP"); none for any other prize.
std::optional<qint64> prizeNp(const QString& prize);

// An amount as the game's forms take it: plain decimal digits, no grouping, no exponent.
QString plainDigits(double amount);

} // namespace daily
