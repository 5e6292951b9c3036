// The lucky wheel screen: the free daily spin, paid spins, the prize paid once with the
// record of the spin, the close button during a spin, and the countdown.
#include "GameFixture.h"
#include "app/CoinCodec.h"
#include "app/GameScreens.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "engine/Menu.h"
#include "screens/WheelDailyClock.h"
#include "screens/WheelLayer.h"

using namespace engine;

namespace {
// Takes calendar numbers as people write them. std::tm counts years from 1900 and months from 0,
// so 2026 and 12 become 126 and 11. The weekday, day of the year and daylight saving fields stay
// 0, so nothing should rely on them.
std::tm at(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    return t;
}
}  // namespace

// Nothing is started in a set-up here: open() does that. A test can therefore prepare the store,
// the seed and the clock first, and the screen comes up in that state.
class WheelTest : public GameTest {
protected:
    // The controller's server time is `clock` (set again by open()).
    void setClock(const std::tm& t) {
        clock = t;
        // There may be no app before start(). The clock member still keeps the time, and open()
        // hands it over later.
        if (app) app->_currentTime = t;
    }
    static UserDefault* db() { return UserDefault::getInstance(); }
    static int coins(const char* key) { return UtilityTool::readCoinsCount(key); }
    static void setCoins(const char* key, int n) { db()->setStringForKey(key, coins::encodeCoinCount(n)); }
    int props(int type) const { return db()->getIntegerForKey(settings::powerLocalSaveKey(type)); }

    // Opens the wheel as the chain's screen at a Combo level.
    void open(int level, bool tutorialSeen = true) {
        // Level and tutorial flag are stored before the app starts and the layer is built, so both
        // find them in place.
        db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, level);
        db()->setBoolForKey(settings::kWheelTutorialGuideKey, tutorialSeen);
        start();
        // Possible only after start(), and needed before the scene is created. The time and its
        // text form come from the same clock, so they cannot disagree.
        app->_currentTime = clock;
        app->_serverDateText = wheel_clock::dateText(clock);
        registerGameScreens();
        scene = WheelLayer::createScene();
        Director::getInstance()->runWithScene(scene.get());
        // A plain pointer into the scene, which owns the layer. It is good until the scene is let
        // go or open() runs again.
        layer = dynamic_cast<WheelLayer*>(scene->getChildByTag(kMainLayerTag));
        ASSERT_NE(layer, nullptr);
        engine::testing::stepFrames(1);
    }
    // A button made by addMenuSprite: its menu and the item carry the same tag.
    MenuItem* item(int tag) const {
        const std::string t = std::to_string(tag);
        return dynamic_cast<MenuItem*>(engine::testing::findByTagPath(t + "/" + t, layer));
    }
    // Runs frames until the prize dialog shows (false after a minute).
    bool spinToResult() {
        // Returns on the very frame the dialog opens, so the caller sees the state at that moment.
        // The limit turns a spin that never ends into a failed check instead of a hanging test.
        for (int i = 0; i < 3600; ++i) {
            engine::testing::stepFrames(1);
            if (layer->isResultDialogOpen()) return true;
        }
        return false;
    }

    std::tm clock = at(2026, 12, 24, 15, 0, 0);
    RefPtr<Scene> scene;
    WheelLayer* layer = nullptr;
};

TEST_F(WheelTest, FirstVisitShowsTheTutorialThenOffersTheFreeSpin) {
    open(7, false);
    ASSERT_NE(layer->getChildByTag(WheelLayer::kTutorialTag), nullptr);
    // Showing the tutorial does not count as having seen it. The flag turns true only after its
    // button was tapped.
    EXPECT_FALSE(db()->getBoolForKey(settings::kWheelTutorialGuideKey));
    ASSERT_TRUE(engine::testing::tapTag("10000/1003/1003"));
    engine::testing::stepFrames(2);
    EXPECT_EQ(layer->getChildByTag(WheelLayer::kTutorialTag), nullptr);
    EXPECT_TRUE(db()->getBoolForKey(settings::kWheelTutorialGuideKey));
    EXPECT_TRUE(item(WheelLayer::kSpinButtonTag)->isEnabled());
    EXPECT_EQ(engine::testing::findByTag(layer, WheelLayer::kLockTag), nullptr) << "the first visit is free";
}

