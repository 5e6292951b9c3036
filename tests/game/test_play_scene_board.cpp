// The Classic board on screen: the new board, the layout, touches in both click modes,
// popping, gravity and the column collapse.
#include <map>
#include <set>

#include "app/SceneDirectory.h"
#include "engine/SpriteFrameCache.h"
#include "test_play_scene_fixture.h"

using namespace classic;
using engine::testing::advance;
using engine::testing::stepFrames;

namespace {

// Rows are written from the top down, so the last string is row 0. The 3s at the bottom left form
// a group of four, the 4s at the bottom right a group of three, and the rest alternates so that no
// other star has an equal neighbour.
const std::array<const char*, kBoardRows> kTwoGroups = {
    "1212121212",
    "2121212121",
    "1212121212",
    "2121212121",
    "1212121212",
    "2121212121",
    "1212121212",
    "2121212121",
    "3312121214",
    "3321212144",
};

// Only diagonal neighbours share a colour: nothing can pop.
const std::array<const char*, kBoardRows> kDiagonalOnly = {
    "1234512345",
    "2345123451",
    "3451234512",
    "4512345123",
    "5123451234",
    "1234512345",
    "2345123451",
    "3451234512",
    "4512345123",
    "5123451234",
};

// The parameter is the click mode, so each TEST_P on this fixture runs once with single and once
// with double taps.
class PlaySceneBoardTest : public PlaySceneTest, public ::testing::WithParamInterface<int> {};

}  // namespace

TEST_F(PlaySceneTest, NewBoardIsTheSeededDrawAtTheCellCentres) {
    startScene(kClickModeSingle);
    // Setting the fixture's seed again repeats the draws the scene made, so this has to come after
    // startScene. The rules' drawNewBoard then gives the board to expect without any help from the
    // screen.
    engine::setRandomSeed(seed);
    const NewBoard expected = drawNewBoard([] { return engine::arc4random(); });
    EXPECT_EQ(play->currentBoard(), expected.board);

    const auto stars = engine::testing::findAll<TSprite>(play->getBoardLayer());
    ASSERT_EQ(stars.size(), 100u);
    for (TSprite* s : stars) {
        EXPECT_EQ(s->getSpriteFrameName(), "Star" + std::to_string(s->_starColor) + ".png");
        EXPECT_EQ(s->getParent(), play->getBoardLayer());
        // Lower rows are drawn in front: row 0 gets order 13 and row 9 gets order 4.
        EXPECT_EQ(s->getLocalZOrder(), 13 - s->_row);
        // Row and column are packed into the tag, so row 4, column 7 is 1047. With ten columns no
        // two cells share a tag.
        EXPECT_EQ(s->getTag(), 1000 + s->_row * 10 + s->_column);
    }
    expectStarsInTheirCells();
    EXPECT_FALSE(play->isFrozen());
}

// One window size with the spacing expected for it: the gap between stars and the extra height
// between the bottom bar and row 0.
struct LayoutCase {
    engine::Size frame;
    float gap;
    float bottomExtra;
};

class PlaySceneLayoutTest : public PlaySceneTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(PlaySceneLayoutTest, CellCentresFollowTheLayoutFormula) {
    // The window size has to be set before the scene is built, because the layout is worked out
    // from it.
    frame = GetParam().frame;
    startScene(kClickModeSingle);
    const auto starFrame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("Star1.png");
    ASSERT_TRUE(starFrame);
    const float w = starFrame->getOriginalSize().width;
    const float h = starFrame->getOriginalSize().height;
    engine::Node* bottomBar = play->getBoardLayer()->getChildByTag(920);
    ASSERT_NE(bottomBar, nullptr);
    const float gap = GetParam().gap;
    const float visibleWidth = engine::Director::getInstance()->getVisibleSize().width;
    // The margin that centres ten stars and nine gaps. If a star were 60 wide, a visible width of
    // 640 and a gap of 2 would give (640 - 618) / 2 = 11, and column 0 would be centred at 11 + 31
    // = 42.
    const float x0 = (visibleWidth - (10 * w + 9 * gap)) / 2;
    const float y0 = bottomBar->getContentSize().height + GetParam().bottomExtra;
    // The four corners and one inner cell. Across, the first centre lies half a gap further in
    // than half a star; upwards there is no such half gap.
    for (auto [c, r] : {std::pair{0, 0}, {9, 0}, {0, 9}, {4, 7}, {9, 9}}) {
        EXPECT_FLOAT_EQ(play->getCellPosition(c, r).x, x0 + (w + gap) / 2 + c * (w + gap));
        EXPECT_FLOAT_EQ(play->getCellPosition(c, r).y, y0 + r * (h + gap) + h / 2);
        ASSERT_NE(play->getStarAt(c, r), nullptr);
        EXPECT_EQ(play->getStarAt(c, r)->getPosition(), play->getCellPosition(c, r));
    }
}

