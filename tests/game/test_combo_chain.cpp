/*
 * Checks where the combo flow goes when a screen is left: decideNextGameScene takes that screen, a
 * level and a ChainFacts, and returns the screen entered plus an ordered list of effects. The
 * fixture wires the facts' queries to plain fields, so a test sets fields, calls decide and reads
 * the decision. The queries also log their names in asked, which lets tests check what was
 * consulted and in what order, not just the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/ComboChain.h"

using namespace combo_chain;

namespace {

// Facts with recorded queries; every query answers what the test set.
class ComboChainTest : public ::testing::Test {
protected:
    bool unlockShown = true;
    bool wheelAvailable = false;
    bool rewardOffer = false;
    // With 99, r becomes 99 mod 100 + 1 = 100, which is below no chance up to 100, so the diamond
    // screen stays away unless a test changes the draw.
    uint32_t draw = 99;
    std::vector<std::string> asked;

    ChainFacts facts;

    void SetUp() override {
        // The lambdas capture this rather than values, so a field changed later in a test still
        // reaches the next decision without running SetUp again.
        facts.propsUnlockSceneDisplayed = [this] {
            asked.push_back("unlock");
            return unlockShown;
        };
        facts.wheelAvailableToday = [this] {
            asked.push_back("wheel");
            return wheelAvailable;
        };
        facts.rewardOfferWanted = [this] {
            asked.push_back("offer");
            return rewardOffer;
        };
        facts.random32 = [this] {
            asked.push_back("random");
            return draw;
        };
    }

    ChainDecision decide(ComboGameSceneTypes from, int level) {
        // Clearing first keeps the log to a single decision; otherwise a query from an earlier
        // call could satisfy or break a later check.
        asked.clear();
        return decideNextGameScene(from, level, facts);
    }

    static bool asks(const std::vector<std::string>& asked, const char* what) {
        return std::find(asked.begin(), asked.end(), what) != asked.end();
    }
};

void expectEnter(const ChainEffect& e, ComboGameSceneTypes screen, float fade) {
    EXPECT_EQ(e.kind, ChainEffectKind::EnterScreen);
    EXPECT_EQ(e.screen, screen);
    EXPECT_FLOAT_EQ(e.fade, fade);
}

void expectSounds(const ChainEffect& e, int from, int to) {
    EXPECT_EQ(e.kind, ChainEffectKind::SwitchSoundGroups);
    EXPECT_EQ(e.soundGroupFrom, from);
    EXPECT_EQ(e.soundGroupTo, to);
}

}  // namespace

TEST_F(ComboChainTest, MainMenuShowsTheUnlockIntroductionFirst) {
    unlockShown = false;
    const ChainDecision d = decide(kComboSceneMainMenu, 5);
    EXPECT_EQ(d.entered, kComboSceneUnlock);
    ASSERT_EQ(d.effects.size(), 2u);
    // Effects are an ordered list: the sound groups switch before the screen is entered, so
    // swapping the two fails here.
    expectSounds(d.effects[0], 1, 4);
    expectEnter(d.effects[1], kComboSceneUnlock, 1.0f);
    EXPECT_EQ(d.effects[1].upgrade, (UpgradeSceneArgs{2, 0, kGameModeCombo, false, false}));
}

TEST_F(ComboChainTest, MainMenuGoesToTheShowcaseFromLevel3AndToTheGameBefore) {
    ChainDecision d = decide(kComboSceneMainMenu, 3);
    EXPECT_EQ(d.entered, kComboSceneShowcase);
    ASSERT_EQ(d.effects.size(), 1u);
    expectEnter(d.effects[0], kComboSceneShowcase, 1.0f);

    // Level 2 lies just under the boundary. Entering play from the menu also switches sound groups
    // 0 to 2, which the showcase path doesn't do.
    d = decide(kComboSceneMainMenu, 2);
    EXPECT_EQ(d.entered, kComboScenePlay);
    ASSERT_EQ(d.effects.size(), 2u);
    expectSounds(d.effects[0], 0, 2);
    expectEnter(d.effects[1], kComboScenePlay, 1.0f);
}

TEST_F(ComboChainTest, GameOverAtLowLevelsStartsANewGameWithoutADraw) {
    for (int level : {1, 2}) {
        const ChainDecision d = decide(kComboSceneGameOver, level);
        EXPECT_EQ(d.entered, kComboScenePlay);
        ASSERT_EQ(d.effects.size(), 1u);
        EXPECT_EQ(d.effects[0].kind, ChainEffectKind::ReplaceToComboScene);
        EXPECT_FALSE(asks(asked, "random"));
    }
    // Levels 3 and 4 draw, then the invitation-reward rule starts a new game too.
    const ChainDecision d = decide(kComboSceneGameOver, 4);
    EXPECT_EQ(d.entered, kComboScenePlay);
    EXPECT_TRUE(asks(asked, "random"));
}

TEST_F(ComboChainTest, InvitationRewardByChance) {
    struct Case {
        int level;
        int chance;
        int consume;
        uint32_t draw;  // r = draw mod 100 + 1
        bool shown;
    };
    const Case cases[] = {
        {8, 0, 0, 0, false},    {8, 0, 0, 99, false},  // chance 0 never shows
        {8, 1, 0, 0, false},                           // r is at least 1
        {6, 50, 0, 48, true},   {6, 50, 0, 49, false}, // r 49 < 50, r 50 is not
        {6, 100, 0, 98, true},  {6, 100, 0, 99, false},
        {5, 100, 0, 0, false},                         // only above level 5
        {9, 100, 100, 0, false},                       // diamonds still in stock
        {9, 100, 0, 148, true},                        // 148 mod 100 + 1 = 49
    };
    // Chance and consumption are plain values in facts, read at each decide call, so they are set
    // per row. The comparison is strict: even chance 100 misses at draw 99, because r is then 100.
    for (const Case& c : cases) {
        facts.magicDiamondChance = c.chance;
        facts.magicDiamondConsume = c.consume;
        draw = c.draw;
        const ChainDecision d = decide(kComboSceneGameOver, c.level);
        EXPECT_EQ(d.entered == kComboSceneMagicDiamond, c.shown)
            << "level " << c.level << " chance " << c.chance << " draw " << c.draw;
        if (c.shown) {
            ASSERT_EQ(d.effects.size(), 1u);
            expectEnter(d.effects[0], kComboSceneMagicDiamond, 0.5f);
        }
    }
}

TEST_F(ComboChainTest, GameOverGoesOnThroughWheelAndOfferToTheShowcase) {
    // Chance 0 rules the diamond screen out, yet the draw is still made, as the leading "random"
    // in the log shows.
    facts.magicDiamondChance = 0;
    facts.mainLayerIsGameOver = true;
    const ChainDecision d = decide(kComboSceneGameOver, 8);
    EXPECT_EQ(d.entered, kComboSceneShowcase);
    ASSERT_EQ(d.effects.size(), 2u);
    EXPECT_EQ(d.effects[0].kind, ChainEffectKind::SetGoingToShowcase);
    expectEnter(d.effects[1], kComboSceneShowcase, 0.5f);
    EXPECT_EQ(asked, (std::vector<std::string>{"random", "wheel", "offer"}));
}

TEST_F(ComboChainTest, AutomaticWheelAfterLevel6WhenAvailable) {
    struct Case {
        int level;
        bool available;
        bool autoWheel;
        ComboGameSceneTypes entered;
    };
    // Level 7 needs both availability and autoWheel; missing either leads to the showcase. Level 6
    // has both and still goes there, while level 4 starts a new game and level 5 doesn't.
    const Case cases[] = {
        {7, true, true, kComboSceneWheel},      {7, false, true, kComboSceneShowcase},
        {7, true, false, kComboSceneShowcase},  {6, true, true, kComboSceneShowcase},
        {4, true, true, kComboScenePlay},       {5, true, true, kComboSceneShowcase},
    };
    for (ComboGameSceneTypes from : {kComboSceneUpgrade, kComboSceneMagicDiamond}) {
        for (const Case& c : cases) {
            wheelAvailable = c.available;
            facts.autoWheel = c.autoWheel;
            const ChainDecision d = decide(from, c.level);
            EXPECT_EQ(d.entered, c.entered) << "from " << from << " level " << c.level;
            if (c.entered == kComboSceneWheel) {
                ASSERT_EQ(d.effects.size(), 1u);
                expectEnter(d.effects[0], kComboSceneWheel, 0.5f);
            }
            // The daily check writes the store: it is asked only above level 6.
            EXPECT_EQ(asks(asked, "wheel"), c.level > 6) << "level " << c.level;
        }
    }
}

TEST_F(ComboChainTest, UnlockFormShowsTheWheelOnlyAtLevel7) {
    // Both automatic conditions are off, yet the wheel appears: at level 7 this path doesn't
    // depend on them.
    wheelAvailable = false;
    facts.autoWheel = false;
    ChainDecision d = decide(kComboSceneUnlock, 7);
    EXPECT_EQ(d.entered, kComboSceneWheel);
    ASSERT_EQ(d.effects.size(), 1u);
    expectEnter(d.effects[0], kComboSceneWheel, 0.5f);

    // Now both are on, and the neighbouring levels still skip the wheel without asking for it,
    // moving straight on to the offer query.
    wheelAvailable = true;
    facts.autoWheel = true;
    for (int level : {6, 8}) {
        d = decide(kComboSceneUnlock, level);
        EXPECT_EQ(d.entered, kComboSceneShowcase) << level;
        EXPECT_FALSE(asks(asked, "wheel"));
        EXPECT_TRUE(asks(asked, "offer"));
    }
    d = decide(kComboSceneUnlock, 4);
    EXPECT_EQ(d.entered, kComboScenePlay);
    ASSERT_EQ(d.effects.size(), 1u);
    EXPECT_EQ(d.effects[0].kind, ChainEffectKind::ReplaceToComboScene);
}

TEST_F(ComboChainTest, RewardOfferIsAnOverlayOnTheRunningScreen) {
    rewardOffer = true;
    ChainDecision d = decide(kComboSceneWheel, 11);
    EXPECT_EQ(d.entered, kComboSceneRewardOffer);
    ASSERT_EQ(d.effects.size(), 1u);
    EXPECT_EQ(d.effects[0].kind, ChainEffectKind::AddRewardOfferLayer);
    EXPECT_EQ(d.effects[0].level, 11);
    EXPECT_EQ(d.effects[0].zOrder, 10000);

    // Without a running scene there is nothing to lay the offer over: no effect is produced and
    // entered stays at the screen it came from, so a caller must not take entered as proof of a
    // change.
    facts.sceneRunning = false;
    d = decide(kComboSceneWheel, 11);
    EXPECT_TRUE(d.effects.empty());
    EXPECT_EQ(d.entered, kComboSceneWheel);

    // Reached from a game over too.
    facts.sceneRunning = true;
    facts.magicDiamondChance = 0;
    d = decide(kComboSceneGameOver, 9);
    EXPECT_EQ(d.entered, kComboSceneRewardOffer);
}

TEST_F(ComboChainTest, ClosingTheOfferEntersTheShowcase) {
    ChainDecision d = decide(kComboSceneRewardOffer, 3);
    EXPECT_EQ(d.entered, kComboSceneShowcase);
    ASSERT_EQ(d.effects.size(), 1u);
    expectEnter(d.effects[0], kComboSceneShowcase, 0.5f);
}

TEST_F(ComboChainTest, ScreensOutsideTheChainDoNothing) {
    for (int from : {2, static_cast<int>(kComboScenePlay), static_cast<int>(kComboSceneShowcase), 42}) {
        const auto value = static_cast<ComboGameSceneTypes>(from);
        const ChainDecision d = decide(value, 9);
        EXPECT_TRUE(d.effects.empty()) << from;
        EXPECT_EQ(d.entered, value);
        EXPECT_TRUE(asked.empty());
    }
}

TEST(ComboChain, MissingQueriesAreQuiet) {
    // With no query set, the unlock introduction counts as already shown, so the menu goes on to
    // play; reward, wheel and offer count as declined, so the game over ends at the showcase.
    const ChainFacts none;
    EXPECT_EQ(decideNextGameScene(kComboSceneMainMenu, 1, none).entered, kComboScenePlay);
    EXPECT_EQ(decideNextGameScene(kComboSceneGameOver, 9, none).entered, kComboSceneShowcase);
}
