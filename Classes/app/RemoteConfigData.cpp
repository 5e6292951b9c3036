// The two data sets fetched when the configuration raises their versions: the leaderboard
// prizes and the purchase tables.
#include <algorithm>
#include <string>

#include <rapidjson/document.h>

#include "app/GameApp.h"
#include "app/RemoteConfigRules.h"
#include "app/SettingsKeys.h"
#include "app/UtilityRemote.h"
#include "app/UtilitySettings.h"
#include "engine/UserDefault.h"

using engine::UserDefault;
namespace rc = remote_config;

namespace {
// What the leaderboard and the shop read: 5 prize brackets of 3 prizes, 4 coin packs.
// Props groups and their props are bounded too, so that a document cannot fill the store.
constexpr int kMaxBrackets = 5;
// Brackets and prizes form the two indices of the prize keys, so raising a limit also adds keys
// that readers must know about.
constexpr int kMaxPrizes = 3;
// Equals the number of packs in the built-in coin tables, so both sources cover indices 0 to 3.
constexpr int kMaxCoinPacks = 4;
// With 8 props in each of 16 groups, one mode can fill at most 128 type and count pairs.
constexpr int kMaxPropsGroups = 16;
constexpr int kMaxPropsInGroup = 8;
// Prizes of this type alone have their picture fetched in parseBonusDataArrayByKey.
constexpr int kPictureBonusType = 4;

UserDefault* store() { return UserDefault::getInstance(); }

// An absent member writes nothing, so the key keeps the value of an earlier reply instead of
// falling to 0. The next two helpers follow the same rule.
void storeInt(const rapidjson::Value& obj, const char* name, const std::string& key) {
    if (auto v = rc::readInt(obj, name)) UtilityTool::setUserDefaultIntegerForKey(key, *v);
}
// Used for prices, which have fractions. The purchase getters read these keys back as doubles, so
// both sides must keep to the same type.
void storeDouble(const rapidjson::Value& obj, const char* name, const std::string& key) {
    if (auto v = rc::readNumber(obj, name)) store()->setDoubleForKey(key, *v);
}
void storeText(const rapidjson::Value& obj, const char* name, const std::string& key) {
    if (auto v = rc::readText(obj, name)) UtilityTool::setUserDefaultStringForKey(key, *v);
}
// "RRRGGGBBB" into three keys.
void storeColour(const rapidjson::Value& obj, const char* name, const std::string& prefix) {
    // The text is cut at 0, 3 and 6. "255128000" with the prefix "kComboBonusDetailFontColor" puts
    // "255" under that prefix plus "RKey", "128" under "GKey" and "000" under "BKey".
    auto text = rc::readText(obj, name);
    if (!text) return;
    const char* parts[] = {"R", "G", "B"};
    for (size_t i = 0; i < 3; ++i) {
        const std::string part = rc::slice(*text, i * 3, 3);
        // A part that comes out empty is skipped, so a shortened text changes the leading channels
        // and leaves the others as stored.
        if (!part.empty()) UtilityTool::setUserDefaultIntegerForKey(prefix + parts[i] + "Key", part);
    }
}
}  // namespace

