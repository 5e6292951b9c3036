// The results screen: its one flush of the result and the coins, records, the continue
// button, and late answers for a screen that has gone.
#include "combo/ComboRules.h"
#include "engine/Transition.h"
#include "ktplay/ScriptedSocialService.h"
#include "test_combo_scene_fixture.h"

using namespace engine;

// stored() sets the four saved values that a result is worked out from, and showResults() then
// creates the results screen for a score. The order matters, because the new level, the record and
// the coins are written while the screen is created.
class ComboResultsTest : public ComboSceneTest {
protected:
    // The results of a game with `score`, shown as the running scene.
    void showResults(int score, bool enterDialog = true) {
        start();
        registerComboScreens();
        registerGameOverScreen();
        scene = GameOverScene::createScene(score);
        Director::getInstance()->runWithScene(scene.get());
        over = dynamic_cast<GameOverScene*>(scene->getChildByTag(kMainLayerTag));
        ASSERT_NE(over, nullptr);
        // The dialog is built in the first frame. Without this step a test can drop the screen
        // after the payment but before the dialog exists.
        if (enterDialog) engine::testing::stepFrames(1);
    }
    void stored(int level, int levelScore, int index, int best) {
        db()->setIntegerForKey(settings::kCurrentLevelIndexAtComboKey, level);
        db()->setIntegerForKey(settings::kCurrentLevelScoreAtComboKey, levelScore);
        db()->setIntegerForKey(settings::kFixPercentageIndexAtComboKey, index);
        db()->setIntegerForKey(settings::kHighestScoreAtComboKey, best);
    }
    // Not an owner: it points into the scene, so tests that drop the scene also clear it.
    GameOverScene* over = nullptr;
};

TEST_F(ComboResultsTest, LevelFourWithSevenGamesGoesToFiveWith88000AndUnlocksPropOne) {
    stored(4, 0, 7, 5000);
    // Coins are stored in encoded form, so a plain integer would not do here.
    db()->setStringForKey(settings::kSilverCoinsCountKey, coins::encodeCoinCount(100));
    showResults(1234);
    EXPECT_EQ(db()->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey), 5);
    EXPECT_EQ(db()->getIntegerForKey(settings::kCurrentLevelScoreAtComboKey), 88000);
    EXPECT_EQ(db()->getIntegerForKey(settings::kFixPercentageIndexAtComboKey), 8);
    EXPECT_EQ(db()->getIntegerForKey(settings::powerButtonStatusKey(1).c_str()), 1);
    EXPECT_EQ(db()->getIntegerForKey(settings::kHighestScoreAtComboKey), 5000) << "1234 is below the best";
    // Level 4 pays 40 coins: 100 + 40 = 140. The level played counts, not level 5 that was just
    // reached.
    EXPECT_EQ(silverCoins(), 140);
    EXPECT_TRUE(over->isLevelUp());
    EXPECT_FALSE(over->isNewRecord());
}

TEST_F(ComboResultsTest, HighScoresByLevelAndAnEqualScoreIsNoRecord) {
    struct Case {
        int level, best, score;
        int storedBest;
        bool record;
    };
    const Case cases[] = {
        {1, 0, 9000, 0, false},       // levels 1 and 2 keep no high score
        {2, 100, 9000, 100, false},
        {3, 9000, 9000, 9000, false},  // equal: no record
        {3, 9000, 9001, 9001, true},
        {6, 0, 50, 50, true},
    };
    for (const Case& c : cases) {
        // Folds level and score into one number: level 3 with 9001 reads 309001. The scores stay
        // below 100000, so the level can be read off the front.
        SCOPED_TRACE(c.level * 100000 + c.score);
        fresh();
        // Stored anew for each case, since the case before may have written a new best score.
        stored(c.level, 0, 0, c.best);
        showResults(c.score);
        EXPECT_EQ(db()->getIntegerForKey(settings::kHighestScoreAtComboKey), c.storedBest);
        EXPECT_EQ(over->isNewRecord(), c.record);
    }
}

TEST_F(ComboResultsTest, ContinueAfterAnEqualScoreGoesBackIntoAGame) {
    stored(3, 0, 3, 9000);
    showResults(9000);
    // Gives the dialog time to play through to the point where it waits for the player.
    engine::testing::advance(5);
    ASSERT_TRUE(over->isWaitingForPlayer());
    ASSERT_TRUE(engine::testing::tapTag("1000/" + std::to_string(GameOverScene::kDialogTag) + "/" +
                                        std::to_string(GameOverScene::kContinueButtonTag) + "/" +
                                        std::to_string(GameOverScene::kContinueButtonTag)));
    engine::testing::advance(2);
    // The showcase does not exist yet: the chain opens the game itself.
    Scene* running = Director::getInstance()->getRunningScene();
    ASSERT_NE(running, nullptr);
    EXPECT_NE(dynamic_cast<comboScene*>(running->getChildByTag(kMainLayerTag)), nullptr);
}

TEST_F(ComboResultsTest, CoinsArePaidOnceWithTheResultEvenWhenTheScreenGoesAtOnce) {
    stored(2, 0, 1, 0);
    db()->setStringForKey(settings::kSilverCoinsCountKey, coins::encodeCoinCount(7));
    showResults(500, false);
    // Level 2 pays 20 coins: 7 + 20 = 27. No frame has been stepped yet, so the payment cannot
    // depend on the dialog.
    EXPECT_EQ(silverCoins(), 27) << "credited at creation, with the level";
    EXPECT_EQ(db()->getIntegerForKey(settings::kFixPercentageIndexAtComboKey), 2);
    // The screen is dropped before its dialog is built.
    Director::getInstance()->replaceScene(Scene::create().get());
    over = nullptr;
    // The test's own reference must go too, or it would keep the replaced screen alive and the
    // test would prove nothing.
    scene = nullptr;
    engine::testing::advance(3);
    EXPECT_EQ(silverCoins(), 27);
}

TEST_F(ComboResultsTest, ARankAnswerForAGoneScreenIsDropped) {
    // Installed before the screen is created, because the screen sends its rank request to the
    // current service.
    ktplay::ScopedSocialService scope(std::make_unique<ktplay::ScriptedSocialService>());
    auto* service = static_cast<ktplay::ScriptedSocialService*>(scope.get());
    service->account = KTUserC{};
    // A static member outlives its screen, so it is set here to keep an earlier value out of the
    // check.
    GameOverScene::_currentRankDigital = 0;
    stored(10, 0, 0, 100000);
    showResults(5);
    ASSERT_TRUE(over->isShowRank());
    // The request has to be on its way before the screen goes; otherwise there would be no late
    // answer to test.
    ASSERT_EQ(service->pages.size(), 1u);
    Director::getInstance()->replaceScene(Scene::create().get());
    over = nullptr;
    scene = nullptr;
    engine::testing::advance(1);
    KTLeaderboardPaginatorC page;
    page.myRank = 12;
    // Answers the first recorded request with rank 12. If the answer got through, the static rank
    // would read 12 and not 0.
    service->answerPage(0, true, page);
    engine::testing::advance(0.5f);
    EXPECT_EQ(GameOverScene::_currentRankDigital, 0) << "the answer reached no screen";
}
