// A Combo game from the start to the results: the guided first game, the clock, the end.
#include "screens/MainScene.h"
#include "test_combo_scene_fixture.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

// Walks the guide from step 1 to its end. Taps outside the highlighted cells must change nothing,
// the three right taps must score, and the clock must stay stopped until the last button is
// pressed.
TEST_F(ComboSceneTest, TutorialAcceptsOnlyItsCellsAndScoresItsThreePops) {
    startGame();
    ASSERT_TRUE(runUntil([this] { return game->getTutorialStep() == 1; }, 5));
    EXPECT_FALSE(game->getChildByTag(211)->isVisible()) << "the time label waits for the end of the guide";
    // A valid group outside the highlighted cells pops nothing and keeps the step.
    tapCell(4, 0);  // a pair: greys
    tapCell(5, 6);  // a group, outside the highlighted cells
    EXPECT_EQ(game->getTutorialStep(), 1);
    EXPECT_EQ(bubbleText(), LocalizedString("TutorialText1")) << "a wrong tap repeats the step's text";
    // The pending points are added in, so a wrong tap whose points were still on their way would
    // show here too.
    EXPECT_EQ(game->getScore() + game->getPendingScore(), 0);
    EXPECT_FALSE(game->isClockRunning());
    // These are running totals: the pops add 360, 1200 and 960, so the score reads 360, 1560 and
    // 2520. The lower bound of 2520 in the next test is the last of them.
    const int expected[3] = {360, 360 + 1200, 360 + 1200 + 960};
    for (int step = 0; step < 3; ++step) {
        tapCell(0, 2);
        EXPECT_EQ(game->getTutorialStep(), step + 2);
        EXPECT_EQ(bubbleText(), LocalizedString("TutorialText" + std::to_string(step + 2)));
        // The step and its text change with the tap itself, but the points pass through the
        // pending score first, so the score is read after a wait.
        engine::testing::advance(1.5f);
        EXPECT_EQ(game->getScore(), expected[step]) << "step " << step + 1;
        EXPECT_FALSE(game->isClockRunning()) << "no clock during the guide";
    }
    // The menu and the item inside it carry the same tag, hence the tag twice in the path.
    ASSERT_TRUE(engine::testing::tapTag("1000/" + std::to_string(comboScene::kTutorialButtonTag) + "/" +
                                        std::to_string(comboScene::kTutorialButtonTag)));
    engine::testing::stepFrames(2);
    EXPECT_FALSE(game->isTutorialActive());
    EXPECT_EQ(game->phase(), ComboPhase::kPlaying);
    EXPECT_TRUE(game->getChildByTag(211)->isVisible());
    EXPECT_TRUE(game->isClockRunning());
    EXPECT_EQ(game->getSecondsLeft(), 30);
}

TEST_F(ComboSceneTest, ThirtySecondGameEndsOnTheResultsWithTheStoredProgress) {
    startGame();
    playTutorial();
    // Read after the guide, so that the checks below measure what the game itself pays.
    const int before = silverCoins();
    // Pops all game long; on level 1 no chain and no fire mode.
    for (int i = 0; i < 40 && game->phase() == ComboPhase::kPlaying; ++i) {
        popAnyGroup(0.7f);
        EXPECT_EQ(game->chain().comboCount, 0);
        EXPECT_EQ(game->chain().fireMode, 0);
    }
    // Forty passes of 0.7 s come to about 28 s, less than the 30 s clock, so the loop may end with
    // time left. This wait covers the rest and the change of screen.
    ASSERT_TRUE(runUntil([this] { return results() != nullptr; }, 20));
    const int score = results()->getFinalScore();
    EXPECT_GE(score, 2520) << "the guide's pops count";
    // Level 1, first game: index 0 raises the level; levels 1-4 carry no score; no high score.
    EXPECT_EQ(db()->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey), 2);
    EXPECT_EQ(db()->getIntegerForKey(settings::kCurrentLevelScoreAtComboKey), 0);
    EXPECT_EQ(db()->getIntegerForKey(settings::kFixPercentageIndexAtComboKey), 1);
    EXPECT_EQ(db()->getIntegerForKey(settings::kHighestScoreAtComboKey), 0);
    // Level 1 pays 10 coins; the results tests see 20 at level 2 and 40 at level 4.
    EXPECT_EQ(silverCoins(), before + 10);
    EXPECT_TRUE(results()->isLevelUp());
    // The dialog shows the payment; nothing more is credited.
    engine::testing::advance(6);
    EXPECT_EQ(results()->getShownScore(), score);
    EXPECT_EQ(results()->getShownCoins(), 10);
    EXPECT_EQ(silverCoins(), before + 10);
}

