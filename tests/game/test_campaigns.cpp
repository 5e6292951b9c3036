// The bonus campaigns: each pays once, never without its mark in the same flush, and none
// of them trips over a screen that is fading out.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/Campaigns.h"
#include "app/CoinCodec.h"
#include "app/SettingsKeys.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "screens/BegForRateLayer.h"
#include "testing/FlushRecorder.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
using engine::testing::FlushRecorder;

// The first three digits are golden coins and the last four silver: "0050100" splits into 005 and
// 0100, that is 5 and 100.
TEST(CampaignRules, UpdateBonusTextIsSevenDigits) {
    struct Case {
        const char* text;
        bool pays;
        int golden, silver;
    };
    // A length of seven is not enough: "-99-999", "+050100" and " 050100" have it too, and a plain
    // integer conversion would accept their parts. All zeros is well formed but pays nothing, so
    // it gives no value either.
    for (const Case& c : {Case{"0050100", true, 5, 100}, Case{"1230000", true, 123, 0}, Case{"0009999", true, 0, 9999},
                          Case{"-99-999", false, 0, 0}, Case{"+050100", false, 0, 0}, Case{" 050100", false, 0, 0}, Case{"0000000", false, 0, 0},
                          Case{"005010", false, 0, 0}, Case{"00501000", false, 0, 0}, Case{"", false, 0, 0}, Case{"00a0100", false, 0, 0}}) {
        const auto b = campaigns::parseUpdateBonusDetail(c.text);
        ASSERT_EQ(b.has_value(), c.pays) << c.text;
        if (b) {
            EXPECT_EQ(b->golden, c.golden) << c.text;
            EXPECT_EQ(b->silver, c.silver) << c.text;
        }
    }
    // The first two versions must be equal, the third, the version already paid, must not be that
    // one, and the fourth, the earlier installed version, must not be empty. Each refusal below
    // changes one of these.
    EXPECT_TRUE(campaigns::updateBonusDue("2.0", "2.0", "", "1.9"));
    EXPECT_FALSE(campaigns::updateBonusDue("2.0", "2.0", "", ""));  // a fresh install
    EXPECT_FALSE(campaigns::updateBonusDue("2.0", "2.0", "2.0", "1.9"));
    EXPECT_FALSE(campaigns::updateBonusDue("2.0", "2.1", "", "1.9"));
}

// An occasion is counted when the prompt is wanted, not yet displayed, first is above 0, level has
// reached first and n is below max. A counted occasion need not show anything: that depends on
// skip.
TEST(CampaignRules, RatePromptOccasions) {
    struct Case {
        bool must, displayed;
        int first, level, n, max, skip;
        bool counted, show;
    };
    // With first 5, max 3 and skip 2, level 5 shows at n = 0; n = 1 is counted but silent, since 1
    // % 2 is 1; n = 2 shows again; n = 3 has reached max and is not even counted. Skip 0 shows at
    // n = 1 and must not end in a division by zero.
    for (const Case& c : {Case{true, false, 5, 5, 0, 3, 2, true, true}, Case{true, false, 5, 4, 0, 3, 2, false, false},
                          Case{true, false, 5, 9, 1, 3, 2, true, false}, Case{true, false, 5, 9, 2, 3, 2, true, true},
                          Case{true, false, 5, 9, 3, 3, 2, false, false}, Case{true, false, 0, 9, 0, 3, 2, false, false},
                          Case{true, true, 5, 9, 0, 3, 2, false, false}, Case{false, false, 5, 9, 0, 3, 2, false, false},
                          Case{true, false, 5, 9, 1, 3, 0, true, true}, Case{true, false, 5, 9, 1, 3, -2, true, false}}) {
        const auto d = campaigns::ratePromptDecision(c.must, c.displayed, c.first, c.level, c.n, c.max, c.skip);
        EXPECT_EQ(d.counted, c.counted) << c.level << " n " << c.n << " skip " << c.skip;
        EXPECT_EQ(d.show, c.show) << c.level << " n " << c.n << " skip " << c.skip;
    }
}

TEST(CampaignRules, RewardNames) {
    EXPECT_EQ(campaigns::rewardForName("Coins_Golden").kind, campaigns::RewardGrant::Coins);
    EXPECT_EQ(campaigns::rewardForName("Coins_Golden").currency, kCurrencyGolden);
    EXPECT_EQ(campaigns::rewardForName("Coins_Silver").currency, kCurrencySilver);
    EXPECT_EQ(campaigns::rewardForName("Classic_Rocket").propsType, 1);
    EXPECT_EQ(campaigns::rewardForName("Combo_MagicBall").propsType, 8);
    // Names match by exact case: "combo_boom" gives None, while "Combo_Boom" pays in the wallet
    // test below.
    EXPECT_EQ(campaigns::rewardForName("combo_boom").kind, campaigns::RewardGrant::None);
    EXPECT_EQ(campaigns::rewardForName("").kind, campaigns::RewardGrant::None);
}

