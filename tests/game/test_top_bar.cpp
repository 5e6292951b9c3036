// The top bar: what it holds, how its labels scale, its "+" buttons and what they open,
// and what it looks like.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "GameFixture.h"
#include "app/CoinCodec.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "sdl/SdlRenderer.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
using engine::testing::advance;
using engine::testing::stepFrames;
using engine::testing::tap;
using engine::testing::worldCentre;

namespace {

// Builds the coin and level bar through the app object and reads it back from the node tree by
// tag: 799 is the bar, 739 and 719 the golden and silver counts, 779 the level star and 789 the
// combo progress. Stored counts and hooks are set before a bar is built or refreshed, because that
// is when they are read. The TopBarRules tests call the wallet functions directly and need no
// scene. The later tests tap the "+" buttons and follow what appears on the layer, and the last
// one renders a frame in software and samples its pixels.
UserDefault* settingsStore() { return UserDefault::getInstance(); }

class TopBarTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start();
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer.get(), 1, kMainLayerTag);
        Director::getInstance()->runWithScene(scene.get());
        stepFrames(1);
    }
    // Undoes SetUp in reverse: the layer and scene references are dropped before the base fixture
    // shuts down, so no node is held by the test past that point.
    void TearDown() override {
        layer.reset();
        scene.reset();
        GameTest::TearDown();
    }
    // Without a parent the bar goes on the fixture's layer. The golden and silver members are
    // filled in by the call, so they describe the bar built last, not necessarily the one a test
    // still points to.
    Node* bar(GameModeTypes mode = kGameModeClassic, int level = 3, bool hideLevel = false, Node* parent = nullptr) {
        return app->createTopBarContents(parent ? parent : layer.get(), Director::getInstance()->getVisibleSize(),
                                         golden, silver, level, mode, hideLevel);
    }
    // Gives null when the tag is absent or belongs to another kind of node; the tests dereference
    // it directly, so they need a bar that holds that label.
    Label* label(Node* b, int tag) { return dynamic_cast<Label*>(b->getChildByTag(tag)); }
    // Finds the buttons by their order in the tree, as they are looked up without a tag: slot 0 is
    // golden and slot 1 silver. Adding another MenuItemSprite ahead of them would shift the slots.
    // A slot past the end gives null.
    static MenuItemSprite* plusButton(Node* b, int slot) {
        std::vector<MenuItemSprite*> items = engine::testing::findAll<MenuItemSprite>(b);
        return slot < int(items.size()) ? items[size_t(slot)] : nullptr;
    }

    RefPtr<Scene> scene;
    RefPtr<Layer> layer;
    Vec2 golden, silver;
};

TEST_F(TopBarTest, HoldsBothCountsAndTheLevel) {
    settingsStore()->setStringForKey(settings::kGoldenCoinsCountKey, coins::encodeCoinCount(12));
    settingsStore()->setStringForKey(settings::kSilverCoinsCountKey, coins::encodeCoinCount(3456));
    Node* b = bar(kGameModeClassic, 7);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(layer->getChildByTag(799), b);
    EXPECT_EQ(b->getLocalZOrder(), 3);
    const Size vs = Director::getInstance()->getVisibleSize();
    EXPECT_FLOAT_EQ(b->getPositionX(), vs.width / 2);
    EXPECT_LE(b->getPositionY() + b->getContentSize().height / 2, vs.height);  // on the screen
    EXPECT_EQ(label(b, 739)->getString(), "12");
    EXPECT_EQ(label(b, 719)->getString(), "3456");
    EXPECT_EQ(label(b, 739)->getLocalZOrder(), 12);
    Node* star = b->getChildByTag(779);
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(dynamic_cast<Label*>(star->getChildByTag(100))->getString(), "7");
    EXPECT_EQ(b->getChildByTag(789), nullptr);  // no level bar in Classic
    // Golden on the left, silver right of it; the icon positions are world points.
    EXPECT_LT(golden.x, silver.x);
    EXPECT_FLOAT_EQ(golden.y, b->convertToWorldSpace(Vec2(0, b->getContentSize().height / 2)).y);
    // Each count sits between its icon and its "+" button.
    MenuItemSprite* plusGolden = plusButton(b, 0);
    ASSERT_NE(plusGolden, nullptr);
    // The icon point is in world space while the label and button positions are local to the bar,
    // so it is converted first. With an icon at 40 and a button at 140, the label would belong at
    // 40 + 0.52 * 100 = 92.
    const float iconX = b->convertToNodeSpace(golden).x;
    EXPECT_NEAR(label(b, 739)->getPositionX(), iconX + 0.52f * (plusGolden->getPositionX() - iconX), 0.01f);
}

