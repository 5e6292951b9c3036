// The idle hint of the Classic board.
#include "test_play_scene_fixture.h"

using namespace classic;
using engine::testing::advance;

namespace {

const std::array<const char*, kBoardRows> kOneGroup = {
    "1212121212",
    "2121212121",
    "1212121212",
    "2121212121",
    "1212121212",
    "2121212121",
    "1212121212",
    "2121212121",
    "1212121212",
    "3321212121",
};

// The hint circles on the board layer.
int circlesShown(PlayScene* play) {
    int n = 0;
    for (int tag = PlayScene::kTipCircleTagBase; tag < PlayScene::kTipCircleTagBase + 20; ++tag)
        if (play->getBoardLayer()->getChildByTag(tag)) ++n;
    return n;
}

}  // namespace

TEST_F(PlaySceneTest, HintAppearsAfterAboutSixQuietSecondsAndStaysAboutFour) {
    startScene(kClickModeSingle);
    useBoard(kOneGroup);
    // The hint timer ticks once a second; the sixth quiet tick shows the circles and the
    // fourth tick after that takes them away.
    int shownAt = -1, removedAt = -1;
    for (int frame = 0; frame < 60 * 12 && removedAt < 0; ++frame) {
        engine::testing::stepFrames(1);
        if (shownAt < 0 && circlesShown(play) > 0) {
            shownAt = frame;
            ASSERT_EQ(circlesShown(play), 2);
            for (int tag : {PlayScene::kTipCircleTagBase, PlayScene::kTipCircleTagBase + 1}) {
                engine::Node* circle = play->getBoardLayer()->getChildByTag(tag);
                const bool onTheGroup = circle->getPosition() == play->getCellPosition(0, 0) ||
                                        circle->getPosition() == play->getCellPosition(1, 0);
                EXPECT_TRUE(onTheGroup);
            }
        }
        if (shownAt >= 0 && removedAt < 0 && circlesShown(play) == 0) removedAt = frame;
    }
    ASSERT_GE(shownAt, 0);
    ASSERT_GE(removedAt, 0);
    EXPECT_GE(shownAt, 5 * 60);
    EXPECT_LE(shownAt, 6 * 60 + 2);
    EXPECT_NEAR(removedAt - shownAt, 4 * 60, 2);
}

TEST_F(PlaySceneTest, HintWaitsWhileASelectionIsShown) {
    startScene(kClickModeDouble);
    useBoard(kOneGroup);
    tapCell(0, 0);
    advance(10.0f);
    EXPECT_EQ(circlesShown(play), 0);
    // Clearing the selection with a lone star lets the hint come back later.
    tapCell(5, 5);
    advance(6.5f);
    EXPECT_EQ(circlesShown(play), 2);
}

TEST_F(PlaySceneTest, TouchRemovesTheHintAndRestartsTheQuietTime) {
    startScene(kClickModeDouble);
    useBoard(kOneGroup);
    advance(6.5f);
    ASSERT_EQ(circlesShown(play), 2);
    tapCell(5, 5);  // a lone star
    EXPECT_EQ(circlesShown(play), 0);
    advance(5.0f);
    EXPECT_EQ(circlesShown(play), 0);
}

TEST_F(PlaySceneTest, NoHintWhileFrozen) {
    startScene(kClickModeSingle);
    useBoard(kOneGroup);
    play->setFrozenCurrentScene(true);
    advance(8.0f);
    EXPECT_EQ(circlesShown(play), 0);
    tapCell(0, 0);
    advance(1.0f);
    EXPECT_EQ(play->currentBoard(), boardFromRows(kOneGroup));
}
