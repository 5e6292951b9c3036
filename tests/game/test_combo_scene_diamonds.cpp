// The diamonds in a running Combo game: the bar, the line diamond's column and bottom row,
// the group diamond's beams, and the board resuming after the last effect.
#include "combo/ComboDiamondRules.h"
#include "engine/ProgressTimer.h"
#include "test_combo_scene_fixture.h"

using namespace engine;
using namespace combo;

namespace {

// No group of three anywhere.
std::array<const char*, kComboRows> stripes(const char* topRow) {
    return {topRow,    "3434343", "1212121", "3434343", "5151515", "2323232", "5151515", "2323232"};
}

}  // namespace

class ComboDiamondsTest : public ComboSceneTest {
protected:
    void startAtLevel(int level) {
        db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, level);
        startGame();
        ASSERT_TRUE(waitForStart());
    }

    // The one diamond of the board, or (-1, -1).
    _starPosition diamondCell() const {
        for (int column = 0; column < kComboColumns; ++column)
            for (int row = 0; row < kComboRows; ++row)
                if (isDiamondSquare(game->board().cell(column, row).squareType)) return {column, row};
        return kNoStarPosition;
    }

    int shownScore() const { return game->getScore() + game->getPendingScore(); }

    bool waitForIdle(float seconds = 5) {
        return runUntil([this] { return (game->getEffectFlags() & ~1u) == 0 && game->board().isAllDroppingOver() &&
                                        game->board().starCount() == kComboCells; },
                        seconds);
    }
};

TEST_F(ComboDiamondsTest, NoBarUpToLevelThreeAndTheBarFillsAndLosesFromLevelFour) {
    startAtLevel(3);
    EXPECT_EQ(game->getChildByTag(comboScene::kDiamondBarTag), nullptr);
    game->updateCurrentDiamondProcessBar(60);
    EXPECT_EQ(diamondCell(), kNoStarPosition);

    fresh();
    startAtLevel(5);
    ASSERT_NE(game->getChildByTag(comboScene::kDiamondBarTag), nullptr);
    game->updateCurrentDiamondProcessBar(30);
    EXPECT_NEAR(game->getDiamondBarPercent(), 50.0f, 0.01f);
    // A failed tap costs ten points.
    game->useBoardForTest(ComboBoard::fromRows(stripes("1212121")));
    tapCell(0, 0);
    EXPECT_NEAR(game->getDiamondBarPercent(), 40.0f, 0.01f);
    // A full bar makes a diamond and keeps the overflow.
    game->updateCurrentDiamondProcessBar(39);
    EXPECT_NEAR(game->getDiamondBarPercent(), 5.0f, 0.01f);
    engine::testing::advance(0.2f);
    const _starPosition d = diamondCell();
    ASSERT_FALSE(d.isNone());
    EXPECT_EQ(game->board().cell(d.column, d.row).squareType, kSquareLineDiamond) << "no magic-diamond stock";
    EXPECT_EQ(game->board().cell(d.column, d.row).color, kStarColorNone);
    EXPECT_EQ(game->starAt(d.column, d.row)->getSpriteFrameName(), "BoomDiamond.png");
}