TEST_F(TopBarTest, MenuScreensHideTheLevel) {
    Node* b = bar(kGameModeCombo, 5, true);
    EXPECT_EQ(b->getChildByTag(779), nullptr);
    EXPECT_EQ(b->getChildByTag(789), nullptr);
    EXPECT_NE(b->getChildByTag(739), nullptr);
}

TEST_F(TopBarTest, OneBarPerScreenAndClosing) {
    bar();
    bar();
    int bars = 0;
    for (const auto& c : layer->getChildren()) bars += c->getTag() == 799;
    EXPECT_EQ(bars, 1);
    app->closeTopBarContents(layer.get());
    EXPECT_EQ(layer->getChildByTag(799), nullptr);
    // Closing twice and closing with no parent must both be harmless.
    app->closeTopBarContents(layer.get());
    app->closeTopBarContents(nullptr);
    // Updating a screen without a bar does nothing.
    app->updateCurrentCoinsElement(5, kCurrencyGolden, layer.get());
    app->updateTotalCoinsElement(layer.get());
    app->updateCurrentCoinsElement(5, kCurrencyGolden, nullptr);
}

TEST(TopBarRules, CoinLabelScaleByDigits) {
    struct Case {
        int digits;
        float width;
        kScreenResolutionTypes screen;
        float scale;
    };
    // Two factors multiply. Up to three digits give 1.0, four 0.9, five 0.8; a label wider than
    // the screen type allows is then reduced by another 0.9. Four digits at width 100 on a phone
    // give 0.9 * 0.9 = 0.81, while five digits at 120 stay at 0.8 on a tablet.
    const Case cases[] = {
        {1, 20, kScreenResolutionPhone, 1.0f},   {3, 80, kScreenResolutionPhone, 1.0f},
        {4, 80, kScreenResolutionPhone, 0.9f},   {5, 80, kScreenResolutionPhone, 0.8f},
        {3, 86, kScreenResolutionPhone, 0.9f},  // still too wide: a further 0.9
        {4, 100, kScreenResolutionPhone, 0.81f}, {5, 120, kScreenResolutionPhone, 0.72f},
        {5, 120, kScreenResolutionPad, 0.8f},  // tablets allow 170
        {5, 171, kScreenResolutionPad, 0.72f},   {10, 240, kScreenResolutionPhone, 0.27f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(wallet::coinLabelScale(c.digits, c.width, c.screen), c.scale, 1e-5)
            << c.digits << " digits, width " << c.width;
    EXPECT_EQ(wallet::countDigits(0), 1);
    EXPECT_EQ(wallet::countDigits(-5), 1);
    // The sign is not counted, so -2147483648 has ten digits. It is the edge case because its
    // negation does not fit in an int.
    EXPECT_EQ(wallet::countDigits(INT_MIN), 10);
    EXPECT_EQ(wallet::countDigits(12345), 5);
}

TEST(TopBarRules, LevelNumberScaleByDigits) {
    struct Case {
        int digits;
        float scale;
    };
    // From four to six digits the scale drops by 0.22 a digit. A seventh would bring it to -0.10,
    // so it is held at 0.1 from there on.
    for (const Case c : {Case{1, 1.0f}, Case{2, 1.0f}, Case{3, 0.7f}, Case{4, 0.56f}, Case{5, 0.34f}, Case{6, 0.12f},
                         Case{7, 0.1f}, Case{10, 0.1f}})
        EXPECT_NEAR(wallet::levelLabelScale(c.digits), c.scale, 1e-5) << c.digits;
}

TEST(TopBarRules, ComboLevelPercentage) {
    struct Case {
        int64_t score, target;
        int fixed;
        int percent;
    };
    // The result is cut down, not rounded: 199 of 200 is 99.5 and shows 99, so 100 means the
    // target is reached. Scores outside the range are clamped to 0 and 100, and a zero or negative
    // target falls back to the fixed value. INT_MAX times 100 needs more than 32 bits, hence the
    // 64-bit score.
    const Case cases[] = {
        {50, 200, 0, 25}, {199, 200, 0, 99}, {200, 200, 0, 100}, {900, 200, 0, 100},
        {-30, 200, 0, 0}, {10, 0, 76, 76},   {10, -5, 12, 12},   {INT_MAX, 3, 0, 100},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wallet::comboLevelPercentage(c.score, c.target, c.fixed), c.percent) << c.score << "/" << c.target;
}

TEST_F(TopBarTest, LabelsOnTheBarFollowTheScaleRules) {
    Node* b = bar();
    struct Case {
        int value;
        float digitScale;
    };
    for (const Case c : {Case{7, 1.0f}, Case{999, 1.0f}, Case{1000, 0.9f}, Case{12345, 0.8f}, Case{-5, 1.0f}}) {
        app->updateCurrentCoinsElement(c.value, kCurrencyGolden, layer.get());
        Label* l = label(b, 739);
        EXPECT_EQ(l->getString(), std::to_string(c.value));
        // The text width depends on the font, so the expected extra factor is worked out from the
        // measured label, with 85 as the phone limit.
        const float extra = l->getContentSize().width > 85 ? 0.9f : 1.0f;
        EXPECT_NEAR(l->getScale(), c.digitScale * extra, 1e-5) << c.value;
    }
    // The stored counts, through updateTotalCoinsElement.
    settingsStore()->setStringForKey(settings::kSilverCoinsCountKey, coins::encodeCoinCount(98765));
    app->updateTotalCoinsElement(layer.get());
    EXPECT_EQ(label(b, 719)->getString(), "98765");
    // Five digits give 0.8, or 0.72 if the text is also too wide; the bound accepts either.
    EXPECT_LT(label(b, 719)->getScale(), 0.81f);
    // A level of four digits.
    Node* b4 = bar(kGameModeClassic, 1234);
    EXPECT_NEAR(b4->getChildByTag(779)->getChildByTag(100)->getScale(), 0.56f, 1e-5);
}

TEST_F(TopBarTest, TabletAllowsWiderLabels) {
    // Set before the bar is built, so that both building and updating it use the tablet limit.
    GameApp::_screenResolutionType = kScreenResolutionPad;
    Node* b = bar();
    app->updateCurrentCoinsElement(12345, kCurrencySilver, layer.get());
    Label* l = label(b, 719);
    // Guards the premise of the next check: below 170 the width factor stays out and the digit
    // factor 0.8 stands alone.
    ASSERT_LT(l->getContentSize().width, 170.0f);
    EXPECT_NEAR(l->getScale(), 0.8f, 1e-5);
}

TEST_F(TopBarTest, ComboBarShowsTheLevelProgress) {
    settingsStore()->setIntegerForKey(settings::kCurrentLevelScoreAtComboKey, 300);
    // The score comes from the settings and the target from this hook: 300 of 1200 is 25 percent.
    GameHooks::shared().comboLevelTargetSource = [] { return 1200; };
    Node* b = bar(kGameModeCombo, 9);
    ASSERT_NE(b->getChildByTag(789), nullptr);
    EXPECT_EQ(b->getChildByTag(789)->getLocalZOrder(), 11);
    auto timers = engine::testing::findAll<ProgressTimer>(b);
    ASSERT_EQ(timers.size(), 1u);
    EXPECT_FLOAT_EQ(timers[0]->getPercentage(), 25.0f);
    EXPECT_EQ(timers[0]->getType(), ProgressTimer::Type::Bar);
    // A midpoint at the left edge makes the bar fill from left to right.
    EXPECT_EQ(timers[0]->getMidpoint(), Vec2(0, 0.5f));
    bool shown = false;
    for (Label* l : engine::testing::findAll<Label>(b)) shown |= l->getString() == "25%";
    EXPECT_TRUE(shown);

    // An unknown target shows the fixed percentage, never a division by zero.
    GameHooks::shared().comboLevelTargetSource = [] { return 0; };
    GameHooks::shared().comboFixedPercentageSource = [] { return 76; };
    Node* fixed = bar(kGameModeCombo, 2);
    EXPECT_FLOAT_EQ(engine::testing::findAll<ProgressTimer>(fixed)[0]->getPercentage(), 76.0f);
}

// ---- "+" buttons ----

TEST_F(TopBarTest, PlusButtonsSwitchToTheirDisabledPicture) {
    Node* b = bar();
    MenuItemSprite* plus = plusButton(b, 0);
    ASSERT_NE(plus, nullptr);
    ASSERT_NE(plus->getDisabledImage(), nullptr);
    EXPECT_EQ(dynamic_cast<Sprite*>(plus->getDisabledImage())->getSpriteFrameName(), "AddPropertyDisableAtTop.png");
    app->setAddCoinsButtonEnable(false, layer.get());
    for (int slot : {0, 1}) {
        MenuItemSprite* item = plusButton(b, slot);
        EXPECT_FALSE(item->isEnabled());
        EXPECT_TRUE(item->getDisabledImage()->isVisible());
        EXPECT_FALSE(item->getNormalImage()->isVisible());
    }
    int notes = 0;
    tap(worldCentre(plus));
    notes += layer->getChildByTag(50190) != nullptr;
    EXPECT_EQ(notes, 0);
    // Enabling works without a layer, since the app remembers the buttons itself.
    app->setAddCoinsButtonEnable(true, nullptr);
    EXPECT_TRUE(plusButton(b, 1)->isEnabled());
    EXPECT_TRUE(plusButton(b, 1)->getNormalImage()->isVisible());
}

// The app remembers the buttons of the bar built last, so the order matters here: B is built after
// A and then destroyed with its overlay. The later call must notice that they are gone, and must
// not fall back to A's.
TEST_F(TopBarTest, RememberedButtonsGoWithTheirBar) {
    RefPtr<Layer> overlay = Layer::create();
    layer->addChild(overlay.get(), 50);
    Node* a = bar();                              // bar A on the screen
    bar(kGameModeCombo, 4, true, overlay.get());  // bar B on an overlay
    overlay->removeFromParent();                  // the overlay closes with bar B
    overlay.reset();
    app->setAddCoinsButtonEnable(false, layer.get());  // must not touch B's freed buttons
    EXPECT_TRUE(plusButton(a, 0)->isEnabled());        // A's buttons were never remembered last
}

TEST_F(TopBarTest, PlusSaysTheShopIsComingUntilItExists) {
    Node* b = bar();
    tap(worldCentre(plusButton(b, 1)));
    EXPECT_EQ(audio->count("ButtonSound.caf.OGG"), 1);
    Node* note = layer->getChildByTag(50190);
    ASSERT_NE(note, nullptr);
    auto* text = dynamic_cast<Label*>(layer->getChildByTag(50091));
    EXPECT_EQ(text->getString(), LocalizedString("ShopComingSoon"));
    EXPECT_EQ(layer->getChildByTag(wallet::kShopTag), nullptr);  // no empty layer
    // Long enough for the note to run out and remove itself.
    advance(2.5f);
    EXPECT_EQ(layer->getChildByTag(50190), nullptr);
}

TEST_F(TopBarTest, PlusOpensTheShopOnceWhenThereIsOne) {
    std::vector<std::pair<CurrentCurrencyType, GameModeTypes>> opened;
    // Stands in for the shop and records each opening, so the test can tell a refused second
    // opening from a repeated one. The temporary layer pointer lives until the return statement
    // ends, so the node is still alive when the returned RefPtr takes it.
    GameHooks::shared().createShopLayer = [&](Node* parent, CurrentCurrencyType currency, GameModeTypes mode) {
        EXPECT_EQ(parent, layer.get());
        opened.push_back({currency, mode});
        return RefPtr<Node>(Layer::create().get());
    };
    Node* b = bar(kGameModeCombo, 2);
    tap(worldCentre(plusButton(b, 0)));
    Node* shop = layer->getChildByTag(wallet::kShopTag);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->getLocalZOrder(), 26000);
    app->addSilverCoinsCallback(nullptr, layer.get(), kGameModeCombo);  // a second one while it is open
    EXPECT_EQ(opened, (std::vector<std::pair<CurrentCurrencyType, GameModeTypes>>{{kCurrencyGolden, kGameModeCombo}}));
    // An open shop is recognised by its tag on the layer; once it is removed, the next call may
    // open a new one.
    shop->removeFromParent();
    app->addSilverCoinsCallback(nullptr, layer.get(), kGameModeClassic);
    EXPECT_EQ(opened.back(), std::make_pair(kCurrencySilver, kGameModeClassic));
}

// ---- what it looks like ----

TEST_F(TopBarTest, DrawsAlongTheTopOfTheScreen) {
    settingsStore()->setStringForKey(settings::kGoldenCoinsCountKey, coins::encodeCoinCount(1280));
    settingsStore()->setStringForKey(settings::kSilverCoinsCountKey, coins::encodeCoinCount(45));
    bar(kGameModeCombo, 12);
    // The note and the question below are there for the saved picture; the pixel checks look at
    // the bar and the bottom edge.
    UtilityTool::createNoteDialog({.kind = kNoteDialogLasting,
                                   .parent = layer.get(),
                                   .position = Vec2(320, 568),
                                   .text = "You got 5 gold coins!",
                                   .resolutionType = kScreenResolutionPhone,
                                   .opacity = 200,
                                   .duration = 0});
    UtilityTool::createConditionDialog({.sceneLayer = layer.get(),
                                        .onBlue = [](Ref*) {},
                                        .onYellow = [](Ref*) {},
                                        .onClose = [](Ref*) {},
                                        .messageFormat = LocalizedString("ProgressMessageText"),
                                        .blueText = "No",
                                        .yellowText = "Yes",
                                        .resolutionType = kScreenResolutionPhone});
    advance(1.0f);
    const Size vs = Director::getInstance()->getVisibleSize();
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, int(vs.width), int(vs.height), 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        // The inner block ends the wrapper's life before the SDL renderer it draws with is
        // destroyed, and that renderer goes before its surface.
        engine::sdl::SdlRenderer renderer(sdl);
        Director::getInstance()->drawScene(renderer);
        Image shot = renderer.readPixels();
        // The bar covers the top rows; the bottom of the screen shows the black clear colour.
        int lit = 0;
        // Samples every eighth pixel of row 20. At a width of 640 that is 80 samples, of which
        // more than 60 must be brighter than near black.
        for (int x = 0; x < shot.width; x += 8) {
            const uint8_t* p = shot.at(x, 20);
            lit += (p[0] + p[1] + p[2]) > 30;
        }
        EXPECT_GT(lit, shot.width / 8 * 3 / 4);
        const uint8_t* bottom = shot.at(10, shot.height - 10);
        EXPECT_LT(bottom[0] + bottom[1] + bottom[2], 10);
        // Saves the picture only when the environment variable names a path, so a normal run
        // writes no file.
        if (const char* out = std::getenv("GLINTRA_UI_SHOT")) renderer.saveScreenshot(out);
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace
