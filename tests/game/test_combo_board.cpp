/*
 * Exercises the combo board without a screen: first fill, group search, popping, gravity, refill,
 * the guarantee of two groups, hints, and the timing and layout helpers. Boards come from the
 * game's first fill or from fromRows, whose first string is the top row, 7. A turn selects stars,
 * removes them, runs the gravity pass, colours the refilled cells and then creates the new stars;
 * the tests report the end of each move themselves. Cells and stars each hold a colour, and a cell
 * can already carry that of a star still on its way. Randomness is passed in, so runs repeat.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <random>
#include <set>

#include "combo/ComboBoard.h"
#include "combo/ComboTimings.h"

using namespace combo;

namespace {

// Cycles through the given values.
RandomSource sequence(std::vector<uint32_t> values) {
    // The position lives behind a shared pointer, so copies of the returned source advance
    // together and the lambda need not be mutable. The list must not be empty, because the index
    // is taken modulo its size.
    auto next = std::make_shared<size_t>(0);
    return [values = std::move(values), next]() { return values[(*next)++ % values.size()]; };
}

RandomSource seeded(uint32_t seed) {
    // Copies of the source share one engine and continue one stream, so handing it to several
    // calls does not restart it. Calling seeded again with the same seed does start the same
    // numbers over.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine]() { return static_cast<uint32_t>((*engine)()); };
}

// Counts the draws a call makes.
struct CountingRandom {
    // Shared with each source made from this object, so the test can read the count after the
    // board is done. The count before the draw is also the value drawn: 0, 1, 2 and so on.
    std::shared_ptr<int> draws = std::make_shared<int>(0);
    RandomSource source() const {
        auto d = draws;
        return [d]() { return static_cast<uint32_t>((*d)++); };
    }
};

// No group of three anywhere: stripes of two rows per colour pair.
const std::array<const char*, kComboRows> kNoGroups = {
    "1212121", "3434343", "1212121", "3434343", "5151515", "2323232", "5151515", "2323232",
};

std::set<std::pair<int, int>> selectedCells(const ComboBoard& b) {
    std::set<std::pair<int, int>> cells;
    for (int c = 0; c < kComboColumns; ++c) {
        for (int r = 0; r < kComboRows; ++r) {
            const ComboStar* s = b.starAt(c, r);
            // A popped cell has no star, so the pointer is tested first. Collecting into a set
            // makes the comparison independent of the order in which the board selected the stars.
            if (s && s->selected) cells.insert({c, r});
        }
    }
    return cells;
}

int groupCount(ComboBoard& b) {
    StarArray list = makeStarArray();
    return b.prepareFindAllMatchedStarsExist(list);
}

// Lets every falling and new star land, as the screen does when their moves end.
void settle(ComboBoard& b, const RefillRules& rules, const RandomSource& random) {
    // The gravity pass comes first because it finds the falls and the number of stars each column
    // needs, which the colouring and the fill then use.
    const GravityPass pass = b.checkWetherNeedStarDrop(false);
    b.createRandColorInArrayStar(rules, random);
    // A falling star stays in its old cell until it lands. Landing these before the fill empties
    // the top cells that the new stars are about to take.
    for (const GravityFall& f : pass.falls) b.jumpOverFixPos(f.id);
    for (const NewStar& n : b.checkWetherNeedFillStar(false, false)) b.starDropOver(n.id);
}

}  // namespace

TEST(ComboBoardFirstFill, LevelOneIsPatternAInRowOrderWithItsTimings) {
    ComboBoard b;
    CountingRandom random;
    const auto drops = b.handleStarDropAtGameInit({1, false, false}, random.source());
    ASSERT_EQ(drops.size(), 56u);
    // Level one takes its colours from the fixed pattern, so colours cost no draws: 56 stars less
    // the four with a fixed divisor leave 52.
    EXPECT_EQ(*random.draws, 52);  // one divisor per star, except the four fixed ones
    EXPECT_EQ(drops[0].cell, (_starPosition{0, 0}));
    EXPECT_EQ(drops[1].cell, (_starPosition{1, 0}));
    // The order is row by row from the bottom, so star (column, row) is at index row * 7 + column,
    // and index 7 is the first star of row 1.
    EXPECT_EQ(drops[7].cell, (_starPosition{0, 1}));
    for (const FirstFillDrop& d : drops) {
        const ComboStar* s = b.starAt(d.cell.column, d.cell.row);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->id, d.id);
        EXPECT_TRUE(s->moving);
        EXPECT_EQ(s->color, patternAColor(d.cell.column, d.cell.row));
        EXPECT_EQ(b.cell(d.cell.column, d.cell.row).squareType, kSquareStar);
        EXPECT_EQ(d.landingSound, d.cell.column == d.cell.row);
    }
    // Top row, left to right, and the bottom row.
    const int top[] = {1, 2, 1, 5, 3, 3, 3};
    const int bottom[] = {5, 2, 5, 2, 3, 3, 5};
    for (int c = 0; c < kComboColumns; ++c) {
        EXPECT_EQ(b.cell(c, 7).color, top[c]);
        EXPECT_EQ(b.cell(c, 0).color, bottom[c]);
    }
    // g grows by 0.375 on the diagonal and at (6, 7); the first star already moves.
    EXPECT_FLOAT_EQ(drops[0].duration, 0.0375f);
    EXPECT_FLOAT_EQ(drops[6].duration, 0.0375f);
    // Index 8 is (1, 1), the second star on the diagonal, so two steps have been added: 0.1 *
    // 0.375 * 2 = 0.075. Index 6 is (6, 0), which still has the single step of (0, 0).
    EXPECT_FLOAT_EQ(drops[8].duration, 0.075f);
    EXPECT_FLOAT_EQ(drops[55].duration, 0.1f * 0.375f * 8);
    EXPECT_FLOAT_EQ(drops[54].duration, 0.1f * 0.375f * 7);
    // The fixed divisor 13 of rows 6-7, columns 5-6; drawn ones lie in [12, 20).
    EXPECT_FLOAT_EQ(drops[55].delay, 13.0f / 13.0f);
    for (const FirstFillDrop& d : drops) {
        // The first star has delay 0 / divisor = 0, from which the divisor cannot be recovered;
        // dividing would give 0 / 0.
        if (d.cell.column + d.cell.row == 0) continue;
        // The delay is (column + row) / divisor, so the division is turned round to get the drawn
        // divisor back. The small tolerance in the checks covers float rounding.
        const float divisor = static_cast<float>(d.cell.column + d.cell.row) / d.delay;
        EXPECT_GE(divisor, 12.0f - 1e-3f);
        EXPECT_LT(divisor, 20.0f + 1e-3f);
    }
    EXPECT_FALSE(b.isAllDroppingOver());
    // The board does not end the moves by itself: each star counts as dropping until starDropOver
    // is called with its id.
    for (const FirstFillDrop& d : drops) b.starDropOver(d.id);
    EXPECT_TRUE(b.isAllDroppingOver());
}

TEST(ComboBoardFirstFill, FixedPatternsByLevelAndTheirFlags) {
    struct Case {
        FirstFillRules rules;
        char pattern;  // 'A', 'B' or 'r' (random)
        bool closeFire;
        bool closeDragon;
    } cases[] = {
        {{1, false, false}, 'A', false, false}, {{1, true, true}, 'A', false, false},
        {{2, false, false}, 'B', true, false},  {{2, true, false}, 'r', false, false},
        {{3, false, false}, 'r', false, false}, {{4, false, false}, 'B', false, true},
        {{4, false, true}, 'r', false, false},  {{5, false, false}, 'r', false, false},
    };
    for (const Case& c : cases) {
        const RandomSource random = sequence({7});  // 7 mod 5 + 1 = 3
        for (int column = 0; column < kComboColumns; ++column) {
            for (int row = 0; row < kComboRows; ++row) {
                const int expected = c.pattern == 'A'   ? patternAColor(column, row)
                                     : c.pattern == 'B' ? patternBColor(column, row)
                                                        : 3;
                EXPECT_EQ(getCurrentStageColorPattern(column, row, c.rules, random), expected)
                    << c.rules.levelIndex << " " << column << "," << row;
            }
        }
        // In this table a flag is set just where pattern B is used: the fire flag for level 2 and
        // the dragon flag for level 4. When a rule switches the level to random colours, the flag
        // goes too.
        const PatternFlags flags = checkToClosePatternColor(c.rules);
        EXPECT_EQ(flags.closeMagicFire, c.closeFire) << c.rules.levelIndex;
        EXPECT_EQ(flags.closeDragonDiamond, c.closeDragon) << c.rules.levelIndex;
    }
    // Pattern B: columns 0-3 share a colour, 4-6 another.
    EXPECT_EQ(patternBColor(0, 7), 4);
    EXPECT_EQ(patternBColor(3, 7), 4);
    EXPECT_EQ(patternBColor(4, 7), 1);
    EXPECT_EQ(patternBColor(6, 0), 5);
    // Columns run from 0 to 6, so column 7 lies outside the pattern and yields the "no colour"
    // value instead of reading past the table.
    EXPECT_EQ(patternBColor(7, 0), kStarColorNone);
}

TEST(ComboBoardGroups, APairGreysBothStarsAndRemovesNothing) {
    ComboBoard b = ComboBoard::fromRows(kNoGroups);
    // A vertical pair of 4 at column 0, rows 0-1.
    b.cell(0, 1).color = 4;
    // The colour is stored twice, in the cell and in the star on it. Group counting reads the
    // cell, and a settled board must have both equal, so a test that recolours by hand writes
    // both.
    b.starAt(0, 1)->color = 4;
    b.cell(0, 0).color = 4;
    b.starAt(0, 0)->color = 4;
    StarArray list = makeStarArray();
    EXPECT_FALSE(b.checkAllMatchedStar(0, 0, true, &list, true, kMatchTypeGroup));
    EXPECT_TRUE(list.empty());
    // A search that finds too few stars takes its selection back. Otherwise the removal further
    // down would pop the pair.
    EXPECT_EQ(b.getBoomingStarCount(), 0);
    EXPECT_EQ(b.lastGreyed().size(), 2u);
    EXPECT_TRUE(b.starAt(0, 0)->grey);
    EXPECT_TRUE(b.starAt(0, 1)->grey);
    EXPECT_TRUE(b.removeSelectedStars().empty());
    EXPECT_EQ(b.starCount(), 56u);
    EXPECT_TRUE(b.greyBackToColorFunction(b.starAt(0, 0)->id));
    EXPECT_FALSE(b.greyBackToColorFunction(b.starAt(0, 0)->id));  // no longer grey
    // As a round match the pair is enough.
    EXPECT_TRUE(b.checkAllMatchedStar(0, 0, true, nullptr, false, kMatchTypeRound));
}

TEST(ComboBoardGroups, ALoneStarGreysAloneAndIsLeftUnselected) {
    ComboBoard b = ComboBoard::fromRows(kNoGroups);
    // Star (3, 3) has colour 1 and its neighbours have 5, 5, 4 and 3, so the search ends with the
    // star it began at.
    EXPECT_FALSE(b.checkAllMatchedStar(3, 3, true, nullptr, true, kMatchTypeGroup));
    ASSERT_EQ(b.lastGreyed().size(), 1u);
    EXPECT_EQ(b.lastGreyed()[0], b.starAt(3, 3)->id);
    EXPECT_FALSE(b.starAt(3, 3)->selected);
    // Without greyOnFail nothing turns grey.
    ComboBoard quiet = ComboBoard::fromRows(kNoGroups);
    EXPECT_FALSE(quiet.checkAllMatchedStar(3, 3, true, nullptr, false, kMatchTypeGroup));
    EXPECT_TRUE(quiet.lastGreyed().empty());
    EXPECT_FALSE(quiet.starAt(3, 3)->grey);
}

TEST(ComboBoardGroups, AnLShapedThreePopsInSearchOrder) {
    ComboBoard b = ComboBoard::fromRows({
        "1212121", "3434343", "1212121", "3434343", "5151515", "2323232", "5444515", "2343232",
    });
    // Colour 4 at (1,1), (2,1), (3,1) and (2,0): a T; take an L instead by breaking (3,1).
    b.cell(3, 1).color = 5;
    b.starAt(3, 1)->color = 5;
    StarArray list = makeStarArray();
    ASSERT_TRUE(b.checkAllMatchedStar(1, 1, true, &list, true, kMatchTypeGroup));
    EXPECT_TRUE(b.lastGreyed().empty());
    // Depth first, neighbours left, right, up, down: (1,1) -> (2,1) -> (2,0).
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].position, (_starPosition{1, 1}));
    EXPECT_EQ(list[1].position, (_starPosition{2, 1}));
    EXPECT_EQ(list[2].position, (_starPosition{2, 0}));
    EXPECT_EQ(b.getBoomingStarCount(), 3);

    // The pop order is a scan of the board and not the search order: the search reached (2, 1)
    // before (2, 0), but the scan meets row 0 of column 2 first. Code that pairs the two lists by
    // index would mix up stars.
    const auto popped = b.removeSelectedStars();
    ASSERT_EQ(popped.size(), 3u);
    // Popped column by column, rows from the bottom, numbered 1..total.
    EXPECT_EQ(popped[0].cell, (_starPosition{1, 1}));
    EXPECT_EQ(popped[1].cell, (_starPosition{2, 0}));
    EXPECT_EQ(popped[2].cell, (_starPosition{2, 1}));
    EXPECT_EQ(popped[2].k, 3);
    EXPECT_EQ(popped[2].total, 3);
    EXPECT_EQ(popped[0].color, 4);
    EXPECT_EQ(b.starAt(2, 0), nullptr);
    EXPECT_EQ(b.cell(2, 0).squareType, kSquareStar);  // kind and colour stay until refilled
    EXPECT_EQ(b.cell(2, 0).color, 4);
    EXPECT_EQ(b.starCount(), 53u);
}

TEST(ComboBoardGroups, AFallingStarIsNotPartOfAGroup) {
    ComboBoard b = ComboBoard::fromRows(kNoGroups);
    // Row 0 "2323232": make (0,0), (1,0), (2,0) colour 2 with (2,0) falling.
    b.starAt(1, 0)->color = 2;
    b.cell(1, 0).color = 2;
    b.starAt(2, 0)->moving = true;
    // Column 2 already has colour 2, so the three cells match in colour. The falling star ends the
    // search after (0, 0) and (1, 0), and two are too few, so those two turn grey.
    EXPECT_FALSE(b.checkAllMatchedStar(0, 0, true, nullptr, true, kMatchTypeGroup));
    EXPECT_EQ(b.lastGreyed().size(), 2u);
    b.starAt(2, 0)->moving = false;
    // The two stars greyed by the failed search still take part: once the third has landed, the
    // same call finds all three.
    EXPECT_TRUE(b.checkAllMatchedStar(0, 0, true, nullptr, true, kMatchTypeGroup));
    EXPECT_EQ(b.getBoomingStarCount(), 3);
}

TEST(ComboBoardGroups, DiamondsAndEmptyCellsDoNotMatch) {
    ComboBoard b = ComboBoard::fromRows({
        "1212121", "3434343", "1212121", "3434343", "5151515", "2323232", "5151515", "222.232",
    });
    EXPECT_TRUE(b.checkAllMatchedStar(0, 0, true, nullptr, false, kMatchTypeGroup));
    // A successful search leaves its stars selected. They are cleared here so that the next search
    // starts from a clean board; with false the square kinds are left alone, while true, used
    // below, also turns the prop square back into a star square.
    b.resetStarArraySelected(false);
    b.cell(1, 0).squareType = kSquareLineDiamond;
    // The star on (1, 0) is still there with colour 2. The kind of its cell alone cuts (0, 0) off
    // from (2, 0), leaving a group of one.
    EXPECT_FALSE(b.checkAllMatchedStar(0, 0, true, nullptr, false, kMatchTypeGroup));
    b.cell(1, 0).squareType = kSquareBoom;  // prop squares carry a colour and match
    EXPECT_TRUE(b.checkAllMatchedStar(0, 0, true, nullptr, false, kMatchTypeGroup));
    b.resetStarArraySelected(true);
    EXPECT_EQ(b.cell(1, 0).squareType, kSquareStar);
    EXPECT_FALSE(b.checkAllMatchedStar(3, 0, true, nullptr, false, kMatchTypeGroup));  // no star
}

TEST(ComboBoardGroups, ExpandRoundAndSingleStarSearches) {
    ComboBoard b = ComboBoard::fromRows(kNoGroups);
    // Expansion ignores colour: the four neighbours of (3, 3) have colours other than its own, and
    // those without a prop icon join the selection.
    b.starAt(3, 3)->selected = true;
    b.starAt(4, 3)->propIcon = true;
    EXPECT_TRUE(b.expandSelectedMatchedStar());  // touched a prop: it stays out
    EXPECT_EQ(selectedCells(b), (std::set<std::pair<int, int>>{{3, 3}, {2, 3}, {3, 4}, {3, 2}}));
    b.resetStarArraySelected(false);

    EXPECT_TRUE(b.boomCurrentStarRound(0, 0));  // a corner star has two neighbours: three in all
    EXPECT_EQ(selectedCells(b), (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {0, 1}}));
    b.resetStarArraySelected(false);
    b.removeStar(b.starAt(1, 0)->id);
    // With (1, 0) gone the corner has just itself and (0, 1), two stars where three are needed.
    // The failed call must leave nothing selected, or a later removal would pop stars nobody
    // matched.
    EXPECT_FALSE(b.boomCurrentStarRound(0, 0));
    EXPECT_TRUE(selectedCells(b).empty());

    // findARandomStar: column by column, the first plain unselected star.
    b.starAt(0, 0)->selected = true;
    EXPECT_TRUE(b.findARandomStar());
    EXPECT_TRUE(b.starAt(0, 1)->selected);
}

TEST(ComboBoardGravity, AFullColumnRefillsWithEightStarsBottomFirst) {
    ComboBoard b = ComboBoard::fromRows(kNoGroups);
    for (int row = 0; row < kComboRows; ++row) b.starAt(2, row)->selected = true;
    b.removeSelectedStars();
    const GravityPass pass = b.checkWetherNeedStarDrop(false);
    // Nothing is left in column 2 to fall, so the whole column is made up by new stars.
    EXPECT_TRUE(pass.falls.empty());
    EXPECT_EQ(pass.refillCount[2], 8);
    EXPECT_EQ(pass.refillCount[1], 0);
    b.createRandColorInArrayStar({5, false, 0}, sequence({0, 1, 2, 3, 4}));
    const auto made = b.checkWetherNeedFillStar(false, false);
    ASSERT_EQ(made.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(made[static_cast<size_t>(i)].cell, (_starPosition{2, i}));
        EXPECT_EQ(made[static_cast<size_t>(i)].index, i);
        EXPECT_EQ(made[static_cast<size_t>(i)].received, 8);
        EXPECT_TRUE(b.starAt(2, i)->moving);
    }
    // Creating the stars uses up the column's count; a count left standing would ask for the same
    // eight stars again on the next fill.
    EXPECT_EQ(b.refillCount()[2], 0);
    // Only the lowest sounds: the others are within two rows in the same column, or far
    // enough (row 3 and up are more than two rows from row 0, but row 1-2 entries are near).
    EXPECT_TRUE(made[0].landingSound);
    EXPECT_FALSE(made[1].landingSound);
    EXPECT_FALSE(made[2].landingSound);
    // The eighth starts highest; the column's extra delay applies.
    EXPECT_GT(newStarStartY(7, 88, 1136, 88), newStarStartY(6, 88, 1136, 88));
    EXPECT_FLOAT_EQ(newStarDelay(0, 8), 0.075f);
    // The delay is index * step * 0.15, with the step for index 7 being 0.17, so 7 * 0.17 * 0.15 =
    // 0.1785. A column that receives eight adds 0.075, giving 0.2535; the same index in a column
    // of seven has no such addition.
    EXPECT_FLOAT_EQ(newStarDelay(7, 8), 0.075f + 7 * 0.17f * 0.15f);
    EXPECT_FLOAT_EQ(newStarDelay(7, 7), 7 * 0.17f * 0.15f);
    for (const NewStar& n : made) b.starDropOver(n.id);
    EXPECT_TRUE(b.isAllDroppingOver());
}

TEST(ComboBoardGravity, StarsFallIntoTheGapsAndLandBottomFirst) {
    ComboBoard b = ComboBoard::fromRows(kNoGroups);
    // Column 4: empty rows 1 and 3.
    const StarId row2 = b.starAt(4, 2)->id;
    // Ids are kept because a cell's star changes during the fall; the id is what shows that the
    // same star arrives at the new row.
    const StarId row7 = b.starAt(4, 7)->id;
    const int row2Color = b.starAt(4, 2)->color;
    b.starAt(4, 1)->selected = true;
    b.starAt(4, 3)->selected = true;
    b.removeSelectedStars();
    const GravityPass pass = b.checkWetherNeedStarDrop(false);
    // Each star falls by the number of gaps below it: row 2 has one gap and goes to 1, while rows
    // 4 to 7 have two and go to 2, 3, 4 and 5. Row 0 has none and is not listed.
    ASSERT_EQ(pass.falls.size(), 5u);  // rows 2, 4, 5, 6, 7
    EXPECT_EQ(pass.falls[0].from, (_starPosition{4, 2}));
    EXPECT_EQ(pass.falls[0].to, (_starPosition{4, 1}));
    EXPECT_EQ(pass.falls[1].to, (_starPosition{4, 2}));
    EXPECT_EQ(pass.falls[4].to, (_starPosition{4, 5}));
    EXPECT_TRUE(pass.falls[0].landingSound);
    EXPECT_FALSE(pass.falls[1].landingSound);
    EXPECT_EQ(pass.refillCount[4], 2);
    // Targets carry the colour of the star that will rest there; stars stay until they land.
    EXPECT_EQ(b.cell(4, 1).color, row2Color);
    EXPECT_EQ(b.starAt(4, 2)->id, row2);
    EXPECT_TRUE(b.starAt(4, 2)->moving);
    EXPECT_FALSE(b.isCurrentVolStarMovingOver(4));
    EXPECT_TRUE(b.isCurrentVolStarMovingOver(3));

    // The falls are listed from the bottom up, and landing them in that order keeps each target
    // free: the star from row 4 lands on row 2, which the first fall has just left.
    for (const GravityFall& f : pass.falls) {
        const Landing l = b.jumpOverFixPos(f.id);
        EXPECT_EQ(l.to, f.to);
    }
    EXPECT_EQ(b.starAt(4, 1)->id, row2);
    EXPECT_EQ(b.starAt(4, 5)->id, row7);
    EXPECT_EQ(b.starAt(4, 6), nullptr);
    EXPECT_EQ(b.starAt(4, 7), nullptr);
    EXPECT_EQ(b.getBlankStarCountInVolumn(4), 2);
    EXPECT_EQ(b.starCount(), 54u);
}

TEST(ComboBoardGravity, ASecondPassRetargetsAStarStillFalling) {
    ComboBoard b = ComboBoard::fromRows(kNoGroups);
    const StarId top = b.starAt(0, 7)->id;
    b.starAt(0, 6)->selected = true;
    b.removeSelectedStars();
    // The falls are deliberately not landed, so the top star still occupies row 7 and is marked as
    // moving when the next pass runs.
    b.checkWetherNeedStarDrop(false);
    EXPECT_EQ(b.star(top)->dropRows, 1);
    // Before it lands, the bottom star pops too: the fall grows to two rows.
    b.starAt(0, 0)->selected = true;
    b.removeSelectedStars();
    const GravityPass pass = b.checkWetherNeedStarDrop(false);
    // The fall is measured again from the cell the star still occupies, row 7 to row 5, and is not
    // added up pass by pass. Landing once therefore brings it all the way to row 5.
    EXPECT_EQ(b.star(top)->dropRows, 2);
    EXPECT_EQ(pass.falls.size(), 6u);  // rows 1..5 and the top star again
    for (const GravityFall& f : pass.falls) b.jumpOverFixPos(f.id);
    EXPECT_EQ(b.starAt(0, 5)->id, top);
    EXPECT_EQ(b.getBlankStarCountInVolumn(0), 2);
}

TEST(ComboBoardGravity, LandingSoundsOfNeighbouringColumnsAndImmediatePasses) {
    ComboBoard b = ComboBoard::fromRows(kNoGroups);
    for (int column : {0, 1, 5}) b.starAt(column, 3)->selected = true;
    b.starAt(2, 0)->selected = true;
    b.removeSelectedStars();
    // With true the stars are moved at once, so the board is at rest without a single call to
    // jumpOverFixPos. The list of falls is still returned, with its sounds.
    const GravityPass pass = b.checkWetherNeedStarDrop(true);
    std::vector<int> soundingColumns;
    for (const GravityFall& f : pass.falls) {
        if (f.landingSound) soundingColumns.push_back(f.from.column);
    }
    // Column 1 lands on row 3 like column 0: silent. Column 2 lands on row 0, three rows away.
    EXPECT_EQ(soundingColumns, (std::vector<int>{0, 2}));
    EXPECT_TRUE(b.isAllDroppingOver());
    b.createRandColorInArrayStar({3, false, 0}, seeded(1));
    const auto made = b.checkWetherNeedFillStar(true, false);
    // Four stars were popped, one in each of columns 0, 1, 2 and 5, so four new ones bring the
    // board back to 56. They are created in place and have no landing to sound or to wait for.
    EXPECT_EQ(made.size(), 4u);
    for (const NewStar& n : made) {
        EXPECT_TRUE(n.inPlace);
        EXPECT_FALSE(n.landingSound);
    }
    EXPECT_TRUE(b.isAllDroppingOver());
    EXPECT_EQ(b.starCount(), 56u);
}

TEST(ComboBoardGravity, TheEndClearingSoundsOnlyOnRowsDivisibleByThree) {
    ComboBoard b = ComboBoard::fromRows(kNoGroups);
    for (int row = 0; row < kComboRows; ++row) b.starAt(6, row)->selected = true;
    for (int row = 4; row < kComboRows; ++row) b.starAt(0, row)->selected = true;
    b.removeSelectedStars();
    b.checkWetherNeedStarDrop(false);
    b.createRandColorInArrayStar({3, false, 0}, seeded(2));
    const auto made = b.checkWetherNeedFillStar(false, true);
    for (const NewStar& n : made) {
        // The check goes one way: a star that sounds must lie on row 0, 3 or 6, but a star on such
        // a row may be silent. The first new star of column 0 is on row 4, and 4 % 3 is 1.
        if (n.landingSound) {
            EXPECT_EQ(n.cell.row % 3, 0) << n.cell.row;
        }
    }
    // Column 0 starts at row 4: silent in the clearing; column 6 sounds at row 0.
    EXPECT_FALSE(made.front().landingSound);
    EXPECT_TRUE(std::any_of(made.begin(), made.end(), [](const NewStar& n) { return n.landingSound; }));
}

TEST(ComboBoardRefill, LevelOneAndFireModeUseFewAdjacentColours) {
    for (uint32_t seed = 0; seed < 50; ++seed) {
        for (const RefillRules& rules : {RefillRules{1, false, 0}, RefillRules{7, true, 5}}) {
            ComboBoard b = ComboBoard::fromRows(kNoGroups);
            for (int row = 0; row < kComboRows; ++row) {
                for (int column = 0; column < kComboColumns; ++column) b.starAt(column, row)->selected = true;
            }
            b.removeSelectedStars();
            // This pass sets how many cells each column must refill, so it has to run before the
            // colouring. As the whole board was popped, all 56 cells get a new colour.
            b.checkWetherNeedStarDrop(false);
            b.createRandColorInArrayStar(rules, seeded(seed));
            std::set<int> colours;
            for (int column = 0; column < kComboColumns; ++column) {
                // The colours are read from the cells, since the new stars do not exist until the
                // fill is run.
                for (int row = 0; row < kComboRows; ++row) colours.insert(b.cell(column, row).color);
            }
            ASSERT_FALSE(colours.empty());
            // The width counts both ends: colours 2 and 4 give 4 - 2 + 1 = 3. The limit of three
            // is checked for level one alone, because fire mode can use all five colours.
            const int span = *colours.rbegin() - *colours.begin() + 1;
            EXPECT_GE(*colours.begin(), 1);
            EXPECT_LE(*colours.rbegin(), 5);
            if (rules.levelIndex == 1) {
                EXPECT_LE(span, 3) << seed;
            }
        }
    }
    // Fire mode: the draw n picks 1, 2, 3 or 5 colours.
    EXPECT_EQ(fireColorCountForDraw(1), 1);
    // The pairs 9 and 10, and 39 and 40, sit on either side of a change in the number of colours.
    // From 3 the number goes straight to 5.
    EXPECT_EQ(fireColorCountForDraw(9), 1);
    EXPECT_EQ(fireColorCountForDraw(10), 2);
    EXPECT_EQ(fireColorCountForDraw(39), 3);
    EXPECT_EQ(fireColorCountForDraw(40), 5);
}

TEST(ComboBoardRefill, TheServerRatioNeverOverflowsTheFireModulus) {
    EXPECT_EQ(fireColorModulus(0, 7), 100);
    EXPECT_EQ(fireColorModulus(10, 4), 100);
    // These values agree with 100 + 10 * (7 - 4) = 130, which is also why a second argument of 4
    // leaves the result at 100. A negative ratio cannot bring the modulus under 100.
    EXPECT_EQ(fireColorModulus(10, 7), 130);
    EXPECT_EQ(fireColorModulus(-5, 9), 100);
    // The product is far larger than an int here, so the result stops at the greatest int.
    // Wrapping round could give a zero or negative modulus.
    EXPECT_EQ(fireColorModulus(2147483647, 100), 2147483647);
    EXPECT_EQ(fireColorModulus(INT64_MAX, INT_MAX), 2147483647);
    EXPECT_EQ(fireColorModulus(INT64_MIN, INT_MIN), 2147483647);  // both negative: a large product
    // The whole refill with that ratio, under the sanitizers in the asan build.
    ComboBoard b = ComboBoard::fromRows(kNoGroups);
    b.starAt(0, 0)->selected = true;
    b.removeSelectedStars();
    b.checkWetherNeedStarDrop(false);
    b.createRandColorInArrayStar({100, true, 2147483647}, sequence({0xFFFFFFFFu}));
    // The star was popped at row 0, but the column falls by one, so the cell to refill is the top
    // one, row 7.
    EXPECT_GE(b.cell(0, 7).color, 1);
    EXPECT_LE(b.cell(0, 7).color, 5);
}

TEST(ComboBoardGuarantee, CountsGroupsOnTheCellData) {
    ComboBoard b = ComboBoard::fromRows(kNoGroups);
    EXPECT_EQ(groupCount(b), 0);
    ComboBoard pattern;
    pattern.handleStarDropAtGameInit({1, false, false}, seeded(3));
    StarArray list = makeStarArray();
    // No star has landed at this point, so this count depends on the cells being filled in
    // already.
    const int groups = pattern.prepareFindAllMatchedStarsExist(list);
    EXPECT_GE(groups, 3);
    // Falling stars count at their targets: the cells decide, not the stars.
    EXPECT_FALSE(pattern.isAllDroppingOver());
    for (const StarArrayItem& item : list) {
        EXPECT_TRUE(isColoredSquare(pattern.cell(item.position.column, item.position.row).squareType));
    }
    // A group touching a diamond cell is cut there.
    pattern.cell(1, 2).squareType = kSquareGroupDiamond;  // breaks the row-2 triple of colour 1
    // The diamond leaves fewer than three joined cells of that triple, so exactly one group
    // disappears and the others are unaffected.
    EXPECT_EQ(groupCount(pattern), groups - 1);
}

TEST(ComboBoardGuarantee, AfterASettleTwoGroupsExistWheneverACandidateDoes) {
    int supplemented = 0;
    for (uint32_t seed = 0; seed < 300; ++seed) {
        ComboBoard b = ComboBoard::fromRows(kNoGroups);
        const RandomSource random = seeded(seed);
        // Random colours everywhere, then the guarantee as after a settle.
        for (int column = 0; column < kComboColumns; ++column) {
            for (int row = 0; row < kComboRows; ++row) {
                const int colour = static_cast<int>(random() % 5) + 1;
                b.cell(column, row).color = colour;
                b.starAt(column, row)->color = colour;
            }
        }
        const int before = groupCount(b);
        const auto recoloured = b.checkWetherNeedSupplementBlocks(2, random);
        if (before < 2) ++supplemented;
        // Recolouring must happen exactly when there are fewer than two groups. A board that
        // already has two is left as it is, so the player sees no needless colour change.
        EXPECT_EQ(recoloured.empty(), before >= 2) << seed;
        EXPECT_GE(groupCount(b), 2) << seed;
        for (const Recolour& r : recoloured) {
            // A recoloured star and its cell must change together; otherwise group counting, which
            // reads cells, would disagree with the star on show.
            EXPECT_EQ(b.star(r.id)->color, r.color);
            EXPECT_EQ(b.cell(r.cell.column, r.cell.row).color, r.color);
        }
    }
    // Guards the loop above against proving nothing: at least one of the 300 boards must have
    // needed the recolouring.
    EXPECT_GT(supplemented, 0);
    // The striped board has no group at all and gets two.
    ComboBoard striped = ComboBoard::fromRows(kNoGroups);
    striped.checkWetherNeedSupplementBlocks(2, seeded(9));
    EXPECT_GE(groupCount(striped), 2);
}

TEST(ComboBoardGuarantee, NoCandidateLeavesTheBoardUnchanged) {
    ComboBoard b = ComboBoard::fromRows(kNoGroups);
    for (int column = 0; column < kComboColumns; ++column) {
        for (int row = 0; row < kComboRows; ++row) b.starAt(column, row)->moving = true;
    }
    // Stars in motion are not candidates for recolouring. With all of them moving the call gives
    // up and returns an empty list, so callers cannot take an empty list as proof that two groups
    // exist.
    EXPECT_TRUE(b.checkWetherNeedSupplementBlocks(2, seeded(4)).empty());
    EXPECT_EQ(groupCount(b), 0);
}

TEST(ComboBoardSearches, HintsAndRandomGroups) {
    ComboBoard b;
    b.handleStarDropAtGameInit({1, false, false}, seeded(5));
    for (int column = 0; column < kComboColumns; ++column) {
        // The first fill leaves the stars moving, and a moving star does not join a group, so they
        // are landed before the searches.
        for (int row = 0; row < kComboRows; ++row) b.starDropOver(b.starAt(column, row)->id);
    }
    StarArray hint = makeStarArray();
    ASSERT_TRUE(b.findRandomMatchBlocks(hint, seeded(6)));
    EXPECT_GE(hint.size(), 3u);
    EXPECT_EQ(b.getBoomingStarCount(), 0);  // the hint leaves nothing selected
    const int colour = b.cell(hint[0].position.column, hint[0].position.row).color;
    for (const StarArrayItem& item : hint) EXPECT_EQ(b.cell(item.position.column, item.position.row).color, colour);

    // A diamond is a hint on its own.
    ComboBoard flat = ComboBoard::fromRows(kNoGroups);
    flat.cell(5, 5).squareType = kSquareLineDiamond;
    StarArray diamond = makeStarArray();
    // The striped board has no group of its own, which leaves the diamond as the sole possible
    // hint, whatever the seed.
    ASSERT_TRUE(flat.findRandomMatchBlocks(diamond, seeded(7)));
    ASSERT_EQ(diamond.size(), 1u);
    EXPECT_EQ(diamond[0].position, (_starPosition{5, 5}));

    StarArray groups = makeStarArray();
    EXPECT_TRUE(b.findRandomMatchGroups(groups, 3, seeded(8)));
    // A group takes at least three of the 56 cells, so no board can hold more than 18, and a
    // request for 100 must fail.
    EXPECT_FALSE(b.findRandomMatchGroups(groups, 100, seeded(8)));

    // The end-of-game clearing takes every group in turn until no star starts one.
    int taken = 0;
    // The loop ends because each round removes at least three stars and nothing falls or refills
    // in between, so 18 rounds are the most there can be. The seed changes each round to vary the
    // starting star.
    while (b.findARandomMatchGroup(kMatchTypeGroup, seeded(10 + static_cast<uint32_t>(taken)))) {
        ++taken;
        ASSERT_GE(b.getBoomingStarCount(), 3);
        b.removeSelectedStars();
    }
    EXPECT_GE(taken, 4);
    for (int column = 0; column < kComboColumns; ++column) {
        for (int row = 0; row < kComboRows; ++row) {
            if (b.starAt(column, row)) {
                // Checked from each remaining star, so a group that the random search overlooked
                // would show up here.
                EXPECT_FALSE(b.checkAllMatchedStar(column, row, true, nullptr, false, kMatchTypeGroup));
            }
        }
    }
    EXPECT_FALSE(flat.findARandomMatchGroup(kMatchTypeGroup, seeded(11)));
    // The striped board has no two equal neighbours, so a group search finds nothing, yet a round
    // match succeeds: it does not depend on equal colours.
    EXPECT_TRUE(flat.findARandomMatchGroup(kMatchTypeRound, seeded(11)));
}

TEST(ComboBoardSettle, AWholeRefillKeepsEveryCellFilledAndEveryStarInOneCell) {
    ComboBoard b;
    const RandomSource random = seeded(12);
    b.handleStarDropAtGameInit({3, false, false}, random);
    for (int column = 0; column < kComboColumns; ++column) {
        for (int row = 0; row < kComboRows; ++row) b.starDropOver(b.starAt(column, row)->id);
    }
    for (int move = 0; move < 200; ++move) {
        StarArray list = makeStarArray();
        if (!b.findRandomMatchBlocks(list, random)) break;
        // The hint search returns its stars unselected, so they are selected by hand before the
        // removal.
        for (const StarArrayItem& item : list) b.starAt(item.position.column, item.position.row)->selected = true;
        b.removeSelectedStars();
        // Even moves refill in fire mode and odd ones normally, so both ways of colouring run on
        // the same board.
        settle(b, {3, move % 2 == 0, 40}, random);
        b.checkWetherNeedSupplementBlocks(2, random);
        // Fatal on purpose: a missing star would make the checks below, and the next move, work on
        // an incomplete board.
        ASSERT_EQ(b.starCount(), 56u) << move;
        std::set<StarId> seen;
        for (int column = 0; column < kComboColumns; ++column) {
            for (int row = 0; row < kComboRows; ++row) {
                const ComboStar* s = b.starAt(column, row);
                ASSERT_NE(s, nullptr);
                EXPECT_EQ(s->column, column);
                EXPECT_EQ(s->row, row);
                // The star's own record of place and colour must match the cell that holds it; a
                // landing that updated just one side would fail here.
                EXPECT_EQ(s->color, b.cell(column, row).color);
                seen.insert(s->id);
            }
        }
        // 56 filled cells with 56 different ids mean that no star sits in two cells.
        EXPECT_EQ(seen.size(), 56u);
        EXPECT_GE(groupCount(b), 2) << move;
    }
}

TEST(ComboBoardTimings, DelayAndDurationTables) {
    const float steps[] = {0.3f, 0.27f, 0.24f, 0.21f, 0.2f, 0.19f, 0.18f, 0.17f, 0.16f, 0.15f, 0.15f};
    for (int i = 0; i < 11; ++i) EXPECT_FLOAT_EQ(newStarDelayStep(i), steps[i]) << i;
    // Indexes outside the table take the nearest end: below 0 the first step, 0.3, and from 9 on
    // the last, 0.15.
    EXPECT_FLOAT_EQ(newStarDelayStep(-1), 0.3f);

    struct Case {
        int received;
        int index;
        float factor;
    } cases[] = {
        {1, 0, 1.6f}, {2, 0, 1.2f}, {2, 1, 1.4f}, {2, 5, 1.4f}, {3, 2, 1.3f}, {4, 0, 0.25f}, {4, 3, 0.95f},
        {5, 4, 1.6f}, {6, 5, 1.15f}, {7, 6, 1.1f}, {8, 0, 0.1f}, {8, 7, 1.3f}, {0, 0, 1.0f}, {9, 0, 1.0f},
    };
    for (const Case& c : cases) {
        // An index past the end of its row uses the last entry, so (2, 5) gives 1.4 like (2, 1). A
        // received count outside 1 to 8 gives the neutral factor 1.
        EXPECT_FLOAT_EQ(newStarDurationFactor(c.received, c.index), c.factor) << c.received << "," << c.index;
    }
    const float perPoint = dropSecondsPerPoint(1136.0f);
    EXPECT_FLOAT_EQ(perPoint, 0.15f / 1136.0f);
    // The distance is 1200 - 200 = 1000 points, about 0.132 seconds at this rate; the factors 1.4
    // and 1.1 stretch it to about 0.203. A pad takes half as long again, about 0.305.
    EXPECT_FLOAT_EQ(newStarDuration(1200, 200, perPoint, 2, 1, kScreenResolutionPhone), 1000 * perPoint * 1.4f * 1.1f);
    EXPECT_FLOAT_EQ(newStarDuration(1200, 200, perPoint, 2, 1, kScreenResolutionPad),
                    1000 * perPoint * 1.4f * 1.1f * 1.5f);
    // A height of 0 gives 0 seconds per point, not a division by zero.
    EXPECT_FLOAT_EQ(dropSecondsPerPoint(0.0f), 0.0f);

    ComboTipTimer tip;
    tip.advance(2.9f);
    EXPECT_FALSE(tip.isDue());
    tip.advance(0.1f);
    EXPECT_TRUE(tip.isDue());
    tip.tipShown = true;
    tip.advance(5.0f);  // no time passes while a hint is shown
    EXPECT_FLOAT_EQ(tip.tipElapsed, 3.0f);
    tip.reset();
    EXPECT_FALSE(tip.isDue());
    // Time counts again after reset, which shows that it clears the shown mark as well as the
    // elapsed time.
    tip.advance(3.0f);
    EXPECT_TRUE(tip.isDue());
}

TEST(ComboBoardLayout, CellCentresAndNodeConventions) {
    const ComboLayout phone = makeComboLayout(88, 88, 640, 0, 112, kScreenResolutionPhone);
    EXPECT_FLOAT_EQ(phone.gridLeft, (640 - 7 * 88) / 2.0f);
    EXPECT_FLOAT_EQ(phone.gridBottom, 56 + 6);
    EXPECT_EQ(comboCellCenter(phone, 0, 0), (BoardPoint{12 + 44, 62 + 44}));
    // On a phone the cells touch, so the step is 88: x is 12 + 44 + 528 = 584 and y is 62 + 616 +
    // 44 = 722.
    EXPECT_EQ(comboCellCenter(phone, 6, 7), (BoardPoint{12 + 44 + 6 * 88, 62 + 7 * 88 + 44}));
    const ComboLayout pad = makeComboLayout(88, 88, 768, 10, 112, kScreenResolutionPad);
    EXPECT_FLOAT_EQ(pad.gap, 3.5f);
    EXPECT_FLOAT_EQ(pad.gridBottom, 10 + 56);
    // The pad's gap widens the step from cell to cell to 88 + 3.5 = 91.5, while half a cell stays
    // 44.
    EXPECT_EQ(comboCellCenter(pad, 1, 1), (BoardPoint{pad.gridLeft + 44 + 91.5f, 66 + 91.5f + 44}));

    ComboBoard b;
    b.setCellPositions(phone);
    EXPECT_EQ(b.cell(3, 4).position, comboCellCenter(phone, 3, 4));
    EXPECT_EQ(starTag(0, 0), 1000);
    // The tag is 1000 + row * 8 + column, here 1062. Columns stop at 6, below the factor 8, so two
    // cells never share a tag.
    EXPECT_EQ(starTag(6, 7), 1000 + 7 * 8 + 6);
    EXPECT_EQ(starZOrder(7), 3);
    EXPECT_EQ(diamondSparkleTag(2, 1), 4010);
    EXPECT_STREQ(comboStarFrameName(1, false), "DiamondBlock1.png");
    EXPECT_STREQ(comboStarFrameName(5, true), "DiamondBlock_Grey5.png");
    EXPECT_EQ(comboStarFrameName(0, false), nullptr);
    // Frames exist for colours 1 to 5; other numbers give a null pointer, which a caller has to
    // test before using the name.
    EXPECT_EQ(comboStarFrameName(6, true), nullptr);
}
