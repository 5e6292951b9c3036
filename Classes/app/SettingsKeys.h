/*
 * Fixes the text of the stored setting names and describes how their defaults come about. Plain
 * names are constants, while names with numbers are printf formats that small inline builders pass
 * to formatKey. Two tables work side by side: the catalogue describes a key's type, default and
 * owner, and the step list says what is written at start-up and in what order. A third table lists
 * values reset when the application version changes. Nothing here reads or writes the store;
 * callers do that with these names.
 */
#pragma once
// Every key of the settings store in one place: the names, their types, their defaults and
// the part of the game that owns them, and the ordered list of start-up defaults that
// GameApp::checkUserDefaultKeys walks. The names are stored data: never rename one, typos
// included.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace settings {

// ---- the keys ----

constexpr const char* kCurrentAppLaunchTimeKey = "kCurrentAppLaunchTimeKey";
// Each plain constant holds exactly the text of its own identifier. These are pointers to
// literals, so compare keys by content, for instance through std::string_view; == on two const
// char* compares addresses, which need not match for equal text.
constexpr const char* kGoldenCoinsCountKey = "kGoldenCoinsCountKey";
constexpr const char* kSilverCoinsCountKey = "kSilverCoinsCountKey";
constexpr const char* kInitAddPowerInClassicKey = "kInitAddPowerInClassicKey";
constexpr const char* kLeaderboardDisplayCountKey = "kLeaderboardDisplayCountKey";
// The digit is a fixed part of this name, as it is in kPushTag1Key and kPushTag2Key. These are
// complete keys, not formats, and must not go through formatKey.
constexpr const char* kBackServerUrl1Key = "kBackServerUrl1Key";
constexpr const char* kLocalNotificationBonusCoinsCountKey = "kLocalNotificationBonusCoinsCountKey";
constexpr const char* kLocalNotificationTournamentDayKey = "kLocalNotificationTournamentDayKey";
constexpr const char* kLocalNotificationTournamentHourKey = "kLocalNotificationTournamentHourKey";
constexpr const char* kLocalNotificationTournamentContentKey = "kLocalNotificationTournamentContentKey";
// Spelled "Tourament" here but "Tournament" in the notification keys above, so a text search for
// one spelling misses the other.
constexpr const char* kWeeklyTouramentDeadDayKey = "kWeeklyTouramentDeadDayKey";
constexpr const char* kClassicBonusMessageVersionKey = "kClassicBonusMessageVersionKey";
constexpr const char* kComboBonusMessageVersionKey = "kComboBonusMessageVersionKey";
constexpr const char* kClassicBonusMessageFontSizeKey = "kClassicBonusMessageFontSizeKey";
constexpr const char* kComboBonusMessageFontSizeKey = "kComboBonusMessageFontSizeKey";
// Classic and Combo values live under separate keys. A change to how one of such a pair is stored
// usually has to be repeated for the other, because nothing in the names links them at run time.
constexpr const char* kCurrentLevelIndexAtClassicKey = "kCurrentLevelIndexAtClassicKey";
constexpr const char* kCurrentLevelIndexAtComboKey = "kCurrentLevelIndexAtComboKey";
constexpr const char* kReviveCoinsCountKey = "kReviveCoinsCountKey";
constexpr const char* kTipRateMessageKey = "kTipRateMessageKey";
constexpr const char* kTipLoginAtComboKey = "kTipLoginAtComboKey";
// This name has no "Key" suffix, and neither have kHugeBannerDisplay, kHugeBannerShow,
// KHugeAdsForce and several kAdsAlert names. Do not build a name by appending the suffix; use the
// constant.
constexpr const char* kAdsAlertVersion = "kAdsAlertVersion";
constexpr const char* kLeaderboardTipImageVerKey = "kLeaderboardTipImageVerKey";
constexpr const char* kHugeBannerVersionKey = "kHugeBannerVersionKey";
constexpr const char* kShareFollowKey = "kShareFollowKey";
constexpr const char* kDiffRatioKey = "kDiffRatioKey";
constexpr const char* kRateDisplayCountKey = "kRateDisplayCountKey";
constexpr const char* kFreeCoinsItemCountKey = "kFreeCoinsItemCountKey";
constexpr const char* kFreeCoinsItemGroupKey = "kFreeCoinsItemGroupKey";
constexpr const char* kShareAppTitleToGetPropsKey = "kShareAppTitleToGetPropsKey";
constexpr const char* kShareAppTextToGetPropsKey = "kShareAppTextToGetPropsKey";
constexpr const char* kShareAppUrlToGetPropsKey = "kShareAppUrlToGetPropsKey";
constexpr const char* kShareSocialTitleToSocialKey = "kShareSocialTitleToSocialKey";
constexpr const char* kShareSocialUrlToSocialKey = "kShareSocialUrlToSocialKey";
constexpr const char* kShareScoreTextToSocialKey = "kShareScoreTextToSocialKey";
constexpr const char* kSharePassTextToSocialKey = "kSharePassTextToSocialKey";
constexpr const char* kShareRankUpTextToSocialKey = "kShareRankUpTextToSocialKey";
constexpr const char* kShareSocialGroupKey = "kShareSocialGroupKey";
constexpr const char* kWeixinShareUrlKey = "kWeixinShareUrlKey";
constexpr const char* kWeixinShareAppTitleKey = "kWeixinShareAppTitleKey";
constexpr const char* kWeixinShareAppDescriptionKey = "kWeixinShareAppDescriptionKey";
constexpr const char* kRateWaitKey = "kRateWaitKey";
constexpr const char* kPushAlertAtLevelClassicKey = "kPushAlertAtLevelClassicKey";
constexpr const char* kPushAlertAtLevelComboKey = "kPushAlertAtLevelComboKey";
constexpr const char* kSwitchKTPlayInitKey = "kSwitchKTPlayInitKey";
// The KTPlayRegion start-up step writes this flag from the device language, and does so only while
// that step's own key reads 0. A later change of language therefore leaves the stored choice as it
// is.
constexpr const char* kUsingKTPlayUSServerKey = "kUsingKTPlayUSServerKey";
constexpr const char* kCurrentAppVersionKey = "kCurrentAppVersionKey";
constexpr const char* kPreviousAppVersionKey = "kPreviousAppVersionKey";
constexpr const char* kLeaderboardBonusInfoVerKey = "kLeaderboardBonusInfoVerKey";
constexpr const char* kLeaderboardBonusInfoPreVerKey = "kLeaderboardBonusInfoPreVerKey";
constexpr const char* kRewardOfferInfoVerKey = "kRewardOfferInfoVerKey";
constexpr const char* kRewardOfferInfoPreVerKey = "kRewardOfferInfoPreVerKey";
// "VerLocal" here, "LocalVer" in kHugeBannerLocalVerKey and "LocalVersion" in
// kQrCodeLocalVersionKey are different word orders for similar names, so copy the constant and do
// not derive one name from another.
constexpr const char* kLeaderboardTipImageVerLocalKey = "kLeaderboardTipImageVerLocalKey";
constexpr const char* kLeaderboardTipImageSwitchKey = "kLeaderboardTipImageSwitchKey";
constexpr const char* kHugeBannerLocalVerKey = "kHugeBannerLocalVerKey";
constexpr const char* kQrCodeLocalVersionKey = "kQrCodeLocalVersionKey";
constexpr const char* kLeaderboardBottomTipKey = "kLeaderboardBottomTipKey";
constexpr const char* kAboutExaTextKey = "kAboutExaTextKey";
constexpr const char* kMoreGameUrlKey = "kMoreGameUrlKey";
constexpr const char* kMoreGameOpenTypeKey = "kMoreGameOpenTypeKey";
// Written "QR" here but "Qr" in kQrCodeLocalVersionKey; the two strings differ in case as well as
// in their endings.
constexpr const char* kQRCodeImageTypeKey = "kQRCodeImageTypeKey";
constexpr const char* kRedemptionOpenKey = "kRedemptionOpenKey";
constexpr const char* kKTPlayInterstitialKey = "kKTPlayInterstitialKey";
constexpr const char* kKTPlayForumCloseKey = "kKTPlayForumCloseKey";
constexpr const char* kPushTag1Key = "kPushTag1Key";
constexpr const char* kPushTag2Key = "kPushTag2Key";
constexpr const char* kRateCheckAppirateStatusKey = "kRateCheckAppirateStatusKey";
constexpr const char* kRateDynamUrlKey = "kRateDynamUrlKey";
constexpr const char* kMagicDiamondDisplayChanceKey = "kMagicDiamondDisplayChanceKey";
constexpr const char* kHugeBannerDisplay = "kHugeBannerDisplay";
constexpr const char* kHugeBannerMenuTextKey = "kHugeBannerMenuTextKey";
constexpr const char* kHugeBannerMenuSysKey = "kHugeBannerMenuSysKey";
constexpr const char* kHugeBannerUrlAddrKey = "kHugeBannerUrlAddrKey";
constexpr const char* kHugeBannerShow = "kHugeBannerShow";
// The names from here to KHugeClickGetBonusCountKey begin with a capital K, unlike the kHuge names
// around them. The capital is part of the stored text, so lowering it would address a different
// entry.
constexpr const char* KHugeOpenTypeKey = "KHugeOpenTypeKey";
constexpr const char* KHugeOpenAppIdKey = "KHugeOpenAppIdKey";
constexpr const char* KHugeAdsForce = "KHugeAdsForce";
constexpr const char* KHugeClickGetBonusCurrencyKey = "KHugeClickGetBonusCurrencyKey";
constexpr const char* KHugeClickGetBonusCountKey = "KHugeClickGetBonusCountKey";
constexpr const char* kHugeGetBonusClickedKey = "kHugeGetBonusClickedKey";
constexpr const char* kAdsAlertUrl = "kAdsAlertUrl";
constexpr const char* kAdsAlertTitle = "kAdsAlertTitle";
constexpr const char* kAdsAlertBody = "kAdsAlertBody";
constexpr const char* kAdsAlertLeftButton = "kAdsAlertLeftButton";
constexpr const char* kAdsAlertRightButton = "kAdsAlertRightButton";
// The AdsAlertVersion start-up step sets this to false together with its version key, so both
// change in the same step.
constexpr const char* kAdsAlertShouldShow = "kAdsAlertShouldShow";
constexpr const char* kAdsAlertShouldForce = "kAdsAlertShouldForce";
constexpr const char* kAdsAlertDisplayAtLaunchTimeKey = "kAdsAlertDisplayAtLaunchTimeKey";
constexpr const char* kAdsAlertOpenTypeKey = "kAdsAlertOpenTypeKey";
constexpr const char* kAdsAlertBonusCurrencyKey = "kAdsAlertBonusCurrencyKey";
constexpr const char* kAdsAlertBonusCountKey = "kAdsAlertBonusCountKey";
constexpr const char* kAdsAlertAppIdKey = "kAdsAlertAppIdKey";
constexpr const char* kAdsAlertGetBonusClickedKey = "kAdsAlertGetBonusClickedKey";
constexpr const char* kAdsOpenTypeClassicKey = "kAdsOpenTypeClassicKey";
constexpr const char* kAdsContentTypeClassicKey = "kAdsContentTypeClassicKey";
constexpr const char* kAdsOpenAtLevelIndexClassicKey = "kAdsOpenAtLevelIndexClassicKey";
constexpr const char* kAdsWaitLaunchTimeClassicKey = "kAdsWaitLaunchTimeClassicKey";
constexpr const char* kAdsOpenTypeComboKey = "kAdsOpenTypeComboKey";
constexpr const char* kAdsContentTypeComboKey = "kAdsContentTypeComboKey";
constexpr const char* kAdsOpenAtLevelIndexComboKey = "kAdsOpenAtLevelIndexComboKey";
constexpr const char* kAdsWaitLaunchTimeComboKey = "kAdsWaitLaunchTimeComboKey";
constexpr const char* kInterstitialOpenTypeKey = "kInterstitialOpenTypeKey";
constexpr const char* kInterstitialRepeatAtLevelIndexClassicKey = "kInterstitialRepeatAtLevelIndexClassicKey";
constexpr const char* kInterstitialRepeatAtLevelIndexComboKey = "kInterstitialRepeatAtLevelIndexComboKey";
constexpr const char* kInterstitialWaitLaunchTimeClassicKey = "kInterstitialWaitLaunchTimeClassicKey";
constexpr const char* kInterstitialWaitLaunchTimeComboKey = "kInterstitialWaitLaunchTimeComboKey";
constexpr const char* kClassicBonusMessageContentsKey = "kClassicBonusMessageContentsKey";
// A colour is spread over three keys, R, G and B, here and in the other font colour groups. Write
// the three together, otherwise a reader can combine channels of two different colours.
constexpr const char* kClassicBonusMessageFontColorRKey = "kClassicBonusMessageFontColorRKey";
constexpr const char* kClassicBonusMessageFontColorGKey = "kClassicBonusMessageFontColorGKey";
constexpr const char* kClassicBonusMessageFontColorBKey = "kClassicBonusMessageFontColorBKey";
constexpr const char* kClassicBonusDetailContentsKey = "kClassicBonusDetailContentsKey";
constexpr const char* kClassicBonusDetailFontSizeKey = "kClassicBonusDetailFontSizeKey";
constexpr const char* kClassicBonusDetailFontColorRKey = "kClassicBonusDetailFontColorRKey";
constexpr const char* kClassicBonusDetailFontColorGKey = "kClassicBonusDetailFontColorGKey";
constexpr const char* kClassicBonusDetailFontColorBKey = "kClassicBonusDetailFontColorBKey";
constexpr const char* kComboBonusMessageContentsKey = "kComboBonusMessageContentsKey";
constexpr const char* kComboBonusMessageFontColorRKey = "kComboBonusMessageFontColorRKey";
constexpr const char* kComboBonusMessageFontColorGKey = "kComboBonusMessageFontColorGKey";
constexpr const char* kComboBonusMessageFontColorBKey = "kComboBonusMessageFontColorBKey";
constexpr const char* kComboBonusDetailContentsKey = "kComboBonusDetailContentsKey";
constexpr const char* kComboBonusDetailFontSizeKey = "kComboBonusDetailFontSizeKey";
constexpr const char* kComboBonusDetailFontColorRKey = "kComboBonusDetailFontColorRKey";
constexpr const char* kComboBonusDetailFontColorGKey = "kComboBonusDetailFontColorGKey";
constexpr const char* kComboBonusDetailFontColorBKey = "kComboBonusDetailFontColorBKey";
constexpr const char* kKeepServerTimeBugKey = "kKeepServerTimeBugKey";
constexpr const char* kWheelSpinnedKey = "kWheelSpinnedKey";
constexpr const char* kWheelSpinCurrentTimeKey = "kWheelSpinCurrentTimeKey";
constexpr const char* kDailyShareTodayGetKey = "kDailyShareTodayGetKey";
constexpr const char* kDailyShareGetBonusTimeKey = "kDailyShareGetBonusTimeKey";
constexpr const char* kUpdateBonusVersionKey = "kUpdateBonusVersionKey";
constexpr const char* kUpdateBonusDetailKey = "kUpdateBonusDetailKey";
constexpr const char* kUpdateBonusReceivedVersionKey = "kUpdateBonusReceivedVersionKey";
constexpr const char* kLoginWithBonusOpenKey = "kLoginWithBonusOpenKey";
constexpr const char* kLoginWithBonusCurrencyKey = "kLoginWithBonusCurrencyKey";
constexpr const char* kLoginWithBonusCountKey = "kLoginWithBonusCountKey";
constexpr const char* kLoginWithBonusHaveGotKey = "kLoginWithBonusHaveGotKey";
constexpr const char* kPushAlertEnableBonusTypeKey = "kPushAlertEnableBonusTypeKey";
constexpr const char* kPushAlertEnableBonusCurrencyKey = "kPushAlertEnableBonusCurrencyKey";
constexpr const char* kPushAlertEnableBonusCountKey = "kPushAlertEnableBonusCountKey";
constexpr const char* kPushHaveHandledKey = "kPushHaveHandledKey";
constexpr const char* kOpenPushServiceKey = "kOpenPushServiceKey";
// "Notfication" is the stored spelling in this key and the next, while the kLocalNotification keys
// use the full word.
constexpr const char* kNotAllowLocalNotficationOnTipPlayKey = "kNotAllowLocalNotficationOnTipPlayKey";
constexpr const char* kNotAllowLocalNotficationOnTournamentKey = "kNotAllowLocalNotficationOnTournamentKey";
constexpr const char* kLocalNotificationBonusCurrencyKey = "kLocalNotificationBonusCurrencyKey";
constexpr const char* kRateHaveDisplayedCountKey = "kRateHaveDisplayedCountKey";
constexpr const char* kTipRateLocalCountKey = "kTipRateLocalCountKey";
constexpr const char* kTipRateAfterLevelClassicKey = "kTipRateAfterLevelClassicKey";
constexpr const char* kTipRateAfterLevelComboKey = "kTipRateAfterLevelComboKey";
constexpr const char* kTipRateRepeatTimeKey = "kTipRateRepeatTimeKey";
constexpr const char* kTipRateSkipByKey = "kTipRateSkipByKey";
constexpr const char* kTipRateBonusTypeKey = "kTipRateBonusTypeKey";
constexpr const char* kTipRateBonusCurrencyKey = "kTipRateBonusCurrencyKey";
constexpr const char* kTipRateBonusCountKey = "kTipRateBonusCountKey";
constexpr const char* kTipRateBonusMustDisplayKey = "kTipRateBonusMustDisplayKey";
constexpr const char* kTipRateBonusHaveDisplayedKey = "kTipRateBonusHaveDisplayedKey";
constexpr const char* kDailyShareForCoinsOpenKey = "kDailyShareForCoinsOpenKey";
constexpr const char* kDailyShareForCoinsCurrencyKey = "kDailyShareForCoinsCurrencyKey";
constexpr const char* kDailyShareForCoinsCountKey = "kDailyShareForCoinsCountKey";
constexpr const char* kWheelSpinAutoKey = "kWheelSpinAutoKey";
constexpr const char* kWheelTutorialGuideKey = "kWheelTutorialGuideKey";
constexpr const char* kLastRankAtClassicKey = "kLastRankAtClassicKey";
constexpr const char* kLastRankAtComboKey = "kLastRankAtComboKey";
constexpr const char* kRankOffsetAtClassicKey = "kRankOffsetAtClassicKey";
constexpr const char* kRankOffsetAtComboKey = "kRankOffsetAtComboKey";
constexpr const char* kRankUpOffsetNumberKey = "kRankUpOffsetNumberKey";
constexpr const char* kRankUpUserIconNameKey = "kRankUpUserIconNameKey";
constexpr const char* kRankUpUserIconVerKey = "kRankUpUserIconVerKey";
constexpr const char* kRankDownUserInfoSwitchKey = "kRankDownUserInfoSwitchKey";
constexpr const char* kRankDownUserNameKey = "kRankDownUserNameKey";
constexpr const char* kRankDownUserScoreKey = "kRankDownUserScoreKey";
constexpr const char* kRankDownUserIconVerKey = "kRankDownUserIconVerKey";
constexpr const char* kPlayerIconSaveNameKey = "kPlayerIconSaveNameKey";
constexpr const char* kClickToViewLeaderboardKey = "kClickToViewLeaderboardKey";
constexpr const char* kClickToViewBonusDetailsKey = "kClickToViewBonusDetailsKey";
constexpr const char* kCurrentLevelScoreAtClassicKey = "kCurrentLevelScoreAtClassicKey";
constexpr const char* kPreviousLevelScoreAtClassicKey = "kPreviousLevelScoreAtClassicKey";
constexpr const char* kLevelStarStatusAtClassicKey = "kLevelStarStatusAtClassicKey";
constexpr const char* kHighestScoreAtClassicKey = "kHighestScoreAtClassicKey";
constexpr const char* kClassicClickModeKey = "kClassicClickModeKey";
constexpr const char* kTipLoginAtClassicKey = "kTipLoginAtClassicKey";
constexpr const char* kTipViewLeaderboardAtClassicKey = "kTipViewLeaderboardAtClassicKey";
constexpr const char* kCurrentLevelScoreAtComboKey = "kCurrentLevelScoreAtComboKey";
constexpr const char* kFixPercentageIndexAtComboKey = "kFixPercentageIndexAtComboKey";
constexpr const char* kHighestScoreAtComboKey = "kHighestScoreAtComboKey";
constexpr const char* kMagicFireTutorialLaunchedKey = "kMagicFireTutorialLaunchedKey";
constexpr const char* kMagicFireFixPatternColorKey = "kMagicFireFixPatternColorKey";
constexpr const char* kDragonDiamondFixPatternColorKey = "kDragonDiamondFixPatternColorKey";
constexpr const char* kSilverCoinsBonusAtBombPropsKey = "kSilverCoinsBonusAtBombPropsKey";
constexpr const char* kMagicDiamondLaunchedKey = "kMagicDiamondLaunchedKey";
constexpr const char* kMagicDiamondConsumeKey = "kMagicDiamondConsumeKey";
constexpr const char* kMusicCloseKey = "kMusicCloseKey";
constexpr const char* kSoundCloseKey = "kSoundCloseKey";