TEST_F(WheelTest, TheFreeSpinPaysTheSectorUnderThePointerOnceAndThenLocks) {
    open(12);
    // 50 silver coins and no golden ones form the base of the sums below: a total above 50 means
    // that a prize was paid.
    setCoins(settings::kSilverCoinsCountKey, 50);
    setCoins(settings::kGoldenCoinsCountKey, 0);
    // Every flush: is the prize granted, and is the spin recorded with it?
    std::vector<std::pair<int, std::string>> flushes;
    db()->setFlushObserver([&](const UserDefault& u) {
        // Adds both coin counts and the stocks of all Combo props. Whatever kind of prize the
        // wheel gives, the total then rises by its count, so the check need not know which one was
        // won.
        int total = UtilityTool::readCoinsCount(settings::kSilverCoinsCountKey) +
                    UtilityTool::readCoinsCount(settings::kGoldenCoinsCountKey);
        for (int t = kPropsComboBoom; t <= kPropsComboMagicBall; ++t) total += u.getIntegerForKey(settings::powerLocalSaveKey(t));
        flushes.emplace_back(total, u.getStringForKey(settings::kWheelSpinCurrentTimeKey));
    });
    layer->handleWheelRotationCallback(nullptr);
    // The spin counts as used from its start, before the prize is known. A free-spin prize takes
    // the flag back later.
    EXPECT_TRUE(db()->getBoolForKey(settings::kWheelSpinnedKey));
    EXPECT_FALSE(item(WheelLayer::kCloseButtonTag)->isEnabled()) << "no closing while the wheel turns";
    // Both calls have to be ignored while the wheel turns: the close must not change the scene and
    // the second start must not lead to a second prize.
    layer->closeWheelLayer(nullptr);
    layer->handleWheelRotationCallback(nullptr);
    ASSERT_TRUE(spinToResult());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), scene.get()) << "the close during the spin was ignored";

    const wheel::WheelSpin* spin = layer->spinModel();
    // Works out the sector afresh from the angle at which the wheel stopped and the prize from
    // that sector and level 12. The layer's own answers are compared with these.
    const int sector = wheel::sectorFromRotation(wheel::wholeDegrees(spin->rotation()));
    EXPECT_EQ(layer->getSector(), sector);
    const wheel::Prize prize = wheel::prizeForSector(12, sector);
    EXPECT_EQ(layer->currentPrize(), prize);
    // Gives animations and any late second payment time to happen before the total is taken.
    engine::testing::advance(3);
    int total = coins(settings::kSilverCoinsCountKey) + coins(settings::kGoldenCoinsCountKey);
    for (int t = kPropsComboBoom; t <= kPropsComboMagicBall; ++t) total += props(t);
    // Which branch runs depends on where the spin stops. A free-spin prize pays nothing and clears
    // the flag, and any other prize must show up exactly once in the total.
    if (prize.type == wheel::kFreeSpinPrize) {
        EXPECT_EQ(total, 50);
        EXPECT_FALSE(db()->getBoolForKey(settings::kWheelSpinnedKey));
    } else {
        EXPECT_EQ(total, 50 + prize.count) << "paid once";
        EXPECT_FALSE(db()->getStringForKey(settings::kWheelSpinCurrentTimeKey).empty());
        for (auto& [granted, record] : flushes)
            EXPECT_EQ(granted > 50, !record.empty()) << "a grant and the spin's record share their flush";
    }
    // The dialog's button: the close button is live again, and tomorrow's spin counts down
    // (from the server time the spin asked for again).
    setClock(clock);
    layer->doneCallback(nullptr);
    engine::testing::stepFrames(2);
    // A second press of the same button. The total compared at the end shows that neither press
    // pays again.
    layer->doneCallback(nullptr);
    EXPECT_TRUE(item(WheelLayer::kCloseButtonTag)->isEnabled());
    if (prize.type != wheel::kFreeSpinPrize) {
        EXPECT_NE(engine::testing::findByTag(layer, WheelLayer::kLockTag), nullptr);
        // The target is one minute past midnight, 86400 + 60 seconds after the day began. At
        // 15:00, 54000 of them are gone, which leaves 32460.
        EXPECT_EQ(layer->getCountdownSeconds(), 86460 - 15 * 3600);
    }
    int again = coins(settings::kSilverCoinsCountKey) + coins(settings::kGoldenCoinsCountKey);
    for (int t = kPropsComboBoom; t <= kPropsComboMagicBall; ++t) again += props(t);
    EXPECT_EQ(again, total) << "the dialog's button pays nothing more";
}

