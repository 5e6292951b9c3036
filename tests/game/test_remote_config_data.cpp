// The prize data, the purchase tables and the picture downloads that a configuration
// document starts when it raises their versions.
#include "RemoteConfigFixture.h"
#include "app/UtilityRemote.h"

using engine::testing::FakeHttpReply;

namespace {
// Builds a JSON array of arrays with made-up prizes. The place of a prize shows in its values:
// prize j of bracket i has a bonusCount of i + j and the picture "p<i>_<j>.png". A test can
// therefore tell from a stored number or a request which element it came from.
std::string brackets(int count, int prizes) {
    std::string out = "[";
    for (int i = 0; i < count; ++i) {
        out += i ? ",[" : "[";
        for (int j = 0; j < prizes; ++j)
            out += std::string(j ? "," : "") + R"({"bonusType": 4, "propsType": 2, "bonusCount": )" + std::to_string(i + j) +
                   R"(, "propsVersion": 3, "propsImage": "https://img.example/p)" + std::to_string(i) + "_" +
                   std::to_string(j) + R"(.png"})";
        out += "]";
    }
    return out + "]";
}
}  // namespace

// Holds the two table replies as fields, because every test needs different ones. A test fills in
// bonusReply or rewardReply first and calls launch() afterwards. A field left alone is sent as an
// empty body.
class RemoteDataTest : public RemoteConfigTest {
protected:
    std::string bonusReply;
    std::string rewardReply;
    void SetUp() override {
        RemoteConfigTest::SetUp();
        // The lambda captures this, so it reads the replies when it runs and not when SetUp stores
        // it. Copies taken here would stay empty, as the tests assign the fields only after SetUp.
        serve = [this](auto& h) {
            // Both versions are 2. The tests look for this same 2 in the settings once the
            // matching table has been taken in.
            h.on("velmora.php?", ok(R"({"LeaBonV": 2, "RewPriV": 2})"));
            h.on("velmorabonus.php?", ok(bonusReply));
            h.on("rewardinfo.php?", ok(rewardReply));
            h.on("img.example", ok(png()));
        };
    }
};

TEST_F(RemoteDataTest, PrizeDataIsStoredOnceAndItsVersionMovesOnlyThen) {
    // Good and damaged parts are mixed on purpose. A colour is nine digits, three for each
    // channel, so "255128000" gives 255, 128 and 0. The only classic bracket holds a complete
    // prize, the bare number 7 and a prize without a count, and "combo" is a number where an array
    // belongs. The damaged parts must not stop the complete prize from being stored.
    bonusReply = R"({"bonusHeader": {"LeadTip": "Top 3 win",
        "classicHeader": {"bonusVer": 1001, "bonusMessage": "Win!", "bonusMessageSize": 30,
                          "bonusMessageColor": "255128000", "bonusDetails": "Details",
                          "bonusDetailsSize": 20, "bonusDetailsColor": "001002003"},
        "comboHeader": {"bonusVer": 999, "bonusMessage": "old"}},
      "bonusDataArr": {"classic": [[{"bonusType": 1, "propsType": 0, "bonusCount": 50}, 7,
                                    {"bonusType": 2, "propsType": 3}]],
                       "combo": 5}})";
    launch();
    pump();
    EXPECT_EQ(text(settings::kLeaderboardBottomTipKey), "Top 3 win");
    EXPECT_EQ(text(settings::kClassicBonusMessageContentsKey), "Win!");
    EXPECT_EQ(integer(settings::kClassicBonusMessageFontColorRKey), 255);
    EXPECT_EQ(integer(settings::kClassicBonusMessageFontColorGKey), 128);
    EXPECT_EQ(integer(settings::kClassicBonusMessageFontColorBKey), 0);
    EXPECT_EQ(integer(settings::kClassicBonusDetailFontColorBKey), 3);
    EXPECT_EQ(integer(settings::kComboBonusMessageVersionKey), 1000);  // 999 is not higher
    // The whole header block hangs on its version: the "old" text that came with 999 is dropped
    // too.
    EXPECT_EQ(text(settings::kComboBonusMessageContentsKey), "");
    EXPECT_EQ(integer(settings::classicBonusItemCountKey(0, 0)), 50);
    EXPECT_EQ(integer(settings::classicBonusItemTypeKey(0, 2)), 0);  // no "bonusCount": skipped
    // The stored version becomes the 2 that the configuration document announced under "LeaBonV",
    // not the bonusVer of a header.
    EXPECT_EQ(integer(settings::kLeaderboardBonusInfoVerKey), 2);
    EXPECT_TRUE(app->_isBonusDataReceived);
    // A second launch with the same versions asks for nothing.
    launch();
    pump();
    // The first launch did fetch the prize data, so this count has to begin again with the second
    // launch.
    EXPECT_EQ(http->countRequests("velmorabonus.php?"), 0u);
}

