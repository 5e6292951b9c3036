// The end of a Classic level: what is stored, the rest-star bonus, and the coins.
#include "app/CoinCodec.h"
#include "app/UtilityWallet.h"
#include "engine/NotificationCenter.h"
#include "ktplay/ScriptedSocialService.h"
#include "test_play_scene_fixture.h"

using namespace classic;
using engine::testing::advance;
using engine::testing::stepFrames;

namespace {

// One way to end a level. The final score is `score` + 20 for the pair + the bonus for `rest`.
// After a pass the store must hold the next level with that score, after a failure level 1 with 0.
struct EndCase {
    int level;
    int score;       // run score before the last pair
    int rest;        // stars left
    bool passed;
    int storedLevel;
    int storedScore;
};

class PlaySceneLevelEndTest : public PlaySceneTest, public ::testing::WithParamInterface<EndCase> {
protected:
    // Returns right after the tap, so the test itself chooses the moment to look. The run has to
    // be in the store before startScene creates the screen.
    void playLastPair(const EndCase& c) {
        db()->setIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, c.level);
        db()->setIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, c.score);
        db()->setIntegerForKey(settings::kPreviousLevelScoreAtClassicKey, c.score);
        db()->setIntegerForKey(settings::kHighestScoreAtClassicKey, 1000000);  // no new-record overlay
        startScene(kClickModeSingle);
        play->buildBoardForTest(levelEndBoard(c.rest));
        stepFrames(1);
        audio->clear();
        tapCell(0, 0);
    }
};

}  // namespace

TEST_P(PlaySceneLevelEndTest, ResultIsStoredWhenTheBoardSettlesThenTheRunGoesOn) {
    const EndCase c = GetParam();
    playLastPair(c);
    advance(0.8f);  // settled, before the rest stars go
    ASSERT_TRUE(play->isFrozen());
    // The result is stored while the rest stars are still on the board, with their bonus already
    // in it: 700 with nine stars left becomes 700 + 20 + 380 = 1100.
    EXPECT_EQ(storedInt(settings::kCurrentLevelIndexAtClassicKey), c.storedLevel);
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), c.storedScore);
    EXPECT_EQ(storedInt(settings::kPreviousLevelScoreAtClassicKey), c.storedScore);
    // A resumed run rebuilds a saved board, so the one of the finished level must not remain.
    EXPECT_TRUE(db()->getDataForKey(settings::kLevelStarStatusAtClassicKey).empty());

    // The bonus is counted onto the score, the dialog comes, and its main button starts
    // the next level (or level 1).
    const int finalScore = c.score + 20 + restStarBonus(c.rest);
    // Remembers that the final score was seen on any frame up to the dialog. A failed level counts
    // up to its real total too: 400 for nine stars left from 0, though 0 is stored.
    bool finalShown = false;
    ASSERT_TRUE(runUntil([&] {
        if (play->getShownScore() == finalScore) finalShown = true;
        return endDialog() != nullptr;
    }));
    EXPECT_TRUE(finalShown);
    // The screen stays on the finished level until the button is tapped; only the store has moved
    // on.
    EXPECT_EQ(play->getCurrentLevel(), c.level);
    ASSERT_TRUE(waitForEndDialog());
    ASSERT_TRUE(tapDialogButton(PlayScene::kDialogMainButtonTag));
    ASSERT_TRUE(waitForPlay());
    EXPECT_EQ(play->getCurrentLevel(), c.storedLevel);
    EXPECT_EQ(play->getRestStarCount(), 100);
    EXPECT_EQ(play->getShownScore(), c.storedScore);
    EXPECT_FALSE(play->isFrozen());
    EXPECT_EQ(audio->count("TargetClear.caf.OGG"), c.passed ? 1 : 0);
}

// The targets of levels 1 to 3 are 1000, 2500 and 4500. The fourth case has just 720 before its
// bonus. The last one gets 4480 + 20 = 4500, and reaching the target exactly is a pass.
INSTANTIATE_TEST_SUITE_P(RestStars, PlaySceneLevelEndTest,
                         ::testing::Values(EndCase{1, 0, 0, true, 2, 2020},    // whole board: 2000
                                           EndCase{1, 0, 1, true, 2, 2000},    // one star: 1980
                                           EndCase{1, 0, 9, false, 1, 0},      // nine: 380, 400 < 1000
                                           EndCase{1, 700, 9, true, 2, 1100},  // passed by the bonus alone
                                           EndCase{2, 2000, 12, false, 1, 0},  // ten or more: no bonus
                                           EndCase{3, 4480, 12, true, 4, 4500}));

