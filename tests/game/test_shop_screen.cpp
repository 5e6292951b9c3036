// The shop: free coins for a share on each configured platform, paid once per platform
// until an update, counted up with flying coins; failures and unknown platforms pay nothing.
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/CoinCodec.h"
#include "app/GameScreens.h"
#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "app/UtilityWallet.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "screens/ShopScene.h"
#include "ui/UtilityDialogs.h"
#include "share/ScriptedShareService.h"

using namespace engine;
namespace th = engine::testing;

// Fixture with a running main layer, a top bar and a scripted share service. A test stores the
// offer with items(), opens the shop with open(), taps an item and lets time pass, then compares
// the stored coins and paid marks with what the labels show.
class ShopTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto scripted = std::make_unique<share::ScriptedShareService>();
        // The raw pointer is taken before the move, since the share slot owns the service from
        // then on. It stays valid until TearDown() clears that slot.
        service = scripted.get();
        share::setShareService(std::move(scripted));
        start();
        ShopScene::registerShop();
        screen = Layer::create();
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(screen.get(), 1, kMainLayerTag);
        Director::getInstance()->runWithScene(scene.get());
        th::stepFrames(1);
        Vec2 g, s;
        // Builds the top bar whose golden label topBarGolden() reads.
        app->createTopBarContents(screen.get(), Director::getInstance()->getVisibleSize(), g, s, 1, kGameModeClassic, true);
    }
    void TearDown() override {
        screen.reset();
        GameTest::TearDown();
        // The service goes last, so it is still installed while the base fixture tears down.
        share::setShareService(nullptr);
    }

    UserDefault* db() { return UserDefault::getInstance(); }
    // Each item takes seven characters: a two-letter platform code, one currency digit and a
    // four-digit amount. FB10050 is platform FB, currency digit 1, 50 coins.
    void items(const std::string& group, int count) {
        db()->setStringForKey(settings::kFreeCoinsItemGroupKey, group);
        db()->setIntegerForKey(settings::kFreeCoinsItemCountKey, count);
    }
    // Goes through the controller's own plus-button callbacks. For silver the golden shop is first
    // removed by its tag, so the lookup at the end can only find the new one. The pointer is not
    // owned and must be fetched again after the shop is closed.
    ShopScene* open(CurrentCurrencyType currency = kCurrencyGolden) {
        app->addGoldenCoinsCallback(nullptr, screen.get(), kGameModeClassic);
        if (currency == kCurrencySilver) {
            screen->removeChildByTag(wallet::kShopTag);
            app->addSilverCoinsCallback(nullptr, screen.get(), kGameModeClassic);
        }
        return dynamic_cast<ShopScene*>(screen->getChildByTag(wallet::kShopTag));
    }
    // The menu and the item inside it carry the same tag, so the lookup goes down two levels. Null
    // means that this position shows no item.
    MenuItemSprite* item(ShopScene* shop, int position) {
        Node* menu = shop->getDialog()->getChildByTag(shop_tags::kItemButton + position);
        return menu ? dynamic_cast<MenuItemSprite*>(menu->getChildByTag(shop_tags::kItemButton + position)) : nullptr;
    }
    void tapItem(ShopScene* shop, int position) {
        MenuItemSprite* i = item(shop, position);
        // A failed ASSERT leaves only this helper; the calling test carries on.
        ASSERT_NE(i, nullptr);
        th::tap(th::worldCentre(i));
    }
    // Reads the stored total, which can be ahead of the number a label shows while coins are
    // counted up.
    int coins(CurrentCurrencyType c) { return UtilityTool::readCoinsCount(wallet::coinCountKey(c)); }
    bool paid(int platform) { return db()->getBoolForKey(settings::shareSocialSuccessKey(platform).c_str()); }
    std::string noteText(ShopScene* shop) {
        auto* label = dynamic_cast<Label*>(shop->getDialog()->getChildByTag(ui_tags::kNoteText));
        // A missing note gives an empty text, so a comparison fails instead of following a null
        // pointer.
        return label ? label->getString() : "";
    }
    std::string topBarGolden() {
        Node* bar = screen->getChildByTag(wallet::kTopBarTag);
        auto* label = bar ? dynamic_cast<Label*>(bar->getChildByTag(wallet::kGoldenLabelTag)) : nullptr;
        return label ? label->getString() : "";
    }

    share::ScriptedShareService* service = nullptr;
    RefPtr<Layer> screen;
};