TEST_F(RemoteDataTest, BracketsArePrizesBelowThreeInBracketsBelowFive) {
    // The reply offers 50 brackets of 6 prizes, 300 in all, far more than the limits let through.
    bonusReply = "{\"bonusDataArr\": {\"classic\": " + brackets(50, 6) + ", \"combo\": []}}";
    launch();
    pump();
    // Five brackets times three prizes makes 15 downloads. Prizes beyond the limits must not cost
    // a request either.
    EXPECT_EQ(http->countRequests("img.example/p"), 15u);
    // Bracket 4, prize 2 is the last one inside both limits, and its count is 4 + 2 = 6.
    EXPECT_EQ(integer(settings::classicBonusItemCountKey(4, 2)), 6);
    // The type of the entry is checked because an integer read gives 0 for a missing key as well.
    // None proves that nothing was written just past either limit.
    EXPECT_EQ(s()->typeOf(settings::classicBonusItemCountKey(5, 0)), engine::UserDefault::Type::None);
    EXPECT_EQ(s()->typeOf(settings::classicBonusItemCountKey(0, 3)), engine::UserDefault::Type::None);
    EXPECT_TRUE(savedFileExists("kClassicBonusImage4_2Key.png"));
    // The propsVersion of 3 is recorded next to the saved picture of the same prize.
    EXPECT_EQ(integer(settings::classicBonusItemVersionKey(4, 2)), 3);
}

TEST_F(RemoteDataTest, AnEmptyPurchaseTableKeepsTheBuiltInOne) {
    // An empty object is a valid answer without any table. It counts as received and moves the
    // version to 2, but must not switch the getters over to server values.
    rewardReply = "{}";
    launch();
    pump();
    EXPECT_TRUE(app->_isRewardDataReceived);
    EXPECT_FALSE(app->_useServerIAPTable);
    EXPECT_EQ(integer(settings::kRewardOfferInfoVerKey), 2);
    EXPECT_EQ(app->getCurrentIAPItemCount(2, 0, GameApp::kIAPGroupCoins, kCurrencySilver, kGameModeClassic), 6000);
    EXPECT_EQ(app->getCurrentIAPItemSave(2, GameApp::kIAPGroupCoins, kCurrencySilver, kGameModeClassic), 20);
    EXPECT_FLOAT_EQ(app->getCurrentIAPItemPrice(2, GameApp::kIAPGroupCoins, kCurrencySilver, kGameModeClassic), 4.99f);
    // The getter takes an index from 0, while the product number in the name starts at 1: index 1
    // becomes "buycoins2".
    EXPECT_EQ(app->getCurrentIAPItemId(1, GameApp::kIAPGroupCoins, kCurrencyGolden, kGameModeClassic),
              "com.brightfen.glintra.buycoins2");
    // Combo groups continue the numbering of the three Classic ones, so index 2 is product 6 here,
    // where in Classic it would be 3.
    EXPECT_EQ(app->getCurrentIAPItemId(2, GameApp::kIAPGroupProps, kCurrencyGolden, kGameModeCombo),
              "com.brightfen.glintra.buypropsgroup_1_6");
    // The price getter has no language argument. The same call as before gives 30 instead of 4.99
    // once the app's language is Chinese.
    app->setCurrentLanguage(engine::LanguageType::CHINESE);
    EXPECT_FLOAT_EQ(app->getCurrentIAPItemPrice(2, GameApp::kIAPGroupCoins, kCurrencySilver, kGameModeClassic), 30.0f);
    EXPECT_FLOAT_EQ(app->getCurrentIAPItemPrice(2, GameApp::kIAPGroupProps, kCurrencySilver, kGameModeClassic), 68.0f);
}