// The 768 by 1024 frame alone has the wider spacing. The same sides turned to landscape go back to
// 2 and 2.
INSTANTIATE_TEST_SUITE_P(Frames, PlaySceneLayoutTest,
                         ::testing::Values(LayoutCase{{640, 1136}, 2, 2}, LayoutCase{{768, 1024}, 4, 10},
                                           LayoutCase{{1024, 768}, 2, 2}));

TEST_P(PlaySceneBoardTest, LoneStarDoesNothing) {
    startScene(GetParam());
    useBoard(kTwoGroups);
    const ClassicBoard before = play->currentBoard();
    // This star is a 2 with 1s on all four sides. In double-tap mode too it must not become
    // selected.
    tapCell(5, 5);
    advance(2.0f);
    EXPECT_EQ(play->currentBoard(), before);
    EXPECT_TRUE(popPitches().empty());
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 0);
    EXPECT_FALSE(play->findAnySelectedStar());
}

TEST_P(PlaySceneBoardTest, TapPopsTheGroupAndTheBoardFollowsTheRules) {
    startScene(GetParam());
    useBoard(kTwoGroups);
    const ClassicBoard before = play->currentBoard();
    tapCell(0, 0);
    if (GetParam() != kClickModeSingle) tapCell(0, 0);  // select, then confirm
    advance(3.0f);
    // The expected board comes from the rules alone, worked out from the board before the tap, so
    // the screen's animated moves are checked against an independent result.
    EXPECT_EQ(play->currentBoard(), boardAfterPop(before, 0, 0));
    expectStarsInTheirCells();
    // One pop sound is played for each star, so four sounds mean that the confirming tap did not
    // pop anything twice.
    EXPECT_EQ(popPitches().size(), 4u);
}

// A player without a click mode meets the click-mode tutorial over the first board, and
// plays the board only in the mode chosen there (test_click_tutorial.cpp).
INSTANTIATE_TEST_SUITE_P(ClickModes, PlaySceneBoardTest,
                         ::testing::Values(int(kClickModeSingle), int(kClickModeDouble)));

TEST_F(PlaySceneTest, DoubleTapModeShowsTheGroupThenMovesTheSelection) {
    startScene(kClickModeDouble);
    useBoard(kTwoGroups);
    const ClassicBoard before = play->currentBoard();

    // Any star of a group selects the whole group. Each selected star carries a child with tag 100
    // as its mark, which must go when the selection does.
    tapCell(1, 1);
    advance(0.5f);
    for (auto [c, r] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        EXPECT_TRUE(play->getStarAt(c, r)->_isSelected);
        EXPECT_NE(play->getStarAt(c, r)->getChildByTag(100), nullptr);
    }
    ASSERT_TRUE(play->getGroupScoreLabel()->isVisible());
    // A group of n is worth 5 * n * n points: 80 for four stars, and 45 for the three on the
    // right.
    EXPECT_EQ(play->getGroupScoreLabel()->getString(), "4 stars: 80 points");
    EXPECT_EQ(audio->count("StarSelect.wav.OGG"), 1);
    expectStarsInTheirCells();  // the hop ends on the cell

    tapCell(9, 1);  // the 3-star group on the right
    advance(0.5f);
    EXPECT_FALSE(play->getStarAt(0, 0)->_isSelected);
    EXPECT_EQ(play->getStarAt(0, 0)->getChildByTag(100), nullptr);
    EXPECT_TRUE(play->getStarAt(9, 1)->_isSelected);
    EXPECT_EQ(play->getGroupScoreLabel()->getString(), "3 stars: 45 points");
    // Moving the selection alters marks and label but leaves the board as it was.
    EXPECT_EQ(play->currentBoard(), before);

    // The confirming tap need not hit the star that was tapped first: (9, 1) showed the group and
    // (8, 0) pops it.
    tapCell(8, 0);  // a second tap on the shown group pops it
    advance(3.0f);
    EXPECT_EQ(play->currentBoard(), boardAfterPop(before, 9, 0));
    EXPECT_FALSE(play->getGroupScoreLabel()->isVisible());
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 45);
}

