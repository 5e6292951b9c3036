// The saved board of a Classic level in progress: written after every settled move,
// and with the points of every pop, restored when the screen opens again, and replaced by
// a new board when it is damaged.
#include "classic/ClassicScoring.h"
#include "classic/SavedBoard.h"
#include "test_play_scene_fixture.h"

using namespace classic;
using engine::testing::advance;
using engine::testing::stepFrames;

namespace {

const std::array<const char*, kBoardRows> kBoard = {
    "1212551212",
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

}  // namespace

TEST_F(PlaySceneTest, EverySettledMoveSavesTheBoardOnScreen) {
    startScene(kClickModeSingle);
    // The new board is saved once it has landed.
    EXPECT_EQ(decodeSavedBoard(db()->getDataForKey(settings::kLevelStarStatusAtClassicKey)), play->currentBoard());

    useBoard(kBoard);
    tapCell(0, 0);
    advance(3.0f);
    const std::vector<uint8_t> blob = db()->getDataForKey(settings::kLevelStarStatusAtClassicKey);
    ASSERT_EQ(blob.size(), 800u);
    EXPECT_EQ(decodeSavedBoard(blob), play->currentBoard());
    EXPECT_EQ(play->currentBoard(), boardAfterPop(boardFromRows(kBoard), 0, 0));
}

TEST_F(PlaySceneTest, ReopenedScreenShowsTheSavedBoardAndScore) {
    startScene(kClickModeDouble);
    useBoard(kBoard);
    tapCell(9, 0);
    tapCell(9, 0);
    advance(3.0f);
    const ClassicBoard saved = play->currentBoard();
    const int score = play->getRealScore();
    ASSERT_EQ(score, 45);

    engine::Director::getInstance()->replaceScene(PlayScene::createScene(false).get());
    advance(kIntroSeconds + 1.0f);
    play = dynamic_cast<PlayScene*>(engine::Director::getInstance()->getRunningScene()->getChildByTag(kMainLayerTag));
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->currentBoard(), saved);
    EXPECT_EQ(play->getRealScore(), 45);
    EXPECT_EQ(play->getShownScore(), 45);
    expectStarsInTheirCells();
    for (int c = 0; c < kBoardColumns; ++c) {
        for (int r = 0; r < kBoardRows; ++r) {
            if (TSprite* s = play->getStarAt(c, r)) {
                EXPECT_EQ(s->getOpacity(), 255);
            }
        }
    }
    EXPECT_FALSE(play->isFrozen());
}

TEST_F(PlaySceneTest, RestoredBoardFadesIn) {
    ClassicBoard board = boardFromRows(kBoard);
    board.set(4, 9, kStarColorNone);
    db()->setDataForKey(settings::kLevelStarStatusAtClassicKey, encodeSavedBoard(board));
    db()->setIntegerForKey(settings::kClassicClickModeKey, kClickModeSingle);
    start();
    scene = PlayScene::createScene(false);
    engine::Director::getInstance()->runWithScene(scene.get());
    play = dynamic_cast<PlayScene*>(scene->getChildByTag(kMainLayerTag));
    // The level introduction comes first.
    ASSERT_TRUE(runUntil([&] { return play->getRestStarCount() > 0; }, 5.0f));
    stepFrames(1);
    EXPECT_EQ(play->currentBoard(), board);
    EXPECT_LT(play->getStarAt(0, 0)->getOpacity(), 255);
    EXPECT_FALSE(play->getStarAt(0, 0)->_isDropping);
    advance(0.5f);
    EXPECT_EQ(play->getStarAt(0, 0)->getOpacity(), 255);
}