// Keys that carry numbers, as printf formats; the functions below fill them in.
constexpr const char* kPowerLocalSaveKeyFormat = "kPower%dLocalSaveKey";
// The position of %d is part of the stored name: number 2 gives "kInterstitialContentType2Key".
// Moving the placeholder or changing the text around it would leave values saved under the earlier
// names unread.
constexpr const char* kInterstitialContentTypeKeyFormat = "kInterstitialContentType%dKey";
constexpr const char* kInterstitialShowPositionKeyFormat = "kInterstitialShowPosition%dKey";
// Two numbers, with "Key" between them to keep them apart: (1, 12) gives "kCoinsIAPId1Key12" and
// (11, 2) gives "kCoinsIAPId11Key2". Without a separator both would end in the same digits, 112,
// and share one entry.
constexpr const char* kCoinsIAPIdKeyFormat = "kCoinsIAPId%dKey%d";
constexpr const char* kCoinsIAPCountKeyFormat = "kCoinsIAPCount%dKey%d";
constexpr const char* kCoinsIAPOfferNumberKeyFormat = "kCoinsIAPOfferNumber%dKey%d";
constexpr const char* kCoinsIAPPriceCNKeyFormat = "kCoinsIAPPriceCN%dKey%d";
constexpr const char* kCoinsIAPPriceENKeyFormat = "kCoinsIAPPriceEN%dKey%d";
// In this format and the three after it the single number follows "Key" at the very end, so 1
// gives "kRewardOfferPropsStartIndexKey1".
constexpr const char* kRewardOfferPropsStartIndexKeyFormat = "kRewardOfferPropsStartIndexKey%d";
constexpr const char* kRewardOfferPropsIntervalTimeKeyFormat = "kRewardOfferPropsIntervalTimeKey%d";
constexpr const char* kRewardOfferPropsDisplayChanceKeyFormat = "kRewardOfferPropsDisplayChanceKey%d";
constexpr const char* kRewardOfferClassicPropsCountKeyFormat = "kRewardOfferClassicPropsCountKey%d";
// The only formats with three numbers are this one and the next. An underscore parts the first two
// and "Key" the last, so (0, 2, 1) gives "kRewardOfferPropsType0_2Key1".
constexpr const char* kRewardOfferPropsTypeKeyFormat = "kRewardOfferPropsType%d_%dKey%d";
constexpr const char* kRewardOfferPropsCountKeyFormat = "kRewardOfferPropsCount%d_%dKey%d";
constexpr const char* kRewardOfferPropsIAPIdKeyFormat = "kRewardOfferPropsIAPId%dKey%d";
constexpr const char* kRewardOfferPropsOfferNumberKeyFormat = "kRewardOfferPropsOfferNumber%dKey%d";
constexpr const char* kRewardOfferPropsPriceCNKeyFormat = "kRewardOfferPropsPriceCN%dKey%d";
constexpr const char* kRewardOfferPropsPriceENKeyFormat = "kRewardOfferPropsPriceEN%dKey%d";
// Easily confused with kRewardOfferPropsDisplayChanceKeyFormat. That one takes a single number and
// gives "kRewardOfferPropsDisplayChanceKey1"; this one takes two and gives
// "kRewardOfferPropsDisChance0Key1", so the two address unrelated entries.
constexpr const char* kRewardOfferPropsDisChanceKeyFormat = "kRewardOfferPropsDisChance%dKey%d";
constexpr const char* kRewardOfferPropsDisMinLevelKeyFormat = "kRewardOfferPropsDisMinLevel%dKey%d";
// In the bonus formats both numbers stand before "Key" and the underscore separates them: (1, 12)
// gives "kClassicBonusItemType1_12Key", distinct from "kClassicBonusItemType11_2Key" for (11, 2).
constexpr const char* kClassicBonusItemTypeKeyFormat = "kClassicBonusItemType%d_%dKey";
constexpr const char* kClassicBonusPropsTypeKeyFormat = "kClassicBonusPropsType%d_%dKey";
constexpr const char* kClassicBonusItemCountKeyFormat = "kClassicBonusItemCount%d_%dKey";
constexpr const char* kClassicBonusItemVersionKeyFormat = "kClassicBonusItemVersion%d_%dKey";
constexpr const char* kComboBonusItemTypeKeyFormat = "kComboBonusItemType%d_%dKey";
constexpr const char* kComboBonusPropsTypeKeyFormat = "kComboBonusPropsType%d_%dKey";
constexpr const char* kComboBonusItemCountKeyFormat = "kComboBonusItemCount%d_%dKey";
constexpr const char* kComboBonusItemVersionKeyFormat = "kComboBonusItemVersion%d_%dKey";
constexpr const char* kShareSocialSuccessKeyFormat = "kShareSocialSuccess%dKey";
constexpr const char* kShareSocialGetBonusCurrencyKeyFormat = "kShareSocialGetBonusCurrency%dKey";
constexpr const char* kShareSocialGetBonusCountKeyFormat = "kShareSocialGetBonusCount%dKey";
constexpr const char* kPropsUpdateDisplayKeyFormat = "kPropsUpdateDisplay%dKey";
// Shares the start "kPower%d" with kPowerLocalSaveKeyFormat; only the text after the number tells
// the two entries for the same number apart.
constexpr const char* kPowerButtonStatusKeyFormat = "kPower%dButtonStatusKey";
constexpr const char* kPropsTutorialGuideKeyFormat = "kPropsTutorialGuide%dKey";