TEST_F(PlaySceneTest, TenOrMoreRestStarsBlowUpTogetherAfterTheNinth) {
    startScene(kClickModeSingle);
    play->buildBoardForTest(levelEndBoard(14));
    stepFrames(1);
    audio->clear();
    tapCell(0, 0);
    advance(0.8f);
    ASSERT_EQ(play->getRestStarCount(), 14);
    // Nine go one by one, then the tenth takes the rest with it.
    std::vector<int> counts{14};
    // Looks after every single frame and records a count when it changes, so two stars going in
    // the same frame would show as a skipped number. Nine single pops take 14 down to 5, and the
    // tenth removes those five at once.
    for (int frame = 0; frame < 60 * 4 && counts.back() != 0; ++frame) {
        stepFrames(1);
        if (play->getRestStarCount() != counts.back()) counts.push_back(play->getRestStarCount());
    }
    EXPECT_EQ(counts, (std::vector<int>{14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 0}));
    const auto pitches = popPitches();
    // Two sounds for the tapped pair, nine for the single stars and one for the five that go
    // together. The pitch check skips the pair.
    ASSERT_EQ(pitches.size(), 2u + 9u + 1u);
    for (size_t i = 2; i < pitches.size(); ++i) EXPECT_FLOAT_EQ(pitches[i], 1.0f);
}

TEST_F(PlaySceneTest, ANewBestIsStoredWithTheResultAndReported) {
    // `scope` owns the service, so the raw pointer below is good only while `scope` lives. A
    // report stays unanswered until the test calls answerReport.
    ktplay::ScopedSocialService scope(std::make_unique<ktplay::ScriptedSocialService>());
    auto* service = static_cast<ktplay::ScriptedSocialService*>(scope.get());
    // 20 + 2000 for an empty board makes 2020, which beats 1500.
    db()->setIntegerForKey(settings::kHighestScoreAtClassicKey, 1500);
    startScene(kClickModeSingle);
    play->buildBoardForTest(levelEndBoard(0));
    stepFrames(1);
    tapCell(0, 0);
    advance(0.8f);
    EXPECT_EQ(storedInt(settings::kHighestScoreAtClassicKey), 2020);
    ASSERT_EQ(service->reports.size(), 1u);
    EXPECT_EQ(service->reports[0].score, 2020);
    EXPECT_EQ(service->reports[0].leaderboardId, "Classic_Leaderboard");

    // A successful report asks for the rank label to be refreshed, even with the screen gone.
    engine::RefPtr<engine::Integer> observer = engine::Integer::create(0);
    int posted = 0;
    // The Integer is only the key for adding and removing the handler. `posted` takes the value
    // that the notification carries, so the 1 expected below is that value and not a number of
    // calls.
    engine::NotificationCenter::getInstance()->addObserver(
        observer.get(), [&](engine::Ref* o) { posted = dynamic_cast<engine::Integer*>(o)->value; },
        "LeaderboardUpdateRankLabel");
    // The screen goes before the report is answered, so the answer has to work without it.
    engine::Director::getInstance()->replaceScene(engine::Scene::create().get());
    scene.reset();
    play = nullptr;
    stepFrames(2);
    service->answerReport(0, true);
    stepFrames(2);
    EXPECT_EQ(posted, 1);
    // The handler refers to the local `posted`, so it must be gone before the test returns.
    engine::NotificationCenter::getInstance()->removeAllObservers(observer.get());
}

TEST_F(PlaySceneTest, NoReportWithoutANewBest) {
    ktplay::ScopedSocialService scope(std::make_unique<ktplay::ScriptedSocialService>());
    auto* service = static_cast<ktplay::ScriptedSocialService*>(scope.get());
    // 2020 stays below 5000. The stored level 2 shows that the result was handled before the
    // reports are checked.
    db()->setIntegerForKey(settings::kHighestScoreAtClassicKey, 5000);
    startScene(kClickModeSingle);
    play->buildBoardForTest(levelEndBoard(0));
    stepFrames(1);
    tapCell(0, 0);
    advance(0.8f);
    EXPECT_EQ(storedInt(settings::kCurrentLevelIndexAtClassicKey), 2);
    EXPECT_EQ(storedInt(settings::kHighestScoreAtClassicKey), 5000);
    EXPECT_TRUE(service->reports.empty());
}

// ---- coins ----

class PlaySceneCoinsTest : public PlaySceneTest {
protected:
    int silver() const { return coins::decodeCoinCount(db()->getStringForKey(settings::kSilverCoinsCountKey)); }
    int golden() const { return coins::decodeCoinCount(db()->getStringForKey(settings::kGoldenCoinsCountKey)); }

    void passLevelOne() {
        db()->setStringForKey(settings::kSilverCoinsCountKey, coins::encodeCoinCount(40));
        startScene(kClickModeSingle);
        play->buildBoardForTest(levelEndBoard(0));
        stepFrames(1);
        // Set after the screen has started, so the snapshots begin with the tap. Level and coins
        // are read in the same flush, which lets the tests check that they change together.
        db()->setFlushObserver([this](const engine::UserDefault& u) {
            snapshots.push_back({u.getIntegerForKey(settings::kCurrentLevelIndexAtClassicKey),
                                 coins::decodeCoinCount(u.getStringForKey(settings::kSilverCoinsCountKey))});
        });
        tapCell(0, 0);
        advance(0.8f);
    }