TEST_F(PlaySceneTest, DoubleTapModeLoneStarClearsTheSelection) {
    startScene(kClickModeDouble);
    useBoard(kTwoGroups);
    tapCell(0, 0);
    advance(0.5f);
    ASSERT_TRUE(play->findAnySelectedStar());
    // A lone star has no group to show, so tapping it drops the old selection, with its marks and
    // score label, and puts nothing in its place.
    tapCell(5, 5);
    advance(0.5f);
    EXPECT_FALSE(play->findAnySelectedStar());
    EXPECT_EQ(play->getStarAt(0, 0)->getChildByTag(100), nullptr);
    EXPECT_FALSE(play->getGroupScoreLabel()->isVisible());
}

TEST_F(PlaySceneTest, SingleTapModeNeverShowsTheGroupScore) {
    startScene(kClickModeSingle);
    useBoard(kTwoGroups);
    tapCell(0, 0);
    // The label is checked on every frame, since one that flashed up during the pop could be
    // hidden again by the end.
    for (int i = 0; i < 120; ++i) {
        stepFrames(1);
        ASSERT_FALSE(play->getGroupScoreLabel()->isVisible());
    }
    EXPECT_EQ(audio->count("StarSelect.wav.OGG"), 0);
}

TEST_F(PlaySceneTest, DiagonalNeighboursAreNoMove) {
    startScene(kClickModeSingle);
    useBoard(kDiagonalOnly);
    EXPECT_FALSE(play->isAnyMatchedStarsExist());
    // The star at (0, 0) is a 5, and so is the one diagonally above it at (1, 1). Diagonal contact
    // must not join them.
    tapCell(0, 0);
    advance(1.0f);
    EXPECT_TRUE(popPitches().empty());

    std::array<const char*, kBoardRows> onePair = kDiagonalOnly;
    // Index 9 is the bottom row. Changing its column 1 to 5 is enough for a move: that star now
    // sits beside the 5 in column 0 and below the 5 in row 1.
    onePair[9] = "5523451234";
    useBoard(onePair);
    EXPECT_TRUE(play->isAnyMatchedStarsExist());
}

TEST_P(PlaySceneBoardTest, SevenStarGroupPopsWithRisingPitch) {
    startScene(GetParam());
    useBoard({
        "1212551212",
        "2121212121",
        "1212121212",
        "2121212121",
        "1212121212",
        "2121212121",
        "1212121212",
        "4121212121",
        "4412121212",
        "4444121212",
    });
    tapCell(0, 0);
    if (GetParam() != kClickModeSingle) tapCell(0, 0);
    // Tapping the exploding group again changes nothing.
    advance(0.3f);
    // (3, 0) is the far end of the group's bottom row, which holds four of its seven stars. A
    // second pop of the group would show as extra pitches.
    tapCell(3, 0);
    advance(2.0f);
    const std::vector<float> pitches = popPitches();
    ASSERT_EQ(pitches.size(), 7u);
    // Each star raises the pitch by 0.24 from 0.60 until it is capped at 1.80. The sixth star
    // reaches the cap exactly, and the seventh would be 2.04 without it.
    const float expected[] = {0.60f, 0.84f, 1.08f, 1.32f, 1.56f, 1.80f, 1.80f};
    for (size_t i = 0; i < 7; ++i) EXPECT_NEAR(pitches[i], expected[i], 1e-4) << i;
}

TEST_F(PlaySceneTest, ClearingColumnZeroShiftsEveryColumnLeft) {
    startScene(kClickModeSingle);
    useBoard({
        "3121212155",
        "3212121212",
        "3121212121",
        "3212121212",
        "3121212121",
        "3212121212",
        "3121212121",
        "3212121212",
        "3121212121",
        "3212121212",
    });
    const ClassicBoard before = play->currentBoard();
    // Column 0 is all 3s and no 3 stands elsewhere, so the pop empties exactly this column.
    tapCell(0, 4);
    // The collapse waits until every star has settled.
    advance(0.2f);
    // True here means that no column is shifting yet, although the tap is already 0.2 seconds old.
    EXPECT_TRUE(play->checkAllShiftingOver());
    advance(3.0f);
    const ClassicBoard after = play->currentBoard();
    EXPECT_EQ(after, boardAfterPop(before, 0, 4));
    // Each column now holds what its right-hand neighbour held. The loop stops at 8 because column
    // 9 has no neighbour and is left empty.
    for (int c = 0; c < 9; ++c)
        for (int r = 0; r < 10; ++r) EXPECT_EQ(after.at(c, r), before.at(c + 1, r));
    EXPECT_TRUE(isColumnEmpty(after, 9));
    expectStarsInTheirCells();
}

