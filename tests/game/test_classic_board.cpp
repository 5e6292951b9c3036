/*
 * Checks the board rules on plain values: a test builds a board, asks for a group or a plan, and
 * compares the result with cells worked out by hand. Moves are computed in two steps, a plan that
 * lists which stars or columns move and an apply call that returns the new board, so both halves
 * are checked apart. Cells are written column first, with row 0 at the bottom, although board text
 * lists the top row first. The checkerboard is shared and const, so a test that changes it works
 * on a copy. Random draws come from scripted sources, which makes the drawn boards predictable.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "classic/ClassicBoard.h"

using namespace classic;

namespace {

// Rows are written top first, as the board looks on screen.
const ClassicBoard kCheckerboard = boardFromRows({
    "1212121212",
    "2121212121",
    "1212121212",
    "2121212121",
    "1212121212",
    "2121212121",
    "1212121212",
    "2121212121",
    "1212121212",
    "2121212121",
});

// Replays the given numbers in order and starts again after the last, so a short list can feed a
// hundred draws. The list must hold at least one number, because the position is taken modulo its
// size.
RandomSource sequence(std::vector<uint32_t> values) {
    // The position lives on the heap so that copies of the returned callable go on from one shared
    // place. A position captured by value would restart from its own copy.
    auto next = std::make_shared<size_t>(0);
    return [values = std::move(values), next]() {
        const uint32_t v = values[*next % values.size()];
        ++*next;
        return v;
    };
}

// Answers 0, 1, 2 and so on, so a drawn value shows which draw produced it.
RandomSource counter() {
    auto next = std::make_shared<uint32_t>(0);
    return [next]() { return (*next)++; };
}

}  // namespace

// A single star still forms a group; being poppable is a separate question. On the checkerboard
// (4, 4) has colour 2 and its four neighbours have colour 1.
TEST(ClassicBoardGroups, LoneStarIsAGroupOfOneThatDoesNotPop) {
    ClassicBoard board = kCheckerboard;
    const auto group = findGroup(board, 4, 4);
    ASSERT_EQ(group.size(), 1u);
    EXPECT_EQ(group[0], (Cell{4, 4}));
    EXPECT_FALSE(isPoppable(group));
    EXPECT_FALSE(hasSameColorNeighbour(board, 4, 4));
}

// Unlike a lone star, an empty cell gives a group of size 0, and its empty neighbours do not count
// as having the same colour.
TEST(ClassicBoardGroups, EmptyCellHasNoGroup) {
    ClassicBoard board;
    EXPECT_TRUE(findGroup(board, 3, 3).empty());
    EXPECT_FALSE(hasSameColorNeighbour(board, 3, 3));
}

TEST(ClassicBoardGroups, FloodFillFollowsOrthogonalNeighboursOnlyAndListsPopOrder) {
    // A snake of colour 3 touching a diagonal 3 that must stay out.
    const ClassicBoard board = boardFromRows({
        "1111111111",
        "1111111111",
        "1111111111",
        "1111111111",
        "1111111111",
        "1111111111",
        "2222223222",
        "2333222222",
        "2322222222",
        "2332222222",
    });
    const auto group = findGroup(board, 1, 0);
    // The order is fixed by position and not by the path of the fill: (2, 0) comes before (1, 1),
    // and a search begun at the far end (3, 2) must return the same list.
    const std::vector<Cell> expected = {{1, 0}, {2, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}};
    EXPECT_EQ(group, expected);  // rows from the bottom, columns from the left
    EXPECT_EQ(findGroup(board, 6, 3).size(), 1u);  // the diagonal one is alone
    // The same group whichever of its stars is touched.
    EXPECT_EQ(findGroup(board, 3, 2), expected);
}

// The search starts in the top right corner, so it has to reach all four edges without leaving the
// board.
TEST(ClassicBoardGroups, WholeBoardOfOneColourIsOneGroup) {
    ClassicBoard board;
    board.colors.fill(4);
    EXPECT_EQ(findGroup(board, 9, 9).size(), 100u);
}

TEST(ClassicBoardEndTest, DiagonalOnlyBoardHasNoMoves) {
    EXPECT_FALSE(isAnyMatchedStarsExist(kCheckerboard));
    // Every cell of an empty board equals its neighbours, so this fails if empty cells are
    // compared as if they were stars.
    EXPECT_FALSE(isAnyMatchedStarsExist(ClassicBoard{}));
}

TEST(ClassicBoardEndTest, OnePairAnywhereIsAMove) {
    // The pairs cover the bottom left corner, the top right corner and the middle. Column 8 is the
    // highest usable start, since the cell to its right is changed.
    for (const Cell pair : {Cell{0, 0}, Cell{8, 9}, Cell{4, 5}}) {
        ClassicBoard board = kCheckerboard;
        // Make the right-hand neighbour the same colour.
        board.set(pair.column + 1, pair.row, board.at(pair.column, pair.row));
        EXPECT_TRUE(isAnyMatchedStarsExist(board)) << pair.column << "," << pair.row;
    }
    // On the checkerboard the recoloured star also matches the stars above or below it. A board
    // holding just two stacked stars, against the right edge, makes the vertical comparison count
    // by itself.
    ClassicBoard vertical;
    vertical.set(9, 0, 2);
    vertical.set(9, 1, 2);
    EXPECT_TRUE(isAnyMatchedStarsExist(vertical));
}

TEST(ClassicBoardEndTest, RestStarCount) {
    ClassicBoard board = kCheckerboard;
    EXPECT_EQ(getRestStarCount(board), 100);
    removeStars(board, {{0, 0}, {5, 5}, {9, 9}});
    EXPECT_EQ(getRestStarCount(board), 97);
}

TEST(ClassicBoardGravity, StarsAboveHolesFallLowerFirst) {
    ClassicBoard board = boardFromRows({
        "3.........",
        "2.........",
        "..........",
        "1.........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "4.........",
    });
    // Only column 0 has stars; columns 1..9 are empty.
    const GravityPlan plan = planGravity(board);
    // A star lands on the row equal to the number of stars below it in its column. The star on row
    // 0 is already in place and gets no entry; those on rows 6, 8 and 9 land on rows 1, 2 and 3.
    // The size is asserted first because the lines below index the list.
    ASSERT_EQ(plan.falls.size(), 3u);
    EXPECT_EQ(plan.falls[0].from, (Cell{0, 6}));
    EXPECT_EQ(plan.falls[0].to, (Cell{0, 1}));
    EXPECT_EQ(plan.falls[0].rows, 5);
    EXPECT_EQ(plan.falls[1].from, (Cell{0, 8}));
    EXPECT_EQ(plan.falls[1].to, (Cell{0, 2}));
    EXPECT_EQ(plan.falls[1].rows, 6);
    EXPECT_EQ(plan.falls[2].to, (Cell{0, 3}));
    EXPECT_TRUE(plan.hasEmptyColumn);
    // Empty columns exist, but three stars still have to fall, so the columns may not close up
    // yet.
    EXPECT_FALSE(plan.collapseStraightAway());

    const ClassicBoard settled = applyGravity(board, plan);
    EXPECT_EQ(settled, boardFromRows({
                           "..........",
                           "..........",
                           "..........",
                           "..........",
                           "..........",
                           "..........",
                           "3.........",
                           "2.........",
                           "1.........",
                           "4.........",
                       }));
}

TEST(ClassicBoardGravity, EqualFallsInAColumnLandOnTheirOwnCells) {
    // The two bottom stars of column 2 popped: the eight above all fall 2 rows.
    ClassicBoard board = kCheckerboard;
    // Landing cells overlap starting cells: the star from row 4 lands on row 2, which the star
    // from row 2 has just left. Applying the plan must not clear row 2 after it has been filled,
    // or a star would be lost.
    removeStars(board, {{2, 0}, {2, 1}});
    const GravityPlan plan = planGravity(board);
    ASSERT_EQ(plan.falls.size(), 8u);
    for (size_t i = 0; i < plan.falls.size(); ++i) {
        EXPECT_EQ(plan.falls[i].rows, 2);
        EXPECT_EQ(plan.falls[i].from.row, static_cast<int>(i) + 2);
        EXPECT_EQ(plan.falls[i].to.row, static_cast<int>(i));
    }
    const ClassicBoard settled = applyGravity(board, plan);
    for (int row = 0; row < 8; ++row) EXPECT_EQ(settled.at(2, row), kCheckerboard.at(2, row + 2));
    EXPECT_FALSE(settled.hasStar(2, 8));
    EXPECT_FALSE(settled.hasStar(2, 9));
    EXPECT_FALSE(plan.hasEmptyColumn);
    // Untouched columns do not move.
    for (int column : {0, 1, 3, 9})
        for (int row = 0; row < 10; ++row) EXPECT_EQ(settled.at(column, row), kCheckerboard.at(column, row));
}

TEST(ClassicBoardGravity, OneLandingSoundPerDistinctLanding) {
    ClassicBoard board = kCheckerboard;
    // Columns 0 and 1 lose one star each at the bottom, column 3 loses two, and column 5 has a
    // hole at row 3. A landing is told apart by its row together with the distance fallen, so four
    // moving columns give three sounds.
    removeStars(board, {{0, 0}, {1, 0}, {3, 0}, {3, 1}, {5, 3}});
    const GravityPlan plan = planGravity(board);
    // Takes the first fall listed for a column, which is the lowest star because falls within a
    // column run from the bottom up. A column without falls yields a default StarFall.
    auto lowestOf = [&](int column) {
        for (const StarFall& f : plan.falls)
            if (f.from.column == column) return f;
        return StarFall{};
    };
    EXPECT_TRUE(lowestOf(0).playsLandingSound);   // row 0 after 1 row
    EXPECT_FALSE(lowestOf(1).playsLandingSound);  // the same landing as column 0
    EXPECT_TRUE(lowestOf(3).playsLandingSound);   // row 0 after 2 rows
    EXPECT_TRUE(lowestOf(5).playsLandingSound);   // row 3 after 1 row
    // Stars higher in a column stay silent even when their own row and distance occur nowhere
    // else.
    for (const StarFall& f : plan.falls) {
        if (!(f.from == lowestOf(f.from.column).from)) {
            EXPECT_FALSE(f.playsLandingSound);
        }
    }
}

// Collapsing at once needs both conditions: no star left to fall and at least one empty column.
// The full checkerboard meets the first but not the second.
TEST(ClassicBoardGravity, EmptyColumnWithNothingFallingCollapsesStraightAway) {
    ClassicBoard board = kCheckerboard;
    for (int row = 0; row < 10; ++row) board.set(4, row, kStarColorNone);
    const GravityPlan plan = planGravity(board);
    EXPECT_TRUE(plan.falls.empty());
    EXPECT_TRUE(plan.collapseStraightAway());
    EXPECT_FALSE(planGravity(kCheckerboard).collapseStraightAway());
}

TEST(ClassicBoardGravity, FallTimes) {
    struct Case {
        int rows;
        bool singleTap;
        kScreenResolutionTypes resolution;
        float seconds;
    };
    // The rows show two factors on top of the base time: single tap multiplies it by 1.25 and the
    // pad by 1.1. They combine, so 3 rows take 0.22 s on the phone and 0.22 * 1.25 * 1.1 = 0.3025
    // s with both.
    const Case cases[] = {
        {1, false, kScreenResolutionPhone, 0.168f}, {2, false, kScreenResolutionPhone, 0.183f},
        {3, false, kScreenResolutionPhone, 0.22f},  {9, false, kScreenResolutionPhone, 0.34f},
        {1, true, kScreenResolutionPhone, 0.21f},   {2, true, kScreenResolutionPhone, 0.22875f},
        {3, true, kScreenResolutionPhone, 0.275f},  {1, false, kScreenResolutionPad, 0.1848f},
        {3, true, kScreenResolutionPad, 0.3025f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(fallDuration(c.rows, c.singleTap, c.resolution), c.seconds, 1e-5)
            << c.rows << " rows, single " << c.singleTap << ", res " << c.resolution;
    }
    EXPECT_NEAR(fallHopDuration(kScreenResolutionPhone), 0.15f, 1e-6);
    EXPECT_NEAR(fallHopDuration(kScreenResolutionPad), 0.165f, 1e-6);
}

TEST(ClassicBoardGravity, LongerFallsNeverTakeLessTime) {
    for (bool singleTap : {false, true}) {
        for (auto res : {kScreenResolutionPhone, kScreenResolutionPad}) {
            // Each length is compared with the next, up to 8 against 9. Nine rows is the longest
            // fall a board of ten rows allows. Equal times are accepted.
            for (int rows = 1; rows < 9; ++rows) {
                EXPECT_LE(fallDuration(rows, singleTap, res), fallDuration(rows + 1, singleTap, res));
            }
        }
    }
}

// Each destination is the source of the move before it, so applying the plan must not overwrite a
// column that has yet to be moved. Column 9 has nothing to its right and ends up empty.
TEST(ClassicBoardCollapse, ClearingColumnZeroShiftsEveryColumnOnePlace) {
    ClassicBoard board = kCheckerboard;
    for (int row = 0; row < 10; ++row) board.set(0, row, kStarColorNone);
    const auto plan = planColumnCollapse(board);
    ASSERT_EQ(plan.size(), 9u);
    for (size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].fromColumn, static_cast<int>(i) + 1);
        EXPECT_EQ(plan[i].toColumn, static_cast<int>(i));
        EXPECT_EQ(plan[i].columns, 1);
        EXPECT_NEAR(plan[i].duration, 0.15f, 1e-6);
    }
    const ClassicBoard after = applyColumnCollapse(board, plan);
    for (int column = 0; column < 9; ++column)
        for (int row = 0; row < 10; ++row) EXPECT_EQ(after.at(column, row), kCheckerboard.at(column + 1, row));
    EXPECT_TRUE(isColumnEmpty(after, 9));
}

TEST(ClassicBoardCollapse, TwoEmptyColumnsWithAFullOneBetween) {
    const ClassicBoard board = boardFromRows({
        ".3.4....5.",
        ".3.4....5.",
        ".3.4....5.",
        ".3.4....5.",
        ".3.4....5.",
        ".3.4....5.",
        ".3.4....5.",
        ".3.4....5.",
        ".3.4....5.",
        ".3.41...52",
    });
    // A column moves left by the number of empty columns before it. Column 8 has five of them (0,
    // 2, 5, 6 and 7) and goes to column 3. Column 4 holds a single star, yet it counts as occupied
    // and moves like a full one.
    const auto plan = planColumnCollapse(board);
    struct Expected {
        int from, to, columns;
        float duration;
    };
    // One place takes 0.15 s, while two and five places both take 0.25 s, so the time does not
    // grow in step with the distance.
    const Expected expected[] = {{1, 0, 1, 0.15f}, {3, 1, 2, 0.25f}, {4, 2, 2, 0.25f},
                                 {8, 3, 5, 0.25f}, {9, 4, 5, 0.25f}};
    ASSERT_EQ(plan.size(), std::size(expected));
    for (size_t i = 0; i < plan.size(); ++i) {
        EXPECT_EQ(plan[i].fromColumn, expected[i].from);
        EXPECT_EQ(plan[i].toColumn, expected[i].to);
        EXPECT_EQ(plan[i].columns, expected[i].columns);
        EXPECT_NEAR(plan[i].duration, expected[i].duration, 1e-6);
    }
    EXPECT_EQ(applyColumnCollapse(board, plan), boardFromRows({
                                                     "34.5......",
                                                     "34.5......",
                                                     "34.5......",
                                                     "34.5......",
                                                     "34.5......",
                                                     "34.5......",
                                                     "34.5......",
                                                     "34.5......",
                                                     "34.5......",
                                                     "34152.....",
                                                 }));
}

// Columns 4 to 9 are empty here, but no occupied column lies to their right, so there is nothing
// to close up. A board without gaps gives an empty plan too.
TEST(ClassicBoardCollapse, NothingMovesWhenEmptyColumnsAreOnTheRight) {
    const ClassicBoard board = boardFromRows({"", "", "", "", "", "", "", "", "", "1212......"});
    EXPECT_TRUE(planColumnCollapse(board).empty());
    EXPECT_TRUE(planColumnCollapse(kCheckerboard).empty());
}

TEST(ClassicBoardNewBoard, OffsetsAreDrawnFirstThenColoursInCellOrder) {
    // Cell 7 must get offset 7 and colour 107 % 5 + 1 = 3. Drawing an offset and a colour by turns
    // for each cell would give it offset 14 instead.
    const NewBoard drawn = drawNewBoard(counter());
    for (int i = 0; i < kBoardCells; ++i) {
        EXPECT_EQ(drawn.startOffsets[i], i % 100);
        EXPECT_EQ(drawn.board.colors[i], static_cast<int>((100 + i) % 5) + 1);
    }
}

TEST(ClassicBoardNewBoard, ColoursStayInRangeForAnyNumber) {
    // A colour is the remainder by 5 plus 1. The two largest numbers do not fit a signed int, so
    // the remainder has to be taken unsigned: as -1, 0xFFFFFFFF would give -1 % 5 + 1 = 0, below
    // the lowest colour.
    const ClassicBoard board = drawBoardColors(sequence({0u, 4u, 5u, 0xFFFFFFFFu, 0x80000000u}));
    for (int color : board.colors) EXPECT_TRUE(isStarColor(color)) << color;
    EXPECT_EQ(board.colors[0], 1);
    EXPECT_EQ(board.colors[1], 5);
    EXPECT_EQ(board.colors[2], 1);
    EXPECT_EQ(board.colors[3], static_cast<int>(0xFFFFFFFFu % 5) + 1);
    // Offsets are remainders by 100 and range from 0 to 99, so 100 wraps to 0.
    const auto offsets = drawStartOffsets(sequence({99u, 100u, 0xFFFFFFFFu}));
    EXPECT_EQ(offsets[0], 99);
    EXPECT_EQ(offsets[1], 0);
    EXPECT_EQ(offsets[2], static_cast<int>(0xFFFFFFFFu % 100));
}

TEST(ClassicBoardNewBoard, RandomNumbersAreDistinct) {
    // The first argument is how many numbers are wanted, the second how many there are to choose
    // from, counted from 0. Ten distinct values that all lie in 0 to 9 can only be a permutation.
    const auto permutation = createRandomNumberInArray(10, 10, sequence({7u, 3u, 12345u, 1u}));
    ASSERT_EQ(permutation.size(), 10u);
    EXPECT_EQ(std::set<int>(permutation.begin(), permutation.end()).size(), 10u);
    EXPECT_TRUE(std::all_of(permutation.begin(), permutation.end(), [](int v) { return v >= 0 && v < 10; }));
    // A source that always answers 0 leaves the list in order.
    const auto identity = createRandomNumberInArray(10, 10, sequence({0u}));
    for (int i = 0; i < 10; ++i) EXPECT_EQ(identity[i], i);
    EXPECT_EQ(createRandomNumberInArray(3, 10, sequence({0u})).size(), 3u);
    // Values never repeat, so a request for 12 out of 10 is cut to 10, and an empty range gives an
    // empty list.
    EXPECT_EQ(createRandomNumberInArray(12, 10, sequence({0u})).size(), 10u);
    EXPECT_TRUE(createRandomNumberInArray(5, 0, sequence({0u})).empty());
}

TEST(ClassicBoardLayout, CellCentresOnPhoneAndPad) {
    const CellLayout phone = makeCellLayout(60, 60, 640, 100, kScreenResolutionPhone);
    EXPECT_FLOAT_EQ(phone.gap, 2);
    EXPECT_FLOAT_EQ(phone.x0, 11);  // (640 - (600 + 18)) / 2
    EXPECT_FLOAT_EQ(phone.y0, 102);
    // The x centre includes half a gap besides half a star: 11 + 1 + 30 = 42. The y centre has no
    // such half gap: 102 + 30 = 132. Cells then follow every 62 units, so column 9 is at 42 + 9 *
    // 62 = 600.
    EXPECT_FLOAT_EQ(cellCenter(phone, 0, 0).x, 42);
    EXPECT_FLOAT_EQ(cellCenter(phone, 0, 0).y, 132);
    EXPECT_FLOAT_EQ(cellCenter(phone, 9, 9).x, 600);
    EXPECT_FLOAT_EQ(cellCenter(phone, 9, 9).y, 690);

    const CellLayout pad = makeCellLayout(60, 60, 640, 100, kScreenResolutionPad);
    EXPECT_FLOAT_EQ(pad.gap, 4);
    EXPECT_FLOAT_EQ(pad.x0, 2);  // (640 - (600 + 36)) / 2
    EXPECT_FLOAT_EQ(pad.y0, 110);
    // With a gap of 4 the spacing is 64 and the half gap 2, hence 32 before the first centre.
    EXPECT_FLOAT_EQ(cellCenter(pad, 1, 1).x, 2 + 32 + 64);
    EXPECT_FLOAT_EQ(cellCenter(pad, 1, 1).y, 110 + 64 + 30);
}

TEST(ClassicBoardLayout, StartOfLevelFall) {
    EXPECT_FLOAT_EQ(startFallY(1136, 40, 60), 1136 + 40 + 30);
    EXPECT_FLOAT_EQ(startFallDelay(0), 0);
    EXPECT_NEAR(startFallDelay(9), 9 * 0.17 * 0.57, 1e-6);
    // The time is 0.57 s scaled by the first argument over the height between bar and screen top:
    // 517 is half of 1136 - 102 = 1034, which gives 0.285 s.
    EXPECT_NEAR(startFallDuration(517, 1136, 102), 0.57 * 517 / 1034, 1e-6);
    // A bar as high as the screen must not divide by zero.
    EXPECT_FLOAT_EQ(startFallDuration(100, 500, 500), 0.57f);
    // A bar above the screen top makes the height negative; the fixed 0.57 s keeps the duration
    // from becoming negative as well.
    EXPECT_FLOAT_EQ(startFallDuration(100, 500, 600), 0.57f);
}

TEST(ClassicBoardPop, PitchRisesPerStarUpTo1_8) {
    // Each star adds 0.24 to the pitch. Star 5 reaches 0.60 + 5 * 0.24 = 1.80, and star 6 would be
    // 2.04 without the cap.
    const float expected[] = {0.60f, 0.84f, 1.08f, 1.32f, 1.56f, 1.80f, 1.80f};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(popPitchForStar(i), expected[i], 1e-5) << i;
    EXPECT_NEAR(popPitchForStar(40), 1.8f, 1e-6);

    // The stepwise version changes the caller's variable on each call, and must give the same
    // series as the version that works from the star's index.
    float pitch = kPopPitchStart;
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(advancePopPitch(pitch), expected[i], 1e-5);
    EXPECT_NEAR(popDelay(3), 0.36f, 1e-6);
    EXPECT_FLOAT_EQ(selectHopHeight(kScreenResolutionPhone), 6);
    EXPECT_FLOAT_EQ(selectHopHeight(kScreenResolutionPad), 12);
}

TEST(ClassicBoardHint, ShownAfterSixIdleSecondsForFourSeconds) {
    IdleHintState state;
    std::vector<IdleHintAction> actions;
    // All ten results are gathered before any is checked, so a wrong tick does not disturb the
    // sequence. The hint comes at second 6 and goes 4 seconds later.
    for (int tick = 1; tick <= 10; ++tick) actions.push_back(updateIdleHint(state, 1.0f, false));
    for (int tick = 1; tick <= 10; ++tick) {
        const IdleHintAction expected = tick == 6    ? IdleHintAction::ShowHint
                                        : tick == 10 ? IdleHintAction::RemoveHint
                                                     : IdleHintAction::None;
        EXPECT_EQ(actions[tick - 1], expected) << "tick " << tick;
    }
    // Removing the hint resets the state, so a new hint needs another full wait.
    EXPECT_FALSE(state.hintShown);
    EXPECT_EQ(state.idleSeconds, 0);
}

TEST(ClassicBoardHint, WaitsWhileASelectionIsShown) {
    IdleHintState state;
    for (int tick = 1; tick <= 9; ++tick) EXPECT_EQ(updateIdleHint(state, 1.0f, true), IdleHintAction::None);
    // Idle time goes on counting under a selection; just the hint is held back. At 9 seconds the
    // limit of 6 is long past, so the first tick without a selection shows the hint at once, which
    // an exact test for 6 would miss.
    EXPECT_EQ(state.idleSeconds, 9);
    EXPECT_EQ(updateIdleHint(state, 1.0f, false), IdleHintAction::ShowHint);
}

TEST(ClassicBoardHint, IdleCounterKeepsWholeSecondsOnly) {
    IdleHintState state;
    // The sum is cut to a whole number on every tick: 0 + 0.99 becomes 0, and the next tick starts
    // from 0 again. Twenty ticks cover 19.8 seconds without counting one.
    for (int tick = 0; tick < 20; ++tick) updateIdleHint(state, 0.99f, false);
    EXPECT_EQ(state.idleSeconds, 0);  // a timer that runs early never adds up
}

TEST(ClassicBoardHint, FindsTheFirstGroupInTheGivenOrder) {
    // Recolouring a corner of the checkerboard joins it to its two neighbours.
    ClassicBoard board = kCheckerboard;
    // With colours 1 and 2, subtracting from 3 swaps one for the other. Both corners go from 2 to
    // 1 and join their two neighbours, giving two separate groups of three.
    board.set(0, 0, 3 - board.at(0, 0));
    board.set(9, 9, 3 - board.at(9, 9));
    const std::vector<int> leftFirst = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<int> rightFirst = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    const std::vector<int> rows = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(findHintGroup(board, leftFirst, rows), (std::vector<Cell>{{0, 0}, {1, 0}, {0, 1}}));
    // This fixes columns as the outer loop. Column 9 is searched upwards first and meets (9, 8);
    // going row by row from the right would reach (1, 0) first and return the other group.
    EXPECT_EQ(findHintGroup(board, rightFirst, rows), (std::vector<Cell>{{9, 8}, {8, 9}, {9, 9}}));
    EXPECT_TRUE(findHintGroup(kCheckerboard, leftFirst, rows).empty());
    // Both groups have three stars, so the size holds whichever one the shuffled order meets
    // first.
    EXPECT_EQ(findRandomHintGroup(board, sequence({3u, 1u, 4u})).size(), 3u);
}
