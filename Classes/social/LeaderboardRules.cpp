/*
 * Turns settings, prize entries and service texts into values the leaderboard screen can use as
 * they are. Input outside the expected range is answered with a fallback, such as an empty string,
 * "MedalNull.png" or the nearest limit, and not with an error. The prize functions read the
 * constant tables below, the number functions clamp, and the text functions build a new string
 * from the one passed in. No call changes anything that a later call reads, so order does not
 * matter.
 */
#include "social/LeaderboardRules.h"

#include <algorithm>
#include <cstdio>

namespace leaderboard_rules {
namespace {

constexpr float kMinFontSize = 8.0f;
constexpr float kMaxFontSize = 72.0f;
constexpr int kMaxPropsIcon = 10;  // "BonusItemIcon0.png" .. "BonusItemIcon10.png"
constexpr std::string_view kSizeSuffixes[] = {"_50x50", "_80x80", "_120x120", "_200x200"};

using P = Prize;
// The outer index is the tier, the inner one the item, and the three numbers are itemType,
// propsType and count. P{1, 2, 5} here is five of "Classic_MagicStick". A propsType of 0 is a real
// prop in this mode, so only itemType 0 marks an empty slot.
const PrizeTable kClassicPrizes = {{
    {P{1, 1, 5}, P{1, 2, 5}, P{2, 0, 5}},
    {P{1, 1, 4}, P{1, 2, 3}, P{2, 0, 3}},
    {P{1, 1, 2}, P{1, 0, 2}, P{1, 2, 2}},
    {P{1, 1, 1}, P{1, 0, 1}, P{0, 0, 0}},
    {P{1, 0, 1}, P{0, 0, 0}, P{0, 0, 0}},
}};
// Empty slots can come before filled ones, as in the third tier, so a reader has to test each slot
// and not stop at the first empty one.
const PrizeTable kComboPrizes = {{
    {P{1, 2, 5}, P{2, 0, 10}, P{3, 0, 3000}},
    {P{1, 2, 4}, P{2, 0, 5}, P{3, 0, 2500}},
    {P{0, 0, 0}, P{1, 2, 3}, P{3, 0, 2000}},
    {P{0, 0, 0}, P{1, 2, 2}, P{3, 0, 1750}},
    {P{0, 0, 0}, P{0, 0, 0}, P{3, 0, 1500}},
}};

// Length of the valid UTF-8 sequence at text[i], 0 when it is not one.
size_t sequenceLength(std::string_view text, size_t i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    size_t n;
    uint32_t cp;
    if (c < 0x80) return 1;
    // Lead bytes start at 0xC2 because 0xC0 and 0xC1 could only begin overlong forms. The mask
    // keeps the payload bits of the lead byte.
    if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    else return 0;
    // Tested before any following byte is read, so a sequence cut off by the end of the text
    // counts as invalid and is not read past the end.
    if (i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and numbers past the last code point are not UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

}  // namespace

const PrizeTable& builtInPrizeTable(GameModeTypes mode) { return mode == kGameModeCombo ? kComboPrizes : kClassicPrizes; }

// The mode has to be that of the table the prize came from: propsType 0 is "Classic_Rocket" in
// Classic but "" in Combo. The range is tested before the array is indexed.
std::string rewardNameOf(GameModeTypes mode, const Prize& prize) {
    static const char* const kClassicProps[] = {"Classic_Rocket", "Classic_MagicStar", "Classic_MagicStick"};
    static const char* const kComboProps[] = {"Combo_Boom", "Combo_Reverse", "Combo_ColorSplash", "Combo_SuperMagnet",
                                              "Combo_MagicBall"};
    switch (prize.itemType) {
    case 1:
        // Classic props count from 0 (rocket), Combo props from 1 (boom).
        if (mode == kGameModeCombo) return prize.propsType >= 1 && prize.propsType <= 5 ? kComboProps[prize.propsType - 1] : "";
        return prize.propsType >= 0 && prize.propsType <= 2 ? kClassicProps[prize.propsType] : "";
    case 2: return "Coins_Golden";
    case 3: return "Coins_Silver";
    default: return "";
    }
}

int pageRequestCount(int64_t configured) {
    if (configured < 1) return kDefaultDisplayCount;
    // The minimum is taken in 64 bits, so a huge setting becomes 100 before the narrowing to int.
    return int(std::min<int64_t>(configured, kMaxDisplayCount));
}

int tableRowCount(int pageRows, int requestedCount) { return (pageRows > 0 ? pageRows : requestedCount) + 3; }

std::string prizeIconName(int itemType, int propsType) {
    switch (itemType) {
    case 1:
        if (propsType < 0 || propsType > kMaxPropsIcon) return "MedalNull.png";
        return "BonusItemIcon" + std::to_string(propsType) + ".png";
    case 2: return "GoldenRewardsIcon.png";
    case 3: return "SilverRewardsIcon.png";
    case 4: return "";
    default: return "MedalNull.png";
    }
}

std::string prizeImageFileName(GameModeTypes mode, int tier, int item) {
    // Downloaded into the writable folder by the remote configuration.
    char name[64];
    // The longest name needs 49 bytes with two 11-character numbers and the final zero, so it fits
    // the buffer.
    std::snprintf(name, sizeof name, mode == kGameModeCombo ? "kComboBonusImage%d_%dKey.png" : "kClassicBonusImage%d_%dKey.png",
                  tier, item);
    return name;
}

float clampedFontSize(int64_t configured, float defaultSize) {
    if (configured == 0) return defaultSize;
    // Clamping as an integer first keeps the conversion to float exact. A setting of 5 gives 8,
    // 200 gives 72 and a negative one 8; defaultSize is returned unclamped.
    return std::clamp(float(std::clamp<int64_t>(configured, -1000, 1000)), kMinFontSize, kMaxFontSize);
}

// Clamped before the cast, which would otherwise wrap: 300 gives 255, not 44.
uint8_t clampedChannel(int64_t configured) { return uint8_t(std::clamp<int64_t>(configured, 0, 255)); }

engine::Color3B prizeTextColour(int64_t r, int64_t g, int64_t b) {
    if (r == 0 && g == 0 && b == 0) return engine::Color3B(255, 255, 255);
    return engine::Color3B(clampedChannel(r), clampedChannel(g), clampedChannel(b));
}

std::string boundedUtf8(std::string_view text, size_t maxBytes) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t n = sequenceLength(text, i);
        if (n == 0) {
            ++i;  // a stray byte is dropped
            continue;
        }
        // Only kept bytes count towards the limit. A character that does not fit ends the loop:
        // with maxBytes 4, two three-byte characters leave just the first.
        if (out.size() + n > maxBytes) break;
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}

bool isWebAddress(std::string_view address) {
    return address.find("http://") != std::string_view::npos || address.find("https://") != std::string_view::npos;
}

std::string getKTPlayUserIconBySize(std::string_view address, std::string_view suffix) {
    std::string out(address);
    // The new suffix goes to the very end, even after a file extension: "a_50x50.png" with
    // "_120x120" becomes "a.png_120x120". An address that already carries one of the four sizes
    // therefore does not collect a second.
    for (std::string_view s : kSizeSuffixes)
        for (size_t at = out.find(s); at != std::string::npos; at = out.find(s)) out.erase(at, s.size());
    out += suffix;
    return out;
}

std::string getKTPlayImagePath(std::string_view address, bool large, kScreenResolutionTypes resolution) {
    if (!isWebAddress(address)) return "";
    const char* suffix = resolution == kScreenResolutionPad ? (large ? "_200x200" : "_120x120") : "_80x80";
    return getKTPlayUserIconBySize(address, suffix);
}

std::string lastPathPart(std::string_view address) {
    // An address that ends in a separator gives "", one without any separator comes back whole.
    const size_t at = address.find_last_of("/\\");
    return std::string(at == std::string_view::npos ? address : address.substr(at + 1));
}

std::string rowBackgroundName(int row, int myRank) {
    // myRank counts from 1 and row from 0, so rank 2 marks row 1. This test comes first, so a
    // player in the top three gets the highlight; a rank of 0 or less marks no row.
    if (myRank > 0 && row == myRank - 1) return "HightlightCellBarBg.png";
    return row < 3 ? "TopCellBarBg.png" : "DefaultCellBarBg.png";
}

std::string medalName(int row) { return row >= 0 && row < 3 ? "Medal" + std::to_string(row + 1) + ".png" : "MedalNull.png"; }

float prizeBackgroundShare(int prizes) { return prizes >= 3 ? 1.0f : prizes == 2 ? 0.7f : 0.55f; }

}  // namespace leaderboard_rules
