#pragma once
// Coins and props of UtilityTool: the two coin counts live in the settings store as Base64
// of their decimal text (CoinCodec.h), the prop stocks as plain integers under
// "kPower%dLocalSaveKey". Every change is written and flushed at once, in one flush, so a
// caller that writes a "paid" mark first has the mark and the grant stored together.
// Counts never wrap: a sum beyond the int range stops at its end.
#include <cstdint>
#include <string>

#include "app/GameTypes.h"
#include "engine/Node.h"

// What the wallet needs to know of a screen's main layer besides PublicSceneProtocol.
class WalletScreenTraits {
public:
    virtual ~WalletScreenTraits() = default;
    // The mode whose prop stocks the screen shows (Classic game; Combo game and props
    // showcase), or -1 when it shows none; only such a screen hears of a new stock.
    virtual int propsDisplayMode() const { return -1; }
    // The leaderboard screen keeps its top bar in its child of tag 100.
    virtual bool isLeaderboardScreen() const { return false; }
};

namespace wallet {

// Node tags of the top bar and around it.
constexpr int kTopBarTag = 799;
constexpr int kTopBarDepth = 3;
constexpr int kGoldenLabelTag = 739;
constexpr int kSilverLabelTag = 719;
constexpr int kLevelStarTag = 779;
constexpr int kLevelNumberTag = 100;
constexpr int kLevelProgressFrameTag = 789;
constexpr int kPauseOverlayTag = 67900;
constexpr int kLeaderboardOverlayTag = 73190;
constexpr int kLeaderboardBarHolderTag = 100;
constexpr int kShopTag = 20000;
constexpr int kShopDepth = 26000;

// base + delta in 64 bits, kept inside the int range.
int addSaturated(int base, int64_t delta);
// An unsigned amount as a signed delta (amounts beyond the int range stay beyond it).
int64_t unsignedDelta(unsigned long delta);

// A currency code from anywhere (settings, server): 0 silver, anything else golden.
CurrentCurrencyType normaliseCurrency(int code);
const char* coinCountKey(CurrentCurrencyType currency);

// True for the eight props (1..8).
bool isPropsType(int propsType);
// The mode of a prop: Classic for 1..3, Combo for 4..8.
GameModeTypes propsMode(int propsType);
// The prop's number within its mode: type - 1 for Classic, type - 4 for Combo.
int propsIndexWithinMode(int propsType);

// The digits of a decimal count (a sign does not count).
int countDigits(int64_t value);
// The scale of a top-bar coin label: 1.0 up to three digits, 0.1 less for each further
// digit (never below 0.1), and 0.9 of that when the unscaled label is wider than the limit
// of the screen class (85 on phones, 170 on tablets).
float coinLabelScale(int digits, float unscaledWidth, kScreenResolutionTypes resolution);
// The scale of the level number on the top-bar star: 1.0 for one or two digits, 0.7 for
// three, 1.0 - 0.22 (digits - 2) for more, never below 0.1.
float levelLabelScale(int digits);
// The Combo level bar: score / target in whole percent, 0..100; the fixed percentage when
// the target is not known (0 or less).
int comboLevelPercentage(int64_t levelScore, int64_t levelTarget, int fixedPercentage);

// The running screen's main layer (the running scene's child of tag 1000), or null.
engine::Node* runningMainLayer();

}  // namespace wallet

namespace UtilityTool {

// The stored count of a coin key.
int readCoinsCount(const char* key);
// Reads the count under key, adds delta (may be negative), writes it back and flushes.
// Nothing on screen changes. Returns the new count.
int saveCoinsCountToLocalData(int delta, const char* key);
// The same without the flush: for a grant of two currencies that must reach the store in
// one write together with its mark. The caller flushes.
int stageCoinsCount(int delta, const char* key);

}  // namespace UtilityTool

// As saveCoinsCountToLocalData, then shows the new count in the top bar of the running
// screen (or of its pause or leaderboard overlay). Returns the new count.
int updateLocalCoinsData(const char* key, unsigned long delta, CurrentCurrencyType currency);