    std::vector<std::pair<int, int>> snapshots;  // (level, silver) at every flush
};

TEST_F(PlaySceneCoinsTest, CoinsAreCreditedInTheFlushThatStoresThePass) {
    passLevelOne();
    EXPECT_EQ(silver(), 50);  // level 1 earns 10 silver coins
    ASSERT_FALSE(snapshots.empty());
    // Both or neither: a flush with level 2 and 40 coins fails, and so does one with level 1 and
    // 50.
    for (auto [level, coinsStored] : snapshots) EXPECT_EQ(level == 2, coinsStored == 50) << level << " " << coinsStored;
}

TEST_F(PlaySceneCoinsTest, LeavingBeforeTheCoinsAreShownKeepsThem) {
    passLevelOne();
    engine::Director::getInstance()->replaceScene(engine::Scene::create().get());
    scene.reset();
    play = nullptr;
    // Long enough for a late credit from the abandoned coin show to turn up in the balance.
    advance(10.0f);
    EXPECT_EQ(silver(), 50);
    EXPECT_EQ(storedInt(settings::kCurrentLevelIndexAtClassicKey), 2);
}

TEST_F(PlaySceneCoinsTest, TheCoinShowCreditsNothingMore) {
    passLevelOne();
    ASSERT_TRUE(waitForEndDialog());
    // The coin bar starts from the balance before the award and counts up to the stored one.
    engine::Node* bar = play->getChildByTag(PlayScene::kTopBarTag);
    // The wait above also covers the coin bar, so it can be searched here. The bar goes with the
    // dialog, so the label must not be used after the main button is tapped.
    auto* silverLabel = dynamic_cast<engine::Label*>(engine::testing::findByTag(bar, wallet::kSilverLabelTag));
    ASSERT_NE(silverLabel, nullptr);
    EXPECT_EQ(silverLabel->getString(), "40");
    EXPECT_TRUE(runUntil([&] { return play->getBoardLayer()->getChildByTag(PlayScene::kFlyingCoinTagBase) != nullptr; }));
    advance(4.0f);
    EXPECT_EQ(silverLabel->getString(), "50");
    EXPECT_EQ(silver(), 50);
    ASSERT_TRUE(tapDialogButton(PlayScene::kDialogMainButtonTag));
    ASSERT_TRUE(waitForPlay());
    EXPECT_EQ(play->getCurrentLevel(), 2);
    EXPECT_EQ(silver(), 50);
    for (auto [level, coinsStored] : snapshots) EXPECT_EQ(level == 2, coinsStored == 50) << level << " " << coinsStored;
    EXPECT_EQ(play->getBoardLayer()->getChildByTag(PlayScene::kFlyingCoinTagBase), nullptr);
}

TEST_F(PlaySceneCoinsTest, ARunOfThirtyThousandDrawsItsCoins) {
    // 29990 + 20 + 2000 = 32010 carries the run over 30000.
    db()->setIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, 12);
    db()->setIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, 29990);
    db()->setIntegerForKey(settings::kPreviousLevelScoreAtClassicKey, 29990);
    db()->setStringForKey(settings::kSilverCoinsCountKey, coins::encodeCoinCount(0));
    db()->setStringForKey(settings::kGoldenCoinsCountKey, coins::encodeCoinCount(0));
    startScene(kClickModeSingle);
    play->buildBoardForTest(levelEndBoard(0));
    stepFrames(1);
    tapCell(0, 0);
    advance(0.8f);
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 32010);
    // The draw gives 150 silver coins or one to three golden ones, not both, so the sum below is
    // the amount of whichever came.
    const bool drawn = (silver() == 150 && golden() == 0) || (silver() == 0 && golden() >= 1 && golden() <= 3);
    EXPECT_TRUE(drawn) << silver() << " " << golden();
    EXPECT_EQ(play->getEarnedCoins().amount, silver() + golden());
}

TEST_F(PlaySceneCoinsTest, AFailedLevelEarnsNothing) {
    db()->setStringForKey(settings::kSilverCoinsCountKey, coins::encodeCoinCount(40));
    startScene(kClickModeSingle);
    // Nine stars left give 20 + 380 = 400, short of the 1000 needed.
    play->buildBoardForTest(levelEndBoard(9));
    stepFrames(1);
    tapCell(0, 0);
    advance(10.0f);
    EXPECT_EQ(silver(), 40);
    EXPECT_EQ(play->getEarnedCoins().amount, 0);
}