// The overload must match the number of %d in the format. In printf formatting, a missing argument
// is undefined behaviour and a surplus one is ignored, which would make several keys collapse into
// one. The builders below settle that match once per format, so prefer them to direct calls.
std::string formatKey(const char* format, int a);
std::string formatKey(const char* format, int a, int b);
std::string formatKey(const char* format, int a, int b, int c);

// Returns an owned string, as the other builders do. Keep the string alive while its c_str() is in
// use: a pointer taken from the temporary dangles after the full expression, so it must not be
// stored in a const char* field such as DefaultStep::key.
inline std::string powerLocalSaveKey(int a) {
    return formatKey(kPowerLocalSaveKeyFormat, a);
}
inline std::string interstitialContentTypeKey(int a) {
    return formatKey(kInterstitialContentTypeKeyFormat, a);
}
inline std::string interstitialShowPositionKey(int a) {
    return formatKey(kInterstitialShowPositionKeyFormat, a);
}
// Arguments fill the placeholders from left to right. Both are int, so the compiler cannot notice
// a swap: (3, 1) gives "kCoinsIAPId3Key1", while (1, 3) silently addresses "kCoinsIAPId1Key3".
inline std::string coinsIAPIdKey(int a, int b) {
    return formatKey(kCoinsIAPIdKeyFormat, a, b);
}
inline std::string coinsIAPCountKey(int a, int b) {
    return formatKey(kCoinsIAPCountKeyFormat, a, b);
}
inline std::string coinsIAPOfferNumberKey(int a, int b) {
    return formatKey(kCoinsIAPOfferNumberKeyFormat, a, b);
}
inline std::string coinsIAPPriceCNKey(int a, int b) {
    return formatKey(kCoinsIAPPriceCNKeyFormat, a, b);
}
inline std::string coinsIAPPriceENKey(int a, int b) {
    return formatKey(kCoinsIAPPriceENKeyFormat, a, b);
}
// The builders check no range. A number nobody has stored under still yields a well-formed name,
// and reading it finds no saved value, so callers have to keep their indexes within the sets they
// use.
inline std::string rewardOfferPropsStartIndexKey(int a) {
    return formatKey(kRewardOfferPropsStartIndexKeyFormat, a);
}
inline std::string rewardOfferPropsIntervalTimeKey(int a) {
    return formatKey(kRewardOfferPropsIntervalTimeKeyFormat, a);
}
inline std::string rewardOfferPropsDisplayChanceKey(int a) {
    return formatKey(kRewardOfferPropsDisplayChanceKeyFormat, a);
}
inline std::string rewardOfferClassicPropsCountKey(int a) {
    return formatKey(kRewardOfferClassicPropsCountKeyFormat, a);
}
// The third argument is the number after "Key", the place the second argument takes in the
// two-number reward builders. When moving between them, (a, c) there corresponds to (a, b, c)
// here.
inline std::string rewardOfferPropsTypeKey(int a, int b, int c) {
    return formatKey(kRewardOfferPropsTypeKeyFormat, a, b, c);
}
inline std::string rewardOfferPropsCountKey(int a, int b, int c) {
    return formatKey(kRewardOfferPropsCountKeyFormat, a, b, c);
}
// With first number 0 this name also serves as the marker for a stored purchase table; see
// serverIAPTableKey below. Changing the format changes that test too.
inline std::string rewardOfferPropsIAPIdKey(int a, int b) {
    return formatKey(kRewardOfferPropsIAPIdKeyFormat, a, b);
}
inline std::string rewardOfferPropsOfferNumberKey(int a, int b) {
    return formatKey(kRewardOfferPropsOfferNumberKeyFormat, a, b);
}
inline std::string rewardOfferPropsPriceCNKey(int a, int b) {
    return formatKey(kRewardOfferPropsPriceCNKeyFormat, a, b);
}
inline std::string rewardOfferPropsPriceENKey(int a, int b) {
    return formatKey(kRewardOfferPropsPriceENKeyFormat, a, b);
}
inline std::string rewardOfferPropsDisChanceKey(int a, int b) {
    return formatKey(kRewardOfferPropsDisChanceKeyFormat, a, b);
}
inline std::string rewardOfferPropsDisMinLevelKey(int a, int b) {
    return formatKey(kRewardOfferPropsDisMinLevelKeyFormat, a, b);
}
// The classic and combo bonus builders have the same shape and differ in their prefix alone, so
// calling the wrong family compiles and addresses the other mode's entry.
inline std::string classicBonusItemTypeKey(int a, int b) {
    return formatKey(kClassicBonusItemTypeKeyFormat, a, b);
}
inline std::string classicBonusPropsTypeKey(int a, int b) {
    return formatKey(kClassicBonusPropsTypeKeyFormat, a, b);
}
inline std::string classicBonusItemCountKey(int a, int b) {
    return formatKey(kClassicBonusItemCountKeyFormat, a, b);
}
inline std::string classicBonusItemVersionKey(int a, int b) {
    return formatKey(kClassicBonusItemVersionKeyFormat, a, b);
}
inline std::string comboBonusItemTypeKey(int a, int b) {
    return formatKey(kComboBonusItemTypeKeyFormat, a, b);
}
inline std::string comboBonusPropsTypeKey(int a, int b) {
    return formatKey(kComboBonusPropsTypeKeyFormat, a, b);
}
inline std::string comboBonusItemCountKey(int a, int b) {
    return formatKey(kComboBonusItemCountKeyFormat, a, b);
}
inline std::string comboBonusItemVersionKey(int a, int b) {
    return formatKey(kComboBonusItemVersionKeyFormat, a, b);
}
// The number is a platform index from 0 to kShareSocialPlatformCount - 1, so the names run from
// "kShareSocialSuccess0Key" to "kShareSocialSuccess7Key".
inline std::string shareSocialSuccessKey(int a) {
    return formatKey(kShareSocialSuccessKeyFormat, a);
}
inline std::string shareSocialGetBonusCurrencyKey(int a) {
    return formatKey(kShareSocialGetBonusCurrencyKeyFormat, a);
}
inline std::string shareSocialGetBonusCountKey(int a) {
    return formatKey(kShareSocialGetBonusCountKeyFormat, a);
}
inline std::string propsUpdateDisplayKey(int a) {
    return formatKey(kPropsUpdateDisplayKeyFormat, a);
}
inline std::string powerButtonStatusKey(int a) {
    return formatKey(kPowerButtonStatusKeyFormat, a);
}
inline std::string propsTutorialGuideKey(int a) {
    return formatKey(kPropsTutorialGuideKeyFormat, a);
}

