/*
 * Works out from plain values when bonuses, reward grants and the rate prompt apply, and leaves
 * paying and showing to the caller. Only the daily share pair touches stored state: the open test
 * and the mark share one flag key and one date key, so a caller tests first and marks after the
 * share.
 */
#include "app/Campaigns.h"

#include <algorithm>
#include <cctype>

#include "app/SettingsKeys.h"
#include "app/GameApp.h"
#include "app/UtilityRemote.h"
#include "engine/UserDefault.h"

namespace campaigns {

std::optional<UpdateBonus> parseUpdateBonusDetail(const std::string& text) {
    if (text.size() != 7) return std::nullopt;
    if (!std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); })) return std::nullopt;
    // The digit check above keeps stoi from throwing, and four digits cannot overflow. For example
    // "0500200" splits into "050" and "0200", which pays 50 golden and 200 silver.
    UpdateBonus b{std::stoi(text.substr(0, 3)), std::stoi(text.substr(3))};
    if (b.golden == 0 && b.silver == 0) return std::nullopt;
    return b;
}

bool updateBonusDue(const std::string& appVersion, const std::string& bonusVersion, const std::string& receivedVersion,
                    const std::string& previousVersion) {
    return appVersion == bonusVersion && receivedVersion != bonusVersion && !previousVersion.empty();
}

RewardGrant rewardForName(const std::string& name) {
    if (name == "Coins_Golden") return {RewardGrant::Coins, kCurrencyGolden, 0};
    if (name == "Coins_Silver") return {RewardGrant::Coins, kCurrencySilver, 0};
    static constexpr const char* kProps[] = {"Classic_Rocket", "Classic_MagicStar", "Classic_MagicStick",
                                             "Combo_Boom",     "Combo_Reverse",     "Combo_ColorSplash",
                                             "Combo_SuperMagnet", "Combo_MagicBall"};
    // The prop type is the table position plus one, so "Combo_Boom" at index 3 gives type 4.
    // Reordering the table would change what is granted.
    for (int i = 0; i < 8; ++i)
        if (name == kProps[i]) return {RewardGrant::Props, kCurrencySilver, i + 1};
    return {};
}

RateDecision ratePromptDecision(bool mustDisplay, bool displayed, int firstLevel, int level, int localCount,
                                int repeatTimes, int skipBy) {
    if (!mustDisplay || displayed) return {};
    if (firstLevel == 0 || level < firstLevel || localCount >= repeatTimes) return {};
    // A skip of 0 would divide by zero below, so it counts as 1 and shows every time. With 3, the
    // counts 0, 3 and 6 show the prompt; those between are only counted.
    const int skip = skipBy == 0 ? 1 : skipBy;
    // A negative skip from a damaged document counts by its size.
    return {true, localCount % std::abs(skip) == 0};
}

int dailySharePlatform(bool chinese) { return chinese ? 2 : 11; }

bool dailyShareOpenToday() {
    return UtilityTool::isCurrentValidTimeForDailyFeature(settings::kDailyShareTodayGetKey,
                                                          settings::kDailyShareGetBonusTimeKey);
}

void markDailyShareUsed() {
    engine::UserDefault::getInstance()->setBoolForKey(settings::kDailyShareTodayGetKey, true);
    GameApp* app = GameApp::shared();
    app->saveCurrentTime(*app->getCurrentTime(false), app->_serverDateText, settings::kDailyShareGetBonusTimeKey);
}

}  // namespace campaigns
