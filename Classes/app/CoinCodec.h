#pragma once
// Coin counts ("kGoldenCoinsCountKey", "kSilverCoinsCountKey") are stored as the count
// printed with "%d" and then written in standard Base64. This only keeps them from being
// plain numbers in the store; it protects nothing.
#include <string>
#include <string_view>

namespace coins {

// The stored text of a count.
std::string encodeCoinCount(int count);

// The count of a stored text. Decoding stops at the first "=" or at the first character
// outside the Base64 alphabet, and the decoded text is read like the C library's decimal
// conversion (blanks, a sign, the leading digits); so a damaged text gives the digits before
// the damage, and a missing or empty text gives 0. Counts beyond the int range stop at its ends.
int decodeCoinCount(std::string_view stored);

// The C library's decimal reading of a text: leading white space, an optional sign, the
// leading digits; 0 when there are none; clamped to the int range instead of overflowing.
int decimalTextToInt(std::string_view text);

}  // namespace coins
