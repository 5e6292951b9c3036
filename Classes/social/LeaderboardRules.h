#pragma once
// The tables and checks of the leaderboard screen and the rank bookkeeping. Pure functions;
// the screens call them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/GameTypes.h"
#include "engine/Geometry.h"

namespace leaderboard_rules {

constexpr int kPrizeTiers = 5;
constexpr int kPrizeItems = 3;
constexpr int kDefaultDisplayCount = 20;
constexpr int kMaxDisplayCount = 100;
// Service texts (nicknames, scores) are kept to this many bytes, cut on a UTF-8 boundary.
constexpr size_t kMaxServiceTextBytes = 127;

struct Prize {
    int itemType = 0;   // 0 none, 1 a prop, 2 golden coins, 3 silver coins, 4 a remote picture
    int propsType = 0;
    int count = 0;
};
using PrizeTable = std::array<std::array<Prize, kPrizeItems>, kPrizeTiers>;

// The built-in prize table of a mode, used until the configuration sends one.
const PrizeTable& builtInPrizeTable(GameModeTypes mode);

// The service's reward name of a prize ("Classic_Rocket", "Coins_Golden", ...); "" for a
// prize that is no reward item (none, a picture, a prop outside the mode's table).
std::string rewardNameOf(GameModeTypes mode, const Prize& prize);

// How many places a page asks for: the setting, 20 when it is below 1, at most 100.
int pageRequestCount(int64_t configured);
// Rows of the table: the page's rows (or the requested count while the page is empty) plus
// the heading, the player and the bottom tip.
int tableRowCount(int pageRows, int requestedCount);

// The prize's icon: "MedalNull.png" for type 0 and for types outside 0..4,
// "BonusItemIcon%d.png" for a prop (the props type kept to 0..10, else "MedalNull.png"),
// "GoldenRewardsIcon.png", "SilverRewardsIcon.png"; type 4 gives "" (a remote picture).
std::string prizeIconName(int itemType, int propsType);
// The file of a remote prize picture in the writable folder ("kClassicBonusImage0_1Key.png").
std::string prizeImageFileName(GameModeTypes mode, int tier, int item);

// A font size from a setting, kept to 8..72 (a size of 0 gives the default).
float clampedFontSize(int64_t configured, float defaultSize);
// A colour channel from a setting, kept to 0..255.
uint8_t clampedChannel(int64_t configured);
// A colour from three channel settings; white when all are 0.
engine::Color3B prizeTextColour(int64_t r, int64_t g, int64_t b);

// The first bytes of a service text: at most `maxBytes`, cut before a broken UTF-8
// sequence; invalid bytes are dropped, so the result is always valid UTF-8.
std::string boundedUtf8(std::string_view text, size_t maxBytes = kMaxServiceTextBytes);

// True for an address that contains "http://" or "https://".
bool isWebAddress(std::string_view address);
// Removes any of the four picture-size suffixes from address, then appends suffix.
std::string getKTPlayUserIconBySize(std::string_view address, std::string_view suffix);
// "" unless address is a web address; else the address with "_80x80" on a phone layout,
// "_200x200" (large) or "_120x120" on a tablet layout.
std::string getKTPlayImagePath(std::string_view address, bool large, kScreenResolutionTypes resolution);
// The part of an address after its last "/" or "\".
std::string lastPathPart(std::string_view address);

// The background of a place row and its medal (places 1..3).
std::string rowBackgroundName(int row, int myRank);
std::string medalName(int row);
// The width share of a prize row's background for 3, 2 or 1 prizes.
float prizeBackgroundShare(int prizes);

}  // namespace leaderboard_rules
