// The configuration document: the request, every member in its place, versions that
// gate the data sets and pictures, and replies that must change nothing.
#include "RemoteConfigFixture.h"

using engine::testing::FakeHttpReply;

namespace {
// A raw header line, sent along with the full document so that the app can take the time from the
// reply.
const char* kDate = "Date: Sun, 06 Nov 1994 08:49:37 GMT";

// A document that sets every member (offset 100 on "WeeT" and "RevC").
const char* kFullDocument = R"({
  "BackUrl1": "https://backup.example/", "LeaBonV": 7, "LeCnt": 30,
  "LeaTipV": 1001, "LeaTipS": 1, "LeaTipImg": "https://img.example/tip.png",
  "RewPriV": 3, "WeeT": 103, "LBnous": "1150", "LTourn": "0418", "TournC": "Come back",
  "RevC": 107, "WeeAut": 1, "DayBno": "1120", "MagDiaGL": 40,
  "banStatCL": 1, "banTypeCL": 2, "adOpenLevCL": 3, "adWaitLaunCL": 4,
  "banStatCM": 5, "banTypeCM": 6, "adOpenLevCM": 7, "adWaitLaunCM": 8,
  "FAdState": 9, "FAdType": "312", "FAdPos": "1234", "FAdLevPepeatCL": 10, "FAdWaitLaunCL": 11,
  "FAdLevPepeatCM": 12, "FAdWaitLaunCM": 13, "DiffF": 60, "RateL": 1, "RateC": 12, "OPush": "45",
  "PushBT": 1, "PushCT": 1, "PushBC": 9, "ShareFollow": "@us", "RateUrl": "https://rate.example/",
  "RateMessage": "Rate us", "RateAfter": "67", "RateRepeat": 3, "RateSkip": 2,
  "RateBoType": 1, "RateBoCurr": 1, "RateBoCoun": 5, "BRateMus": 1,
  "hugeBanVer": 101, "hugeAdsDis": "1", "hugeMenuText": "New!", "hugeTextSys": 1,
  "hugeBanAddr": "https://promo.example/", "hugeBanImg": "https://img.example/banner.jpg",
  "hugeOpenType": "2", "HugeAppId": "com.example", "hugeAdsF": "0", "hugeBo": "10025",
  "adsVer": 1001, "adsUrl": "https://ads.example/", "adsTit": "Title", "adsBody": "Body",
  "adsLefB": "No", "adsRigB": "Yes", "adsAleF": "1", "adOpenAt": 2, "adOpenType": 1,
  "adBo": "00300", "AleAppId": "com.example.ads",
  "FItemCount": 4, "FItemGroup": "0123", "shareGroup": "1111", "shareAppTitle": "T1",
  "shareAppText": "T2", "shareAppUrl": "https://a.example/", "shareScoreTitle": "T3",
  "shareSocialUrl": "https://s.example/", "shareScoreText": "T4", "sharePassText": "T5",
  "shareRankUpText": "T6", "wxShareUrl": "https://wx.example/", "wxShareAppTitle": "W1",
  "wxShareAppDes": "W2", "PTag1": "p1", "PTag2": "p2", "MoreU": "https://more.example/",
  "MoreOT": 2, "QRC": 1, "RedeOp": 1, "KtInte": 1, "KtCForm": 1, "LDKep": 1,
  "QcVer": 2, "QcImg": "https://img.example/qr.png", "AbExa": "About", "UpBonV": "1.1",
  "UpBonC": "1100", "LogBoSw": 1, "LogBoCo": "1050"
})";
}  // namespace

// The channel name is "My Store&x=1" before encoding. Left as it is, its ampersand would end the
// value and add a parameter x of its own. The order matters too: the backup server is asked first
// and the main server second, with the same query.
TEST_F(RemoteConfigTest, RequestValuesArePercentEncoded) {
    launch();
    ASSERT_GE(http->requests().size(), 2u);
    const std::string query =
        "orbelinhub_velmora.php?os=Android&osVer=Linux%206.1.0-18-amd64&device=Android&lan=en&app=Glintra&appVer=1.0"
        "&channel=My%20Store%26x%3D1";
    EXPECT_EQ(http->requests()[0], std::string(build_config::kBackupServerBaseUrl) + query);
    EXPECT_EQ(http->requests()[1], mainScript("") + query);
}

