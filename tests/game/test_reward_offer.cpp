// The reward offer: the group drawn by weight, what it shows for damaged tables, and the
// deep link that opens it over every screen.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/GameScreens.h"
#include "app/SettingsKeys.h"
#include "classic/PlayScene.h"
#include "combo/ComboScene.h"
#include "combo/GameOverScene.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "screens/MainScene.h"
#include "screens/RewardOffLayer.h"
#include "social/SocialGlue.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
using reward_offer::Group;
using reward_offer::Item;

// A group is a minimum level and a running threshold, so {1, 30}, {1, 70}, {1, 100} have weights
// of 30, 40 and 30. Groups above the player's level drop out and the rest share the full range. In
// "two" at level 5 the weights left are 30 and 30, so group 0 gets half: r = 50 still draws it and
// r = 51 draws group 2. At level 60 all three count, and 31 falls to group 1.
TEST(RewardOfferRules, GroupDrawnByWeight) {
    struct Case {
        std::vector<Group> groups;
        int level, r, group;
    };
    const std::vector<Group> all = {{1, 30}, {1, 70}, {1, 100}};
    const std::vector<Group> two = {{1, 30}, {50, 70}, {1, 100}};
    const std::vector<Group> none = {{99, 30}, {99, 70}, {99, 100}};
    for (const Case& c : {Case{all, 5, 30, 0}, Case{all, 5, 31, 1}, Case{all, 5, 100, 2}, Case{two, 5, 1, 0},
                          Case{two, 5, 50, 0}, Case{two, 5, 51, 2}, Case{two, 5, 100, 2}, Case{two, 60, 31, 1},
                          // No group in reach: group 0 rather than a division by zero.
                          Case{none, 5, 1, 0}, Case{none, 5, 100, 0}, Case{{}, 5, 50, 0},
                          // Thresholds that never reach r: group 0.
                          Case{{{1, 10}, {1, 20}}, 5, 90, 0}})
        EXPECT_EQ(reward_offer::chooseGroup(c.groups, c.level, c.r), c.group) << "level " << c.level << " r " << c.r;
}

TEST(RewardOfferRules, PricesAndBadgeForEverySaving) {
    // The former price is the price divided by the part still paid: 4.99 / (1 - 0.60) = 12.475.
    EXPECT_DOUBLE_EQ(reward_offer::formerPrice(4.99, 60), 12.475);
    // The badge counts tenths of the former price still to pay: (100 - 60) / 10 = 4, and no saving
    // at all gives 10.
    EXPECT_EQ(reward_offer::badgeNumber(60), 4);
    EXPECT_EQ(reward_offer::badgeNumber(0), 10);
    // A saving of 100 would divide by zero, 150 would give a negative price, and -10 a former
    // price below the present one. For these the price stays as it is and there is no badge
    // number.
    for (int save : {100, 150, -10}) {
        EXPECT_DOUBLE_EQ(reward_offer::formerPrice(4.99, save), 4.99) << save;
        EXPECT_FALSE(reward_offer::badgeNumber(save).has_value()) << save;
    }
    EXPECT_EQ(reward_offer::formatPrice("%.2f", 12.5), "12.50");
    // Only the %.2f is replaced; the text on both sides of it stays.
    EXPECT_EQ(reward_offer::formatPrice("US$%.2f now", 4.99), "US$4.99 now");
    EXPECT_EQ(reward_offer::formatPrice("%s%n", 4.99), "%s%n");  // never a printf format
}

TEST(RewardOfferRules, OnlyKnownItemTypesAreShownAndCounted) {
    const std::array<Item, 3> slots = {Item{42, 3}, Item{4, 2}, Item{10, 500}};
    const auto items = reward_offer::shownItems(1, slots);
    // Type 42 is dropped and the two others move up without a gap, keeping their order. What is
    // counted is the items shown, not the three slots.
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].type, 4);
    EXPECT_EQ(items[1].type, 10);
    EXPECT_TRUE(reward_offer::shownItems(0, slots).empty());
    // These values lie just outside the known types: 0 and -1 below them, 11 directly above type
    // 10.
    EXPECT_TRUE(reward_offer::shownItems(1, {Item{0, 1}, Item{-1, 1}, Item{11, 1}}).empty());
    EXPECT_FALSE(RewardOffLayer::isCheckToDisplayRewardOfferLayer(kGameModeClassic));
    EXPECT_FALSE(RewardOffLayer::isCheckToDisplayRewardOfferLayer(kGameModeCombo));
}

class RewardOfferTest : public GameTest {
protected:
    static UserDefault* kv() { return UserDefault::getInstance(); }
    // One Combo group: a Boom, a prop of an unknown type and golden coins, saving `save`.
    void storeGroup(int save) {
        kv()->setIntegerForKey(settings::rewardOfferClassicPropsCountKey(kGameModeCombo), 1);
        kv()->setIntegerForKey(settings::rewardOfferPropsStartIndexKey(kGameModeCombo), 1);
        // A minimum level of 1 and a threshold of 100 let this single group be drawn by every r
        // from 1 to 100, so the tests do not depend on chance.
        kv()->setIntegerForKey(settings::rewardOfferPropsDisMinLevelKey(0, kGameModeCombo), 1);
        kv()->setIntegerForKey(settings::rewardOfferPropsDisChanceKey(0, kGameModeCombo), 100);
        const int types[3] = {4, 42, 10};
        for (int i = 0; i < 3; ++i) {
            kv()->setIntegerForKey(settings::rewardOfferPropsTypeKey(0, i, kGameModeCombo), types[i]);
            // The counts are 1, 2 and 3, different for each slot, so a mix-up of slots would show.
            kv()->setIntegerForKey(settings::rewardOfferPropsCountKey(0, i, kGameModeCombo), i + 1);
        }
        kv()->setIntegerForKey(settings::rewardOfferPropsOfferNumberKey(0, kGameModeCombo), save);
        kv()->setDoubleForKey(settings::rewardOfferPropsPriceENKey(0, kGameModeCombo), 4.99);
        kv()->setDoubleForKey(settings::rewardOfferPropsPriceCNKey(0, kGameModeCombo), 30.0);
    }
    void runScene(RefPtr<Scene> scene) {
        Director::getInstance()->runWithScene(scene.get());
        engine::testing::advance(0.5f);
    }
};