// ---- the catalogue ----

enum class SettingType { Bool, Int, Double, Text, CoinText, Bytes };

// The kinds differ in what counts as unset. A stored 0 cannot outlast an Int default, because the
// next start-up sees 0 and writes the default again; a key where 0 is a real choice needs another
// kind. The text kinds test for emptiness, so a non-empty saved value stays even after the
// built-in text, the address or the device language has changed.
enum class DefaultKind {
    None,           // false, 0, 0.0, empty text or empty bytes
    Int,            // written when the key reads 0
    Coins,          // the coin text of defaultInt, written when the key reads empty
    Localized,      // the localised text of defaultText, written when the key reads empty
    Configured,     // a built-in address or text (`configured`), written when the key reads empty
    FirstLaunch,    // defaultInt written once, at the first launch
    LaunchCounter,  // counts launches up to defaultInt
    ByLanguage,     // once: false on a Chinese device, true otherwise
    AppVersion,     // the application's version (the previous one after an update)
};

// Built-in values that belong to the game's configuration table.
enum class ConfiguredValue {
    None,
    BackupServerBaseUrl,
    MakerWebSite,
    AppStorePage,
    MakerSocialHandle,
    WeixinShareTitle,
    WeixinShareDescription,
};

// Describes one key and applies nothing by itself. The start-up write is a separate DefaultStep,
// and no code here derives one from the other, so a changed default has to be changed in both
// tables. Which of the default fields counts depends on defaultKind.
struct SettingKey {
    // For a numbered key this is the unfilled format, so one entry stands for the whole family:
    // "kPower%dLocalSaveKey" covers numbers 1, 2 and 3 alike.
    const char* name;  // a printf format for keys that carry numbers
    SettingType type;
    DefaultKind defaultKind;
    // Its meaning follows defaultKind: the value itself for Int and FirstLaunch, the amount to
    // turn into coin text for Coins, and the upper limit for LaunchCounter.
    int defaultInt;
    // A lookup key, not the words to show. The text is resolved when the default is written, and
    // the result is what gets saved.
    const char* defaultText;  // the text key of a localised default
    ConfiguredValue configured;
    const char* owner;
};