namespace {
// The update bonus tests configure their bonus for this same version; with another one here it
// would not be due.
struct VersionServices : PlatformServices {
    std::string appVersion() override { return "2.0"; }
};
// Stands in for a game screen and counts the calls that take the daily bonus info away, so a test
// can tell one call from two or none.
class Screen : public Layer, public PublicSceneProtocol {
public:
    static RefPtr<Screen> create() {
        auto s = makeRef<Screen>();
        s->init();
        return s;
    }
    void removeDailyBonusInfo() override { ++dailyInfoRemoved; }
    int dailyInfoRemoved = 0;
};
}  // namespace

// Tests call runScreen themselves instead of getting a screen in SetUp, because one of them needs
// the time before the first screen exists.
class CampaignTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Set before start creates the controller, so version 2.0 is in force from its
        // construction on.
        Application::setServices(std::make_unique<VersionServices>());
        start();
    }
    void TearDown() override {
        screen.reset();
        GameTest::TearDown();
        // The services are shared by the whole process, so plain ones go back in; otherwise the
        // next test would still run as version 2.0.
        Application::setServices(std::make_unique<PlatformServices>());
    }
    static UserDefault* kv() { return UserDefault::getInstance(); }
    static int coins(const char* key) { return coins::decodeCoinCount(kv()->getStringForKey(key)); }
    void runScreen() {
        auto scene = Scene::create();
        screen = Screen::create();
        scene->addChild(screen.get(), 1, kMainLayerTag);
        Director::getInstance()->runWithScene(scene.get());
        engine::testing::stepFrames(1);
    }
    // Starts a fade to another screen, so that the running main layer is leaving.
    void startFade() {
        auto next = Scene::create();
        // The new layer is not kept in screen, which goes on pointing at the one that is leaving;
        // that is the one the tests inspect during a fade.
        next->addChild(Screen::create().get(), 1, kMainLayerTag);
        Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next.get()).get());
        engine::testing::stepFrames(2);
    }
    RefPtr<Screen> screen;
};