TEST_F(PlaySceneTest, TwoEmptyColumnsMoveEachStarByTheEmptyColumnsToItsLeftInOneMove) {
    startScene(kClickModeSingle);
    // Columns 0 and 2 and the bottom of column 1 are one group.
    useBoard({
        "3234545453",
        "3432323233",
        "3234545453",
        "3432323233",
        "3234545453",
        "3432323233",
        "3234545453",
        "3432323233",
        "3234545453",
        "3334545453",
    });
    const ClassicBoard before = play->currentBoard();
    // The sprites are picked before the tap and followed from then on, because the cells they
    // stand in change as the board moves.
    TSprite* middle = play->getStarAt(1, 5);
    TSprite* right = play->getStarAt(3, 5);
    TSprite* pair = play->getStarAt(9, 8);  // a group of "3" on the right
    tapCell(0, 0);

    // The emplace below keeps the first shift seen for each star. Had the right star moved in two
    // steps of one column, 1 would be kept and the check for 2 would fail.
    std::map<TSprite*, int> shifts;
    int tapsWhileShifting = 0;
    for (int i = 0; i < 400; ++i) {
        stepFrames(1);
        for (TSprite* s : {middle, right})
            if (s->_isShifting) shifts.emplace(s, s->_shiftColumns);
        // Touches are ignored while a column moves, even on a group that could pop.
        if (pair->_isShifting) {
            // The star is moving, so its position is converted afresh for every tap.
            engine::testing::tap(play->getBoardLayer()->convertToWorldSpace(pair->getPosition()));
            ++tapsWhileShifting;
        }
    }
    // Makes sure that taps were really sent during the shift; otherwise the checks below would say
    // nothing about ignored touches.
    EXPECT_GT(tapsWhileShifting, 0);
    EXPECT_EQ(shifts[middle], 1);
    // Columns 0 and 2 both empty to the left of column 3, so it moves by two. Column 1 has column
    // 0 alone to its left and moves by one.
    EXPECT_EQ(shifts[right], 2);
    EXPECT_EQ(play->currentBoard(), boardAfterPop(before, 0, 0));
    // The group has 21 stars: ten in each of columns 0 and 2 and one between them. More sounds
    // would mean that one of the taps popped the 3s on the right.
    EXPECT_EQ(popPitches().size(), findGroup(before, 0, 0).size());
    expectStarsInTheirCells();
}

TEST_F(PlaySceneTest, TouchOnAGroupThatIsStillFallingDoesNothing) {
    startScene(kClickModeSingle);
    // Popping the bottom pair of column 0 makes the "33" above fall two rows.
    useBoard({
        "1212121212",
        "2121212121",
        "1212121212",
        "2121212121",
        "1212121212",
        "2121212121",
        "3212121212",
        "3121212121",
        "4212121212",
        "4121212121",
    });
    const ClassicBoard before = play->currentBoard();
    tapCell(0, 0);
    advance(0.25f);  // both stars popped, the column above is falling
    TSprite* falling = play->getStarAt(0, 2);
    ASSERT_NE(falling, nullptr);
    // The star has to be in mid-fall at this moment, or the tap would test an ordinary touch
    // instead.
    ASSERT_TRUE(falling->_isDropping);
    // Aims at where the star is drawn now, not at the centre of a cell, since it is between rows.
    engine::testing::tap(play->getBoardLayer()->convertToWorldSpace(falling->getPosition()));
    advance(3.0f);
    // Two pops belong to the bottom pair. The falling 3s would have made it four.
    EXPECT_EQ(popPitches().size(), 2u);
    EXPECT_EQ(play->currentBoard(), boardAfterPop(before, 0, 0));
}