// Receives the detail replies of the main and the backup server. A reply that fails, has another
// status or cannot be parsed returns without touching flags or versions, which leaves room for the
// other server's reply.
void GameApp::onServerDetailFinish(engine::HttpClient*, engine::HttpResponse* response) {
    engine::HttpRequest* request = response ? response->getHttpRequest() : nullptr;
    if (!request || !response->isSucceed() || response->getResponseCode() != 200) return;
    const std::string& tag = request->getTag();
    const bool bonus = tag == rc::kRequestTypeTagBonusData, reward = tag == rc::kRequestTypeTagRewardData;
    // The two data sets have separate flags, so having the prizes does not block the purchase
    // tables. The second reply for the same set ends here.
    if ((!bonus && !reward) || (bonus && _isBonusDataReceived) || (reward && _isRewardDataReceived)) return;
    rapidjson::Document doc;
    if (!rc::parseObject(response->getResponseDataString(), &doc)) return;
    if (bonus) {
        // Tip and both mode headers must be present before any of them is stored, which keeps the
        // texts of the two modes from coming out of different replies.
        if (const rapidjson::Value* header = rc::readObject(doc, "bonusHeader")) {
            auto tip = rc::readText(*header, "LeadTip");
            const rapidjson::Value* classic = rc::readObject(*header, "classicHeader");
            const rapidjson::Value* combo = rc::readObject(*header, "comboHeader");
            if (tip && classic && combo) {
                UtilityTool::setUserDefaultStringForKey(settings::kLeaderboardBottomTipKey, *tip);
                parseBonusHeaderArrayByKey("classicHeader", *header, kGameModeClassic);
                parseBonusHeaderArrayByKey("comboHeader", *header, kGameModeCombo);
            }
        }
        // Headers and prizes are handled independently, but here too both modes must be present
        // before either is parsed.
        if (const rapidjson::Value* data = rc::readObject(doc, "bonusDataArr");
            data && rc::member(*data, "classic") && rc::member(*data, "combo")) {
            parseBonusDataArrayByKey("classic", *data, kGameModeClassic);
            parseBonusDataArrayByKey("combo", *data, kGameModeCombo);
        }
        _isBonusDataReceived = true;
        // Commits the version that applyConfigDocument left pending. From now on a configuration
        // with the same number no longer causes a download.
        UtilityTool::setUserDefaultIntegerForKey(settings::kLeaderboardBonusInfoVerKey,
                                                 store()->getIntegerForKey(settings::kLeaderboardBonusInfoPreVerKey));
    } else {
        // Each parser looks up its own section and returns when it is absent, so one missing table
        // does not hold back the other three.
        parseIAPContentByKey("silverJG", doc, kCurrencySilver);
        parseIAPContentByKey("goldenJG", doc, kCurrencyGolden);
        parseRewardOfferContentByKey("classicReward", doc, kGameModeClassic);
        parseRewardOfferContentByKey("comboReward", doc, kGameModeCombo);
        _isRewardDataReceived = true;
        // The stored tables serve only when they hold the server's product numbers.
        _useServerIAPTable = store()->getIntegerForKey(settings::serverIAPTableKey(0)) != 0 &&
                             store()->getIntegerForKey(settings::serverIAPTableKey(1)) != 0;
        // The purchase tables commit their pending version in the same way, after the parsers have
        // run.
        UtilityTool::setUserDefaultIntegerForKey(settings::kRewardOfferInfoVerKey,
                                                 store()->getIntegerForKey(settings::kRewardOfferInfoPreVerKey));
    }
    store()->flush();
}

// Each mode has its own "bonusVer" besides the version of the whole data set, so a new data set
// may change the texts of one mode and leave the other alone.
void GameApp::parseBonusHeaderArrayByKey(const char* name, const rapidjson::Value& value, GameModeTypes mode) {
    const rapidjson::Value* h = rc::readObject(value, name);
    if (!h) return;
    // The prefix is the only difference between the modes: "kClassic" leads to
    // "kClassicBonusMessageVersionKey", "kCombo" to "kComboBonusMessageVersionKey".
    const std::string m = mode == kGameModeClassic ? "kClassic" : "kCombo";
    auto version = rc::readInt(*h, "bonusVer");
    // An equal version counts as known. Text, size and colour changes therefore need a higher
    // "bonusVer" to take effect.
    if (!version || *version <= store()->getIntegerForKey(m + "BonusMessageVersionKey")) return;
    UtilityTool::setUserDefaultIntegerForKey(m + "BonusMessageVersionKey", *version);
    storeText(*h, "bonusMessage", m + "BonusMessageContentsKey");
    storeInt(*h, "bonusMessageSize", m + "BonusMessageFontSizeKey");
    storeColour(*h, "bonusMessageColor", m + "BonusMessageFontColor");
    storeText(*h, "bonusDetails", m + "BonusDetailContentsKey");
    storeInt(*h, "bonusDetailsSize", m + "BonusDetailFontSizeKey");
    storeColour(*h, "bonusDetailsColor", m + "BonusDetailFontColor");
    store()->flush();
}