TEST_F(RewardOfferTest, DamagedSavingsShowThePriceItselfAndNoChineseBadge) {
    language = LanguageType::CHINESE;
    start();
    // With this flag set the stored group is used, not the built-in table, so the saving and price
    // written by storeGroup are the ones on display.
    app->_useServerIAPTable = true;
    for (int save : {60, 100, 150, -10}) {
        storeGroup(save);
        auto scene = Scene::create();
        RefPtr<Layer> host = Layer::create();
        scene->addChild(host.get(), 1, kMainLayerTag);
        Director::getInstance()->runWithScene(scene.get());
        RefPtr<RewardOffLayer> offer = RewardOffLayer::createLayer(host.get(), kGameModeCombo, 11);
        ASSERT_NE(offer, nullptr);
        host->addChild(offer.get(), 10000);
        EXPECT_EQ(offer->getCurrentPropsGroupCountByIndex(), 2) << "type 42 is an empty slot";
        auto* former = dynamic_cast<Label*>(offer->dialog()->getChildByTag(RewardOffLayer::kFormerPriceTag));
        ASSERT_NE(former, nullptr);
        // Chinese selects the stored price of 30. With 60 % saved the former price is 30 / 0.4 =
        // 75; the damaged savings repeat the 30.
        EXPECT_EQ(former->getString(), save == 60 ? "75.00" : "30.00") << save;
        Node* badge = offer->dialog()->getChildByTag(RewardOffLayer::kBadgeTag);
        // The badge node itself is there for every saving. Only its picture child may be missing,
        // which is why the child count is compared below.
        ASSERT_NE(badge, nullptr);
        // Only 60 % has a picture ("4zhe.png"); the others keep a plain badge.
        EXPECT_EQ(badge->getChildrenCount(), save == 60 ? 1u : 0u) << save;
        // Each round runs its own scene, so the old one is ended and given a frame to go before
        // the next starts.
        Director::getInstance()->end();
        engine::testing::stepFrames(1);
    }
}

TEST_F(RewardOfferTest, BuyingSaysSoAndGrantsNothing) {
    start();
    storeGroup(30);
    auto scene = Scene::create();
    RefPtr<Layer> host = Layer::create();
    scene->addChild(host.get(), 1, kMainLayerTag);
    Director::getInstance()->runWithScene(scene.get());
    RefPtr<RewardOffLayer> offer = RewardOffLayer::createLayer(host.get(), kGameModeClassic, 3);
    host->addChild(offer.get(), 10000);
    // The snapshot is taken after the offer has been created and added. Whatever that may store is
    // already in it, and a difference later can only come from the purchase.
    const std::string before = kv()->toJson();
    offer->buyRewardOffProps(nullptr);
    auto* note = dynamic_cast<Label*>(engine::testing::findByTag(offer.get(), ui_tags::kNoteText));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getString(), LocalizedString("ContactAppStore"));
    // Comparing the whole store catches any change, be it coins, props or a counter, without
    // naming the keys.
    EXPECT_EQ(kv()->toJson(), before);
    offer->closeRewardOffLayer(nullptr);
    // The test's own reference keeps the layer alive after it is closed, so its parent can still
    // be read.
    EXPECT_EQ(offer->getParent(), nullptr);
}

// The deep link opens the offer over whatever screen runs.
TEST_F(RewardOfferTest, DeepLinkShowsTheOfferOverEveryScreen) {
    start();
    storeGroup(30);
    registerGameScreens();
    struct Case {
        const char* screen;
        // A function rather than a finished scene: each screen is built only when its turn comes,
        // after the previous one has ended.
        std::function<RefPtr<Scene>()> make;
    };
    const Case cases[] = {{"main menu", [] { return MainScene::createScene(); }},
                          {"Classic game", [] { return PlayScene::createScene(true); }},
                          {"Combo game", [] { return comboScene::createScene(); }},
                          {"Combo results", [] { return GameOverScene::createScene(1200); }}};
    for (const Case& c : cases) {
        runScene(c.make());
        // The offer is attached to the layer with this tag. A screen that did not tag its main
        // layer would fail here, before the link is tried.
        Node* main = Director::getInstance()->getRunningScene()->getChildByTag(kMainLayerTag);
        ASSERT_NE(main, nullptr) << c.screen;
        social_glue::ktDeepLinkCallback("Reward_Offer");
        RewardOffLayer* offer = nullptr;
        // Only direct children are searched, so an offer placed deeper in the tree would count as
        // missing.
        for (const RefPtr<Node>& child : main->getChildren())
            if (auto* o = dynamic_cast<RewardOffLayer*>(child.get())) offer = o;
        ASSERT_NE(offer, nullptr) << c.screen;
        // The high order draws the offer above the other children of the screen. It is the same
        // 10000 that the tests above use when they add the layer themselves.
        EXPECT_EQ(offer->getLocalZOrder(), 10000) << c.screen;
        // The screen runs for half a second with the offer open, so an update that cannot cope
        // with it shows up here and not only in play.
        engine::testing::advance(0.5f);
        Director::getInstance()->end();
        engine::testing::stepFrames(1);
    }
}
