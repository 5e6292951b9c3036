/*
 * Turns a rank into badge text, label scale and a stored int, and parses score text strictly, with
 * no state kept between calls.
 */
#include "classic/ClassicRanks.h"

#include <climits>

namespace classic {

std::string formatRankText(int64_t rank) {
    if (rank <= 0) return {};
    struct Step {
        int64_t below;
        int64_t unit;
        const char* suffix;
    };
    static constexpr Step kSteps[] = {
        {1000, 1, ""},
        {1000000, 1000, "K+"},
        {1000000000, 1000000, "M+"},
    };
    // The first limit above the rank decides, and the division drops the remainder: 1999 becomes
    // 1999 / 1000, so "1K+".
    for (const Step& s : kSteps)
        if (rank < s.below) return std::to_string(rank / s.unit) + s.suffix;
    return std::to_string(rank / 1000000000) + "T+";
}

float rankLabelScale(size_t textLength) {
    if (textLength <= 2) return 1.0f;
    if (textLength == 3) return 0.85f;
    if (textLength == 4) return 0.63f;
    return 0.55f;
}

std::optional<int> readScoreText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    long long value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        // Testing after each digit keeps value within int before the next multiplication, so even
        // a very long text cannot overflow it.
        if (value > INT_MAX) return std::nullopt;
    }
    return static_cast<int>(value);
}

int storedRank(int64_t rank) {
    if (rank <= 0) return 0;
    return rank > INT_MAX ? INT_MAX : static_cast<int>(rank);
}

}  // namespace classic
