// The Classic level flow: introduction, level-over panel, the pass and game-over dialogs,
// next level, retry, revive with golden coins, the new-record overlay, leaving and resuming.
#include "app/CoinCodec.h"
#include "app/SceneDirectory.h"
#include "engine/Label.h"
#include "test_play_scene_fixture.h"
#include "ui/UtilityDialogs.h"

using namespace classic;
using engine::testing::advance;
using engine::testing::findAll;
using engine::testing::stepFrames;

namespace {

// Whether a label with exactly this text is on the screen.
bool showsText(engine::Node* root, const std::string& text) {
    // The whole text must match, so "1" is not found in "Level 1". A hidden label doesn't count.
    for (engine::Label* label : findAll<engine::Label>(root))
        if (label->getString() == text && label->isVisible()) return true;
    return false;
}

class PlaySceneFlowTest : public PlaySceneTest {
protected:
    // Ends a level at once: the stored run, then the last pair of a board with `rest`
    // stars that stay.
    void endLevel(int level, int score, int rest, int best = 1000000) {
        // The run is stored before startScene because the screen takes its level and score from
        // the store. Both score keys get the same value, as nothing has been earned in this level
        // yet. The pair tapped below adds 20 and the rest stars add their bonus.
        db()->setIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, level);
        db()->setIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, score);
        db()->setIntegerForKey(settings::kPreviousLevelScoreAtClassicKey, score);
        // The default best is out of reach of these scores, so no new-record overlay comes before
        // the end dialog.
        db()->setIntegerForKey(settings::kHighestScoreAtClassicKey, best);
        startScene(kClickModeSingle);
        play->buildBoardForTest(levelEndBoard(rest));
        stepFrames(1);
        // Drops the sounds of the introduction and the fall, so that later counts begin with the
        // tap.
        audio->clear();
        tapCell(0, 0);
    }

    int golden() const { return coins::decodeCoinCount(db()->getStringForKey(settings::kGoldenCoinsCountKey)); }
    void setGolden(int n) { db()->setStringForKey(settings::kGoldenCoinsCountKey, coins::encodeCoinCount(n)); }

    // The main menu is a marked empty scene here.
    engine::RefPtr<engine::Scene> installMainMenu() {
        menu = engine::Scene::create();
        engine::RefPtr<engine::Scene> m = menu;
        // The directory is shared, so the lambda holds its own reference to the scene and doesn't
        // depend on this fixture. It hands out the same scene each time, which lets a test compare
        // the running scene with `menu`.
        SceneDirectory::shared().mainMenu = [m] { return m; };
        return menu;
    }

    engine::RefPtr<engine::Scene> menu;
};

}  // namespace

TEST_F(PlaySceneFlowTest, TheLevelIsIntroducedBeforeTheBoardFalls) {
    // startScene would run past the introduction, which this test has to see midway.
    db()->setIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, 3);
    db()->setIntegerForKey(settings::kClassicClickModeKey, kClickModeSingle);
    start();
    scene = PlayScene::createScene(false);
    engine::Director::getInstance()->runWithScene(scene.get());
    play = dynamic_cast<PlayScene*>(scene->getChildByTag(kMainLayerTag));
    ASSERT_NE(play, nullptr);
    // One second lies inside the two of kIntroSeconds: the texts are up, the screen is frozen and
    // there are no stars yet.
    advance(1.0f);
    EXPECT_TRUE(showsText(play, "Level 3"));
    EXPECT_TRUE(showsText(play, "Target: 4500"));
    EXPECT_TRUE(play->isFrozen());
    EXPECT_EQ(play->getRestStarCount(), 0);
    ASSERT_TRUE(waitForPlay());
    EXPECT_FALSE(showsText(play, "Target: 4500"));
    EXPECT_EQ(play->getRestStarCount(), 100);
}