// Every key, keys with a default first.
std::span<const SettingKey> settingKeyCatalogue();
// The entry of a key name (or of a format such as "kPower%dLocalSaveKey"); null when unknown.
const SettingKey* findSettingKey(std::string_view name);

// ---- the start-up defaults, in the order they are applied ----

enum class DefaultStepKind {
    // The counter stops at value: with value 3 it goes 0, 1, 2, 3 and then stays at 3, so it
    // cannot overflow however often the game starts.
    CountLaunch,             // key += 1 while it is at most value - 1
    CoinsIfEmpty,            // key = coin text of value when it reads empty
    // value must not be 0 here or in the other steps that test for 0. Writing 0 would leave the
    // key looking unset, and the step would run again at each launch.
    IntIfZero,               // key = value when it reads 0
    LocalizedTextIfEmpty,    // key = localised text of `text` when it reads empty
    ConfiguredTextIfEmpty,   // key = the configured value when it reads empty
    SendBackupConfigRequest, // the configuration request to the backup server, every launch
    // One flag guards the whole group. Once it is true the step does nothing, so widening the
    // range of props later gives nothing to players who have already started the game.
    FirstLaunchProps,        // key (a bool) false: key = true, "kPower%dLocalSaveKey" 1..3 = value
    AdsAlertVersion,         // key reads 0: key = value and "kAdsAlertShouldShow" = false
    // Only the key is tested, yet three values are written. If the page address is already stored,
    // a missing title or description is not filled in by this step.
    WeixinShare,             // key reads empty: key = app-store page, plus the fixed title and description
    KTPlayRegion,            // key reads 0: key = value and "kUsingKTPlayUSServerKey" = not Chinese
    ComputeServerIAPTable,   // GameApp::_useServerIAPTable
    Flush,
};

