/*
 * Decides which props group the reward offer shows and works out its contents, prices and badge.
 * The stored functions read a mode's tables from UserDefault, and groupPricing asks GameApp; the
 * other helpers work on their arguments alone. An index returned by chooseGroup is the group
 * number that storedSlots and groupPricing take. No state is kept between calls.
 */
#include "screens/RewardOffer.h"

#include <cstdio>

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "engine/UserDefault.h"

namespace reward_offer {

int chooseGroup(const std::vector<Group>& groups, int level, int r) {
    std::vector<int> eligible;
    for (int g = 0; g < int(groups.size()); ++g)
        if (groups[g].minLevel <= level) eligible.push_back(g);
    const int j = int(eligible.size());
    if (j == 0) return 0;
    const bool all = j == int(groups.size());
    // With three of five groups in reach, 100 / 3 gives 33: r up to 33 takes the first, up to 66
    // the second, the rest the third. With all in reach, the first threshold not below r wins, so
    // thresholds must rise in table order: 20, 50, 100 with r = 35 gives group 1.
    for (int k = 1; k <= j; ++k) {
        const int g = eligible[k - 1];
        if (all) {
            if (groups[g].chance >= r) return g;
        } else if (k == j || (100 / j) * k >= r) {
            return g;
        }
    }
    return 0;
}

bool isShownItemType(int type) { return type >= 1 && type <= 10; }

std::vector<Item> shownItems(int startIndex, const std::array<Item, 3>& slots) {
    std::vector<Item> items;
    if (startIndex == 0) return items;
    for (const Item& it : slots)
        if (isShownItemType(it.type)) items.push_back(it);
    return items;
}

double formerPrice(double price, int save) {
    if (save < 0 || save > 99) return price;
    // A price of 6 with a saving of 40 gives 6 / 0.6 = 10.
    return price / (1.0 - save / 100.0);
}

std::optional<int> badgeNumber(int save) {
    if (save < 0 || save > 99) return std::nullopt;
    // Integer division drops the remainder, so savings of 30 and 25 both give 7.
    return (100 - save) / 10;
}

std::string formatPrice(const std::string& text, double price) {
    // The first "%.2f" is the one replaced; the + 4 below skips its four characters.
    const size_t at = text.find("%.2f");
    if (at == std::string::npos) return text;
    char number[64];
    std::snprintf(number, sizeof number, "%.2f", price);
    return text.substr(0, at) + number + text.substr(at + 4);
}

std::vector<Group> storedGroups(GameModeTypes mode) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const int n = store->getIntegerForKey(settings::rewardOfferClassicPropsCountKey(mode));
    std::vector<Group> groups;
    // A damaged count must not make the walk read thousands of keys.
    for (int g = 0; g < n && g < 100; ++g)
        groups.push_back({store->getIntegerForKey(settings::rewardOfferPropsDisMinLevelKey(g, mode)),
                          store->getIntegerForKey(settings::rewardOfferPropsDisChanceKey(g, mode))});
    return groups;
}

std::array<Item, 3> storedSlots(int group, GameModeTypes mode) {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    std::array<Item, 3> slots;
    for (int i = 0; i < 3; ++i)
        slots[i] = {store->getIntegerForKey(settings::rewardOfferPropsTypeKey(group, i, mode)),
                    store->getIntegerForKey(settings::rewardOfferPropsCountKey(group, i, mode))};
    return slots;
}

int storedStartIndex(GameModeTypes mode) {
    return engine::UserDefault::getInstance()->getIntegerForKey(settings::rewardOfferPropsStartIndexKey(mode));
}

GroupPricing groupPricing(int group, GameModeTypes mode) {
    GameApp* app = GameApp::shared();
    return {app->getCurrentIAPItemSave(group, GameApp::kIAPGroupProps, kCurrencyGolden, mode),
            double(app->getCurrentIAPItemPrice(group, GameApp::kIAPGroupProps, kCurrencyGolden, mode))};
}

bool isCheckToDisplayRewardOfferLayer(GameModeTypes mode) {
    (void)mode;
    return false;
}

}  // namespace reward_offer