TEST_F(ComboDiamondsTest, LineDiamondTakesItsColumnAndTheBottomRowAtTheEdgesAndInTheMiddle) {
    // Only the column with a full height can take the diamond.
    struct Case {
        int column;
        const char* top;
    } cases[] = {{0, "1......"}, {6, "......1"}, {3, "...1..."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        fresh();
        startAtLevel(5);
        game->useBoardForTest(ComboBoard::fromRows(stripes(c.top)));
        game->presentFlashLine(kSquareLineDiamond);
        const _starPosition d = diamondCell();
        ASSERT_EQ(d.column, c.column);
        // Stars away from the path stay.
        const int keepColumn = c.column == 0 ? 1 : c.column - 1;
        const StarId kept = game->board().starAt(keepColumn, 1)->id;
        const int before = shownScore();
        tapCell(d.column, d.row);
        EXPECT_TRUE(game->getEffectFlags() & kEffectLineDiamond);
        EXPECT_FALSE(game->isClockRunning());
        engine::testing::advance(0.2f);
        // The column goes first, the bottom row once the ball has landed.
        EXPECT_EQ(game->board().starAt(c.column, 7), nullptr);
        ASSERT_TRUE(waitForIdle());
        // 8 stars of the column and 6 of the bottom row.
        EXPECT_EQ(shownScore() - before, 14 * kConsumedStarScore);
        EXPECT_EQ(game->getEffectFlags() & ~1u, 0u);
        ASSERT_NE(game->board().star(kept), nullptr);
        EXPECT_EQ(game->board().star(kept)->row, 0) << "it fell into the emptied bottom row";
        EXPECT_EQ(diamondCell(), kNoStarPosition);
        EXPECT_EQ(game->getBoardNode()->getChildByTag(diamondSparkleTag(d.column, d.row)), nullptr);
    }
}

TEST_F(ComboDiamondsTest, GroupDiamondTakesTwentyOddStarsAtEightHundredFortyOrPlusShapesWithoutGroups) {
    struct Case {
        std::array<const char*, kComboRows> rows;
        int least, most;
    } cases[] = {
        // Wide groups everywhere: 20..27 stars, plus at most the rest of the last group.
        {{"1111111", "2222222", "3333333", "4444444", "1111111", "2222222", "3333333", "4444444"}, 20, 33},
        // No group at all: plus-shaped selections take over.
        {stripes("1212121"), 1, 56},
    };
    for (const Case& c : cases) {
        fresh();
        startAtLevel(5);
        game->useBoardForTest(ComboBoard::fromRows(c.rows));
        game->presentFlashLine(kSquareGroupDiamond);
        const _starPosition d = diamondCell();
        ASSERT_FALSE(d.isNone());
        EXPECT_EQ(game->starAt(d.column, d.row)->getSpriteFrameName(), "BoomDiamondBlue.png");
        const int before = shownScore();
        tapCell(d.column, d.row);
        EXPECT_TRUE(game->getEffectFlags() & kEffectGroupDiamond);
        ASSERT_TRUE(waitForIdle());
        const int gained = shownScore() - before;
        EXPECT_EQ(gained % kGroupDiamondStarScore, 0);
        EXPECT_GE(gained / kGroupDiamondStarScore, c.least);
        EXPECT_LE(gained / kGroupDiamondStarScore, c.most);
    }
}

TEST_F(ComboDiamondsTest, ADiamondWaitsForAValidCell) {
    startAtLevel(5);
    // Every column has a gap: no cell is valid until the board refills.
    game->useBoardForTest(ComboBoard::fromRows(stripes(".......")));
    game->presentFlashLine(kSquareLineDiamond);
    EXPECT_EQ(diamondCell(), kNoStarPosition);
    engine::testing::advance(0.2f);
    EXPECT_EQ(diamondCell(), kNoStarPosition);
    game->checkWetherNeedStarDrop(false);
    ASSERT_TRUE(runUntil([this] { return !diamondCell().isNone(); }, 3));
}

TEST_F(ComboDiamondsTest, DiamondsLeftAtTheEndAreBlownOneAfterAnotherBeforeTheResults) {
    startAtLevel(5);
    game->useBoardForTest(ComboBoard::fromRows(stripes("1.....1")));
    game->presentFlashLine(kSquareLineDiamond);
    game->presentFlashLine(kSquareGroupDiamond);
    int diamonds = 0;
    for (int column : {0, 6})
        for (int row = 0; row < kComboRows; ++row) diamonds += isDiamondSquare(game->board().cell(column, row).squareType);
    ASSERT_EQ(diamonds, 2);
    // Nothing is tapped until time is up.
    ASSERT_TRUE(runUntil([this] { return game->phase() == ComboPhase::kClearing; }, 70));
    EXPECT_EQ(audio->count("FireBallDrop.caf.OGG"), 0);
    ASSERT_TRUE(runUntil([this] { return results() != nullptr; }, 20));
    EXPECT_EQ(audio->count("FireBallDrop.caf.OGG"), 1) << "the line diamond was blown";
}