TEST_F(PlaySceneFlowTest, APassShowsThePanelThenTheDialogThenTheNextLevel) {
    // 0 + 20 for the pair + 1980 for one star left gives 2000, past the target of 1000.
    endLevel(1, 0, 1);
    // The panel has one second to appear. It is gone by the time the dialog is up, so `panel` must
    // not be used after that wait.
    ASSERT_TRUE(runUntil([&] { return play->getBoardLayer()->getChildByTag(PlayScene::kLevelOverPanelTag) != nullptr; }, 1.0f));
    engine::Node* panel = play->getBoardLayer()->getChildByTag(PlayScene::kLevelOverPanelTag);
    EXPECT_TRUE(showsText(panel, "2000"));
    EXPECT_TRUE(showsText(panel, "1"));  // one star left
    EXPECT_EQ(audio->count("WindowsSwipeSound.caf.OGG"), 1);

    ASSERT_TRUE(waitForEndDialog());
    EXPECT_EQ(play->getBoardLayer()->getChildByTag(PlayScene::kLevelOverPanelTag), nullptr);
    EXPECT_EQ(audio->count("WindowsUpSound.caf.OGG"), 1);
    ASSERT_NE(play->getBoardLayer()->getChildByTag(PlayScene::kDialogDimTag), nullptr);
    engine::Node* dialog = endDialog();
    EXPECT_TRUE(showsText(dialog, "Level cleared!"));
    EXPECT_TRUE(showsText(dialog, "Level 1"));
    EXPECT_TRUE(showsText(dialog, "2000"));  // 20 + 1980
    EXPECT_EQ(engine::testing::findByTag(dialog, PlayScene::kReviveButtonTag), nullptr);
    // The dialog has come down to the middle of the screen.
    EXPECT_NEAR(engine::testing::worldCentre(dialog).y, engine::Director::getInstance()->getVisibleSize().height / 2, 40);

    ASSERT_TRUE(tapDialogButton(PlayScene::kDialogMainButtonTag));
    advance(1.0f);
    EXPECT_TRUE(showsText(play, "Target: 2500"));
    ASSERT_TRUE(waitForPlay());
    EXPECT_EQ(play->getCurrentLevel(), 2);
    EXPECT_EQ(play->getShownScore(), 2000);
    EXPECT_FALSE(play->isNewRun());
    EXPECT_EQ(play->getChildByTag(PlayScene::kTopBarTag), nullptr);  // the coin bar went with the dialog
    EXPECT_EQ(play->getBoardLayer()->getChildByTag(PlayScene::kDialogDimTag), nullptr);
}

TEST_F(PlaySceneFlowTest, AFailureOffersReviveAndRetryStartsAgainAtLevelOne) {
    // 1000 + 20 is 1020, and twelve stars left bring no bonus, so the target of 2500 is missed.
    endLevel(2, 1000, 12);
    ASSERT_TRUE(waitForEndDialog());
    engine::Node* dialog = endDialog();
    EXPECT_TRUE(showsText(dialog, "Game over"));
    EXPECT_TRUE(showsText(dialog, "Best: 1000000"));
    ASSERT_NE(engine::testing::findByTag(dialog, PlayScene::kReviveButtonTag), nullptr);
    // The multiplication sign in UTF-8, then the price that applies when the test stores none. The
    // literal is split because a hex escape takes in all hex digits that follow, and the 5 would
    // become part of it.
    EXPECT_TRUE(showsText(dialog, "\xC3\x97" "5"));
    EXPECT_EQ(audio->count("GameOverAtClassic.caf.OGG"), 1);

    ASSERT_TRUE(tapDialogButton(PlayScene::kDialogMainButtonTag));
    ASSERT_TRUE(waitForPlay());
    EXPECT_EQ(play->getCurrentLevel(), 1);
    EXPECT_EQ(play->getShownScore(), 0);
    EXPECT_EQ(storedInt(settings::kPreviousLevelScoreAtClassicKey), 0);
}

// ---- revive ----

class PlaySceneReviveTest : public PlaySceneFlowTest, public ::testing::WithParamInterface<int> {};

TEST_P(PlaySceneReviveTest, ReviveSpendsThePriceAndReplaysTheLevelOnce) {
    const int cost = GetParam();
    db()->setIntegerForKey(settings::kReviveCoinsCountKey, cost);
    // Seven coins above the price, so that 7 are left for every parameter: 12 + 7 = 19, and 19 -
    // 12 = 7.
    setGolden(cost + 7);
    endLevel(2, 1000, 12);
    ASSERT_TRUE(waitForEndDialog());
    std::vector<int> charges;
    // Set only now, to record the flushes from the revive on. Each must already hold the full
    // charge: a price of 5 taken coin by coin would show 11, 10, 9 and 8 before 7.
    db()->setFlushObserver([&](const engine::UserDefault& u) {
        charges.push_back(coins::decodeCoinCount(u.getStringForKey(settings::kGoldenCoinsCountKey)));
    });
    ASSERT_TRUE(tapDialogButton(PlayScene::kReviveButtonTag));
    EXPECT_EQ(golden(), 7);
    // The failure had stored a new run, level 1 with score 0. Revive puts back the lost level and
    // the score it started with, without the 20 points of the failed try.
    EXPECT_EQ(storedInt(settings::kCurrentLevelIndexAtClassicKey), 2);
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 1000);
    EXPECT_EQ(storedInt(settings::kPreviousLevelScoreAtClassicKey), 1000);
    EXPECT_EQ(audio->count("ReviveFX.caf.OGG"), 1);

    // The level comes back once, with its target.
    int introductions = 0;
    bool targetShown = false;
    // The target stays up for many frames, so an introduction is counted only when the text
    // appears after a frame without it. The wait also asks for one introduction, so it can't end
    // before the level has come back.
    ASSERT_TRUE(runUntil([&] {
        const bool shown = showsText(play, "Target: 2500");
        if (shown && !targetShown) ++introductions;
        targetShown = shown;
        return introductions > 0 && !endDialog() && !play->isFrozen();
    }));
    advance(3.0f);
    EXPECT_EQ(introductions, 1);
    EXPECT_EQ(play->getCurrentLevel(), 2);
    EXPECT_EQ(play->getShownScore(), 1000);
    EXPECT_EQ(play->getRestStarCount(), 100);
    EXPECT_EQ(golden(), 7);
    for (int balance : charges) EXPECT_EQ(balance, 7);
}