TEST_F(ShopTest, PlusOpensTheShopWithOneItemPerKnownPlatform) {
    // Splits into FB 1 0050, XX 0 0200 and TW 0 0200.
    items("FB10050XX00200TW00200", 3);
    ShopScene* shop = open();
    ASSERT_NE(shop, nullptr);
    EXPECT_TRUE(app->_isShopOpen);
    EXPECT_NE(item(shop, 0), nullptr);
    EXPECT_EQ(item(shop, 1), nullptr);  // the unknown code is skipped
    // TW keeps position 2 although XX shows nothing: a position is the place in the group, not a
    // count of visible items.
    EXPECT_NE(item(shop, 2), nullptr);
    EXPECT_NE(shop->getDialog()->getChildByTag(shop_tags::kTitlePicture), nullptr);
    // The settings keys use 3 for FB, while the share service knows the same platform as 11. The
    // two numberings must not be mixed.
    EXPECT_EQ(db()->getIntegerForKey(settings::shareSocialGetBonusCountKey(3).c_str()), 50);
    EXPECT_EQ(db()->getIntegerForKey(settings::shareSocialGetBonusCurrencyKey(3).c_str()), kCurrencyGolden);
    EXPECT_EQ(db()->getIntegerForKey("kShareSocialGetBonusCount-1Key"), 200);  // the unknown code keeps its keys
    dynamic_cast<ShopScene*>(shop)->closeShopDialog(nullptr);
    EXPECT_FALSE(app->_isShopOpen);
    EXPECT_EQ(screen->getChildByTag(wallet::kShopTag), nullptr);
}

TEST_F(ShopTest, AGroupOfTheWrongLengthShowsNoItems) {
    // 7 + 7 + 5 = 19 characters where three items need 21. The whole group is refused, even the
    // complete FB and TW parts.
    items("FB10050TW00200XX110", 3);
    ShopScene* shop = open();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(item(shop, 0), nullptr);
    EXPECT_EQ(shop->getDialog()->getChildByTag(shop_tags::kTitlePicture), nullptr);
    // 7 x 400000000 is 2800000000, above the signed 32-bit limit of 2147483647, so a length check
    // done in 32 bits would compare with a wrapped value.
    items("FB10050", 400000000);  // 7 x N beyond 32 bits with a short text
    shop->closeShopDialog(nullptr);
    ASSERT_NE(shop = open(), nullptr);
    EXPECT_EQ(item(shop, 0), nullptr);
}

TEST_F(ShopTest, ASharePaysItsPlatformOnceWithTheMarkInTheGrantsFlush) {
    items("FB10050TW00200", 2);
    db()->setStringForKey(settings::kShareAppTextToGetPropsKey, "Come and play");
    db()->setStringForKey(settings::kShareAppUrlToGetPropsKey, "https://www.glintra.app/");
    ShopScene* shop = open();
    struct Snapshot {
        int golden;
        bool mark;
    };
    std::vector<Snapshot> flushes;
    // Records the coins and the paid mark as they stand at each flush. If they were saved in
    // separate flushes, an app stopped in between would have paid without a mark or marked without
    // paying.
    db()->setFlushObserver([&](const UserDefault& u) {
        flushes.push_back({coins::decodeCoinCount(u.getStringForKey(settings::kGoldenCoinsCountKey)),
                           u.getBoolForKey(settings::shareSocialSuccessKey(3).c_str())});
    });
    tapItem(shop, 0);
    ASSERT_EQ(service->shares.size(), 1u);
    EXPECT_EQ(service->shares[0].platform, 11);
    EXPECT_EQ(service->shares[0].text, "Come and play https://www.glintra.app/");  // the link goes into the text
    EXPECT_EQ(service->shares[0].url, "https://www.glintra.app/");
    th::advance(3.0f);
    // The observer holds a reference to the local vector, so it is removed before that vector goes
    // away.
    db()->setFlushObserver(nullptr);
    EXPECT_EQ(coins(kCurrencyGolden), 50);
    EXPECT_TRUE(paid(3));
    // Without at least one flush the loop below would check nothing.
    ASSERT_FALSE(flushes.empty());
    // Both or neither: 50 coins with the mark, or no 50 coins and no mark.
    for (const Snapshot& s : flushes) EXPECT_EQ(s.golden == 50, s.mark) << s.golden;
    EXPECT_FALSE(shop->isCounting());
    EXPECT_EQ(topBarGolden(), "50");
    EXPECT_FALSE(item(shop, 0)->isEnabled());
    // Shared again while the shop is open: nothing more is paid.
    NotificationCenter::getInstance()->addObserver(shop, [shop](Ref* r) { shop->getBonusCallback(r); }, "GetBonusSuccess");
    // The answer is fed in directly because the item is disabled by now and a tap would not share.
    shareGetBonusCallback(11, 200, "");
    th::advance(3.0f);
    EXPECT_EQ(coins(kCurrencyGolden), 50);
    // Reopened: grey and disabled; after an update it is offered again.
    shop->closeShopDialog(nullptr);
    ASSERT_NE(shop = open(), nullptr);
    EXPECT_FALSE(item(shop, 0)->isEnabled());
    // The mark belongs to one platform, so TW is still on offer.
    EXPECT_TRUE(item(shop, 1)->isEnabled());
    shop->closeShopDialog(nullptr);
    // Storing another version makes the reset below treat this as the first run after an update,
    // which clears the paid marks.
    db()->setStringForKey(settings::kCurrentAppVersionKey, "0.0.1");
    UtilityTool::checkToResetLocalKeyValue();
    ASSERT_NE(shop = open(), nullptr);
    EXPECT_TRUE(item(shop, 0)->isEnabled());
}