TEST_F(RemoteDataTest, AFullPurchaseTableServesTheServersValues) {
    // Each list tests a rule of its own. The fifth silver entry lies beyond the last coin slot,
    // the second prop of the Classic group has no count, and Combo has two groups so that an index
    // above 0 can be checked.
    rewardReply = R"({"silverJG": [{"CoinsIaId": 11, "CoinsCount": 1500, "CoinsOffNumber": 5, "CoinsPriC": 8, "CoinsPriE": 1.49},
                                   {}, {}, {}, {"CoinsIaId": 99}],
      "goldenJG": [{"CoinsIaId": 21, "CoinsCount": 9}],
      "classicReward": {"RewardOfferHead": {"startIndex": 3, "IntervalTime": 2, "displayChance": 50},
                        "RewardOfferBody": [{"RewardOffPropsGroup": [{"propsType": 1, "propsCount": 2}, {"propsType": 2}],
                                             "PropsIaId": 31, "PropsOffNumber": 40, "PropsPriC": 12, "PropsPriE": 1.99,
                                             "PropsDisChance": 30, "PropsMinLe": 4}]},
      "comboReward": {"RewardOfferBody": [{"PropsIaId": 41}, {"PropsIaId": 42}]}})";
    launch();
    pump();
    EXPECT_TRUE(app->_useServerIAPTable);
    EXPECT_EQ(app->getCurrentIAPItemCount(0, 0, GameApp::kIAPGroupCoins, kCurrencySilver, kGameModeClassic), 1500);
    // The product name is built from the CoinsIaId of 11, not from the index 0 that was asked for.
    EXPECT_EQ(app->getCurrentIAPItemId(0, GameApp::kIAPGroupCoins, kCurrencySilver, kGameModeClassic),
              "com.brightfen.glintra.buysilvercoins11");
    EXPECT_FLOAT_EQ(app->getCurrentIAPItemPrice(0, GameApp::kIAPGroupCoins, kCurrencySilver, kGameModeClassic), 1.49f);
    EXPECT_EQ(app->getCurrentIAPItemSave(0, GameApp::kIAPGroupProps, kCurrencySilver, kGameModeClassic), 40);
    // Index 1 picks the second Combo group, whose PropsIaId is 42.
    EXPECT_EQ(app->getCurrentIAPItemId(1, GameApp::kIAPGroupProps, kCurrencySilver, kGameModeCombo),
              "com.brightfen.glintra.buypropsgroup_1_42");
    EXPECT_EQ(integer(settings::rewardOfferPropsTypeKey(0, 0, 0)), 1);
    EXPECT_EQ(integer(settings::rewardOfferPropsCountKey(0, 0, 0)), 2);
    // A prop without "propsCount" is skipped whole: its type is not stored either.
    EXPECT_EQ(s()->typeOf(settings::rewardOfferPropsTypeKey(0, 1, 0)), engine::UserDefault::Type::None);
    // Despite its name the key takes a game mode and holds the number of offer groups. Mode 1 is
    // Combo, which has two.
    EXPECT_EQ(integer(settings::rewardOfferClassicPropsCountKey(1)), 2);
    EXPECT_EQ(integer(settings::rewardOfferPropsStartIndexKey(0)), 3);
    // Index 4 is the fifth silver entry, the one with id 99. It is left out rather than stored.
    EXPECT_EQ(s()->typeOf(settings::coinsIAPIdKey(4, 0)), engine::UserDefault::Type::None);
    EXPECT_EQ(app->getCurrentIAPItemCount(0, 0, GameApp::kIAPGroupCoins, kCurrencyGolden, kGameModeClassic), 9);
}