// Reads an array of arrays: the outer index is the prize bracket, the inner one the prize within
// it. Positions in the document become the key indices unchanged.
void GameApp::parseBonusDataArrayByKey(const char* name, const rapidjson::Value& value, GameModeTypes mode) {
    const rapidjson::Value* brackets = rc::readArray(value, name);
    if (!brackets) return;
    const bool classic = mode == kGameModeClassic;
    // A document with 7 brackets is read up to index 4. One with 2 brackets leaves the stored
    // values of the remaining brackets in place.
    const int bracketCount = std::min<int>(kMaxBrackets, int(brackets->Size()));
    for (int i = 0; i < bracketCount; ++i) {
        const rapidjson::Value& prizes = (*brackets)[rapidjson::SizeType(i)];
        // A malformed bracket is passed over without shifting the ones behind it, since the index
        // still advances.
        if (!prizes.IsArray()) continue;
        const int prizeCount = std::min<int>(kMaxPrizes, int(prizes.Size()));
        for (int j = 0; j < prizeCount; ++j) {
            const rapidjson::Value& prize = prizes[rapidjson::SizeType(j)];
            auto type = rc::readInt(prize, "bonusType"), props = rc::readInt(prize, "propsType"),
                 count = rc::readInt(prize, "bonusCount");
            // The three values describe one prize, so none is written unless all are present.
            // Otherwise a new type could end up with an old count.
            if (!type || !props || !count) continue;
            UtilityTool::setUserDefaultIntegerForKey(
                classic ? settings::classicBonusItemTypeKey(i, j) : settings::comboBonusItemTypeKey(i, j), *type);
            UtilityTool::setUserDefaultIntegerForKey(
                classic ? settings::classicBonusPropsTypeKey(i, j) : settings::comboBonusPropsTypeKey(i, j), *props);
            UtilityTool::setUserDefaultIntegerForKey(
                classic ? settings::classicBonusItemCountKey(i, j) : settings::comboBonusItemCountKey(i, j), *count);
            // A missing version becomes 0, which does not exceed a stored version of 0 or more, so
            // such a prize starts no download.
            const int version = rc::readInt(prize, "propsVersion").value_or(0);
            const std::string versionKey =
                classic ? settings::classicBonusItemVersionKey(i, j) : settings::comboBonusItemVersionKey(i, j);
            // Type and counts are already stored at this point; what is skipped is the picture
            // alone.
            if (*type != kPictureBonusType || version <= store()->getIntegerForKey(versionKey)) continue;
            if (auto image = rc::readText(prize, "propsImage")) {
                const std::string file =
                    settings::formatKey(classic ? "kClassicBonusImage%d_%dKey.png" : "kComboBonusImage%d_%dKey.png", i, j);
                // The version key goes to the download with its number instead of being written
                // here. Bracket 0, prize 2 in classic mode uses the file
                // "kClassicBonusImage0_2Key.png".
                UtilityTool::asyncDownloadFile(*image, nullptr, file.c_str(), versionKey.c_str(), version);
            }
        }
    }
    store()->flush();
}

