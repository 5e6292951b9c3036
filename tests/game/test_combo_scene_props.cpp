// The Combo props in a running game: taking them, the item group, and the prop rules on
// scripted boards.
#include "combo/ComboDiamondRules.h"
#include "combo/ComboPropsRules.h"
#include "test_combo_scene_fixture.h"

using namespace engine;
using namespace combo;

namespace {

// A group of three colour-4 stars in the bottom row's first cells, nine colour-4 stars in all.
const std::array<const char*, kComboRows> kPropBoard = {
    "1212121", "3434343", "1212121", "3434343", "5151515", "2323232", "5151515", "4442323",
};

}  // namespace

// Stocks the props, starts a game past the guide and swaps in a scripted board. The waiting
// helpers let a prop's effect and its points finish before a test compares scores.
class ComboPropsTest : public ComboSceneTest {
protected:
    // The position in the list is the prop's number: the first pair is prop 0, whose count the
    // tests read back under save key 4. A status of 1 marks a ready prop and 2 a waiting one. Call
    // this before startAtLevel(), because props are taken and paid for when the game is created.
    void takeProps(std::initializer_list<std::pair<int, int>> statusAndCount) {
        int e = 0;
        for (const auto& [status, count] : statusAndCount) {
            db()->setIntegerForKey(settings::powerButtonStatusKey(propStatusKeyNumber(e)), status);
            db()->setIntegerForKey(settings::powerLocalSaveKey(propCountKeyNumber(e)), count);
            ++e;
        }
    }
    void startAtLevel(int level) {
        db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, level);
        startGame();
        ASSERT_TRUE(waitForStart());
    }
    // The prop group of kPropBoard with the given prop square type, the board settled.
    void usePropBoard(ComboSquareType type) {
        // The rows are written from the top down, so the last string, "4442323", is row 0 and its
        // three 4s are the cells (0,0) to (2,0) marked below.
        ComboBoard b = ComboBoard::fromRows(kPropBoard);
        for (int column = 0; column < 3; ++column) b.cell(column, 0).squareType = type;
        game->useBoardForTest(b);
    }
    // Points move from pending to score over time. The sum does not depend on how far that has
    // come, so it can be compared right after a tap.
    int shownScore() const { return game->getScore() + game->getPendingScore(); }
    // The last of the pending points reaches the score 0.2 s after the refill.
    bool waitForScore(float seconds = 5) {
        const bool settled = runUntil([this] { return game->board().isAllDroppingOver() && game->getPendingScore() == 0; }, seconds);
        // Outlasts the 0.2 s above, so that getScore() has caught up as well.
        engine::testing::advance(0.3f);
        return settled;
    }
    // Idle means no running effect, nothing falling and a star in every cell. The lowest effect
    // bit is masked out, so it may stay set without holding up the wait.
    bool waitForIdle(float seconds = 5) {
        return runUntil([this] { return (game->getEffectFlags() & ~1u) == 0 && game->board().isAllDroppingOver() &&
                                        game->board().starCount() == kComboCells; },
                        seconds);
    }
    // Relies on the enum order: the special square types compare greater than kSquareStar. A
    // special type placed before it would go uncounted.
    int cellsOfTypeAbove3() const {
        int n = 0;
        for (int column = 0; column < kComboColumns; ++column)
            for (int row = 0; row < kComboRows; ++row) n += game->board().cell(column, row).squareType > kSquareStar;
        return n;
    }
    // Cells without a star are skipped, so this may also be called while the board is being
    // refilled.
    int starsOfColour(int colour) const {
        int n = 0;
        for (int column = 0; column < kComboColumns; ++column)
            for (int row = 0; row < kComboRows; ++row)
                if (const ComboStar* s = game->board().starAt(column, row)) n += s->color == colour;
        return n;
    }
};