TEST_F(ShopTest, FailedCancelledAndUnknownSharesPayNothing) {
    items("FB10050", 1);
    ShopScene* shop = open();
    for (int status : {500, 501}) {
        service->results = {status};
        tapItem(shop, 0);
        th::advance(0.2f);
        EXPECT_EQ(shop->getDialog()->getChildByTag(ui_tags::kNoteWaitingBackground), nullptr);
        // The waiting background is gone by 0.2 s, but the note is checked only after 0.4 s.
        th::advance(0.2f);
        EXPECT_EQ(noteText(shop), LocalizedString("ShareFailed")) << status;
        // Leaves time for a wrongly started count to finish before the coins are read.
        th::advance(3.0f);
        EXPECT_EQ(coins(kCurrencyGolden), 0);
        EXPECT_FALSE(paid(3));
        // The item must stay enabled, as the next round taps it again.
        EXPECT_TRUE(item(shop, 0)->isEnabled());
    }
    // A success for a number not in the table pays no platform (not the first one either).
    items("SW10050FB10050", 2);
    shop->closeShopDialog(nullptr);
    ASSERT_NE(shop = open(), nullptr);
    // The tap's own answer is held back, so the success posted below, with the unknown number 99,
    // is the only one to arrive.
    service->holdAnswers = true;
    tapItem(shop, 0);
    NotificationCenter::getInstance()->postNotification("GetBonusSuccess", Integer::create(99).get());
    th::advance(3.0f);
    EXPECT_EQ(coins(kCurrencyGolden), 0);
    for (int p = 0; p < 8; ++p) EXPECT_FALSE(paid(p)) << p;
}

TEST_F(ShopTest, AZeroAmountMarksThePlatformAndSchedulesNothing) {
    items("FB00000", 1);
    ShopScene* shop = open();
    tapItem(shop, 0);
    th::advance(0.5f);
    // The mark is set even though nothing was paid, so an offer of zero is used up as well.
    EXPECT_TRUE(paid(3));
    EXPECT_EQ(coins(kCurrencyGolden), 0);
    EXPECT_EQ(coins(kCurrencySilver), 0);
    EXPECT_FALSE(shop->isCounting());
    EXPECT_EQ(shop->getDialog()->getChildByTag(shop_tags::kFlyingCoin), nullptr);
}

TEST_F(ShopTest, AnyCurrencyDigitButZeroGivesGoldenCoins) {
    items("FB51000", 1);
    // Opened from the silver button to show that the item's digit decides the currency, not the
    // button: digit 5 still gives golden coins.
    ShopScene* shop = open(kCurrencySilver);
    auto* icon = dynamic_cast<Sprite*>(shop->getDialog()->getChildByTag(shop_tags::kItemCoinIcon));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->getSpriteFrameName(), "FreeCoinsIcon1.png");
    tapItem(shop, 0);
    th::advance(3.0f);
    EXPECT_EQ(coins(kCurrencyGolden), 1000);
    EXPECT_EQ(coins(kCurrencySilver), 0);
}

TEST_F(ShopTest, ClosingWhileCountingLeavesTheStoredTotalOnTheTopBar) {
    // Starts from 7, so 15 more coins make 22, and a label in mid-count must lie strictly between
    // the two.
    db()->setStringForKey(settings::kGoldenCoinsCountKey, coins::encodeCoinCount(7));
    items("FB10015", 1);
    ShopScene* shop = open();
    tapItem(shop, 0);
    // Stops just after the count has begun. Fifteen ticks of 1/15 s take a whole second, so it is
    // still far from done.
    th::advance(0.3f + 2 / 60.0f);
    ASSERT_TRUE(shop->isCounting());
    auto* count = dynamic_cast<Label*>(shop->getDialog()->getChildByTag(shop_tags::kCoinRowCount));
    ASSERT_NE(count, nullptr);
    th::advance(1 / 15.0f);  // 15 coins: one more each tick of 1/15 s
    const int shown = std::stoi(count->getString());
    EXPECT_GT(shown, 7);
    EXPECT_LT(shown, 22);
    shop->closeShopDialog(nullptr);
    // The full amount is already stored while the label is still counting, so closing early loses
    // nothing.
    EXPECT_EQ(coins(kCurrencyGolden), 22);
    EXPECT_EQ(topBarGolden(), "22");
}
