#pragma once
// The rules of the bonus campaigns, without nodes: what the packed update bonus pays, what
// a reward of the social-gaming service grants, when the rate prompt shows, and the date
// test of the daily share.
#include <optional>
#include <string>

#include "app/GameTypes.h"

namespace campaigns {

struct UpdateBonus {
    int golden = 0;
    int silver = 0;
};
// "GGGSSSS": exactly seven digits, three of golden and four of silver coins. Any other text
// (a sign, a space, another length) or two zero amounts pay nothing.
std::optional<UpdateBonus> parseUpdateBonusDetail(const std::string& text);

// Whether the update bonus is due: this version pays, it has not been paid, and the player
// came from an earlier version rather than installing this one.
bool updateBonusDue(const std::string& appVersion, const std::string& bonusVersion, const std::string& receivedVersion,
                    const std::string& previousVersion);

// What a reward of the social-gaming service grants, by its name.
struct RewardGrant {
    enum Kind { None, Coins, Props } kind = None;
    CurrentCurrencyType currency = kCurrencySilver;
    int propsType = 0;
};
RewardGrant rewardForName(const std::string& name);

// The rate prompt at an eligible occasion: the occasion is counted when `counted`, and the
// prompt shows when `show`.
struct RateDecision {
    bool counted = false;
    bool show = false;
};
RateDecision ratePromptDecision(bool mustDisplay, bool displayed, int firstLevel, int level, int localCount,
                                int repeatTimes, int skipBy);

// The share platform that pays the daily bonus: the chat app (2) for a Chinese device, the
// social network (11) otherwise.
int dailySharePlatform(bool chinese);

// The daily share's date test on the server's clock: a new day clears the used flag; the
// feature is open while the flag is clear.
bool dailyShareOpenToday();
// Marks the daily share as used today: the flag, then the server date, whose write
// flushes the store (with whatever grant the caller staged before).
void markDailyShareUsed();

}  // namespace campaigns
