// The Combo board on screen: the first boards, taps, grey feedback, pops and refills.
#include <set>

#include "combo/ComboSprite.h"
#include "test_combo_scene_fixture.h"

using namespace engine;

namespace {
// Pattern A, rows from the bottom.
constexpr int kPatternA[8][7] = {
    {5, 2, 5, 2, 3, 3, 5}, {4, 2, 5, 2, 5, 4, 4}, {1, 1, 1, 3, 5, 4, 4}, {3, 3, 3, 4, 5, 4, 4},
    {4, 3, 2, 3, 3, 4, 4}, {4, 4, 3, 4, 3, 3, 5}, {2, 3, 2, 2, 2, 3, 5}, {1, 2, 1, 5, 3, 3, 3},
};
}  // namespace

// With nothing stored yet, the game opens at level 1 in the tutorial phase. The board is checked
// cell by cell after waitForStart, because before that the first fill may still be falling.
TEST_F(ComboSceneTest, FreshGameStartsFromPatternAWithTagsDepthsAndCellCentres) {
    startGame();
    ASSERT_TRUE(waitForStart());
    EXPECT_EQ(game->getLevelIndex(), 1);
    EXPECT_EQ(game->phase(), ComboPhase::kTutorial);
    // The layout: cells of the star picture's size, centred, resting on the bottom bar.
    RefPtr<Sprite> probe = Sprite::createWithSpriteFrameName("DiamondBlock1.png");
    ASSERT_TRUE(probe);
    const Size cell = probe->getContentSize();
    Node* bar = game->getChildByTag(comboScene::kBottomBarTag);
    ASSERT_NE(bar, nullptr);
    // Whatever is left of the 640 wide screen is split between both sides: cells 80 wide would
    // leave (640 - 560) / 2 = 40.
    const float gridLeft = (640 - 7 * cell.width) / 2;
    const float gridBottom = bar->getPositionY() + bar->getContentSize().height / 2 + 6;
    Node* board = game->getBoardNode();
    int stars = 0;
    // The board node may hold children that are not stars, so only those that cast to ComboSprite
    // count: 8 rows of 7 make 56.
    for (const RefPtr<Node>& child : board->getChildren()) stars += dynamic_cast<ComboSprite*>(child.get()) != nullptr;
    EXPECT_EQ(stars, 56);
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 7; ++column) {
            // The tag steps by 8 for each row although a row has 7 cells, so tags stay distinct:
            // the top right star, column 6 of row 7, has 1000 + 56 + 6 = 1062.
            auto* star = dynamic_cast<ComboSprite*>(board->getChildByTag(1000 + row * 8 + column));
            ASSERT_NE(star, nullptr) << column << "," << row;
            // Lower rows draw in front, from 10 in the bottom row to 3 in the top one. The
            // remainder drops any multiple of 5000 added to the order, so 5010 also reads as 10.
            EXPECT_EQ(star->getLocalZOrder() % 5000, 10 - row);
            EXPECT_EQ(star->getSpriteFrameName(), ComboSprite::frameNameForColor(kPatternA[row][column]));
            EXPECT_FLOAT_EQ(star->getPositionX(), gridLeft + cell.width / 2 + column * cell.width);
            EXPECT_FLOAT_EQ(star->getPositionY(), gridBottom + row * cell.height + cell.height / 2);
        }
    }
}

TEST_F(ComboSceneTest, LevelTwoStartsFromPatternBOnceAndClosesItsFlagAtTheEnd) {
    // The level has to be stored before startGame creates the scene.
    db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 2);
    startGame();
    ASSERT_TRUE(waitForStart());
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 7; ++column)
            EXPECT_EQ(game->board().cell(column, row).color, combo::patternBColor(column, row)) << column << "," << row;
    // The flag is still false while the pattern is on the board and turns true by the time the
    // results show. Nothing is tapped, so the round runs out by itself within the 80 simulated
    // seconds.
    EXPECT_FALSE(db()->getBoolForKey(settings::kMagicFireFixPatternColorKey));
    ASSERT_TRUE(runUntil([this] { return results() != nullptr; }, 80));
    EXPECT_TRUE(db()->getBoolForKey(settings::kMagicFireFixPatternColorKey));
}