TEST_F(RemoteDataTest, DownloadsSaveOnlyWholePicturesAndThenTheVersion) {
    // Half of the file is cut away, but the header at its start is still whole. Reading the
    // dimensions alone would accept this picture.
    std::string truncated = png(64, 64);
    truncated.resize(truncated.size() / 2);
    std::string huge = png();
    // The header claims 60000 x 60000 pixels.
    for (int at : {16, 20}) {
        // A PNG keeps its width at bytes 16 to 19 and its height at 20 to 23, highest byte first.
        // 00 00 EA 60 is 60000.
        huge[at] = 0, huge[at + 1] = 0, huge[at + 2] = char(0xEA), huge[at + 3] = 0x60;
    }
    // The 404 and 500 replies carry a good picture, so only the status can turn them down. The
    // oversized one begins with a good picture too and goes just past 8 MiB with filler.
    const struct {
        const char* name;
        FakeHttpReply reply;
        bool saved;
    } cases[] = {
        {"good", ok(png()), true},
        {"not-found", FakeHttpReply::http(404, png()), false},
        {"server-error", FakeHttpReply::http(500, png()), false},
        {"truncated", ok(truncated), false},
        {"huge", ok(huge), false},
        {"json", ok(R"({"error": "no such picture"})"), false},
        {"text", ok("<html>hello</html>"), false},
        {"oversized", ok(png() + std::string((8u << 20) + 1, 'x')), false},
    };
    launch();
    for (const auto& c : cases) {
        // Without this the rule of the previous case would still be there for the same address.
        http->clearRules();
        http->on("pictures.example", c.reply);
        const std::string file = std::string(c.name) + ".png";
        UtilityTool::asyncDownloadFile("https://pictures.example/a.png", nullptr, file.c_str(), "kPictureVerKey", 7);
        pump();
        EXPECT_EQ(savedFileExists(file), c.saved) << c.name;
        // The version may move to 7 only together with the file. If it moved after a failed
        // download, it would vouch for a picture that is not on disk.
        EXPECT_EQ(integer("kPictureVerKey"), c.saved ? 7 : 0) << c.name;
        // The first case leaves a 7 behind, which would make the following failures look like
        // successes.
        s()->setIntegerForKey("kPictureVerKey", 0);
    }
    for (const char* url : {"ftp://h/x?u=http://y", "file:///x#https://", "", "javascript:http://x"})
        UtilityTool::asyncDownloadFile(url, nullptr, "x.png", nullptr, 0);
    EXPECT_EQ(http->countRequests("ftp://"), 0u);
    EXPECT_EQ(http->countRequests("file://"), 0u);
    // This also covers the empty and the "javascript:" address, which the two counts above do not
    // look for. There is no pump() before it, so a request that had been sent would still be open.
    EXPECT_EQ(http->inFlight(), 0u);
}

TEST_F(RemoteDataTest, UnsafeFileNamesAreNotWritten) {
    launch();
    http->on("pictures.example", ok(png()));
    // Joined to the data directory, this name would end up one level above it, which is where the
    // next check looks.
    UtilityTool::asyncDownloadFile("https://pictures.example/a.png", nullptr, "../escape.png", "kPictureVerKey", 7);
    pump();
    EXPECT_FALSE(std::filesystem::exists(dataDir.parent_path() / "escape.png"));
    EXPECT_EQ(integer("kPictureVerKey"), 0);
}

TEST_F(RemoteDataTest, PlayerPictureNamesAreRemembered) {
    launch();
    http->on("pictures.example", ok(png()));
    // These two target names are special: the last part of the address, here "42.png", is
    // remembered in a setting of its own. No version key is given, so the name is the only trace
    // besides the file.
    UtilityTool::asyncDownloadFile("https://pictures.example/u/42.png", nullptr, "PlayerIconFile.png", nullptr, 0);
    UtilityTool::asyncDownloadFile("https://pictures.example/u/43.png", nullptr, "RankUpUserIcon.png", nullptr, 0);
    pump();
    EXPECT_EQ(text(settings::kPlayerIconSaveNameKey), "42.png");
    EXPECT_EQ(text(settings::kRankUpUserIconNameKey), "43.png");
}