// Props are chosen in order among the ready ones, three at most, and one of each is spent at
// creation.
TEST_F(ComboPropsTest, FiveReadyPropsThreeTakenAndSpentAtCreation) {
    takeProps({{1, 5}, {1, 5}, {1, 1}, {1, 5}, {1, 5}});
    db()->setIntegerForKey(settings::powerButtonStatusKey(5), 1);
    startAtLevel(5);
    EXPECT_EQ(game->getTakenProps(), (std::vector<int>{0, 1, 2}));
    // The three taken drop by one, 5 to 4, 5 to 4 and 1 to 0; the two left out keep their 5.
    const int expected[5] = {4, 4, 0, 5, 5};
    for (int e = 0; e < 5; ++e) EXPECT_EQ(db()->getIntegerForKey(settings::powerLocalSaveKey(e + 4)), expected[e]) << e;
    // Only two of the three taken still have stock: waiting props become ready.
    db()->setIntegerForKey(settings::powerButtonStatusKey(4), 2);
    fresh();
    // One prop is ready with two in stock and one is waiting with three. The waiting status of 2
    // must read 1 once the game has been created.
    takeProps({{1, 2}, {0, 0}, {0, 0}, {2, 3}, {0, 0}});
    startAtLevel(5);
    EXPECT_EQ(db()->getIntegerForKey(settings::powerButtonStatusKey(4)), 1);
    // Leaving early gives nothing back.
    game->backToMainScene();
    engine::testing::advance(1);
    // The stock went from 2 to 1 at creation and stays there after the game is left.
    EXPECT_EQ(db()->getIntegerForKey(settings::powerLocalSaveKey(4)), 1);
}