// Stores the packs under the keys the purchase getters read, with pack index first and currency
// second. Swapping the two would mix up packs and currencies.
void GameApp::parseIAPContentByKey(const char* name, const rapidjson::Value& document, CurrentCurrencyType currency) {
    const rapidjson::Value* packs = rc::readArray(document, name);
    if (!packs) return;
    const int c = int(currency);
    const int n = std::min<int>(kMaxCoinPacks, int(packs->Size()));
    for (int k = 0; k < n; ++k) {
        const rapidjson::Value& pack = (*packs)[rapidjson::SizeType(k)];
        // Fields are stored one by one, so a pack that lacks one field keeps its earlier value for
        // that field and takes the rest.
        storeInt(pack, "CoinsIaId", settings::coinsIAPIdKey(k, c));
        storeInt(pack, "CoinsCount", settings::coinsIAPCountKey(k, c));
        storeInt(pack, "CoinsOffNumber", settings::coinsIAPOfferNumberKey(k, c));
        storeDouble(pack, "CoinsPriC", settings::coinsIAPPriceCNKey(k, c));
        storeDouble(pack, "CoinsPriE", settings::coinsIAPPriceENKey(k, c));
    }
    store()->flush();
}

// Head and body are optional on their own: a reply may change when the offer appears without
// touching its groups, or the reverse.
void GameApp::parseRewardOfferContentByKey(const char* name, const rapidjson::Value& document, GameModeTypes mode) {
    const rapidjson::Value* reward = rc::readObject(document, name);
    if (!reward) return;
    const int m = int(mode);
    if (const rapidjson::Value* head = rc::readObject(*reward, "RewardOfferHead")) {
        storeInt(*head, "startIndex", settings::rewardOfferPropsStartIndexKey(m));
        storeInt(*head, "IntervalTime", settings::rewardOfferPropsIntervalTimeKey(m));
        storeInt(*head, "displayChance", settings::rewardOfferPropsDisplayChanceKey(m));
    }
    if (const rapidjson::Value* body = rc::readArray(*reward, "RewardOfferBody")) {
        const int groups = std::min<int>(kMaxPropsGroups, int(body->Size()));
        // The stored count is the limited one. A body of 20 groups stores 16, so a reader that
        // loops up to the count does not reach groups that were never written.
        UtilityTool::setUserDefaultIntegerForKey(settings::rewardOfferClassicPropsCountKey(m), groups);
        for (int g = 0; g < groups; ++g) {
            const rapidjson::Value& group = (*body)[rapidjson::SizeType(g)];
            if (const rapidjson::Value* props = rc::readArray(group, "RewardOffPropsGroup")) {
                const int n = std::min<int>(kMaxPropsInGroup, int(props->Size()));
                for (int i = 0; i < n; ++i) {
                    const rapidjson::Value& p = (*props)[rapidjson::SizeType(i)];
                    auto type = rc::readInt(p, "propsType"), count = rc::readInt(p, "propsCount");
                    // A prop needs both type and count. When one is missing its slot is left as it
                    // was, and later props keep their own index.
                    if (!type || !count) continue;
                    UtilityTool::setUserDefaultIntegerForKey(settings::rewardOfferPropsTypeKey(g, i, m), *type);
                    UtilityTool::setUserDefaultIntegerForKey(settings::rewardOfferPropsCountKey(g, i, m), *count);
                }
            }
            // The purchase data belongs to the group and is stored even if it has no props array.
            // The getters in the purchase code read number, saving and prices back with the same
            // group and mode.
            storeInt(group, "PropsIaId", settings::rewardOfferPropsIAPIdKey(g, m));
            storeInt(group, "PropsOffNumber", settings::rewardOfferPropsOfferNumberKey(g, m));
            storeDouble(group, "PropsPriC", settings::rewardOfferPropsPriceCNKey(g, m));
            storeDouble(group, "PropsPriE", settings::rewardOfferPropsPriceENKey(g, m));
            storeInt(group, "PropsDisChance", settings::rewardOfferPropsDisChanceKey(g, m));
            storeInt(group, "PropsMinLe", settings::rewardOfferPropsDisMinLevelKey(g, m));
        }
    }
    // One flush for the whole mode, after head and groups, rather than one for each value.
    store()->flush();
}