TEST_P(PlaySceneBoardTest, EqualFallsInAColumnLandBottomFirst) {
    startScene(GetParam());
    useBoard(kTwoGroups);
    const ClassicBoard before = play->currentBoard();
    tapCell(0, 0);
    if (GetParam() != kClickModeSingle) tapCell(0, 0);
    // Column 0 loses rows 0 and 1: the eight stars above all fall two rows.
    std::vector<TSprite*> column;
    // Collected before any frame runs, while the stars still have their old rows: column[0] starts
    // in row 2 and must end in row 0, column[1] goes from row 3 to row 1, and so on.
    for (int r = 2; r < 10; ++r) column.push_back(play->getStarAt(0, r));
    std::map<TSprite*, int> landedAt;
    for (int frame = 0; frame < 240; ++frame) {
        stepFrames(1);
        // A star counts as landed in the first frame in which its row equals its index in the
        // list. Later frames do not overwrite that.
        for (size_t i = 0; i < column.size(); ++i)
            if (column[i]->_row == static_cast<int>(i) && !landedAt.count(column[i])) landedAt[column[i]] = frame;
    }
    ASSERT_EQ(landedAt.size(), column.size());
    // Two stars may land in the same frame, but no star may land before the one below it.
    for (size_t i = 1; i < column.size(); ++i) EXPECT_LE(landedAt[column[i - 1]], landedAt[column[i]]);
    EXPECT_EQ(play->currentBoard(), boardAfterPop(before, 0, 0));
    // Columns 0 and 1 land alike (same row, same fall): one landing sound for both.
    EXPECT_EQ(audio->count("StarLoading.caf.OGG"), 1);
}

TEST_F(PlaySceneTest, LeavingTheScreenMidMoveDropsTheLateCallbacks) {
    startScene(kClickModeSingle);
    useBoard(kTwoGroups);
    tapCell(0, 0);
    advance(0.1f);
    // The group of four is still popping when the screen goes.
    ASSERT_LT(popPitches().size(), 4u);
    // A weak pointer lets the test see whether the screen has been destroyed without keeping it
    // alive.
    engine::WeakPtr<PlayScene> left(play);
    engine::RefPtr<engine::Scene> next = engine::Scene::create();
    engine::Director::getInstance()->replaceScene(next.get());
    // The fixture's own reference has to go as well, or the screen would outlive the change
    // because of the test. The plain pointer is cleared because it would dangle.
    scene.reset();
    play = nullptr;
    stepFrames(1);
    // Sounds from before the change are dropped, so whatever is recorded from here on was played
    // late.
    audio->clear();
    advance(3.0f);
    // Nothing the move scheduled keeps the screen alive or runs for it later: no pop or
    // landing sound, and nothing lands on the screen that came next.
    EXPECT_TRUE(left.expired());
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), next.get());
    EXPECT_EQ(next->getChildrenCount(), 0u);
    EXPECT_EQ(audio->effectFilesPlayed(), std::vector<std::string>{});
}

TEST_F(PlaySceneTest, TouchesWaitUntilTheNewBoardHasLanded) {
    db()->setIntegerForKey(settings::kClassicClickModeKey, kClickModeSingle);
    start();
    // The scene is built by hand so that the test can step in while the first board is still
    // falling.
    scene = PlayScene::createScene(false);
    engine::Director::getInstance()->runWithScene(scene.get());
    play = dynamic_cast<PlayScene*>(scene->getChildByTag(kMainLayerTag));
    ASSERT_NE(play, nullptr);
    // After the level introduction the board falls in: the first row has landed, the rows
    // above are still on their way.
    ASSERT_TRUE(runUntil([&] { return play->getRestStarCount() > 0; }, 5.0f));
    advance(0.7f);
    int column = -1;
    // The board is a random draw, so an equal pair in the bottom row has to be searched for. The
    // search stops at the first one, and -1 is left when there is none.
    for (int c = 0; c + 1 < kBoardColumns && column < 0; ++c)
        if (play->getStarAt(c, 0)->_starColor == play->getStarAt(c + 1, 0)->_starColor) column = c;
    ASSERT_GE(column, 0);
    ASSERT_FALSE(play->getStarAt(column, 0)->_isDropping);
    ASSERT_FALSE(play->getStarAt(column + 1, 0)->_isDropping);
    // Row 9 is still falling while the tapped pair has landed, so it is the wait for the whole
    // board that must block the touch.
    ASSERT_TRUE(play->getStarAt(column, 9)->_isDropping);
    EXPECT_TRUE(play->isFrozen());
    tapCell(column, 0);
    EXPECT_TRUE(popPitches().empty());
    advance(2.5f);
    EXPECT_FALSE(play->isFrozen());
    const ClassicBoard before = play->currentBoard();
    // The same tap now works, which shows that the first one was refused for its timing and not
    // for its place.
    tapCell(column, 0);
    advance(3.0f);
    EXPECT_FALSE(popPitches().empty());
    EXPECT_EQ(play->currentBoard(), boardAfterPop(before, column, 0));
}