TEST_F(ComboPropsTest, AnItemGroupAppearsPopsAsABoomAndScoresTheRule) {
    takeProps({{1, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    startAtLevel(5);
    ASSERT_TRUE(runUntil([this] { return game->isPropShown(); }, 10));
    // Its stars carry the Boom square type and a halo; the middle one the icon.
    _starPosition prop = kNoStarPosition;
    int halos = 0, icons = 0;
    for (int column = 0; column < kComboColumns; ++column)
        for (int row = 0; row < kComboRows; ++row) {
            ComboSprite* s = game->starAt(column, row);
            // Tag 100 is the halo that marks a star of the item group; tag 5000 is the icon, which
            // one of those stars carries.
            if (!s || !s->getChildByTag(100)) continue;
            ++halos;
            icons += s->getChildByTag(5000) != nullptr;
            EXPECT_EQ(game->board().cell(column, row).squareType, kSquareBoom);
            // Any cell of the group will do for the tap, so the last one found is kept.
            prop = {column, row};
        }
    ASSERT_FALSE(prop.isNone());
    EXPECT_GE(halos, 3);
    EXPECT_EQ(icons, 1);
    // checkAllMatchedStar() marks the stars it matches, so it runs on a copy and leaves the live
    // board as it was for the tap.
    ComboBoard copy = game->board();
    ASSERT_TRUE(copy.checkAllMatchedStar(prop.column, prop.row, true, nullptr, false, kMatchTypeGroup));
    // Counts the matched group alone. The boom also takes a ring of stars around it, but these add
    // no points: a group of three scores 3 * 1200 = 3600 however many stars the ring takes.
    const int n = copy.getBoomingStarCount();
    const int before = shownScore();
    tapCell(prop.column, prop.row);
    EXPECT_FALSE(game->isPropShown());
    ASSERT_TRUE(waitForScore());
    EXPECT_EQ(shownScore() - before, n * 1200) << "the group before the ring, at 1,200 a star";
    EXPECT_EQ(cellsOfTypeAbove3(), 0);
    // Popping the group costs nothing more: the stock of 2 fell to 1 when the game was created.
    EXPECT_EQ(db()->getIntegerForKey(settings::powerLocalSaveKey(4)), 1);
}

TEST_F(ComboPropsTest, AnUnusedItemGroupFadesAfterThreeSeconds) {
    takeProps({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 1}});
    startAtLevel(5);
    ASSERT_TRUE(runUntil([this] { return game->isPropShown(); }, 12));
    // Shows that marked cells exist, so the zero after the wait proves that they were cleared.
    EXPECT_GT(cellsOfTypeAbove3(), 0);
    // The group stays for 3 s; the extra half second leaves room for the fade.
    engine::testing::advance(3.5f);
    EXPECT_FALSE(game->isPropShown());
    EXPECT_EQ(cellsOfTypeAbove3(), 0);
}

TEST_F(ComboPropsTest, SuperMagnetBlackHoleScoresKPlusOneTimesSixHundred) {
    startAtLevel(5);
    usePropBoard(kSquareSuperMagnet);
    // The score below depends on this count, so a change to kPropBoard fails here first and not as
    // a puzzling score.
    ASSERT_EQ(starsOfColour(4), 9);
    const int before = shownScore();
    tapCell(0, 0);
    // The flag is up and the clock stopped as soon as the tap returns; waitForIdle() then waits
    // for the flag to clear again.
    EXPECT_TRUE(game->getEffectFlags() & kEffectBlackHole);
    EXPECT_FALSE(game->isClockRunning());
    ASSERT_TRUE(waitForIdle());
    ASSERT_TRUE(waitForScore());
    // The board holds nine stars of colour 4 and the rule is asked for 8. By the formula in the
    // test's name that is (8 + 1) * 600 = 5400.
    EXPECT_EQ(shownScore() - before, blackHoleScore(8));
    EXPECT_EQ(game->getEffectFlags() & ~1u, 0u);
}

TEST_F(ComboPropsTest, ColorSplashPopsAsAGroupAndPaintsTwentySixOrMore) {
    startAtLevel(5);
    usePropBoard(kSquareColorSplash);
    const int before = shownScore();
    tapCell(1, 0);
    // Checked right after the tap, before the pop's refill can bring in stars of other colours.
    EXPECT_GE(starsOfColour(4), 26) << "the painted ones";
    ASSERT_TRUE(waitForScore());
    // 360 is what a plain group of three earns, the same as the first pop of the guide; the
    // painted stars add nothing.
    EXPECT_EQ(shownScore() - before, 360);
}

TEST_F(ComboPropsTest, ReverseGivesTwoSecondsNeverAboveSixty) {
    startAtLevel(5);
    usePropBoard(kSquareReverse);
    // Waits until there is room for the whole bonus: from 55 the tap leads to 57, well below the
    // limit of 60.
    ASSERT_TRUE(runUntil([this] { return game->getSecondsLeft() <= 55; }, 10));
    const int left = game->getSecondsLeft();
    tapCell(1, 0);
    EXPECT_EQ(game->getSecondsLeft(), left + 2);
    ASSERT_TRUE(runUntil([this] { return game->board().isAllDroppingOver(); }, 5));
    fresh();
    startAtLevel(5);
    usePropBoard(kSquareReverse);
    // The clock is still full, so the same tap must leave it at 60 and not take it to 62.
    ASSERT_EQ(game->getSecondsLeft(), 60);
    tapCell(1, 0);
    EXPECT_EQ(game->getSecondsLeft(), 60);
}

namespace {
// The cells of `colour` joined to `from` through that colour.
int regionOf(const ComboBoard& b, _starPosition from, int colour) {
    // Counts the cells that a flood fill reaches from the corner. An empty cell or a star of
    // another colour stops it.
    return static_cast<int>(stargrid::floodFill(kComboColumns, kComboRows, {from.column, from.row}, [&](int c, int r) {
                                const ComboStar* s = b.starAt(c, r);
                                return s && s->color == colour;
                            }).size());
}
}  // namespace

// The three balls rearrange the stars so that the colours of the corners gather there. The clock
// must be running again at the end, and the score must not have moved.
TEST_F(ComboPropsTest, MagicBallGathersFourCornersAndEarnsNothing) {
    startAtLevel(5);
    usePropBoard(kSquareMagicBall);
    const int before = shownScore();
    tapCell(1, 0);
    EXPECT_TRUE(game->isConverging());
    ASSERT_TRUE(runUntil([this] { return !game->isConverging() && game->board().isAllDroppingOver(); }, 5));
    EXPECT_EQ(shownScore(), before);
    EXPECT_EQ(audio->count("MagicBallSound.caf.OGG"), 1);
    EXPECT_TRUE(game->isClockRunning());
    // Every star of a corner's colour is in the corner's region, and each star sits in its cell.
    const ComboBoard& b = game->board();
    // The corners of a board of 7 columns and 8 rows, with row 0 at the bottom.
    for (_starPosition corner : {_starPosition{0, 0}, _starPosition{6, 0}, _starPosition{6, 7}, _starPosition{0, 7}}) {
        const int colour = b.starAt(corner.column, corner.row)->color;
        int all = 0;
        for (int column = 0; column < kComboColumns; ++column)
            for (int row = 0; row < kComboRows; ++row) all += b.starAt(column, row)->color == colour;
        // Equal counts mean that no star of this colour lies apart. With nine on the board, a
        // region of eight would show one left behind; two corners of one colour pass only if a
        // single region joins them.
        EXPECT_EQ(regionOf(b, corner, colour), all) << corner.column << "," << corner.row;
    }
    for (int column = 0; column < kComboColumns; ++column)
        for (int row = 0; row < kComboRows; ++row)
            EXPECT_EQ(game->starAt(column, row)->getPosition(), game->cellCentre(column, row));
}

TEST_F(ComboPropsTest, AMagicBallOnTheLinesPathStopsTheLineDiamondForFifteenThousandOneHundredTwenty) {
    startAtLevel(5);
    std::array<const char*, kComboRows> rows = kPropBoard;
    // The first string is the top row, and each dot leaves a cell without a star.
    rows[0] = "....1..";  // only column 4 can take the diamond
    ComboBoard b = ComboBoard::fromRows(rows);
    for (int column = 0; column < 3; ++column) {
        b.cell(column, 0).squareType = kSquareMagicBall;
        // The ball is marked on both the cell and its star, and this is done before the board is
        // handed to the game.
        b.starAt(column, 0)->propIcon = true;
    }
    game->useBoardForTest(b);
    game->presentFlashLine(kSquareLineDiamond);
    const ComboCell* diamond = nullptr;
    int row = 0;
    for (; row < kComboRows && !diamond; ++row)
        if (game->board().cell(4, row).squareType == kSquareLineDiamond) diamond = &game->board().cell(4, row);
    ASSERT_NE(diamond, nullptr);
    // The loop's step runs once more after the match, before the condition ends the loop. A
    // diamond found in row 5 leaves row at 6, so one is taken off. The assertion above comes first
    // because a failed search would leave row at kComboRows.
    --row;
    const int before = shownScore();
    tapCell(4, row);
    EXPECT_EQ(game->getEffectFlags() & kEffectLineDiamond, 0u) << "cancelled at once";
    EXPECT_EQ(game->board().cell(4, row).squareType, kSquareStar);
    // The stopped diamond turns back into an ordinary star, which needs a colour again so that it
    // can be matched.
    EXPECT_NE(game->board().starAt(4, row)->color, kStarColorNone);
    EXPECT_EQ(shownScore() - before, kMagicBallStopScore);
    ASSERT_TRUE(runUntil([this] { return !game->isConverging() && game->board().isAllDroppingOver() &&
                                         game->board().starCount() == kComboCells; }, 5));
    // The full score was there right after the tap. Checking it again once the balls have finished
    // and the board is full shows that neither adds to it.
    EXPECT_EQ(shownScore() - before, kMagicBallStopScore) << "nothing consumed, nothing more earned";
}

// Plain groups are popped while an item group is on the board, up to three times. After each
// settle the halos, the icon and the square types must again describe one and the same group.
TEST_F(ComboPropsTest, TheItemGroupFollowsTheBoardAfterEachSettle) {
    takeProps({{1, 2}, {0, 0}, {0, 0}, {0, 0}, {0, 0}});
    startAtLevel(5);
    ASSERT_TRUE(runUntil([this] { return game->isPropShown(); }, 10));
    for (int pop = 0; pop < 3 && game->isPropShown(); ++pop) {
        // Pop a plain group away from the prop.
        bool popped = false;
        for (int row = 0; row < kComboRows && !popped; ++row)
            for (int column = 0; column < kComboColumns && !popped; ++column) {
                ComboBoard copy = game->board();
                // Cells of the item group are passed over, since tapping one would use the item
                // up.
                if (copy.cell(column, row).squareType != kSquareStar) continue;
                // This check marks stars as well, which is why the loop works on a fresh copy for
                // each cell.
                if (!copy.checkAllMatchedStar(column, row, true, nullptr, false, kMatchTypeGroup)) continue;
                tapCell(column, row);
                popped = true;
            }
        ASSERT_TRUE(popped);
        ASSERT_TRUE(runUntil([this] { return game->board().isAllDroppingOver(); }, 3));
        // Gives the game two frames after the last star has landed to move the marks to their new
        // cells.
        engine::testing::stepFrames(2);
        if (!game->isPropShown()) break;  // its 3 s were over
        // The marks sit on one group of three or more, with one icon; the cells agree.
        int halos = 0, icons = 0;
        _starPosition icon = kNoStarPosition;
        for (int column = 0; column < kComboColumns; ++column)
            for (int row = 0; row < kComboRows; ++row) {
                ComboSprite* s = game->starAt(column, row);
                const bool halo = s && s->getChildByTag(100);
                halos += halo;
                // Checked in both directions: a halo without the square type fails, and so does
                // the square type without a halo.
                EXPECT_EQ(game->board().cell(column, row).squareType == kSquareBoom, halo) << column << "," << row;
                if (s && s->getChildByTag(5000)) {
                    ++icons;
                    icon = {column, row};
                }
            }
        // Has to hold before going on, because the icon's cell is the starting point of the match
        // below.
        ASSERT_EQ(icons, 1);
        ComboBoard copy = game->board();
        ASSERT_TRUE(copy.checkAllMatchedStar(icon.column, icon.row, true, nullptr, false, kMatchTypeGroup));
        // Ties the halos to one group: with four halos and a group of three around the icon, one
        // halo would be sitting somewhere else.
        EXPECT_EQ(copy.getBoomingStarCount(), halos);
    }
}
