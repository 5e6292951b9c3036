// The combo chain and fire mode on screen: eleven quick pops, the walls and their sound,
// the end after 5 s or 10 s, and the one-time fire tutorial.
#include "test_combo_scene_fixture.h"

using namespace engine;

class ComboFireTest : public ComboSceneTest {
protected:
    // Both settings are stored before the scene exists. The fire tutorial counts as seen by
    // default, since otherwise the first fire mode would switch to the tutorial phase and stop the
    // clock.
    void startLevel(int level, bool fireTutorialSeen = true) {
        db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, level);
        db()->setBoolForKey(settings::kMagicFireTutorialLaunchedKey, fireTutorialSeen);
        startGame();
        ASSERT_TRUE(waitForStart());
        // A level that opens with a tutorial, as level 1 does on fresh settings, would fail here.
        ASSERT_EQ(game->phase(), ComboPhase::kPlaying);
    }
    // n pops, `gap` seconds apart.
    void pops(int n, float gap = 0.6f) {
        // The gap also follows the last pop, so the caller goes on that long after it. A gap of
        // more than a second would break the chain.
        for (int i = 0; i < n; ++i) ASSERT_TRUE(popAnyGroup(gap)) << "pop " << i;
    }
    // Counts as up only while both wall nodes exist.
    bool wallsUp() const { return game->getChildByTag(3200) != nullptr && game->getChildByTag(3100) != nullptr; }
};

TEST_F(ComboFireTest, TenQuickPopsKeepTheChainTheEleventhStartsFireMode) {
    startLevel(3);
    pops(10);
    EXPECT_EQ(game->chain().comboCount, 10);
    EXPECT_EQ(game->chain().fireMode, 0);
    EXPECT_FALSE(wallsUp());
    EXPECT_EQ(audio->count("VelmoraCombo9.caf.OGG"), 1);
    // The short gap shows the state right after the eleventh pop. The board gets its time to
    // settle further down, before the next group is sought.
    pops(1, 0.1f);
    EXPECT_EQ(game->chain().fireMode, 1);
    EXPECT_TRUE(wallsUp());
    EXPECT_EQ(audio->count("FireSound.caf.OGG"), 1);
    // In fire mode a plain group scores with the fire base.
    engine::testing::advance(0.6f);
    const auto cell = poppableCell();
    ASSERT_TRUE(cell);
    combo::ComboBoard copy = game->board();
    // Marks the group on the copy only, so its size is known before the tap changes the real
    // board.
    copy.checkAllMatchedStar(cell->column, cell->row, true, nullptr, false, combo::kMatchTypeGroup);
    const int n = copy.getBoomingStarCount();
    // Points still pending from earlier pops are included, so they are not taken for points of
    // this group. Three stars must then add at least 3 * 1200 = 3600.
    const int shown = game->getScore() + game->getPendingScore();
    tapCell(cell->column, cell->row);
    engine::testing::advance(0.6f);
    EXPECT_GE(game->getScore() - shown, n * 1200);
}

TEST_F(ComboFireTest, APauseOfMoreThanASecondRestartsTheChain) {
    startLevel(3);
    pops(4);
    EXPECT_EQ(game->chain().comboCount, 4);
    // With the 0.6 s after the fourth pop this makes 1.9 s without a pop. The next one opens a new
    // chain and counts as its first, hence 1 and not 0.
    engine::testing::advance(1.3f);
    pops(1);
    EXPECT_EQ(game->chain().comboCount, 1);
}

TEST_F(ComboFireTest, FireEndsFiveSecondsWithoutPopsAndTenSecondsAtTheLatest) {
    startLevel(3);
    pops(11, 0.5f);
    ASSERT_EQ(game->chain().fireMode, 1);
    // The last pop is already 0.5 s old, so this checks at about 4.5 s, still within the limit;
    // the next step reaches about 5.7 s, past it.
    engine::testing::advance(4.0f);
    EXPECT_EQ(game->chain().fireMode, 1);
    engine::testing::advance(1.2f);
    EXPECT_EQ(game->chain().fireMode, 0);
    EXPECT_EQ(game->chain().comboCount, 0);
    engine::testing::advance(0.5f);
    EXPECT_FALSE(wallsUp());

    // Again, with a quick pop every second: the fire lasts, but not past 10 s.
    pops(11, 0.5f);
    ASSERT_EQ(game->chain().fireMode, 1);
    // The checks run from about 0.5 s to 8.5 s after the fire began, and each pop renews the five
    // seconds.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(game->chain().fireMode, 1) << i;
        pops(1, 1.0f);
    }
    // This reaches about 10.7 s of fire. The last pop is only some 2.2 s old, so it is the ten
    // second limit that ends it.
    engine::testing::advance(1.2f);
    EXPECT_EQ(game->chain().fireMode, 0);
}

TEST_F(ComboFireTest, FireTutorialShowsOnceAtTheFirstFireMode) {
    startLevel(3, false);
    pops(11, 0.5f);
    ASSERT_EQ(game->chain().fireMode, 1);
    EXPECT_EQ(game->phase(), ComboPhase::kTutorial);
    EXPECT_FALSE(game->isClockRunning());
    const int seconds = game->getSecondsLeft();
    // Long enough for a running clock to lose at least one second.
    engine::testing::advance(1.5f);
    EXPECT_EQ(game->getSecondsLeft(), seconds) << "the clock waits for the tutorial";
    const std::string button = "1000/" + std::to_string(comboScene::kTutorialButtonTag) + "/" +
                               std::to_string(comboScene::kTutorialButtonTag);
    // The tutorial has two pages behind the same button: the first tap leads to step 2, the second
    // closes it, stores the flag and lets the clock run again.
    ASSERT_TRUE(engine::testing::tapTag(button));
    engine::testing::stepFrames(2);
    EXPECT_EQ(game->getTutorialStep(), 2);
    ASSERT_TRUE(engine::testing::tapTag(button));
    engine::testing::stepFrames(2);
    EXPECT_EQ(game->phase(), ComboPhase::kPlaying);
    EXPECT_TRUE(db()->getBoolForKey(settings::kMagicFireTutorialLaunchedKey));
    EXPECT_TRUE(game->isClockRunning());
}

TEST_F(ComboFireTest, TimeUpInFireModeTakesTheWallsAndClearsWithTheFireBase) {
    startLevel(3);
    // Eleven pops 0.5 s apart start the fire about 5 s from here, with some 2 s left, so time runs
    // out before the fire can end by itself.
    ASSERT_TRUE(runUntil([this] { return game->getSecondsLeft() <= 7; }, 70));
    pops(11, 0.5f);
    ASSERT_EQ(game->chain().fireMode, 1);
    ASSERT_TRUE(runUntil([this] { return game->phase() == ComboPhase::kTimeUp; }, 5));
    // Includes pending points, so that the final difference holds only what was earned after time
    // was up.
    const int atTimeUp = game->getScore() + game->getPendingScore();
    engine::testing::advance(0.5f);
    EXPECT_FALSE(wallsUp());
    EXPECT_EQ(game->chain().fireMode, 1) << "the flag stays for the clearing";
    EXPECT_EQ(audio->count("TimeUpPresent.caf.OGG"), 1);
    ASSERT_TRUE(runUntil([this] { return game->phase() == ComboPhase::kClearing; }, 5));
    // The results screen is now the running scene, so the final score is read from there.
    ASSERT_TRUE(runUntil([this] { return results() != nullptr; }, 10));
    // At least the two groups every settled board holds, each of three or more at 1,200 a star.
    EXPECT_GE(results()->getFinalScore() - atTimeUp, 2 * 3 * 1200);
}