// Below five coins, none, or more coins than fly.
INSTANTIATE_TEST_SUITE_P(Prices, PlaySceneReviveTest, ::testing::Values(0, 1, 3, 5, 12));

TEST_F(PlaySceneFlowTest, TwoReviveTapsInOneFramePayOnce) {
    setGolden(20);
    endLevel(2, 1000, 12);
    ASSERT_TRUE(waitForEndDialog());
    // Called directly, so no frame runs in between. The first call takes 5 of the 20 coins and the
    // other two must do nothing: a second payment would leave 10, and the retry would lead to
    // level 1.
    play->revivePlayCallback(nullptr);
    play->revivePlayCallback(nullptr);
    play->tryAgainCallback(nullptr, false, false);  // retry while the coins fly: ignored
    EXPECT_EQ(golden(), 15);
    ASSERT_TRUE(waitForPlay());
    EXPECT_EQ(golden(), 15);
    EXPECT_EQ(play->getCurrentLevel(), 2);
}

TEST_F(PlaySceneFlowTest, ReviveWithoutEnoughCoinsSpendsAndStoresNothing) {
    setGolden(4);
    endLevel(2, 1000, 12);
    ASSERT_TRUE(waitForEndDialog());
    ASSERT_TRUE(tapDialogButton(PlayScene::kReviveButtonTag));
    stepFrames(2);
    // No shop in this build: the note says it is coming.
    EXPECT_NE(play->getChildByTag(ui_tags::kNoteTimedBackground), nullptr);
    EXPECT_EQ(golden(), 4);
    // Still the new run that the failure stored. A revive would have put back level 2 and 1000.
    EXPECT_EQ(storedInt(settings::kCurrentLevelIndexAtClassicKey), 1);
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 0);
    advance(3.0f);
    EXPECT_NE(endDialog(), nullptr);  // the dialog waits for another answer
    ASSERT_TRUE(tapDialogButton(PlayScene::kDialogMainButtonTag));
    ASSERT_TRUE(waitForPlay());
    EXPECT_EQ(play->getCurrentLevel(), 1);
}

// ---- leaving ----

TEST_F(PlaySceneFlowTest, ClosingTheGameOverDialogGoesToTheMainMenuWithANewRunStored) {
    installMainMenu();
    endLevel(2, 1000, 12);
    ASSERT_TRUE(waitForEndDialog());
    ASSERT_TRUE(tapDialogButton(PlayScene::kDialogCloseButtonTag));
    // The screen is being replaced. Letting go of the test's reference allows it to be destroyed,
    // and `play` points into it, so from here on only the Director and the store are checked.
    scene.reset();
    play = nullptr;
    advance(1.5f);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menu.get());
    EXPECT_EQ(storedInt(settings::kCurrentLevelIndexAtClassicKey), 1);
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 0);
    EXPECT_TRUE(db()->getDataForKey(settings::kLevelStarStatusAtClassicKey).empty());
}

TEST_F(PlaySceneFlowTest, ClosingThePassDialogKeepsTheNextLevelAndTheCoins) {
    installMainMenu();
    db()->setStringForKey(settings::kSilverCoinsCountKey, coins::encodeCoinCount(3));
    // 0 + 20 + 2000 for an empty board is 2020. The pass earns 10 silver coins, so 3 become 13
    // although the dialog is closed without waiting for the coin show.
    endLevel(1, 0, 0);
    ASSERT_TRUE(waitForEndDialog());
    ASSERT_TRUE(tapDialogButton(PlayScene::kDialogCloseButtonTag));
    scene.reset();
    play = nullptr;
    advance(1.5f);
    EXPECT_EQ(engine::Director::getInstance()->getRunningScene(), menu.get());
    EXPECT_EQ(storedInt(settings::kCurrentLevelIndexAtClassicKey), 2);
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 2020);
    EXPECT_EQ(coins::decodeCoinCount(db()->getStringForKey(settings::kSilverCoinsCountKey)), 13);
}