// Several members pack more than one setting into digits. "LBnous" 1150 splits into flag 1,
// currency 1 and count 50; "LTourn" 0418 into flag 0, day 4 and hour 18; "hugeBo" 10025 into
// currency 1 and count 25. The offset members lose 100 first, so "WeeT" 103 is stored as 3 and
// "RevC" 107 as 7.
TEST_F(RemoteConfigTest, EveryMemberGoesToItsKey) {
    serve = [](auto& h) { h.on("velmora.php?", ok(kFullDocument, kDate)); };
    launch();
    pump();
    // The plain advertising numbers in the document run from 1 to 13 without a repeat, so a value
    // written to a neighbouring key shows up as a wrong number. The digit texts are spread over
    // numbered keys: "FAdType" 312 gives 3, 1 and 2, and the fourth digit of "FAdPos" 1234 gives
    // 4.
    const struct {
        const char* key;
        int value;
    } ints[] = {
        {settings::kLeaderboardBonusInfoPreVerKey, 7}, {settings::kLeaderboardDisplayCountKey, 30},
        {settings::kLeaderboardTipImageVerKey, 1001}, {settings::kRewardOfferInfoPreVerKey, 3},
        {settings::kWeeklyTouramentDeadDayKey, 3}, {settings::kLocalNotificationBonusCurrencyKey, 1},
        {settings::kLocalNotificationBonusCoinsCountKey, 50}, {settings::kLocalNotificationTournamentDayKey, 4},
        {settings::kLocalNotificationTournamentHourKey, 18}, {settings::kReviveCoinsCountKey, 7},
        {settings::kDailyShareForCoinsCurrencyKey, 1}, {settings::kDailyShareForCoinsCountKey, 20},
        {settings::kMagicDiamondDisplayChanceKey, 40}, {settings::kAdsOpenTypeClassicKey, 1},
        {settings::kAdsWaitLaunchTimeClassicKey, 4}, {settings::kAdsOpenTypeComboKey, 5},
        {settings::kAdsWaitLaunchTimeComboKey, 8}, {settings::kInterstitialOpenTypeKey, 9},
        {"kInterstitialContentType1Key", 3}, {"kInterstitialContentType2Key", 1},
        {"kInterstitialContentType3Key", 2}, {"kInterstitialShowPosition4Key", 4},
        {settings::kInterstitialWaitLaunchTimeComboKey, 13}, {settings::kDiffRatioKey, 60},
        {settings::kRateDisplayCountKey, 12}, {settings::kPushAlertAtLevelClassicKey, 4},
        {settings::kPushAlertAtLevelComboKey, 5}, {settings::kPushAlertEnableBonusCountKey, 9},
        {settings::kTipRateAfterLevelClassicKey, 6}, {settings::kTipRateAfterLevelComboKey, 7},
        {settings::kTipRateBonusCountKey, 5}, {settings::kHugeBannerVersionKey, 101},
        {settings::KHugeOpenTypeKey, 2}, {settings::KHugeClickGetBonusCurrencyKey, 1},
        {settings::KHugeClickGetBonusCountKey, 25}, {settings::kAdsAlertVersion, 1001},
        {settings::kAdsAlertDisplayAtLaunchTimeKey, 2}, {settings::kAdsAlertBonusCountKey, 300},
        {settings::kFreeCoinsItemCountKey, 4}, {settings::kMoreGameOpenTypeKey, 2},
        {settings::kLoginWithBonusCurrencyKey, 1}, {settings::kLoginWithBonusCountKey, 50},
    };
    for (const auto& c : ints) EXPECT_EQ(integer(c.key), c.value) << c.key;
    for (const char* key : {settings::kNotAllowLocalNotficationOnTipPlayKey, settings::kWheelSpinAutoKey,
                            settings::kDailyShareForCoinsOpenKey, settings::kTipRateBonusMustDisplayKey,
                            settings::kHugeBannerDisplay, settings::kHugeBannerMenuSysKey, settings::kHugeBannerShow,
                            settings::kAdsAlertShouldShow, settings::kAdsAlertShouldForce, settings::kQRCodeImageTypeKey,
                            settings::kRedemptionOpenKey, settings::kKTPlayForumCloseKey, settings::kKeepServerTimeBugKey,
                            settings::kLoginWithBonusOpenKey, settings::kLeaderboardTipImageSwitchKey})
        EXPECT_TRUE(flag(key)) << key;
    // The first comes from the leading 0 of "LTourn" and the second from "hugeAdsF". The third has
    // no member in the document: it records what the player did with the banner.
    for (const char* key : {settings::kNotAllowLocalNotficationOnTournamentKey, settings::KHugeAdsForce,
                            settings::kHugeGetBonusClickedKey})
        EXPECT_FALSE(flag(key)) << key;
    EXPECT_EQ(text(settings::kBackServerUrl1Key), "https://backup.example/");
    EXPECT_EQ(text(settings::kLocalNotificationTournamentContentKey), "Come back");
    EXPECT_EQ(text(settings::kTipRateMessageKey), "Rate us");
    EXPECT_EQ(text(settings::kHugeBannerMenuTextKey), "New!");
    EXPECT_EQ(text(settings::kAdsAlertRightButton), "Yes");
    EXPECT_EQ(text(settings::kWeixinShareAppDescriptionKey), "W2");
    EXPECT_EQ(text(settings::kUpdateBonusDetailKey), "1100");
    EXPECT_EQ(text(settings::kAboutExaTextKey), "About");
    // The running app has to take over the new setting as well, not just the store.
    EXPECT_TRUE(app->isWheelSpinAuto());
    EXPECT_FALSE(app->isCurrentTimeBlank());  // the reply's Date header
    // The data sets from both servers, the three pictures once each.
    EXPECT_EQ(http->countRequests("orbelinhub_velmorabonus.php?"), 2u);
    // This address comes from "BackUrl1" in the very document being applied, so it must be stored
    // before the follow-up requests are built.
    EXPECT_EQ(http->countRequests("https://backup.example/orbelinhub_rewardinfo.php?"), 1u);
    EXPECT_EQ(http->countRequests("orbelinhub_rewardinfo.php?os=Android&osVer=Linux%206.1.0-18-amd64&device=Android"
                                  "&lan=en&app=Glintra&appVer=1.0"),
              2u);
    for (const char* img : {"tip.png", "banner.jpg", "qr.png"}) EXPECT_EQ(http->countRequests(img), 1u) << img;
}

