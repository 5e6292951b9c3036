/*
 * Tests the diamond rules of the combo board: the bar that earns a diamond, the choice of its kind
 * and cell, and what line diamonds, group diamonds and black holes take. The rules return cells,
 * delays or numbers, so the board tests start from the 7 by 8 grid kFull, alter a few cells and
 * compare the result. Random choices come through a RandomSource or a raw draw, which the tests
 * fix or seed to make runs repeatable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>

#include "combo/ComboDiamondRules.h"

using namespace combo;

namespace {

RandomSource seeded(uint32_t seed) {
    // The engine sits behind a shared pointer so that copies of the source advance one sequence;
    // an engine held by value would be copied with the lambda and repeat its numbers.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine]() { return static_cast<uint32_t>((*engine)()); };
}

// Every colour in stripes, so that no cell is empty.
const std::array<const char*, kComboRows> kFull = {
    "1212121", "3434343", "1212121", "3434343", "5151515", "2323232", "5151515", "2323232",
};

void makeDiamond(ComboBoard& b, int column, int row, ComboSquareType kind) {
    b.cell(column, row).squareType = kind;
    // Colour is kept both in the cell and in its star, so both are cleared. The cell must hold a
    // star, because the result of starAt is dereferenced.
    b.cell(column, row).color = kStarColorNone;
    b.starAt(column, row)->color = kStarColorNone;
}

}  // namespace

TEST(ComboDiamondBar, FillsCarriesOverflowAndLoses) {
    // Sixty stars fill the bar exactly once, whatever the group sizes.
    for (int size : {3, 4, 5, 6, 10}) {
        float p = 0;
        int diamonds = 0;
        for (int i = 0; i < 60 / size; ++i) {
            // Each step feeds its percent back in. Groups of 10 reach the end in 6 steps, groups
            // of 3 in 20; the sum is in floats, hence the tolerance, but the diamond must come
            // exactly once.
            const DiamondBarStep step = advanceDiamondBar(p, size);
            diamonds += step.diamondDue;
            p = step.percent;
        }
        EXPECT_EQ(diamonds, 1) << size;
        EXPECT_NEAR(p, 0.0f, 0.01f) << size;
        EXPECT_FALSE(advanceDiamondBar(p, 0).diamondDue);
    }
    // The overflow goes into the next diamond.
    const DiamondBarStep over = advanceDiamondBar(98.0f, 3);
    EXPECT_TRUE(over.diamondDue);
    EXPECT_NEAR(over.percent, 3.0f, 0.01f);
    const DiamondBarStep under = advanceDiamondBar(90.0f, 5);
    EXPECT_FALSE(under.diamondDue);
    EXPECT_NEAR(under.percent, 98.333f, 0.01f);
    EXPECT_FALSE(hasDiamondBar(3));
    EXPECT_TRUE(hasDiamondBar(4));

    struct Loss {
        float percent, points, after;
    } losses[] = {{0, 10, 0}, {5, 10, 0}, {50, 10, 40}, {50, 1, 49}, {100, 1, 99}};
    for (const Loss& l : losses) EXPECT_FLOAT_EQ(loseDiamondBar(l.percent, l.points), l.after) << l.percent;
}

TEST(ComboDiamondKind, StockDecidesAndGroupDiamondsCostTen) {
    struct Case {
        int stock;
        uint32_t r;
        ComboSquareType kind;
        bool changed;
        int after;
    } cases[] = {
        {0, 0, kSquareLineDiamond, false, 0},      // no stock: always a line diamond
        {100, 49, kSquareGroupDiamond, true, 90},  // r = 50 <= 50
        {100, 50, kSquareLineDiamond, false, 100}, // r = 51
        {100, 149, kSquareGroupDiamond, true, 90}, // only r mod 100 counts
        {5, 1, kSquareGroupDiamond, true, 0},      // r = 2 <= 2; the stock stops at 0
        {1, 0, kSquareLineDiamond, false, 1},      // (int)(0.5) = 0
        {-5, 0, kSquareLineDiamond, false, -5},
    };
    for (const Case& c : cases) {
        // The limit for a group diamond is half the stock cut to an int, so a stock of 5 gives 2
        // and a stock of 1 gives 0, which no r from 1 to 100 can meet.
        const DiamondKindChoice choice = chooseDiamondKind(c.stock, c.r);
        EXPECT_EQ(choice.kind, c.kind) << c.stock << " " << c.r;
        EXPECT_EQ(choice.stockChanged, c.changed) << c.stock << " " << c.r;
        EXPECT_EQ(choice.stock, c.after) << c.stock << " " << c.r;
    }
    // With a stock of 100, about half are group diamonds.
    const RandomSource random = seeded(3);
    int groups = 0;
    for (int i = 0; i < 1000; ++i) groups += chooseDiamondKind(100, random()).kind == kSquareGroupDiamond;
    EXPECT_GT(groups, 430);
    EXPECT_LT(groups, 570);
}

TEST(ComboDiamondPick, OnlyRestingStarsInWholeColumnsWithoutADiamond) {
    ComboBoard b = ComboBoard::fromRows(kFull);
    makeDiamond(b, 1, 2, kSquareLineDiamond);  // column 1 already holds a diamond
    b.cell(4, 6).squareType = kSquareEmpty;     // column 4 has a gap
    b.removeStar(b.starAt(4, 6)->id);
    // A moving star rules out just its own cell; (5, 1) in the same column stays valid.
    b.starAt(5, 0)->moving = true;
    for (int row = 0; row < kComboRows; ++row) {
        EXPECT_FALSE(checkCurrentStarCanBeValidDiamond(b, 1, row));
        EXPECT_FALSE(checkCurrentStarCanBeValidDiamond(b, 4, row));
    }
    EXPECT_FALSE(checkCurrentStarCanBeValidDiamond(b, 5, 0));
    EXPECT_TRUE(checkCurrentStarCanBeValidDiamond(b, 5, 1));
    EXPECT_FALSE(checkCurrentStarCanBeValidDiamond(b, 7, 0));

    // Whatever the draw, the pick lands in a valid cell; with none it is (-1, -1).
    for (uint32_t seed = 0; seed < 20; ++seed) {
        const _starPosition p = getRandomValidDiamond(b, seeded(seed));
        ASSERT_FALSE(p.isNone());
        EXPECT_TRUE(checkCurrentStarCanBeValidDiamond(b, p.column, p.row));
    }
    // A gap at the top of each column leaves no column whole, so there is nothing to pick.
    for (int column = 0; column < kComboColumns; ++column) b.cell(column, 7).squareType = kSquareEmpty;
    EXPECT_TRUE(getRandomValidDiamond(b, seeded(1)).isNone());
}

TEST(ComboLineDiamond, ColumnFromTheTopAndOtherDiamondsStay) {
    ComboBoard b = ComboBoard::fromRows(kFull);
    makeDiamond(b, 2, 3, kSquareLineDiamond);
    makeDiamond(b, 2, 5, kSquareGroupDiamond);
    const std::vector<TimedCell> cells = lineDiamondColumnTargets(b, 2, 3);
    // Row 3, the starting diamond itself, is in the list; row 5, the other diamond, isn't. The
    // delay counts rows from the top, not list entries, so row 4 waits 3 x 0.045 = 0.135 s
    // although it comes third.
    const int rows[] = {7, 6, 4, 3, 2, 1, 0};
    ASSERT_EQ(cells.size(), std::size(rows));
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].cell, (_starPosition{2, rows[i]}));
        EXPECT_FLOAT_EQ(cells[i].delay, (7 - rows[i]) * 0.045f);
    }
    const std::vector<_starPosition> scan = lineDiamondPropScanOrder(2);
    ASSERT_EQ(scan.size(), 15u);
    EXPECT_EQ(scan.front(), (_starPosition{2, 7}));
    EXPECT_EQ(scan[7], (_starPosition{2, 0}));
    EXPECT_EQ(scan[8], (_starPosition{0, 0}));
    EXPECT_EQ(scan.back(), (_starPosition{6, 0}));
}

TEST(ComboLineDiamond, BottomRowTakesOnlyTheSidesWithCellsWithFiniteDelays) {
    ComboBoard b = ComboBoard::fromRows(kFull);
    makeDiamond(b, 5, 0, kSquareLineDiamond);  // another diamond in the bottom row stays
    struct Case {
        int column;
        std::vector<int> columns;  // in the order they are taken
        // Each side spreads 0.54 x 0.7 = 0.378 s by its own divisor: from column 3 the left step
        // is 0.378 / 3 = 0.126 and the right one 0.378 / 4 = 0.0945. A 0 marks a side without
        // cells; from column 0 the left divisor would be 0.
        float leftStep, rightStep;
    } cases[] = {
        {0, {1, 2, 3, 4, 6}, 0, 0.54f / 7 * 0.7f},
        {6, {4, 3, 2, 1, 0}, 0.54f / 6 * 0.7f, 0},
        {3, {2, 1, 0, 4, 6}, 0.54f / 3 * 0.7f, 0.54f / 4 * 0.7f},
    };
    for (const Case& c : cases) {
        const std::vector<TimedCell> cells = lineDiamondRowTargets(b, c.column);
        ASSERT_EQ(cells.size(), c.columns.size()) << c.column;
        for (size_t i = 0; i < cells.size(); ++i) {
            const int col = cells[i].cell.column;
            EXPECT_EQ(col, c.columns[i]) << c.column;
            EXPECT_EQ(cells[i].cell.row, 0);
            ASSERT_TRUE(std::isfinite(cells[i].delay));
            const int away = std::abs(col - c.column);
            // The nearest cell starts at 0. Column 6 seen from 3 is 3 away and waits 2 x 0.0945 =
            // 0.189 s; the diamond skipped in column 5 still counts as distance.
            EXPECT_NEAR(cells[i].delay, (away - 1) * (col < c.column ? c.leftStep : c.rightStep), 1e-5f) << c.column;
        }
    }
}

TEST(ComboGroupDiamond, TargetMiddleAndBeamPieces) {
    struct Target {
        uint32_t r;
        bool clearing;
        int target;
    } targets[] = {{0, false, 20}, {7, false, 27}, {8, false, 20}, {0xFFFFFFFF, false, 27}, {7, true, 13}, {0, true, 10}};
    // Normally the target is 20 + r mod 8, while clearing gives 10 + r mod 4, so 7 becomes 13. The
    // largest r guards the unsigned arithmetic: taken as -1 it would give 19, not 27.
    for (const Target& t : targets) EXPECT_EQ(groupDiamondBeamTarget(t.r, t.clearing), t.target) << t.r;

    ComboBoard b = ComboBoard::fromRows(kFull);
    // Selected stars are visited row by row; the middle is the ceil(n / 2)-th.
    for (_starPosition p : {_starPosition{3, 2}, _starPosition{0, 0}, _starPosition{6, 0}, _starPosition{1, 2}})
        b.starAt(p.column, p.row)->selected = true;
    const GroupOrder order = groupDiamondOrder(b);
    const std::vector<_starPosition> expected = {{0, 0}, {6, 0}, {1, 2}, {3, 2}};
    EXPECT_EQ(order.cells, expected);
    EXPECT_EQ(order.middle, 2);
    b.starAt(3, 2)->selected = false;
    // Three selected stars still give 2, as ceil(3 / 2) = 2; the number counts from 1, so it isn't
    // an index into cells.
    EXPECT_EQ(groupDiamondOrder(b).middle, 2);

    const float cell = 80;
    struct Beam {
        BoardPoint from, to;
        float length;
    } beams[] = {{{0, 0}, {1500, 0}, 100}, {{0, 0}, {300, 400}, 40}, {{10, 10}, {10, 10}, 40}};
    for (const Beam& beam : beams) {
        // 1500 / 15 = 100 is used as it is, while 500 / 15 = 33.3 gives way to 40, half a cell.
        // That keeps a beam within 15 pieces.
        EXPECT_FLOAT_EQ(beamPieceLength(beam.from, beam.to, cell), beam.length);
        const std::vector<BeamPiece> pieces = beamPieces(beam.from, beam.to, cell, seeded(5));
        EXPECT_LE(pieces.size(), 15u);
        const float distance = std::hypot(beam.to.x - beam.from.x, beam.to.y - beam.from.y);
        if (distance == 0) {
            EXPECT_TRUE(pieces.empty());
            // Skipping here also avoids pieces.back(), which is undefined on an empty vector.
            continue;
        }
        ASSERT_FALSE(pieces.empty());
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_GE(pieces[i].scale, 0.3f);
            EXPECT_LE(pieces[i].scale, 1.3f);
            EXPECT_FLOAT_EQ(pieces[i].delay, i * 0.02f);
        }
        // The last piece reaches within one cell (and its jitter) of the target.
        const BoardPoint last = pieces.back().position;
        EXPECT_LE(std::hypot(beam.to.x - last.x, beam.to.y - last.y), cell + beam.length);
    }
}

TEST(ComboBlackHole, TakesEveryStarOfTheColourButNotDiamonds) {
    ComboBoard b = ComboBoard::fromRows(kFull);
    makeDiamond(b, 1, 1, kSquareLineDiamond);
    makeDiamond(b, 1, 3, kSquareGroupDiamond);
    // The first string of kFull is row 7, so the hole stands on colour 1. Its own cell isn't
    // listed, and the results run from the bottom row up.
    const std::vector<_starPosition> taken = blackHoleTargets(b, {0, 7});
    const std::vector<_starPosition> expected = {{3, 1}, {5, 1}, {3, 3}, {5, 3}, {0, 5}, {2, 5},
                                                 {4, 5}, {6, 5}, {2, 7}, {4, 7}, {6, 7}};
    EXPECT_EQ(taken, expected);
    // Both scores fit 600 x (n + 1): 11 stars give 600 x 12 = 7200 and 9 give 6000.
    EXPECT_EQ(blackHoleScore(static_cast<int>(taken.size())), 7200);
    EXPECT_EQ(blackHoleScore(9), 6000);
    // A hole on a diamond (colour 0) takes nothing.
    EXPECT_TRUE(blackHoleTargets(b, {1, 1}).empty());

    const std::vector<_starPosition> diamonds = findAllDiamondPos(b);
    const std::vector<_starPosition> expectedDiamonds = {{1, 1}, {1, 3}};
    EXPECT_EQ(diamonds, expectedDiamonds);
}
