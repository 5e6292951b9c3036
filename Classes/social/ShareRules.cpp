/*
 * Looks up share platforms in one table and checks texts that arrive as plain strings before the
 * screens use them. A platform is known by its row in the table, its two-letter code and the share
 * service's number; the lookups convert between these, and a miss gives -1 or an empty string. The
 * network list and the free-coin items are both parsed through the code lookup. The rest reads the
 * conversions of printf texts and computes the numbers of the coin animation. No state is kept
 * between calls.
 */
#include "social/ShareRules.h"

#include <algorithm>
#include <cmath>

namespace {

struct SharePlatform {
    const char* code;
    int number;
    const char* networkIcon;
};

// The row is the platform index. Icon names, text keys and button tags are built from it, and the
// share panel compares it with 3 and 7, so moving a row changes all of these.
constexpr SharePlatform kPlatforms[UtilityTool::kSharePlatformCount] = {
    {"SW", 0, "ShareToSinaIcon.png"},     {"QW", 16, ""}, {"WF", 1, ""},
    {"FB", 11, "ShareToFacebookIcon.png"}, {"TW", 12, "ShareToTwitterIcon.png"},
    {"QQ", 3, ""},                         {"QZ", 4, "ShareToQZoneIcon.png"},
    {"WC", 2, "ShareToWechatIcon.png"},
};

constexpr size_t kMaxNetworks = 6;

bool validIndex(int index) { return index >= 0 && index < UtilityTool::kSharePlatformCount; }

}  // namespace

namespace UtilityTool {

int getValidSocialId(std::string_view code) {
    for (int i = 0; i < kSharePlatformCount; ++i)
        if (code == kPlatforms[i].code) return i;
    return -1;
}

int getUMPlatformID(int index) { return validIndex(index) ? kPlatforms[index].number : -1; }

int getSelfPlatformID(int number) {
    for (int i = 0; i < kSharePlatformCount; ++i)
        if (kPlatforms[i].number == number) return i;
    return -1;
}

// Keys count from 1: number 2 is row 7 and gives "ShareText8".
std::string getSelfPlatformName(int number) {
    const int index = getSelfPlatformID(number);
    return index < 0 ? std::string() : "ShareText" + std::to_string(index + 1);
}

bool isWeChatNumber(int number) { return number == 1 || number == 2; }

bool appendsLinkToText(int number) { return number == 0 || number == 16 || number == 11 || number == 12; }

std::string shareIconName(int index) {
    return validIndex(index) ? "ShareIcon" + std::to_string(index + 1) + ".png" : std::string();
}

std::string networkIconName(int index) { return validIndex(index) ? kPlatforms[index].networkIcon : ""; }

std::vector<int> parseShareNetworkList(std::string_view list) {
    std::vector<int> out;
    // The limit counts codes read, not codes found, and a single letter left at the end is
    // dropped. "SWXXFBT" gives 0 and 3. Repeated codes stay repeated.
    for (size_t i = 0; i + 2 <= list.size() && i / 2 < kMaxNetworks; i += 2) {
        const int index = getValidSocialId(list.substr(i, 2));
        if (index >= 0) out.push_back(index);
    }
    return out;
}

}  // namespace UtilityTool

namespace share_rules {

std::vector<FreeCoinItem> parseFreeCoinItems(std::string_view group, int64_t count) {
    std::vector<FreeCoinItem> items;
    // Bounding count by the text's length first keeps the multiplication from overflowing on a
    // huge count.
    if (count <= 0 || count > int64_t(group.size()) || int64_t(group.size()) != count * kFreeCoinItemLength)
        return items;
    for (int64_t i = 0; i < count; ++i) {
        const std::string_view text = group.substr(size_t(i) * kFreeCoinItemLength, kFreeCoinItemLength);
        FreeCoinItem item;
        item.platform = UtilityTool::getValidSocialId(text.substr(0, 2));
        item.currency = text[2] == '0' ? kCurrencySilver : kCurrencyGolden;
        int n = 0;
        for (char c : text.substr(3)) {
            if (c < '0' || c > '9') {
                // One bad character voids the whole number: "12x4" gives 0, not 12.
                n = 0;
                break;
            }
            n = n * 10 + (c - '0');
        }
        item.count = n;
        items.push_back(item);
    }
    return items;
}

std::string freeCoinIconName(CurrentCurrencyType currency) {
    return currency == kCurrencySilver ? "FreeCoinsIcon0.png" : "FreeCoinsIcon1.png";
}

std::string conversionsOf(std::string_view format) {
    std::string kinds;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        if (i + 1 >= format.size()) {
            kinds += '?';
            break;
        }
        const char c = format[i + 1];
        if (c == '%') {
            ++i;
            continue;
        }
        if (c == 'd' || c == 'i') kinds += 'd';
        else if (c == 's') kinds += 's';
        else if (c == 'f') kinds += 'f';
        else if (c == '.' && i + 3 < format.size() && format[i + 2] >= '0' && format[i + 2] <= '9' &&
                 format[i + 3] == 'f') {
            kinds += 'f';
            // With "%.2f" this and the step below move i from '%' to 'f', and the loop then goes
            // on behind it.
            i += 2;
        } else kinds += '?';
        // An unknown conversion is skipped by one character only: "%5d" gives a single '?', and
        // the 'd' is then read as plain text.
        ++i;
    }
    return kinds;
}

std::string checkedShareFormat(const std::string& remote, std::string_view expected, const std::string& fallback) {
    // The test for an empty text matters when no conversions are expected, since an empty text
    // would match that too.
    if (!remote.empty() && conversionsOf(remote) == expected) return remote;
    return fallback;
}

CoinFlight coinFlightFor(CurrentCurrencyType currency) {
    return currency == kCurrencySilver ? CoinFlight{10, 1.0f} : CoinFlight{2, 0.7f};
}

// 1000 coins in 1 second give 1000 / 60, cut to 16 for each frame at 60 frames a second. The floor
// of 1 keeps small amounts moving.
int coinCountStep(int amount, float duration) {
    const int step = int(float(amount) / (duration * 60.0f));
    return std::max(step, 1);
}

// Scaled by the real frame time, so slow frames add more: step 16 and dt 0.02 give 19.2, cut to
// 19.
int coinCountIncrement(int amount, int step, float dt) {
    if (amount < 20) return 1;
    return std::max(int(dt * 60.0f * float(step)), 1);
}

}  // namespace share_rules