// Both servers answer with good documents that disagree. The backup is asked first and its values
// win: 11, and 109 - 100 = 9. If the main server's reply were applied as well, 22 and 2 would be
// stored.
TEST_F(RemoteConfigTest, OnlyTheFirstGoodDocumentIsApplied) {
    serve = [](auto& h) {
        h.on(std::string(build_config::kBackupServerBaseUrl), ok(R"({"LeCnt": 11, "RevC": 109})"));
        h.on("updateapp/orbelinhub_velmora.php", ok(R"({"LeCnt": 22, "RevC": 102})"));
    };
    launch();
    pump();
    EXPECT_EQ(integer(settings::kLeaderboardDisplayCountKey), 11);
    EXPECT_EQ(integer(settings::kReviveCoinsCountKey), 9);
    EXPECT_TRUE(app->_isConfigDataReceived);
}

// The replies cover a document that is not an object, one cut short, an empty one, plain text, two
// error statuses with well-formed bodies and no reply at all. The error bodies matter most: they
// would parse, so the status has to be looked at before the content.
TEST_F(RemoteConfigTest, BadRepliesChangeNothing) {
    const std::vector<FakeHttpReply> replies = {
        ok("[]"), ok("{\"LeCnt\": 40"), ok(""), ok("not json"),
        FakeHttpReply::http(404, R"({"LeCnt": 40, "RevC": 140})"), FakeHttpReply::http(500, R"({"LeCnt": 40})"),
        FakeHttpReply::none(),
    };
    for (const FakeHttpReply& reply : replies) {
        serve = [reply](auto& h) { h.on("velmora.php?", reply); };
        // Each reply starts from an empty store, so nothing left by an earlier one can hide a
        // change. Resetting first destroys the old store before the new one is built; a plain
        // assignment would build the new one while the old one still exists.
        store.reset();
        store = std::make_unique<engine::testing::MemoryStore>();
        launch();
        pump();
        // With nothing applied the defaults are read, 20 and 5, which differ from the 40 that the
        // bad replies carry.
        EXPECT_EQ(integer(settings::kLeaderboardDisplayCountKey), 20) << reply.body;
        EXPECT_EQ(integer(settings::kReviveCoinsCountKey), 5) << reply.body;
        EXPECT_FALSE(app->_isConfigDataReceived) << reply.body;
    }
}

