#pragma once
// The small rules behind the rank badge of the Classic screen: how a place on the board is
// written, how large its label is drawn, and which score texts of the service are taken.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace classic {

// The rank label's text: up to 999 the place itself, then whole thousands ("1K+"),
// millions ("12M+") and billions ("5T+"). No place yet (0 or less) is an empty text.
std::string formatRankText(int64_t rank);

// The rank label's scale by the length of its text: up to 2 characters 1.0, 3 characters
// 0.85, 4 characters 0.63, longer 0.55.
float rankLabelScale(size_t textLength);

// A best score sent by the service as text. Only a whole non-negative decimal that fits
// an int is a score; anything else (empty, signs, blanks, letters, too long) is none.
std::optional<int> readScoreText(std::string_view text);

// A place on the board as the int settings keep it (larger places are kept as INT_MAX).
int storedRank(int64_t rank);

}  // namespace classic