TEST_F(WheelTest, AStopInTheFreeSpinSectorOffersTheFreeSpinAgain) {
    // Find a seed whose spin at level 8 ends in sector 5 (the free spin of set 1).
    bool found = false;
    // The sector follows from the seed, so seeds are tried in order until one fits. The limit of
    // 80 keeps the search finite, and the check after the loop fails if none did.
    for (uint64_t s = 1; s <= 80 && !found; ++s) {
        // Has to be set before open(), which starts the app that spins with it.
        seed = s;
        open(8);
        layer->handleWheelRotationCallback(nullptr);
        ASSERT_TRUE(spinToResult());
        if (layer->getSector() == 5) {
            found = true;
            EXPECT_EQ(layer->currentPrize().type, wheel::kFreeSpinPrize);
            EXPECT_FALSE(db()->getBoolForKey(settings::kWheelSpinnedKey));
            // The spin leaves no record of its time, so the day's free spin stays open.
            EXPECT_EQ(db()->getStringForKey(settings::kWheelSpinCurrentTimeKey), "");
            layer->doneCallback(nullptr);
            engine::testing::stepFrames(1);
            EXPECT_EQ(engine::testing::findByTag(layer, WheelLayer::kLockTag), nullptr);
            EXPECT_TRUE(item(WheelLayer::kSpinButtonTag)->isEnabled());
            EXPECT_TRUE(wheel_clock::isDailySpinAvailable());
        }
        // Every seed gets a fresh fixture. Ending each round with SetUp() keeps the calls in
        // pairs, because the framework runs one more TearDown() after the test.
        TearDown();
        SetUp();
    }
    EXPECT_TRUE(found);
}

TEST_F(WheelTest, PaidSpinNeedsTwoGoldenCoinsElseOpensTheShop) {
    // The flag and a record with today's date together make the screen come up locked, and they
    // must be stored before open() builds it.
    db()->setBoolForKey(settings::kWheelSpinnedKey, true);
    db()->setStringForKey(settings::kWheelSpinCurrentTimeKey, wheel_clock::dateText(clock));
    setCoins(settings::kGoldenCoinsCountKey, 1);
    open(9);
    ASSERT_NE(engine::testing::findByTag(layer, WheelLayer::kLockTag), nullptr) << "today's spin was used";
    int shops = 0;
    // Stands in for the real shop: it counts the calls, checks what is asked for and returns an
    // empty node, which the layer then adds under its shop tag.
    GameHooks::shared().createShopLayer = [&](Node*, CurrentCurrencyType currency, GameModeTypes mode) {
        ++shops;
        EXPECT_EQ(currency, kCurrencyGolden);
        EXPECT_EQ(mode, kGameModeCombo);
        return RefPtr<Node>(Node::create());
    };
    layer->spendCoinsToSpin(nullptr);
    EXPECT_EQ(shops, 1);
    EXPECT_NE(layer->getChildByTag(WheelLayer::kShopTag), nullptr);
    EXPECT_EQ(coins(settings::kGoldenCoinsCountKey), 1) << "nothing spent";
    EXPECT_NE(layer->spinModel()->phase(), wheel::WheelSpin::Phase::Spinning);

    layer->removeChildByTag(WheelLayer::kShopTag);
    // Exactly the price, so the spin must be allowed and leave 0 coins.
    setCoins(settings::kGoldenCoinsCountKey, 2);
    layer->spendCoinsToSpin(nullptr);
    EXPECT_EQ(coins(settings::kGoldenCoinsCountKey), 0);
    EXPECT_EQ(engine::testing::findByTag(layer, WheelLayer::kLockTag), nullptr);
    layer->spendCoinsToSpin(nullptr);
    EXPECT_EQ(coins(settings::kGoldenCoinsCountKey), 0) << "a second tap while spinning costs nothing";
    ASSERT_TRUE(spinToResult());
}