// A pop stores its points and the board it leads to in one flush, so that a run that
// dies at any frame of the pop, the falls or the closing of columns leaves a board and a
// score of the same moment. Here a second group pops while the first one still falls.
TEST_F(PlaySceneTest, EveryFrameOfAPopLeavesTheBoardAndScoreOfOneMoment) {
    startScene(kClickModeSingle);
    useBoard(kBoard);
    const ClassicBoard before = boardFromRows(kBoard);
    const ClassicBoard afterFirst = boardAfterPop(before, 0, 0);   // four 3s: 80
    const ClassicBoard afterSecond = boardAfterPop(afterFirst, 9, 0);  // three 4s: 45
    auto expectStored = [&](const ClassicBoard& board, int score, int frame) {
        EXPECT_EQ(decodeSavedBoard(db()->getDataForKey(settings::kLevelStarStatusAtClassicKey)), board) << frame;
        EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), score) << frame;
    };
    tapCell(0, 0);
    for (int frame = 0; frame < 18; ++frame, stepFrames(1)) expectStored(afterFirst, 80, frame);
    tapCell(9, 0);
    for (int frame = 0; frame < 180; ++frame, stepFrames(1)) expectStored(afterSecond, 125, frame);
    EXPECT_EQ(play->currentBoard(), afterSecond);
}

// The last pop of a level leaves a board without a group. A run that dies before it has
// settled resumes on that board, and the level ends there by the usual rules.
TEST_F(PlaySceneTest, ALevelWhoseLastPopWasCutShortEndsWhenResumed) {
    db()->setIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, 990);
    db()->setIntegerForKey(settings::kHighestScoreAtClassicKey, 1000000);
    startScene(kClickModeSingle);
    play->buildBoardForTest(levelEndBoard(3));
    stepFrames(1);
    tapCell(0, 0);
    stepFrames(3);  // the pair is still popping
    const ClassicBoard left = levelEndBoard(3);
    const std::optional<ClassicBoard> stored = decodeSavedBoard(db()->getDataForKey(settings::kLevelStarStatusAtClassicKey));
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, boardAfterPop(left, 0, 0));
    EXPECT_FALSE(isAnyMatchedStarsExist(*stored));
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 1010);

    // The run dies here; the next one opens the screen on what was stored.
    engine::Director::getInstance()->replaceScene(PlayScene::createScene(false).get());
    stepFrames(1);
    play = dynamic_cast<PlayScene*>(engine::Director::getInstance()->getRunningScene()->getChildByTag(kMainLayerTag));
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(waitForEndDialog());
    EXPECT_TRUE(db()->getDataForKey(settings::kLevelStarStatusAtClassicKey).empty());
    EXPECT_EQ(storedInt(settings::kCurrentLevelIndexAtClassicKey), 2);
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 1010 + restStarBonus(3));
}

// Damaged saved boards: the level goes on with a new board and keeps its score.
struct DamagedBlob {
    const char* name;
    std::vector<uint8_t> (*make)();
};

std::vector<uint8_t> validBlob() { return encodeSavedBoard(boardFromRows(kBoard)); }
std::vector<uint8_t> withColor(int32_t color) {
    std::vector<uint8_t> b = validBlob();
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(color) >> (8 * i));
    return b;
}

class PlaySceneDamagedBoardTest : public PlaySceneTest, public ::testing::WithParamInterface<DamagedBlob> {};

TEST_P(PlaySceneDamagedBoardTest, GivesANewBoardAndKeepsTheScore) {
    db()->setDataForKey(settings::kLevelStarStatusAtClassicKey, GetParam().make());
    db()->setIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, 340);
    startScene(kClickModeSingle);
    engine::setRandomSeed(seed);
    EXPECT_EQ(play->currentBoard(), drawNewBoard([] { return engine::arc4random(); }).board);
    EXPECT_EQ(play->getRealScore(), 340);
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 340);
    EXPECT_EQ(engine::testing::findAll<TSprite>(play->getBoardLayer()).size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(
    Blobs, PlaySceneDamagedBoardTest,
    ::testing::Values(DamagedBlob{"short799", [] { return std::vector<uint8_t>(799, 0); }},
                      DamagedBlob{"long801", [] { auto b = validBlob(); b.push_back(0); return b; }},
                      DamagedBlob{"double1600", [] { auto b = validBlob(); b.insert(b.end(), b.begin(), b.end()); return b; }},
                      DamagedBlob{"colour0", [] { return withColor(0); }},
                      DamagedBlob{"colour6", [] { return withColor(6); }},
                      DamagedBlob{"colourMinus1", [] { return withColor(-1); }},
                      DamagedBlob{"flag2", [] { auto b = validBlob(); b[0] = 2; return b; }}),
    [](const auto& info) { return std::string(info.param.name); });