TEST_F(ComboSceneTest, PauseOpensTheOverlayAndIsIgnoredOnceTimeIsUp) {
    db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 2);
    startGame();
    ASSERT_TRUE(waitForStart());
    ASSERT_TRUE(engine::testing::tapTag("1000/200/201/201"));
    engine::testing::stepFrames(1);
    Node* overlay = game->getChildByTag(comboScene::kPauseOverlayTag);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(game->phase(), ComboPhase::kFrozen);
    // Removing the overlay does not thaw the game by itself here; the freeze is lifted separately
    // so that the clock can run down to kTimeUp.
    game->removeChild(overlay);
    game->setFrozenCurrentScene(false);
    ASSERT_TRUE(runUntil([this] { return game->phase() == ComboPhase::kTimeUp; }, 70));
    engine::testing::advance(3);
    // The callback is called directly, so the refusal has to come from the callback and not from a
    // button that takes no touches.
    game->pauseButtonCallback(nullptr, false);
    EXPECT_EQ(game->getChildByTag(comboScene::kPauseOverlayTag), nullptr);
}

TEST_F(ComboSceneTest, LeavingForTheMenuMidPopStoresNothingAndDropsTheLateWork) {
    db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 2);
    startGame();
    // The menu has to be registered before backToMainScene() asks for it.
    registerMenuScreens();
    ASSERT_TRUE(waitForStart());
    // Left with the pop's falls, bursts and delayed score still on their way.
    ASSERT_TRUE(popAnyGroup(0.05f));
    game->backToMainScene();
    // Time runs on after the game has gone, so work still queued from the pop gets its chance to
    // do harm.
    engine::testing::advance(1.5f);
    Scene* running = Director::getInstance()->getRunningScene();
    EXPECT_NE(dynamic_cast<MainScene*>(running->getChildByTag(kMainLayerTag)), nullptr);
    // A finished game raises this index by one, so 0 means that the abandoned game was not
    // counted.
    EXPECT_EQ(db()->getIntegerForKey(settings::kFixPercentageIndexAtComboKey), 0);
    EXPECT_EQ(db()->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey), 2);
    EXPECT_EQ(silverCoins(), 0);
}

TEST_F(ComboSceneTest, TheMenuComboButtonOpensTheGameWhereTheChainLacksItsScreen) {
    for (int level : {1, 3, 7}) {
        SCOPED_TRACE(level);
        fresh();
        db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, level);
        start();
        registerMenuScreens();
        registerComboScreens();
        registerGameOverScreen();
        scene = MainScene::createScene();
        Director::getInstance()->runWithScene(scene.get());
        engine::testing::advance(1.0f);
        auto* menu = dynamic_cast<MainScene*>(scene->getChildByTag(kMainLayerTag));
        ASSERT_NE(menu, nullptr);
        menu->enterComboSceneCallback(nullptr);
        // Long enough for the change of screen to end; during a fade the running scene has no main
        // layer to look up.
        engine::testing::advance(2.5f);
        Scene* running = Director::getInstance()->getRunningScene();
        EXPECT_NE(dynamic_cast<comboScene*>(running->getChildByTag(kMainLayerTag)), nullptr);
    }
}
