// The about screen and the rate prompt: what they show by configuration, and the rate
// bonus paid once however fast the player taps.
#include <string>

#include "GameFixture.h"
#include "app/CoinCodec.h"
#include "app/SettingsKeys.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "screens/AboutLayer.h"
#include "screens/BegForRateLayer.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
using engine::testing::advance;

// Each test gets a started game with a plain layer, host, in the running scene. Overlays are
// created for host and added to it, so a test can look at the host to see whether one is still up.
class OverlayTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start();
        auto scene = Scene::create();
        host = Layer::create();
        scene->addChild(host.get(), 1, kMainLayerTag);
        Director::getInstance()->runWithScene(scene.get());
        // One frame lets the new scene take over before a test taps on it.
        engine::testing::stepFrames(1);
    }
    void TearDown() override {
        // The fixture's own reference goes first, so the layer is not kept alive past the engine
        // reset in the base class.
        host.reset();
        GameTest::TearDown();
    }
    static UserDefault* kv() { return UserDefault::getInstance(); }
    // Balances are stored as encoded text, so they are read through the codec and written with
    // encodeCoinCount.
    int coins(const char* key) { return coins::decodeCoinCount(kv()->getStringForKey(key)); }
    void tapNode(Node* n) {
        // A failed ASSERT in this helper returns to the test, which then runs on, so a test that
        // needs the node afterwards has to check it itself.
        ASSERT_NE(n, nullptr);
        engine::testing::tap(engine::testing::worldCentre(n));
    }
    RefPtr<Layer> host;
};

TEST_F(OverlayTest, AboutButtonsFollowTheConfiguration) {
    struct Case {
        const char* url;
        const char* extra;
    };
    for (const Case& c : {Case{"", ""}, Case{"https://example.org/more", "Made with care"}}) {
        // The settings are written before the layer is created, since its buttons and text are
        // expected to follow them from the start.
        kv()->setStringForKey(settings::kMoreGameUrlKey, c.url);
        kv()->setStringForKey(settings::kAboutExaTextKey, c.extra);
        RefPtr<AboutLayer> about = AboutLayer::createLayer(host.get());
        ASSERT_NE(about, nullptr);
        host->addChild(about.get(), 10000);
        Node* icon = about->getChildByTag(AboutLayer::kIconTag);
        ASSERT_NE(icon, nullptr);
        Node* feedback = engine::testing::findByTag(icon, AboutLayer::kFeedbackTag);
        ASSERT_NE(feedback, nullptr);
        const bool more = *c.url != 0;
        EXPECT_EQ(engine::testing::findByTag(icon, AboutLayer::kMoreGamesTag) != nullptr, more) << c.url;
        // The same tag sits on the button's holder and on the item within it, hence the second
        // lookup. With the more-games button beside it, feedback moves to 0.3 of the width; alone
        // it stands in the middle.
        EXPECT_FLOAT_EQ(feedback->getChildByTag(AboutLayer::kFeedbackTag)->getPosition().x,
                        icon->getContentSize().width * (more ? 0.3f : 0.5f));
        auto* label = dynamic_cast<Label*>(about->getChildByTag(AboutLayer::kExtraTextTag));
        // Without an extra text the label must be absent, not merely empty.
        EXPECT_EQ(label != nullptr, *c.extra != 0);
        if (label) {
            EXPECT_EQ(label->getString(), c.extra);
        }
        about->closeAboutLayer(nullptr);
        // Closing takes the layer off the host at once, without a frame in between, so the next
        // case starts with a bare host.
        EXPECT_EQ(about->getParent(), nullptr);
    }
}

TEST_F(OverlayTest, AboutIconAndLightsRunInTheirCycles) {
    // Frames count from 1, so after 3 of 3 comes 1, not 0.
    EXPECT_EQ(about::nextFrame(3, 3), 1);
    EXPECT_EQ(about::nextFrame(1, 3), 2);
    // An open type of 0 falls back to 1; other values such as 7 pass through.
    EXPECT_EQ(about::moreGameOpenType(0), 1);
    EXPECT_EQ(about::moreGameOpenType(7), 7);
    // Tiles cover the area with one spare row; even rows mirrored, odd columns there flipped too.
    const auto tiles = about::backgroundTiles(100, 100, 40, 40);
    // 100 / 40 is 2.5, rounded up to 3 columns; the rows are also 3, plus the spare one, so 3 x 4
    // = 12. The list runs row by row: index 3 is the first tile of the second row.
    ASSERT_EQ(tiles.size(), 12u);  // 3 columns x 4 rows
    EXPECT_TRUE(tiles[0].flipX && !tiles[0].flipY);
    EXPECT_TRUE(tiles[1].flipX && tiles[1].flipY);
    EXPECT_FALSE(tiles[3].flipX || tiles[3].flipY);
    // A tile width of zero has to give no tiles rather than a division by zero.
    EXPECT_TRUE(about::backgroundTiles(100, 100, 0, 40).empty());

    RefPtr<AboutLayer> about = AboutLayer::createLayer(host.get());
    host->addChild(about.get(), 10000);
    // The starting frame is read, not assumed; 0.35 seconds must then bring exactly one step of
    // the cycle.
    const int first = about->iconFrame();
    advance(0.35f);
    EXPECT_EQ(about->iconFrame(), about::nextFrame(first, 3));
}