// Each member is judged by itself: a refused one keeps its old value and does not stop the others.
// Among them are a number too large for an int (1e12), a fraction, a boolean in place of a number,
// a number in place of a text and the reverse.
TEST_F(RemoteConfigTest, MembersOfTheWrongTypeKeepTheStoredValues) {
    serve = [](auto& h) {
        h.on("velmora.php?", ok(R"({"LeCnt": "20", "MagDiaGL": 1e12, "DiffF": 3.5, "RateC": true,
                                    "TournC": 5, "LBnous": "1", "DayBno": 1120, "FAdType": "",
                                    "BackUrl1": "ftp://h/x?u=http://y", "WeeAut": "1",
                                    "RevC": 90, "WeeT": 107, "hugeBanVer": "200"})"));
    };
    launch();
    pump();
    EXPECT_EQ(integer(settings::kLeaderboardDisplayCountKey), 20);
    EXPECT_EQ(integer(settings::kMagicDiamondDisplayChanceKey), 0);
    EXPECT_EQ(integer(settings::kDiffRatioKey), 50);
    EXPECT_EQ(integer(settings::kRateDisplayCountKey), 10);
    EXPECT_EQ(text(settings::kLocalNotificationTournamentContentKey), LocalizedString("LocalNotificationTourament"));
    // "LBnous": "1" holds only the flag; the short slices store nothing.
    EXPECT_TRUE(flag(settings::kNotAllowLocalNotficationOnTipPlayKey));
    EXPECT_EQ(integer(settings::kLocalNotificationBonusCoinsCountKey), 100);
    EXPECT_FALSE(flag(settings::kDailyShareForCoinsOpenKey));
    EXPECT_EQ(integer("kInterstitialContentType1Key"), 0);
    EXPECT_EQ(text(settings::kBackServerUrl1Key), build_config::kBackupServerBaseUrl);
    EXPECT_FALSE(flag(settings::kWheelSpinAutoKey));
    // A revive price below zero and a weekday past Saturday are not stored.
    EXPECT_EQ(integer(settings::kReviveCoinsCountKey), 5);
    EXPECT_EQ(integer(settings::kWeeklyTouramentDeadDayKey), 5);
    EXPECT_EQ(integer(settings::kHugeBannerVersionKey), 100);
    // Refused members do not make the reply a bad one: the document as a whole still counts as
    // received.
    EXPECT_TRUE(app->_isConfigDataReceived);
}

// A missing offset member must not be read as 0, since taking off 100 would then give -100.
TEST_F(RemoteConfigTest, MissingOffsetMembersKeepTheirValues) {
    serve = [](auto& h) { h.on("velmora.php?", ok(R"({"LeCnt": 25})")); };
    launch();
    pump();
    EXPECT_EQ(integer(settings::kLeaderboardDisplayCountKey), 25);
    EXPECT_EQ(integer(settings::kReviveCoinsCountKey), 5);
    EXPECT_EQ(integer(settings::kWeeklyTouramentDeadDayKey), 5);
}

