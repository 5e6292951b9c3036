/*
 * Turns members of the configuration document into stored settings by means of tables instead of a
 * branch for each name. A row holds the member name, the way to read it and the key or slices to
 * write; applyMembers walks the rows and applyMember does the conversion. The three tables are
 * split where the caller has versioned blocks to handle in between, so moving a row to another
 * table changes when it is applied. Absent members leave the store unchanged.
 */
#include "app/RemoteConfigMembers.h"

#include <rapidjson/document.h>

#include "app/BuildConfig.h"
#include "app/RemoteConfigRules.h"
#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"

namespace remote_config {

namespace {

using K = MemberKind;
namespace s = settings;

// Cuts one field out of a packed text and stores it as a flag or a number, depending on the slice.
// An empty field is skipped, so a text that is too short does not overwrite the settings of its
// missing tail.
void storeSlice(const std::string& text, const Slice& sl) {
    const std::string part = slice(text, sl.first, sl.length);
    if (part.empty()) return;
    if (sl.flag) UtilityTool::setUserDefaultBoolForKey(sl.key, part);
    else UtilityTool::setUserDefaultIntegerForKey(sl.key, part);
}

}  // namespace

// The caller copies the "WeeAut" setting into a field right after applying this table, so that row
// has to stay in this one.
const std::vector<Member>& membersBeforeBanner() {
    // Built on the first call and shared afterwards, hence the constant reference. Packed rows
    // list offset, length, key and whether it is a flag: "LBnous" with "10250" is cut into "1",
    // "0" and "250", and "LTourn" with "1618" into "1", "6" and "18". Slices must not overlap, and
    // a longer field moves the offsets behind it.
    static const std::vector<Member> m = {
        {"WeeT", K::OffsetWeekday, s::kWeeklyTouramentDeadDayKey, {}},
        {"LBnous", K::Packed, nullptr,
         {{0, 1, s::kNotAllowLocalNotficationOnTipPlayKey, true},
          {1, 1, s::kLocalNotificationBonusCurrencyKey, false},
          {2, 3, s::kLocalNotificationBonusCoinsCountKey, false}}},
        {"LTourn", K::Packed, nullptr,
         {{0, 1, s::kNotAllowLocalNotficationOnTournamentKey, true},
          {1, 1, s::kLocalNotificationTournamentDayKey, false},
          {2, 2, s::kLocalNotificationTournamentHourKey, false}}},
        {"TournC", K::Text, s::kLocalNotificationTournamentContentKey, {}},
        {"RevC", K::OffsetPrice, s::kReviveCoinsCountKey, {}},
        {"WeeAut", K::NumberFlag, s::kWheelSpinAutoKey, {}},
        {"DayBno", K::Packed, nullptr,
         {{0, 1, s::kDailyShareForCoinsOpenKey, true},
          {1, 1, s::kDailyShareForCoinsCurrencyKey, false},
          {2, 4, s::kDailyShareForCoinsCountKey, false}}},
        {"MagDiaGL", K::Number, s::kMagicDiamondDisplayChanceKey, {}},
        {"banStatCL", K::Number, s::kAdsOpenTypeClassicKey, {}},
        {"banTypeCL", K::Number, s::kAdsContentTypeClassicKey, {}},
        {"adOpenLevCL", K::Number, s::kAdsOpenAtLevelIndexClassicKey, {}},
        {"adWaitLaunCL", K::Number, s::kAdsWaitLaunchTimeClassicKey, {}},
        {"banStatCM", K::Number, s::kAdsOpenTypeComboKey, {}},
        {"banTypeCM", K::Number, s::kAdsContentTypeComboKey, {}},
        {"adOpenLevCM", K::Number, s::kAdsOpenAtLevelIndexComboKey, {}},
        {"adWaitLaunCM", K::Number, s::kAdsWaitLaunchTimeComboKey, {}},
        {"FAdState", K::Number, s::kInterstitialOpenTypeKey, {}},
        {"FAdType", K::DigitPerSlot, s::kInterstitialContentTypeKeyFormat, {}},
        {"FAdPos", K::DigitPerSlot, s::kInterstitialShowPositionKeyFormat, {}},
        {"FAdLevPepeatCL", K::Number, s::kInterstitialRepeatAtLevelIndexClassicKey, {}},
        {"FAdWaitLaunCL", K::Number, s::kInterstitialWaitLaunchTimeClassicKey, {}},
        {"FAdLevPepeatCM", K::Number, s::kInterstitialRepeatAtLevelIndexComboKey, {}},
        {"FAdWaitLaunCM", K::Number, s::kInterstitialWaitLaunchTimeComboKey, {}},
        {"DiffF", K::Number, s::kDiffRatioKey, {}},
        {"RateL", K::Number, s::kRateCheckAppirateStatusKey, {}},
        {"RateC", K::Number, s::kRateDisplayCountKey, {}},
        {"OPush", K::Packed, nullptr,
         {{0, 1, s::kPushAlertAtLevelClassicKey, false}, {1, 1, s::kPushAlertAtLevelComboKey, false}}},
        {"PushBT", K::Number, s::kPushAlertEnableBonusTypeKey, {}},
        {"PushCT", K::Number, s::kPushAlertEnableBonusCurrencyKey, {}},
        {"PushBC", K::Number, s::kPushAlertEnableBonusCountKey, {}},
        {"ShareFollow", K::Text, s::kShareFollowKey, {}},
        {"RateUrl", K::Text, s::kRateDynamUrlKey, {}},
        {"RateMessage", K::Text, s::kTipRateMessageKey, {}},
        {"RateAfter", K::Packed, nullptr,
         {{0, 1, s::kTipRateAfterLevelClassicKey, false}, {1, 1, s::kTipRateAfterLevelComboKey, false}}},
        {"RateRepeat", K::Number, s::kTipRateRepeatTimeKey, {}},
        {"RateSkip", K::Number, s::kTipRateSkipByKey, {}},
        {"RateBoType", K::Number, s::kTipRateBonusTypeKey, {}},
        {"RateBoCurr", K::Number, s::kTipRateBonusCurrencyKey, {}},
        {"RateBoCoun", K::Number, s::kTipRateBonusCountKey, {}},
        {"BRateMus", K::NumberFlag, s::kTipRateBonusMustDisplayKey, {}},
    };
    return m;
}

// Applied after the banner and alert blocks. These rows carry no version, so a value that is
// present is written again with each accepted configuration.
const std::vector<Member>& membersBeforeQrCode() {
    // The kind has to match how the setting is read elsewhere: a NumberFlag row writes a boolean,
    // a Number row an integer, even though both arrive as numbers.
    static const std::vector<Member> m = {
        {"FItemCount", K::Number, s::kFreeCoinsItemCountKey, {}},
        {"FItemGroup", K::Text, s::kFreeCoinsItemGroupKey, {}},
        {"shareGroup", K::Text, s::kShareSocialGroupKey, {}},
        {"shareAppTitle", K::Text, s::kShareAppTitleToGetPropsKey, {}},
        {"shareAppText", K::Text, s::kShareAppTextToGetPropsKey, {}},
        {"shareAppUrl", K::Text, s::kShareAppUrlToGetPropsKey, {}},
        {"shareScoreTitle", K::Text, s::kShareSocialTitleToSocialKey, {}},
        {"shareSocialUrl", K::Text, s::kShareSocialUrlToSocialKey, {}},
        {"shareScoreText", K::Text, s::kShareScoreTextToSocialKey, {}},
        {"sharePassText", K::Text, s::kSharePassTextToSocialKey, {}},
        {"shareRankUpText", K::Text, s::kShareRankUpTextToSocialKey, {}},
        {"wxShareUrl", K::Text, s::kWeixinShareUrlKey, {}},
        {"wxShareAppTitle", K::Text, s::kWeixinShareAppTitleKey, {}},
        {"wxShareAppDes", K::Text, s::kWeixinShareAppDescriptionKey, {}},
        {"PTag1", K::Text, s::kPushTag1Key, {}},
        {"PTag2", K::Text, s::kPushTag2Key, {}},
        {"MoreU", K::Text, s::kMoreGameUrlKey, {}},
        {"MoreOT", K::Number, s::kMoreGameOpenTypeKey, {}},
        {"QRC", K::NumberFlag, s::kQRCodeImageTypeKey, {}},
        {"RedeOp", K::NumberFlag, s::kRedemptionOpenKey, {}},
        {"KtInte", K::NumberFlag, s::kKTPlayInterstitialKey, {}},
        {"KtCForm", K::NumberFlag, s::kKTPlayForumCloseKey, {}},
        {"LDKep", K::NumberFlag, s::kKeepServerTimeBugKey, {}},
    };
    return m;
}

// Applied last, just before the flush and the check for a due update bonus, which is why the
// "UpBonV" and "UpBonC" rows belong here.
const std::vector<Member>& membersAfterQrCode() {
    // "LogBoCo" has a count of three characters, against four in the banner and alert bonuses:
    // "1150" is cut into "1" and "150".
    static const std::vector<Member> m = {
        {"AbExa", K::Text, s::kAboutExaTextKey, {}},
        {"UpBonV", K::Text, s::kUpdateBonusVersionKey, {}},
        {"UpBonC", K::Text, s::kUpdateBonusDetailKey, {}},
        {"LogBoSw", K::NumberFlag, s::kLoginWithBonusOpenKey, {}},
        {"LogBoCo", K::Packed, nullptr,
         {{0, 1, s::kLoginWithBonusCurrencyKey, false}, {1, 3, s::kLoginWithBonusCountKey, false}}},
    };
    return m;
}

// Handles one row. The kind decides both the type expected in the document and the setter used,
// and a new kind needs its own case here. No case writes a default when the value cannot be read.
void applyMember(const rapidjson::Value& doc, const Member& m) {
    switch (m.kind) {
    case K::Number:
        if (auto v = readInt(doc, m.name)) UtilityTool::setUserDefaultIntegerForKey(m.key, *v);
        break;
    case K::NumberFlag:
        // Reduced to 0 or 1 before it is stored, so 2 switches the setting on just as 1 does.
        if (auto v = readInt(doc, m.name)) UtilityTool::setUserDefaultBoolForKey(m.key, *v != 0 ? 1 : 0);
        break;
    case K::Text:
        if (auto v = readText(doc, m.name)) UtilityTool::setUserDefaultStringForKey(m.key, *v);
        break;
    case K::TextFlag:
        // The text itself goes to the text form of the boolean setter, without the reduction done
        // for NumberFlag.
        if (auto v = readText(doc, m.name)) UtilityTool::setUserDefaultBoolForKey(m.key, *v);
        break;
    case K::Packed:
        // The row's own key is not used and may be null, because each slice brings its key.
        if (auto v = readText(doc, m.name))
            for (const Slice& sl : m.slices) storeSlice(*v, sl);
        break;
    case K::DigitPerSlot:
        // The key is a format here, filled with the slot number counted from 1. The text "30"
        // writes "3" to slot 1 and "0" to slot 2; further slots keep their values, and characters
        // beyond kMaxDigitSlots are ignored.
        if (auto v = readText(doc, m.name))
            for (int i = 0; i < kMaxDigitSlots && size_t(i) < v->size(); ++i)
                UtilityTool::setUserDefaultIntegerForKey(settings::formatKey(m.key, i + 1), v->substr(size_t(i), 1));
        break;
    case K::OffsetWeekday:
        // The document carries the weekday raised by kProtocolOffset. The offset plus 3 stores 3,
        // while the offset plus 7 falls outside 0 to 6 and is ignored. The subtraction is widened
        // to 64 bits so that an extreme number cannot overflow during the test.
        if (auto v = readInt(doc, m.name); v && int64_t(*v) - build_config::kProtocolOffset >= 0 &&
                                           int64_t(*v) - build_config::kProtocolOffset <= 6)
            UtilityTool::setUserDefaultIntegerForKey(m.key, *v - build_config::kProtocolOffset);
        break;
    case K::OffsetPrice:
        // Shifted like the weekday but without an upper limit. A value equal to the offset stores
        // a price of 0, and a smaller one is dropped so that the price never turns negative.
        if (auto v = readInt(doc, m.name); v && int64_t(*v) - build_config::kProtocolOffset >= 0)
            UtilityTool::setUserDefaultIntegerForKey(m.key, *v - build_config::kProtocolOffset);
        break;
    }
}

// Rows are applied in table order and independently, so a member that is missing or rejected does
// not stop the ones after it. Nothing is flushed here; that is left to the caller.
void applyMembers(const rapidjson::Value& doc, const std::vector<Member>& members) {
    for (const Member& m : members) applyMember(doc, m);
}

}  // namespace remote_config