// One row of the start-up list; kind decides which fields are read. value serves the counting,
// coin, integer and first-launch steps as well as the two that test a key for 0, text serves
// LocalizedTextIfEmpty, and configured serves ConfiguredTextIfEmpty.
struct DefaultStep {
    DefaultStepKind kind;
    const char* key;
    int value;
    const char* text;
    ConfiguredValue configured;
};

// The span is a view and owns nothing. Walk it from front to back, since its order is the order of
// application.
std::span<const DefaultStep> userDefaultSteps();

// The props that start at one piece each on the first launch.
constexpr int kFirstLaunchPropsFirst = 1;
// Inclusive, so a loop runs while i <= kFirstLaunchPropsLast and powerLocalSaveKey yields the
// names for 1, 2 and 3. kShareSocialPlatformCount below is a count instead and needs i < 8.
constexpr int kFirstLaunchPropsLast = 3;

// A purchase table from the server was stored when both of these read non-zero.
inline std::string serverIAPTableKey(int mode) { return rewardOfferPropsIAPIdKey(0, mode); }

// ---- values cleared when the application version changes ----

constexpr int kShareSocialPlatformCount = 8;  // "kShareSocialSuccess%dKey" with 0..7

// Only Bool and Int have a cleared value defined here, so a key of another type needs a new rule
// before it can be listed. An Int reset to 0 looks unset to an IntIfZero step, which would then
// write its default again the next time it runs.
struct ClearedOnUpdate {
    const char* key;
    SettingType type;  // Bool: false, Int: 0
};
// Besides the eight share-success flags; the version keys are rewritten then too.
std::span<const ClearedOnUpdate> keysClearedOnUpdate();

}  // namespace settings