TEST_F(OverlayTest, TheHostHearsNoTouchesWhileAnOverlayIsUp) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("QQDRes.plist", "QQDRes.pvr.ccz");
    int taps = 0;
    MenuItemSprite* button = UtilityTool::addMenuSprite({.normalImage = "CloseRateButton.png",
                                                         .onClick = [&](Ref*) { ++taps; },
                                                         .parent = host.get(),
                                                         .position = Vec2(100, 60),
                                                         .tag = 5});
    ASSERT_NE(button, nullptr);
    // The point is taken before the prompt covers the button and used for both taps. The second
    // tap is the control: it shows that the button does react there, so the zero before it is the
    // overlay's doing.
    const Vec2 at = engine::testing::worldCentre(button);
    RefPtr<BegForRateLayer> rate = BegForRateLayer::createLayer(host.get());
    host->addChild(rate.get(), 10002, 18000);
    engine::testing::tap(at);
    EXPECT_EQ(taps, 0);
    rate->closeBegForRateLayer(nullptr);
    EXPECT_EQ(host->getChildByTag(18000), nullptr);
    engine::testing::tap(at);
    EXPECT_EQ(taps, 1);
}

TEST_F(OverlayTest, RateBonusIsPaidOnceHoweverFastTheTaps) {
    kv()->setIntegerForKey(settings::kTipRateBonusTypeKey, 1);
    kv()->setIntegerForKey(settings::kTipRateBonusCurrencyKey, 1);
    // Currency 1 is golden here, so the 10 coins below become 15 after one payment and would be 20
    // after two.
    kv()->setIntegerForKey(settings::kTipRateBonusCountKey, 5);
    kv()->setStringForKey(settings::kGoldenCoinsCountKey, coins::encodeCoinCount(10));
    RefPtr<BegForRateLayer> rate = BegForRateLayer::createLayer(host.get());
    host->addChild(rate.get(), 10002, 18000);
    advance(1.5f);  // the star and the pulses are over
    Node* shade = rate->getChildByTag(BegForRateLayer::kShadeTag);
    Node* button = engine::testing::findByTag(shade, BegForRateLayer::kRateTag);
    ASSERT_NE(button, nullptr);
    Node* item = button->getChildByTag(BegForRateLayer::kRateTag);
    // The point is worked out once, because the first answer may remove the item; the second tap
    // then needs no node that could be gone.
    const Vec2 at = engine::testing::worldCentre(item);
    engine::testing::tap(at);
    advance(0.1f);
    engine::testing::tap(at);
    advance(0.5f);
    EXPECT_TRUE(rate->answered());
    EXPECT_EQ(coins(settings::kGoldenCoinsCountKey), 15);
    const std::string golden = LocalizedString("GoldenCoinName");
    // The message has to name both the amount and the coin, as this bonus was really paid.
    EXPECT_NE(rate->messageLabel()->getString().find("5"), std::string::npos);
    EXPECT_NE(rate->messageLabel()->getString().find(golden), std::string::npos);
    // Answered: one button left, which closes the prompt.
    EXPECT_EQ(engine::testing::findByTag(shade, BegForRateLayer::kRateTag), nullptr);
    Node* done = engine::testing::findByTag(shade, BegForRateLayer::kCloseTag);
    ASSERT_NE(done, nullptr);
    tapNode(done->getChildByTag(BegForRateLayer::kCloseTag));
    EXPECT_EQ(host->getChildByTag(18000), nullptr);
    // Closing the answered prompt must not pay a second time.
    EXPECT_EQ(coins(settings::kGoldenCoinsCountKey), 15);
}

TEST_F(OverlayTest, RateBonusOnlyForTypeOneAndAPositiveAmount) {
    struct Case {
        int type, currency, amount;
        bool pays;
        CurrentCurrencyType currencyPaid;
    };
    // Currency 0 pays silver and 2 pays golden. Types 0 and 2 pay nothing, nor do amounts of 0 and
    // -20 for type 1. In the rows that do not pay, the last column is not looked at.
    for (const Case& c : {Case{1, 0, 30, true, kCurrencySilver}, Case{1, 2, 5, true, kCurrencyGolden},
                          Case{1, 1, 0, false, kCurrencySilver}, Case{1, 1, -20, false, kCurrencySilver},
                          Case{0, 1, 30, false, kCurrencySilver}, Case{2, 1, 30, false, kCurrencySilver}}) {
        const auto bonus = rate_prompt::configuredBonus(c.type, c.currency, c.amount);
        ASSERT_EQ(bonus.has_value(), c.pays) << c.type << " " << c.amount;
        if (bonus) {
            EXPECT_EQ(bonus->currency, c.currencyPaid);
        }
    }
    // Amount 0 thanks the player and pays nothing.
    kv()->setIntegerForKey(settings::kTipRateBonusTypeKey, 1);
    // The balance starts at 3 instead of 0, so both a payment and a wiped balance would show.
    kv()->setStringForKey(settings::kSilverCoinsCountKey, coins::encodeCoinCount(3));
    RefPtr<BegForRateLayer> rate = BegForRateLayer::createLayer(host.get());
    host->addChild(rate.get(), 10002, 18000);
    // The handler is called directly, so there is no need to wait for the opening animation and
    // tap.
    rate->rateAppCall(nullptr);
    advance(0.4f);
    EXPECT_EQ(rate->messageLabel()->getString(), LocalizedString("ThanksForRate"));
    EXPECT_EQ(coins(settings::kSilverCoinsCountKey), 3);
}