TEST_F(WheelTest, CountdownRunsToOneMinutePastMidnight) {
    // Half a minute before midnight: 30 seconds to the end of the day and 60 more to the target
    // give the 90 expected below.
    clock = at(2026, 12, 24, 23, 59, 30);
    db()->setBoolForKey(settings::kWheelSpinnedKey, true);
    db()->setStringForKey(settings::kWheelSpinCurrentTimeKey, wheel_clock::dateText(clock));
    open(10);
    EXPECT_EQ(layer->getCountdownSeconds(), 90);
    // Slightly more than ten seconds, so that the tenth one-second step is surely reached although
    // the frame times are added up as floats.
    engine::testing::advance(10.02f);
    EXPECT_EQ(layer->getCountdownSeconds(), 80);
    engine::testing::advance(81);
    EXPECT_EQ(engine::testing::findByTag(layer, WheelLayer::kLockTag), nullptr) << "the free spin is back";
    // The next day the daily test clears the flag.
    setClock(at(2026, 12, 25, 0, 1, 0));
    // This question also changes the store: finding a new day, it clears the flag. It therefore
    // has to come before the check of the flag.
    EXPECT_TRUE(wheel_clock::isDailySpinAvailable());
    EXPECT_FALSE(db()->getBoolForKey(settings::kWheelSpinnedKey));
}

TEST_F(WheelTest, TheWheelPictureIsDrawnOnceAndTheScreenFormGoesOnInTheChain) {
    open(7);
    ASSERT_NE(layer->wheelPicture(), nullptr);
    EXPECT_EQ(layer->wheelPicture()->getPixelsWide(), 560);
    int entered = 0;
    // Replaces the next screen of the chain with an empty scene and counts how often it is asked
    // for, so going on twice would fail as well.
    SceneDirectory::shared().showcase = [&] {
        ++entered;
        return Scene::create();
    };
    layer->closeWheelLayer(nullptr);
    engine::testing::stepFrames(2);
    EXPECT_EQ(entered, 1) << "the chain goes on to the showcase";
}

TEST_F(WheelTest, ASilverPrizeOf400FliesTenCoinsAndCountsUpTheTopBar) {
    // Stored before the screen is built, so its top bar starts at 30 and has to count up to 30 +
    // 400 = 430.
    setCoins(settings::kSilverCoinsCountKey, 30);
    open(7);
    layer->displayCoinsAddAnim(kCurrencySilver, 400);
    // Flying coins are recognised as sprites directly on the layer at z-order 5001. If that order
    // changes in the layer, this count has to change with it.
    auto flying = [&] {
        int n = 0;
        for (Sprite* s : engine::testing::findAll<Sprite>(layer))
            if (s->getLocalZOrder() == 5001 && s->getParent() == layer) ++n;
        return n;
    };
    EXPECT_EQ(flying(), 10);
    // The sum is 1.08 + 0.24 + 0.1 = 1.42 seconds, where the last tenth is a margin beyond the end
    // of the flight.
    engine::testing::advance(1.2f * 0.9f + 0.2f * 1.2f + 0.1f);
    EXPECT_EQ(flying(), 0) << "each coin is gone once it reached the bar";
    engine::testing::advance(2);
    auto* label = dynamic_cast<Label*>(engine::testing::findByTagPath("799/719", layer));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "430");
}

TEST_F(WheelTest, AWindowThatDrawsOnlyOnChangeStillRunsTheSpinToItsPrize) {
    open(7);
    Director::getInstance()->setDrawOnlyWhenChanged(true);
    // Lets the screen come to rest first. The spin then starts with no other movement that would
    // keep frames being drawn, and must reach its prize all the same.
    engine::testing::stepFrames(600);  // the pointer settles; nothing moves any more
    layer->handleWheelRotationCallback(nullptr);
    EXPECT_TRUE(spinToResult());
}