TEST_F(CampaignTest, UpdateBonusPaysOncePerVersionWithItsMark) {
    kv()->setStringForKey(settings::kUpdateBonusVersionKey, "2.0");
    kv()->setStringForKey(settings::kUpdateBonusDetailKey, "0050100");
    kv()->setStringForKey(settings::kPreviousAppVersionKey, "1.9");
    // No screen yet: the bonus waits.
    app->checktoDisplayUpdateBonus();
    // With no screen to show the dialog on, neither coins nor mark are written, only the pending
    // flag, so a later call can still pay in full.
    EXPECT_TRUE(app->_isUpdateBonusPending);
    EXPECT_EQ(coins(settings::kGoldenCoinsCountKey), 0);
    runScreen();
    // Recording starts after the waiting call and the first frame, so the snapshots hold only what
    // the paying calls flush.
    FlushRecorder flushes({settings::kGoldenCoinsCountKey, settings::kSilverCoinsCountKey,
                           settings::kUpdateBonusReceivedVersionKey});
    app->checktoDisplayUpdateBonus();
    app->checktoDisplayUpdateBonus();  // the configuration arrives twice
    EXPECT_FALSE(app->_isUpdateBonusPending);
    // "0050100" paid once gives 5 and 100; a second payment would show as 10 and 200.
    EXPECT_EQ(coins(settings::kGoldenCoinsCountKey), 5);
    EXPECT_EQ(coins(settings::kSilverCoinsCountKey), 100);
    ASSERT_FALSE(flushes.snapshots().empty());
    // Looks at each flush, not only the final state: if the process ended between a flush with
    // coins and a later one with the mark, the next launch would pay again.
    for (const auto& f : flushes.snapshots()) {
        const bool paid = coins::decodeCoinCount(f.at(settings::kGoldenCoinsCountKey)) == 5 &&
                          coins::decodeCoinCount(f.at(settings::kSilverCoinsCountKey)) == 100;
        EXPECT_TRUE(paid) << "every flush holds both grants";
        EXPECT_EQ(f.at(settings::kUpdateBonusReceivedVersionKey), "2.0") << "and the mark";
    }
    // One dialog, with the finished text.
    Node* dialog = screen->getChildByTag(ui_tags::kConditionDialog);
    ASSERT_NE(dialog, nullptr);
    bool found = false;
    // The dialog's labels are searched for the silver amount without relying on their order or on
    // the wording around it.
    for (Label* l : engine::testing::findAll<Label>(dialog))
        found = found || l->getString().find("100") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(CampaignTest, UpdateBonusNeverPaysAFreshInstallOrAPackedSign) {
    runScreen();
    kv()->setStringForKey(settings::kUpdateBonusVersionKey, "2.0");
    kv()->setStringForKey(settings::kUpdateBonusDetailKey, "0050100");
    app->checktoDisplayUpdateBonus();  // no earlier version
    // Giving an earlier version removes the first reason for refusal, so the second call can be
    // refused only for its detail text.
    kv()->setStringForKey(settings::kPreviousAppVersionKey, "1.9");
    kv()->setStringForKey(settings::kUpdateBonusDetailKey, "-99-999");
    app->checktoDisplayUpdateBonus();
    EXPECT_EQ(coins(settings::kGoldenCoinsCountKey), 0);
    EXPECT_EQ(coins(settings::kSilverCoinsCountKey), 0);
    // A refused bonus leaves no mark, so a correct detail for the same version can still pay
    // later.
    EXPECT_EQ(kv()->getStringForKey(settings::kUpdateBonusReceivedVersionKey), "");
}

TEST_F(CampaignTest, LoginBonusPaysOnceWithItsMark) {
    runScreen();
    kv()->setIntegerForKey(settings::kLoginWithBonusCurrencyKey, 1);
    kv()->setIntegerForKey(settings::kLoginWithBonusCountKey, 20);
    FlushRecorder flushes({settings::kGoldenCoinsCountKey, settings::kLoginWithBonusHaveGotKey});
    app->loginWithBonus(nullptr);
    app->loginWithBonus(nullptr);
    EXPECT_EQ(coins(settings::kGoldenCoinsCountKey), 20);
    // Two calls but one flush: the second call finds the mark and writes nothing, and the first
    // saves coins and mark together.
    ASSERT_EQ(flushes.snapshots().size(), 1u);
    // Snapshots hold the stored text, so a boolean is compared with "true".
    EXPECT_EQ(flushes.snapshots()[0].at(settings::kLoginWithBonusHaveGotKey), "true");
    // After an update the mark is cleared and the bonus pays again.
    kv()->setBoolForKey(settings::kLoginWithBonusHaveGotKey, false);
    app->loginWithBonus(nullptr);
    EXPECT_EQ(coins(settings::kGoldenCoinsCountKey), 40);
}

TEST_F(CampaignTest, DailyShareBonusPaysOnceADayForTheRightPlatform) {
    runScreen();
    // The server's day: 24 December 2026.
    auto serverDay = [this](int mday) {
        app->_currentTime = std::tm{};
        // tm_year counts from 1900 and tm_mon from 0, so 11 is December. The struct and the text
        // below have to name the same day.
        app->_currentTime.tm_year = 126;
        app->_currentTime.tm_mon = 11;
        app->_currentTime.tm_mday = mday;
        app->_currentTime.tm_hour = 12;
        app->_serverDateText = "Thu, " + std::to_string(mday) + " Dec 2026 12:00:00 GMT";
    };
    serverDay(24);
    kv()->setBoolForKey(settings::kDailyShareForCoinsOpenKey, true);
    kv()->setIntegerForKey(settings::kDailyShareForCoinsCountKey, 15);
    kv()->setIntegerForKey(settings::kDailyShareForCoinsCurrencyKey, 0);
    // The fixture's language is English, so platform 2 gets the empty text, which means nothing
    // was paid. The refusal must not use up the day either, as platform 11 is paid right after.
    EXPECT_EQ(app->checkToHandleShareSocialGetBonus(2), "");  // the chat app pays a Chinese device only
    FlushRecorder flushes({settings::kSilverCoinsCountKey, settings::kDailyShareTodayGetKey});
    const std::string text = app->checkToHandleShareSocialGetBonus(11);
    EXPECT_NE(text.find("15"), std::string::npos);
    EXPECT_EQ(app->checkToHandleShareSocialGetBonus(11), "");
    EXPECT_EQ(coins(settings::kSilverCoinsCountKey), 15);
    EXPECT_EQ(screen->dailyInfoRemoved, 1);
    // Flushes without the 15 coins are passed over, as a mark saved ahead of the grant cannot pay
    // twice; coins without the mark could.
    for (const auto& f : flushes.snapshots())
        if (coins::decodeCoinCount(f.at(settings::kSilverCoinsCountKey)) == 15) {
            EXPECT_EQ(f.at(settings::kDailyShareTodayGetKey), "true") << "no grant without its mark";
        }
    // The next day it pays again; during a fade the screen is not told, and nothing breaks.
    serverDay(25);
    startFade();
    EXPECT_FALSE(app->checkToHandleShareSocialGetBonus(11).empty());
    // The new day pays another 15 although the screen is fading: the wallet does not depend on a
    // screen, only the notice does, so the counter stays at 1.
    EXPECT_EQ(coins(settings::kSilverCoinsCountKey), 30);
    EXPECT_EQ(screen->dailyInfoRemoved, 1);
}

TEST_F(CampaignTest, RatePromptShowsOnceAtTheConfiguredLevel) {
    runScreen();
    kv()->setBoolForKey(settings::kTipRateBonusMustDisplayKey, true);
    kv()->setIntegerForKey(settings::kTipRateAfterLevelComboKey, 5);
    kv()->setIntegerForKey(settings::kTipRateRepeatTimeKey, 3);
    kv()->setIntegerForKey(settings::kTipRateSkipByKey, 2);
    // Neither a false first argument nor level 4, below the configured 5, is an occasion. Both
    // must leave the count alone, which the "1" in the snapshot below confirms.
    EXPECT_FALSE(app->checkWetherPushAndRateApp(false, 9, screen.get(), kGameModeCombo));
    EXPECT_FALSE(app->checkWetherPushAndRateApp(true, 4, screen.get(), kGameModeCombo));
    FlushRecorder flushes({settings::kTipRateBonusHaveDisplayedKey, settings::kTipRateLocalCountKey});
    EXPECT_TRUE(app->checkWetherPushAndRateApp(true, 5, screen.get(), kGameModeCombo));
    EXPECT_NE(dynamic_cast<BegForRateLayer*>(screen->getChildByTag(18000)), nullptr);
    // The displayed mark and the count go out in a single flush, so a restart cannot find one
    // without the other.
    ASSERT_EQ(flushes.snapshots().size(), 1u);
    EXPECT_EQ(flushes.snapshots()[0].at(settings::kTipRateBonusHaveDisplayedKey), "true");
    EXPECT_EQ(flushes.snapshots()[0].at(settings::kTipRateLocalCountKey), "1");
    // Once displayed, the prompt stays away in both modes, although the count of 1 is still below
    // the limit of 3.
    EXPECT_FALSE(app->checkWetherPushAndRateApp(true, 7, screen.get(), kGameModeCombo));
    EXPECT_FALSE(app->checkWetherPushAndRateApp(true, 7, screen.get(), kGameModeClassic));
}

TEST_F(CampaignTest, RewardsOfTheServiceReachTheWallet) {
    runScreen();
    // One coin reward, one power, one unknown name and one negative amount. The unknown name must
    // do no harm, and the negative one must not pull the silver balance below 0.
    const KTRewardItemC items[] = {{"Coins_Golden", 10}, {"Combo_Boom", 2}, {"Nothing", 5}, {"Coins_Silver", -40}};
    app->dispatchRewardsViaKTPlay(items, 4);
    EXPECT_EQ(coins(settings::kGoldenCoinsCountKey), 10);
    EXPECT_EQ(coins(settings::kSilverCoinsCountKey), 0);
    // The power lands under its own type number: "Combo_Boom" is type 4, and 2 of them are added
    // to none.
    EXPECT_EQ(kv()->getIntegerForKey(settings::powerLocalSaveKey(4)), 2);
    // A null list with a count of 3 must be turned away before any item is read; nothing is
    // compared here, a crash would fail the test.
    app->dispatchRewardsViaKTPlay(nullptr, 3);
}

TEST_F(CampaignTest, ShareNoteShowsOnTheScreenAndIsDroppedDuringAFade) {
    runScreen();
    // The percent sign is there on purpose: used as a format string, this text would not come out
    // unchanged.
    app->setPendingShareNote(2, "Shared: 100%");
    app->showNoteDialogDelay(0);
    auto* note = dynamic_cast<Label*>(screen->getChildByTag(ui_tags::kNoteText));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getString(), "Shared: 100%");
    // Three seconds let the first note run out. If it were still on the old layer, the check for
    // null below would find it and fail.
    engine::testing::advance(3.0f);
    startFade();
    app->showNoteDialogDelay(0);
    EXPECT_EQ(screen->getChildByTag(ui_tags::kNoteText), nullptr);
    // The update bonus waits for the next screen instead.
    kv()->setStringForKey(settings::kUpdateBonusVersionKey, "2.0");
    kv()->setStringForKey(settings::kUpdateBonusDetailKey, "0050100");
    kv()->setStringForKey(settings::kPreviousAppVersionKey, "1.9");
    app->checktoDisplayUpdateBonus();
    // A leaving screen counts like no screen at all: the note is simply dropped, while the bonus,
    // which is worth coins, stays pending.
    EXPECT_TRUE(app->_isUpdateBonusPending);
}