TEST_F(RemoteConfigTest, ALongDigitTextFillsOnlyTheFourSlots) {
    const std::string digits(1000, '7');
    serve = [digits](auto& h) { h.on("velmora.php?", ok("{\"FAdType\": \"" + digits + "\"}")); };
    launch();
    pump();
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(integer(settings::interstitialContentTypeKey(i)), 7) << i;
    // Asking for the type tells a key that was not written from one that holds 0, as both read as
    // 0 through the integer check.
    EXPECT_EQ(s()->typeOf(settings::interstitialContentTypeKey(5)), engine::UserDefault::Type::None);
}

// The first launch raises the banner version from its default of 100 to 101. On the second, 101
// meets a stored 101, so the banner block is skipped along with its picture and its reset of the
// clicked flag.
TEST_F(RemoteConfigTest, VersionsGateTheBlocksAndASecondLaunchChangesNothing) {
    serve = [](auto& h) { h.on("velmora.php?", ok(kFullDocument, kDate)); };
    launch();
    pump();
    const size_t first = http->requests().size();
    EXPECT_EQ(http->countRequests("banner.jpg"), 1u);
    // The player clicks the banner bonus; the same document again must not reset it.
    s()->setBoolForKey(settings::kHugeGetBonusClickedKey, true);
    // The snapshot is taken after the click, so the comparison at the end covers the clicked flag
    // together with everything else in the store.
    const std::string before = s()->toJson();
    const int launches = integer(settings::kCurrentAppLaunchTimeKey);
    launch();
    pump();
    EXPECT_EQ(integer(settings::kCurrentAppLaunchTimeKey), launches + 1);
    // The launch counter is the one value that is meant to change, so it is checked first and then
    // put back; otherwise the two snapshots could not be equal.
    s()->setIntegerForKey(settings::kCurrentAppLaunchTimeKey, launches);
    EXPECT_TRUE(flag(settings::kHugeGetBonusClickedKey));
    EXPECT_EQ(http->countRequests("banner.jpg"), 0u);  // the banner version did not rise
    EXPECT_EQ(http->countRequests("tip.png"), 0u);
    // The prize data and purchase tables never arrived, so they are asked again.
    EXPECT_EQ(http->countRequests("orbelinhub_velmorabonus.php?"), 2u);
    EXPECT_GT(first, 0u);
    EXPECT_EQ(s()->toJson(), before);
}

// An empty backup address falls back to the main server's path for the script, while a stored one
// is put directly in front of the script name. The address is read at each call, so changing the
// store is enough and no new launch is needed.
TEST_F(RemoteConfigTest, WithoutABackupAddressTheBackupAsksTheMainServer) {
    launch();
    s()->setStringForKey(settings::kBackServerUrl1Key, "");
    EXPECT_EQ(app->getAppConfigPath(GameApp::kServerTypeBackup, "x.php"), mainScript("x.php"));
    s()->setStringForKey(settings::kBackServerUrl1Key, "https://b.example/");
    EXPECT_EQ(app->getAppConfigPath(GameApp::kServerTypeBackup, "x.php"), "https://b.example/x.php");
}

// The same plain http scheme is refused for a named host and accepted for 127.0.0.1. In the
// accepted case the one server stands in for the main server, the backup and the time service.
TEST_F(RemoteConfigTest, PlainHttpPeersAreAskedOnlyOnALoopbackDevelopmentServer) {
    options.configServer = "http://config.example/";
    launch();
    EXPECT_EQ(http->countRequests("http://config.example/"), 0u);
    options.configServer = "http://127.0.0.1:9/";
    launch();
    EXPECT_EQ(http->countRequests("http://127.0.0.1:9/updateapp/orbelinhub_velmora.php?"), 2u);  // main and backup
    EXPECT_EQ(http->countRequests("http://127.0.0.1:9/time/1"), 1u);
    // The position must be 0, so the address has to open the URL; finding it later, such as inside
    // a query, would not count.
    for (const std::string& url : http->requests()) EXPECT_EQ(url.rfind("http://127.0.0.1:9/", 0), 0u) << url;
}