TEST_F(PlaySceneTest, ScreenPlaysItsMusicAndUnloadsItsSheetsWhenItLeaves) {
    startScene(kClickModeSingle);
    const auto music = audio->callsOf(engine::testing::AudioCall::Op::PlayMusic);
    ASSERT_EQ(music.size(), 1u);
    EXPECT_EQ(music[0].file, "ClassicModeBgMusic.caf.OGG");
    EXPECT_TRUE(music[0].loop);
    // Long enough for the fade-in to finish, so the last recorded volume is the final one and the
    // first is from its start.
    advance(8.0f);
    const auto volumes = audio->callsOf(engine::testing::AudioCall::Op::SetMusicVolume);
    ASSERT_FALSE(volumes.empty());
    EXPECT_NEAR(volumes.back().volume, 0.3f, 1e-3);
    EXPECT_LT(volumes.front().volume, 0.05f);  // it fades in from silence

    // The frame must be present beforehand, or its absence after the change would prove nothing
    // about unloading.
    ASSERT_TRUE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("Star1.png"));
    engine::Director::getInstance()->replaceScene(engine::Scene::create().get());
    stepFrames(2);
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("Star1.png"));
    EXPECT_FALSE(engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("BottomBarBg.png"));
}

TEST_F(PlaySceneTest, RegisteredFactoryEntersWithTheClassicSounds) {
    start();
    registerClassicScreens();
    ASSERT_TRUE(SceneDirectory::shared().classicGame);
    engine::RefPtr<engine::Scene> made = SceneDirectory::shared().classicGame();
    ASSERT_TRUE(made);
    engine::Node* layer = made->getChildByTag(kMainLayerTag);
    // A missing layer also fails here, as the cast of a null pointer is null, so the next line can
    // use the layer.
    ASSERT_NE(dynamic_cast<PlayScene*>(layer), nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 1);
    // The scene is made but not run, so the pop sound has to be preloaded by the time the factory
    // returns.
    bool boomLoaded = false;
    for (const auto& call : audio->callsOf(engine::testing::AudioCall::Op::PreloadEffect))
        if (call.file == "StarBoom.caf.OGG") boomLoaded = true;
    EXPECT_TRUE(boomLoaded);
}

TEST_F(PlaySceneTest, ABoardFrozenWhileAColumnCollapseWaitsStaysFrozen) {
    startScene(kClickModeSingle);
    // Column 0 is empty: the settled board asks for a collapse.
    const std::array<const char*, kBoardRows> rows = {
        ".121212155", ".212121212", ".121212121", ".212121212", ".121212121",
        ".212121212", ".121212121", ".212121212", ".121212121", ".212121212",
    };
    useBoard(rows);
    play->checkBlankVolumn(true);
    ASSERT_TRUE(play->isFrozen());  // for the moment before the columns move
    // The board is frozen twice over now. When the collapse ends it may lift its own freeze but
    // not this one.
    play->setFrozenCurrentScene(true);  // an overlay opens in that moment
    advance(1.0f);
    const ClassicBoard after = play->currentBoard();
    // The collapse still has to run to its end under the overlay: every column moves one to the
    // left, as the rules plan it.
    EXPECT_EQ(after, applyColumnCollapse(boardFromRows(rows), planColumnCollapse(boardFromRows(rows))));
    EXPECT_TRUE(play->isFrozen());

    // Without an overlay the collapse lets touches through again.
    useBoard(rows);
    play->checkBlankVolumn(true);
    ASSERT_TRUE(play->isFrozen());
    advance(1.0f);
    // The same steps without the second freeze end unfrozen, so it was that call which kept the
    // board frozen above.
    EXPECT_FALSE(play->isFrozen());
}