TEST_F(PlaySceneFlowTest, AResumedRunRebuildsTheSavedBoardAfterTheIntroduction) {
    // The last string is row 0, so the 3s lie at (0, 0) and (1, 0) and are the only group. Once
    // they are popped, the first two columns drop by one and equal stars meet, such as the 2s at
    // (1, 0) and (2, 0). The level therefore goes on and there is a board to save.
    const std::array<const char*, kBoardRows> rows = {
        "1212121212", "2121212121", "1212121212", "2121212121", "1212121212",
        "2121212121", "1212121212", "2121212121", "1212121212", "3321212121",
    };
    db()->setIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, 2);
    db()->setIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, 1500);
    db()->setIntegerForKey(settings::kPreviousLevelScoreAtClassicKey, 1000);
    startScene(kClickModeSingle);
    useBoard(rows);
    tapCell(0, 0);  // the pair of 3s: the rest of the board is saved
    advance(2.0f);
    ASSERT_FALSE(db()->getDataForKey(settings::kLevelStarStatusAtClassicKey).empty());
    const ClassicBoard saved = play->currentBoard();
    const int score = storedInt(settings::kCurrentLevelScoreAtClassicKey);
    EXPECT_EQ(score, 1520);

    // The application is started again and the menu resumes the run.
    engine::Director::getInstance()->replaceScene(engine::Scene::create().get());
    // An empty scene runs in between, so the old screen has left before the new one is created and
    // reads the store.
    stepFrames(2);
    scene = PlayScene::createScene(false);
    engine::Director::getInstance()->replaceScene(scene.get());
    play = dynamic_cast<PlayScene*>(scene->getChildByTag(kMainLayerTag));
    ASSERT_NE(play, nullptr);
    // The board is rebuilt only after the introduction, so the wait asks for stars as well as for
    // the end of the freeze.
    ASSERT_TRUE(runUntil([&] { return play->getRestStarCount() > 0 && !play->isFrozen(); }));
    EXPECT_EQ(play->currentBoard(), saved);
    EXPECT_EQ(play->getCurrentLevel(), 2);
    EXPECT_EQ(play->getShownScore(), score);
}

// ---- the new-record overlay ----

struct RecordCase {
    int rest;        // 1: passed, 12: failed (level 2 from 1000)
    // The cases use 0 for no news, a positive value for a better rank and -1 for a first rank.
    int rankOffset;  // "kRankOffsetAtClassicKey"
    bool overlay;
};

class PlaySceneNewRecordTest : public PlaySceneFlowTest, public ::testing::WithParamInterface<RecordCase> {};

TEST_P(PlaySceneNewRecordTest, TheOverlayComesFirstWhenTheRankRulesAllow) {
    const RecordCase c = GetParam();
    db()->setIntegerForKey(settings::kRankOffsetAtClassicKey, c.rankOffset);
    // Against a best of 500 each case is a new best: one star left gives 1000 + 20 + 1980 = 3000,
    // twelve give 1020. What differs is the pass and the rank offset.
    endLevel(2, 1000, c.rest, 500);
    engine::Node* overlay = nullptr;
    // Stops at whichever comes first, so the checks below can tell that the dialog wasn't there
    // before the overlay.
    ASSERT_TRUE(runUntil([&] {
        overlay = play->getChildByTag(PlayScene::kNewRecordOverlayTag);
        return overlay || endDialog();
    }));
    if (!c.overlay) {
        EXPECT_EQ(overlay, nullptr);
        return;
    }
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(endDialog(), nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 10001);
    const int best = storedInt(settings::kHighestScoreAtClassicKey);
    EXPECT_GT(best, 1000);
    EXPECT_TRUE(showsText(overlay, std::to_string(best)));
    advance(3.0f);
    EXPECT_EQ(endDialog(), nullptr);  // it waits for the player
    engine::Node* button = engine::testing::findByTagPath("4000/4000", overlay);
    ASSERT_NE(button, nullptr);
    engine::testing::tap(engine::testing::worldCentre(button));
    ASSERT_TRUE(waitForEndDialog());
    advance(1.0f);
    EXPECT_EQ(play->getChildByTag(PlayScene::kNewRecordOverlayTag), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ranks, PlaySceneNewRecordTest,
                         ::testing::Values(RecordCase{1, 0, false},   // passed, no rank news: dialog at once
                                           RecordCase{1, 3, true},    // passed, rank improved
                                           RecordCase{1, -1, true},   // passed, first rank
                                           RecordCase{12, 0, true}));  // failed: always
