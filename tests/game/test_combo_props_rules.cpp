/*
 * Tests the prop rules of the combo game: which props are taken from stock, when their groups
 * appear, and how reverse, colour splash and magic ball act. Many of the rules map numbers to
 * numbers and are compared with tables. The two board effects change a PropGrid in place and
 * return the painted cells or the exchanges, so those tests examine both the grid and the list,
 * over 30 seeds.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <set>

#include "combo/ComboPropsRules.h"
#include "combo/ComboRules.h"

using namespace combo;

namespace {

RandomSource seeded(uint32_t seed) {
    // Copies of the source share one engine. The splash test relies on this: it draws the limit
    // from the same source that then paints, so the painting continues the sequence instead of
    // replaying it.
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine]() { return static_cast<uint32_t>((*engine)()); };
}

// A full grid of plain stars with colours from the seed.
PropGrid randomGrid(uint32_t seed, int colours) {
    std::mt19937 engine(seed);
    PropGrid g;
    for (size_t i = 0; i < g.color.size(); ++i) {
        // The + 1 keeps 0 free for cells without a colour. Plain modulo gives the same grid
        // everywhere, as the standard fixes the output of mt19937 but not that of the
        // distributions.
        g.color[i] = static_cast<int>(engine() % static_cast<uint32_t>(colours)) + 1;
        g.type[i] = kSquareStar;
        g.star[i] = true;
    }
    return g;
}

std::array<int, 6> colourCounts(const PropGrid& g) {
    // Index 0 counts colourless cells, and a colour above 5 would write past the array.
    std::array<int, 6> n{};
    for (int c : g.color) ++n[static_cast<size_t>(c)];
    return n;
}

// The cells of `colour` connected to `from` through cells of that colour.
int regionSize(const PropGrid& g, _starPosition from, int colour) {
    return static_cast<int>(stargrid::floodFill(kComboColumns, kComboRows, {from.column, from.row}, [&](int c, int r) {
                                return g.color[PropGrid::at(c, r)] == colour;
                            }).size());
}

}  // namespace

TEST(ComboPropsTaking, AtMostThreeInOrderWithStockAndOneUnitSpent) {
    struct Case {
        // Each pair is the status, then the count.
        std::array<PropStock, 5> props;
        std::vector<int> taken;
        std::array<int, 5> counts;
        // False just in the first case, where two ready props with stock were passed over by the
        // limit of three. Stock left on a prop that was taken doesn't matter: the second case ends
        // with counts 2 and 1 and still resets.
        bool reset;
    } cases[] = {
        // Five ready props: the first three are taken and spent, the others keep their stock.
        {{{{1, 5}, {1, 5}, {1, 5}, {1, 5}, {1, 5}}}, {0, 1, 2}, {4, 4, 4, 5, 5}, false},
        // A count of 0 or below is no stock; a last unit leaves the prop without stock.
        {{{{1, 1}, {1, 0}, {1, -2}, {1, 3}, {1, 2}}}, {0, 3, 4}, {0, 0, -2, 2, 1}, true},
        // Only status 1 is taken.
        {{{{2, 4}, {1, 4}, {0, 4}, {1, 4}, {2, 4}}}, {1, 3}, {4, 3, 4, 3, 4}, true},
        {{{{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}}}, {}, {0, 0, 0, 0, 0}, true},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        const TakenProps t = takeProps(cases[k].props);
        EXPECT_EQ(t.taken, cases[k].taken) << k;
        EXPECT_EQ(t.counts, cases[k].counts) << k;
        EXPECT_EQ(t.resetWaitingStatus, cases[k].reset) << k;
        for (int e = 0; e < 5; ++e)
            EXPECT_EQ(t.spent[static_cast<size_t>(e)],
                      std::find(t.taken.begin(), t.taken.end(), e) != t.taken.end());
    }
    EXPECT_STREQ(comboPropsAnalyticsName(kComboPropsBoom), "Combo_Boom");
    EXPECT_STREQ(comboPropsAnalyticsName(kComboPropsMagicBall), "Combo_MagicBall");
    EXPECT_EQ(comboPropsAnalyticsName(0), nullptr);
    EXPECT_EQ(propSquareTypeForIndex(4), kSquareMagicBall);
}

TEST(ComboPropsAppearance, TableLimitsAndTheInfiniteLimit) {
    const int expected[3][5] = {{7, 8, 6, 6, 4}, {12, 12, 12, 12, 12}, {18, 18, 18, 18, 18}};
    for (int n = 1; n <= 3; ++n)
        for (int e = 0; e < 5; ++e) EXPECT_EQ(propsAppearanceTarget(n, e), expected[n - 1][e]);
    EXPECT_EQ(propsAppearanceTarget(0, 0), 0);
    EXPECT_EQ(propsAppearanceTarget(4, 0), 0);
    EXPECT_FLOAT_EQ(propsStartElapsed(1), 5.0f);
    EXPECT_FLOAT_EQ(propsStartElapsed(2), 3.0f);
    EXPECT_FLOAT_EQ(propsStartElapsed(3), 0.0f);

    // The seconds left are shared by the groups still to come: 60 / 4 = 15 with none shown, 59 / 2
    // = 29.5 with two shown.
    EXPECT_FLOAT_EQ(*propsAppearanceLimit(60, 1, 4, 0), 15.0f);
    EXPECT_FLOAT_EQ(*propsAppearanceLimit(59, 1, 4, 2), 29.5f);  // not an integer division
    // Every group shown (or more): no limit, and no division by zero.
    EXPECT_FALSE(propsAppearanceLimit(60, 1, 4, 4).has_value());
    EXPECT_FALSE(propsAppearanceLimit(60, 1, 4, 9).has_value());
    EXPECT_FALSE(isItemGroupDue(1e9f, 60, 1, 4, 4));
}

TEST(ComboPropsAppearance, MagicBallAloneInAMinuteShowsAtMostFourFromAboutEightSeconds) {
    const float dt = 1.0f / 60.0f;
    float elapsed = propsStartElapsed(1);
    bool shown = false;
    int created = 0;
    float first = -1;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        const float t = static_cast<float>(frame + 1) * dt;
        const int secondsLeft = 60 - static_cast<int>(t);
        elapsed += dt;
        // Elapsed time starts at 5, so after 8 s it is 13, and (60 - 8) / 4 = 13 as well: that is
        // when the first group falls due.
        if (!shown && isItemGroupDue(elapsed, secondsLeft, 1, 4, created)) {
            if (first < 0) first = t;
            ++created;
            shown = true;
            // Counting restarts when a group appears, not when it fades, so the seconds it is on
            // show count towards the next wait.
            elapsed = 0;
        } else if (shown && elapsed >= kItemGroupSeconds) {
            shown = false;  // not tapped: it fades
        }
    }
    EXPECT_EQ(created, 4);
    EXPECT_GT(first, 7.5f);
    EXPECT_LT(first, 8.5f);
}

TEST(ComboPropsReverse, WarningSoundAndFlight) {
    EXPECT_EQ(warningAfterReverse(false, 5), WarningAfterReverse::kNone);
    // The boundary lies between these two values: at 10 the warning is kept for later, at 11 it is
    // ended.
    EXPECT_EQ(warningAfterReverse(true, 10), WarningAfterReverse::kPauseAndResumeLater);
    EXPECT_EQ(warningAfterReverse(true, 11), WarningAfterReverse::kStopAndReset);
    EXPECT_EQ(addSecondsLeft(59, kReverseSeconds), 60);  // only one second at 59
    struct Flight {
        float distance, height, seconds;
    } flights[] = {{100, 1136, 0.4f}, {300, 1136, 1.8f / 1136 * 300}, {900, 1136, 0.5f}, {100, 0, 0.4f}};
    // The flight takes 1.8 s per full height, held between 0.4 and 0.5 s: 300 of 1136 gives 0.475
    // s, 900 would give 1.43 s and is cut to 0.5. A height of 0 takes the lower bound instead of
    // dividing.
    for (const Flight& f : flights) EXPECT_FLOAT_EQ(reverseLabelFlightSeconds(f.distance, f.height), f.seconds);
}

TEST(ComboPropsColorSplash, PaintsFromTheLimitToThreeBeyondAndNeverDiamonds) {
    for (uint32_t seed = 0; seed < 30; ++seed) {
        PropGrid g = randomGrid(seed, 5);
        // A diamond in the middle is never painted.
        g.type[PropGrid::at(3, 4)] = kSquareLineDiamond;
        g.color[PropGrid::at(3, 4)] = 0;
        const RandomSource random = seeded(seed);
        const int limit = colorSplashLimit(random());
        ASSERT_GE(limit, 26);
        ASSERT_LE(limit, 31);
        const std::vector<PaintedCell> painted = colorSplashPaint(g, 2, limit, random);
        EXPECT_GE(static_cast<int>(painted.size()), limit) << seed;
        EXPECT_LE(static_cast<int>(painted.size()), limit + 3) << seed;
        std::set<std::pair<int, int>> seen;
        for (size_t i = 0; i < painted.size(); ++i) {
            const _starPosition p = painted[i].cell;
            EXPECT_TRUE(seen.insert({p.column, p.row}).second) << "painted twice";
            EXPECT_FALSE(p.column == 3 && p.row == 4);
            EXPECT_EQ(g.color[PropGrid::at(p.column, p.row)], 2);
            // The first painted cell sparkles, then the 5th, the 10th and so on: i = 4 gives 5 mod
            // 5 = 0.
            EXPECT_EQ(painted[i].sparkle, i == 0 || (i + 1) % 5 == 0);
        }
        EXPECT_EQ(g.color[PropGrid::at(3, 4)], 0);
    }
}

TEST(ComboPropsMagicBall, FourCornersEachGatherOneColour) {
    const _starPosition corners[4] = {{0, 0}, {6, 0}, {6, 7}, {0, 7}};
    for (uint32_t seed = 0; seed < 30; ++seed) {
        PropGrid g = randomGrid(seed, 5);
        const std::array<int, 6> before = colourCounts(g);
        const std::vector<CellExchange> moves = magicBallExchanges(g, seeded(seed + 100));
        EXPECT_FALSE(moves.empty());
        EXPECT_EQ(colourCounts(g), before) << "stars are only exchanged";
        for (const _starPosition& c : corners) {
            // The colour is read after all exchanges, since a corner may have been given a new one
            // on the way.
            const int colour = g.color[PropGrid::at(c.column, c.row)];
            // Every star of the corner's colour joins the corner's region.
            EXPECT_EQ(regionSize(g, c, colour), before[static_cast<size_t>(colour)]) << seed;
        }
        // (A region may grow over a later corner, which then keeps that colour.)
    }
    // A colour missing from the board leaves its corner unchanged.
    PropGrid g = randomGrid(7, 4);
    const PropGrid untouched = g;
    std::array<bool, kComboCells> marks{};
    std::vector<CellExchange> moves;
    // The grid was built with colours 1 to 4, so 5 is the missing one.
    fillStarUnderConverageMode(g, {0, 0}, 5, marks, seeded(1), moves);
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(g.color, untouched.color);
}