TEST_F(ComboSceneTest, PairGreysAndRemovesNothingLShapePopsInThreeLabelStepsAndTheBoardRefills) {
    db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 3);
    startGame();
    ASSERT_TRUE(waitForStart());
    // A pair: the two 1s of column 0.
    game->useBoardForTest(combo::ComboBoard::fromRows({
        "3452345", "4523452", "2345234", "5234523", "3452345", "4523452", "1345234", "1523452"}));
    // fromRows takes the top row first, the reverse of kPatternA, so the last string is row 0 and
    // the two 1s lie at (0,0) and (0,1).
    tapCell(0, 0);
    EXPECT_EQ(game->getScore(), 0);
    ASSERT_NE(game->starAt(0, 0), nullptr);
    EXPECT_EQ(game->starAt(0, 0)->getSpriteFrameName(), "DiamondBlock_Grey1.png");
    // The tap was on (0,0), but its partner turns grey too. Both have their colour back 0.7 s
    // later.
    EXPECT_EQ(game->starAt(0, 1)->getSpriteFrameName(), "DiamondBlock_Grey1.png");
    engine::testing::advance(0.7f);
    EXPECT_EQ(game->starAt(0, 0)->getSpriteFrameName(), "DiamondBlock1.png");
    // Make it an L: (0,0), (0,1), (1,1).
    game->useBoardForTest(combo::ComboBoard::fromRows({
        "3452345", "4523452", "2345234", "5234523", "3452345", "4523452", "1145234", "1523452"}));
    EXPECT_EQ(game->getScore(), 0);
    // The tapped star is the far end of the L, so the search has to go around the corner to reach
    // all three.
    tapCell(1, 1);
    EXPECT_EQ(game->starAt(1, 1), nullptr) << "the popped star left its cell";
    // The label: a quarter at once, a third of the rest with the last burst, the rest after the refill.
    const std::string label = "1000/220/221";
    // Finds the label anew at each call, so every check reads the text of that moment.
    auto shown = [&] { return dynamic_cast<Label*>(engine::testing::findByTagPath(label))->getString(); };
    // The three stars bring 360. A quarter is 90; of the 270 left a third is 90, making 180; the
    // last 180 completes 360.
    EXPECT_EQ(shown(), "90");
    engine::testing::advance(0.11f);
    EXPECT_EQ(shown(), "180");
    engine::testing::advance(0.25f);
    EXPECT_EQ(shown(), "360");
    // The extra second gives the falling stars time to land before the board is checked for gaps.
    engine::testing::advance(1.0f);
    EXPECT_EQ(game->getScore(), 360);
    EXPECT_TRUE(game->board().isAllDroppingOver());
    for (int row = 0; row < 8; ++row)
        for (int column = 0; column < 7; ++column) EXPECT_NE(game->starAt(column, row), nullptr) << column << "," << row;
}

// The points for each star grow with the group: 2880 is 8 times 360 and 4320 is 9 times 480,
// against 120 a star for a group of three.
TEST_F(ComboSceneTest, AFullColumnRefillsBottomFirstAndGroupsOfEightAndNineScoreByTheTable) {
    struct Case {
        const char* row0;
        int points;
    };
    // Column 0 holds eight 1s; with a ninth beside it the group is nine.
    for (const Case& c : {Case{"1523452", 2880}, Case{"1123452", 4320}}) {
        SCOPED_TRACE(c.points);
        // Each case needs its own game, as the score is compared with the points of a single pop.
        // The level is stored again afterwards because the settings start afresh too.
        fresh();
        db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 3);
        startGame();
        ASSERT_TRUE(waitForStart());
        game->useBoardForTest(combo::ComboBoard::fromRows(
            {"1452345", "1523452", "1345234", "1234523", "1452345", "1523452", "1345234", c.row0}));
        // A tap in the middle of the column must take the stars below it as well as those above.
        tapCell(0, 3);
        // A single frame is enough for the new stars to be assigned to their cells, and too short
        // for them to fall into view.
        engine::testing::stepFrames(1);
        // Eight new stars wait above the screen, the lowest cell's star lowest.
        float lastY = 0;
        for (int row = 0; row < 8; ++row) {
            ComboSprite* star = game->starAt(0, row);
            ASSERT_NE(star, nullptr) << row;
            EXPECT_GT(star->getPositionY(), 1136) << row;
            // Each star must be strictly higher than the one for the cell below, so the column
            // falls in order and no two stars share a place.
            EXPECT_GT(star->getPositionY(), lastY) << row;
            lastY = star->getPositionY();
        }
        ASSERT_TRUE(runUntil([this] { return game->board().isAllDroppingOver(); }, 3));
        // The landing alone is not enough: the points still pending need a moment to reach the
        // score.
        engine::testing::advance(0.5f);
        EXPECT_EQ(game->getScore(), c.points);
        // The positions are compared exactly, so a star has to end on its cell centre and not
        // merely near it.
        for (int row = 0; row < 8; ++row) EXPECT_EQ(game->starAt(0, row)->getPosition(), game->cellCentre(0, row));
        // The board settled with at least two groups to play.
        combo::ComboBoard copy = game->board();
        // The search runs on a copy, which leaves the board of the running game as it was.
        combo::StarArray list = combo::makeStarArray();
        EXPECT_GE(copy.prepareFindAllMatchedStarsExist(list), 2);
    }
}
