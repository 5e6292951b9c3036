#pragma once
// The tables and checks of sharing: the share platforms, the shop's free-coin items and
// the remote share texts. Pure functions; the screens call them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameTypes.h"

namespace UtilityTool {

constexpr int kSharePlatformCount = 8;

// Index of a two-letter platform code ("SW" 0 .. "WC" 7), or -1.
int getValidSocialId(std::string_view code);
// The share service's number of a platform index, or -1 for an index not in the table.
int getUMPlatformID(int index);
// The platform index of a share-service number, or -1 for a number not in the table (an
// unknown number must never pay the first platform's bonus).
int getSelfPlatformID(int number);
// The key of the platform's localised name ("ShareText1" ..) for a share-service number,
// "" for a number not in the table.
std::string getSelfPlatformName(int number);
// The two WeChat numbers (friend 1, moments 2).
bool isWeChatNumber(int number);
// Sina Weibo, Tencent Weibo, Facebook and Twitter: the link goes into the text, and a
// second share waits for the first one's result.
bool appendsLinkToText(int number);
// "ShareIcon%d.png" of a platform index; the network icon of the shop ("ShareToSinaIcon.png"
// ..), "" for the platforms that have none.
std::string shareIconName(int index);
std::string networkIconName(int index);

// The platform indexes of a network list ("SWQQFB"): two letters each, at most six codes
// read, codes not in the table skipped.
std::vector<int> parseShareNetworkList(std::string_view list);

}  // namespace UtilityTool

namespace share_rules {

// One free-coin item of the shop: "FB11000" is Facebook, golden, 1000 coins.
struct FreeCoinItem {
    int platform = -1;  // index, -1 for an unknown code
    CurrentCurrencyType currency = kCurrencySilver;
    int count = 0;  // 0..9999
};

constexpr int kFreeCoinItemLength = 7;

// The items of the group text, or none when the text is not exactly 7 x count characters
// long (count <= 0 gives none). Any currency digit but 0 is golden; a count that is not
// four digits reads as 0 (the item pays nothing).
std::vector<FreeCoinItem> parseFreeCoinItems(std::string_view group, int64_t count);

// The frame of a free item's coin: "FreeCoinsIcon0.png" silver, "FreeCoinsIcon1.png" golden.
std::string freeCoinIconName(CurrentCurrencyType currency);

// The conversions of a printf text in order ('d' for %d and %i, 's' for %s, 'f' for %f and
// %.Nf, '?' for anything else, a lone '%' at the end included); "%%" is skipped.
std::string conversionsOf(std::string_view format);
// A remote share text when its conversions are exactly `expected` (e.g. "sd") in order,
// else the localised default.
std::string checkedShareFormat(const std::string& remote, std::string_view expected, const std::string& fallback);

// The flying coins and the time they take for a bonus of this currency.
struct CoinFlight {
    int coins;
    float duration;
};
CoinFlight coinFlightFor(CurrentCurrencyType currency);
// The count-up step: amount / (duration x 60), at least 1.
int coinCountStep(int amount, float duration);
// The increment of one tick: 1 below 20 coins, else dt x 60 x step (truncated, at least 1).
int coinCountIncrement(int amount, int step, float dt);

}  // namespace share_rules
