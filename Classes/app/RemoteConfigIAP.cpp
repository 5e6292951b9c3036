// The purchase getters: the tables from the server once they were stored, else the
// built-in ones; prices in yuan on a Chinese device and in dollars otherwise.
#include "app/GameApp.h"
#include "app/PurchaseTables.h"
#include "app/SettingsKeys.h"
#include "engine/UserDefault.h"

using engine::UserDefault;
namespace pt = purchase_tables;

namespace {
// Without an application object this is false, so the getters fall back on dollar prices.
bool chinese() {
    engine::Application* app = engine::Application::getInstance();
    return app && app->getCurrentLanguage() == engine::LanguageType::CHINESE;
}
// The group decides which of the other arguments counts: coin packs ignore the mode, props groups
// ignore the currency. An index outside the table gives the zero entry.
pt::Entry builtIn(int index, GameApp::IAPGroupTypes group, CurrentCurrencyType currency, GameModeTypes mode) {
    return group == GameApp::kIAPGroupCoins ? pt::builtInCoinPack(currency, index) : pt::builtInPropsGroup(mode, index);
}
UserDefault* store() { return UserDefault::getInstance(); }
}  // namespace

// Product number and identifier are separate steps: index 2 of the golden packs has the number 3,
// which ends the identifier as "buycoins3". A number from the server changes the ending but not
// the prefix.
std::string GameApp::getCurrentIAPItemId(int index, IAPGroupTypes group, CurrentCurrencyType currency, GameModeTypes mode) {
    int number = builtIn(index, group, currency, mode).productNumber;
    // The stored number replaces the built-in one outright, with no fallback for a single item.
    // The other getters test the same flag, so identifier, count and price come from one source.
    if (_useServerIAPTable)
        number = store()->getIntegerForKey(group == kIAPGroupCoins ? settings::coinsIAPIdKey(index, currency)
                                                                   : settings::rewardOfferPropsIAPIdKey(index, mode));
    return group == kIAPGroupCoins ? pt::coinPackProductId(currency, number) : pt::propsGroupProductId(mode, number);
}

int GameApp::getCurrentIAPItemCount(int index, int slot, IAPGroupTypes group, CurrentCurrencyType currency,
                                    GameModeTypes mode) {
    if (group != kIAPGroupCoins) return 0;  // a props group's contents are read from its keys
    if (_useServerIAPTable) return store()->getIntegerForKey(settings::coinsIAPCountKey(index, currency));
    // Pack 1 in silver gives 3300 coins, and in gold 20.
    return pt::builtInCoinPack(currency, index).coins;
}

// The saving is a percentage in both sources, such as 25 for golden pack 2.
int GameApp::getCurrentIAPItemSave(int index, IAPGroupTypes group, CurrentCurrencyType currency, GameModeTypes mode) {
    if (_useServerIAPTable)
        return store()->getIntegerForKey(group == kIAPGroupCoins ? settings::coinsIAPOfferNumberKey(index, currency)
                                                                 : settings::rewardOfferPropsOfferNumberKey(index, mode));
    return builtIn(index, group, currency, mode).savePercent;
}

// The language is asked at each call, so a change of language shows in the next price. It affects
// the price alone; the product identifier stays the same.
float GameApp::getCurrentIAPItemPrice(int index, IAPGroupTypes group, CurrentCurrencyType currency, GameModeTypes mode) {
    const bool cn = chinese();
    if (_useServerIAPTable) {
        const std::string key = group == kIAPGroupCoins
                                    ? (cn ? settings::coinsIAPPriceCNKey(index, currency) : settings::coinsIAPPriceENKey(index, currency))
                                    : (cn ? settings::rewardOfferPropsPriceCNKey(index, mode)
                                          : settings::rewardOfferPropsPriceENKey(index, mode));
        // Prices are stored as doubles by storeDouble and narrowed here to match the built-in
        // entries.
        return float(store()->getDoubleForKey(key));
    }
    // Golden pack 3 gives 128 on a Chinese device and 19.99 elsewhere.
    const pt::Entry e = builtIn(index, group, currency, mode);
    return cn ? e.priceCN : e.priceEN;
}
