// A whole Classic run as a player makes it: the launch opens the main menu, the Classic
// button starts a run, and a greedy player that always pops the largest group plays level
// after level through the real panel and dialogs. After every level the store must hold
// what the scoring rules decide, and the coin balances change only where the rules say.
#include <optional>
#include <utility>
#include <vector>

#include "GameFixture.h"
#include "ktplay/SocialService.h"
#include "app/CoinCodec.h"
#include "app/GameScreens.h"
#include "app/SettingsKeys.h"
#include "classic/ClassicBoard.h"
#include "classic/ClassicScoring.h"
#include "classic/PlayScene.h"
#include "classic/TSprite.h"
#include "engine/Application.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "screens/MainScene.h"

using namespace engine;
using engine::testing::advance;
using engine::testing::findByTagPath;
using engine::testing::stepFrames;

namespace {

struct Balances {
    int golden = 0;
    int silver = 0;
    friend bool operator==(const Balances&, const Balances&) = default;
};

std::ostream& operator<<(std::ostream& os, const Balances& b) {
    return os << "{golden " << b.golden << ", silver " << b.silver << "}";
}

Balances balancesIn(const UserDefault& u) {
    return {coins::decodeCoinCount(u.getStringForKey(settings::kGoldenCoinsCountKey)),
            coins::decodeCoinCount(u.getStringForKey(settings::kSilverCoinsCountKey))};
}

// The largest poppable group of the board, or an empty one when none is left.
std::vector<classic::Cell> largestGroup(const classic::ClassicBoard& board) {
    std::vector<classic::Cell> best;
    for (int row = 0; row < classic::kBoardRows; ++row)
        for (int column = 0; column < classic::kBoardColumns; ++column) {
            std::vector<classic::Cell> g = classic::findGroup(board, column, row);
            if (classic::isPoppable(g) && g.size() > best.size()) best = std::move(g);
        }
    return best;
}

class ClassicGreedyRun : public GameTest {
protected:
    void TearDown() override {
        GameTest::TearDown();
        Application::setServices(std::make_unique<PlatformServices>());
        // The launch installed the local social service: later tests start without.
        ktplay::setSocialService(nullptr);
    }

    static UserDefault* db() { return UserDefault::getInstance(); }
    Balances balances() const { return balancesIn(*db()); }

    // The launch of a fresh install, as the device starts it: the main menu is the first scene.
    void launch() {
        setRandomSeed(seed);
        registerGameScreens();
        Director::getInstance()->setFrameSize(frame);
        app = std::make_unique<GameApp>(LaunchOptions{});
        app->setCurrentLanguage(language);
        app->applicationDidFinishLaunching();
        advance(1.0f);
    }

    PlayScene* runningPlay() const {
        Scene* running = Director::getInstance()->getRunningScene();
        return running ? dynamic_cast<PlayScene*>(running->getChildByTag(kMainLayerTag)) : nullptr;
    }

    template <class Pred>
    bool runUntil(Pred done, float seconds = 30.0f) {
        for (int f = 0; f < static_cast<int>(seconds * 60.0f); ++f) {
            if (done()) return true;
            stepFrames(1);
        }
        return done();
    }

    Node* board() const { return play->getBoardLayer(); }
    Node* panel() const { return board()->getChildByTag(PlayScene::kLevelOverPanelTag); }
    Node* endDialog() const { return board()->getChildByTag(PlayScene::kEndDialogTag); }
    Node* newRecordOverlay() const { return play->getChildByTag(PlayScene::kNewRecordOverlayTag); }

    bool boardSettled() const {
        for (int row = 0; row < classic::kBoardRows; ++row)
            for (int column = 0; column < classic::kBoardColumns; ++column)
                if (TSprite* s = play->getStarAt(column, row); s && !s->isSettled()) return false;
        return true;
    }

    // Taps the button (menu and item share the tag) below `root`.
    static bool tapButton(Node* root, int tag) {
        const std::string t = std::to_string(tag);
        Node* item = root ? findByTagPath(t + "/" + t, root) : nullptr;
        if (!item) return false;
        engine::testing::tap(engine::testing::worldCentre(item));
        return true;
    }

    // Pops the largest group until none is left, checking that each pop adds 5 n n at once.
    // Returns the run score the player has counted.
    int playGreedily(int score) {
        for (int move = 0; move < 100; ++move) {
            const bool ready = runUntil([&] { return panel() || (!play->isFrozen() && boardSettled()); });
            EXPECT_TRUE(ready) << "the board never settled, move " << move;
            if (!ready || panel()) break;
            const std::vector<classic::Cell> group = largestGroup(play->currentBoard());
            if (group.empty()) break;  // the end test runs on its own
            const int stars = static_cast<int>(group.size());
            engine::testing::tap(board()->convertToWorldSpace(play->getCellPosition(group[0].column, group[0].row)));
            score += classic::groupScore(stars);
            EXPECT_EQ(play->getRealScore(), score) << "a pop of " << stars << " stars, move " << move;
            if (play->getRealScore() != score) break;
        }
        return score;
    }

    PlayScene* play = nullptr;
};

}  // namespace

TEST_F(ClassicGreedyRun, FromTheMenuThroughThreeLevelsTheStoreHoldsWhatTheRulesDecide) {
    launch();
    ASSERT_NE(dynamic_cast<MainScene*>(Director::getInstance()->getRunningScene()->getChildByTag(kMainLayerTag)), nullptr)
        << "the launch does not open the main menu";
    db()->setIntegerForKey(settings::kClassicClickModeKey, kClickModeSingle);
    const int reviveCost = db()->getIntegerForKey(settings::kReviveCoinsCountKey);
    ASSERT_GT(reviveCost, 0);
    // Enough golden coins for one revive, and a few more.
    db()->setStringForKey(settings::kGoldenCoinsCountKey, coins::encodeCoinCount(reviveCost + 3));
    db()->flush();

    // Every balance the store is flushed with; a grant that happens twice shows here.
    std::vector<Balances> flushed{balances()};
    db()->setFlushObserver([&](const UserDefault& u) {
        if (balancesIn(u) != flushed.back()) flushed.push_back(balancesIn(u));
    });
    std::vector<Balances> expectedChanges{balances()};

    ASSERT_TRUE(engine::testing::tapTag("1000/100/100")) << "no Classic button on the menu";
    ASSERT_TRUE(runUntil([&] { return runningPlay() != nullptr; }, 3.0f)) << "the Classic button opens no game";
    play = runningPlay();

    int level = 1, score = 0, best = db()->getIntegerForKey(settings::kHighestScoreAtClassicKey);
    bool revived = false;
    int levelsPlayed = 0;
    // Levels 1 to 3, and on until a failed level has been revived (with this seed, level 4);
    // a second failure takes the retry back to level 1.
    while ((level <= 3 || !revived) && levelsPlayed < 16) {
        ++levelsPlayed;
        SCOPED_TRACE(::testing::Message() << "level " << level << " (the " << levelsPlayed << ". played)");
        ASSERT_TRUE(runUntil([&] { return !endDialog() && !play->isFrozen() && play->getRestStarCount() == 100; }))
            << "the level never began";
        ASSERT_EQ(play->getCurrentLevel(), level);
        ASSERT_EQ(play->getRealScore(), score);
        const Balances before = balances();
        const int levelStart = score;

        score = playGreedily(score);
        ASSERT_FALSE(::testing::Test::HasFailure());
        ASSERT_TRUE(runUntil([&] { return panel() != nullptr; }, 5.0f)) << "no level-over panel";

        // The result is stored as the panel comes in.
        const int left = classic::getRestStarCount(play->currentBoard());
        const classic::LevelEnd end = classic::decideLevelEnd(level, score, left, best);
        EXPECT_EQ(db()->getIntegerForKey(settings::kCurrentLevelIndexAtClassicKey), end.storeLevel);
        EXPECT_EQ(db()->getIntegerForKey(settings::kCurrentLevelScoreAtClassicKey), end.storeScore);
        EXPECT_EQ(db()->getIntegerForKey(settings::kPreviousLevelScoreAtClassicKey), end.storePreviousLevelScore);
        if (end.newBest) best = end.finalScore;
        EXPECT_EQ(db()->getIntegerForKey(settings::kHighestScoreAtClassicKey), best);
        EXPECT_TRUE(db()->getDataForKey(settings::kLevelStarStatusAtClassicKey).empty()) << "a finished board stays saved";

        Balances after = before;
        if (end.passed) {
            const classic::EarnedCoins earned = classic::getEarnedCoins(level, end.storeScore, [] { return 0u; });
            ASSERT_LT(end.storeScore, 30000) << "this seed should stay below the draw";
            EXPECT_EQ(earned.currency, kCurrencySilver);
            EXPECT_EQ(earned.amount, level * 10);
            after.silver += earned.amount;
        }
        EXPECT_EQ(balances(), after) << "coins at the end of level " << level;
        if (after != expectedChanges.back()) expectedChanges.push_back(after);

        // The new-record overlay, when it comes, waits for its button.
        ASSERT_TRUE(runUntil([&] { return endDialog() != nullptr || newRecordOverlay() != nullptr; }, 15.0f))
            << "neither the end dialog nor the new-record overlay came";
        if (!endDialog()) {
            advance(1.0f);
            ASSERT_TRUE(tapButton(newRecordOverlay(), 4000)) << "the new-record overlay has no button";
            ASSERT_TRUE(runUntil([&] { return endDialog() != nullptr; }, 5.0f));
        }
        // The dialog's coin count-up runs to its end and credits nothing more.
        advance(6.0f);
        ASSERT_NE(endDialog(), nullptr) << "the dialog went away by itself";
        EXPECT_EQ(balances(), after) << "the dialog's coin animation changed the balance";

        if (end.passed) {
            ASSERT_TRUE(tapButton(endDialog(), PlayScene::kDialogMainButtonTag)) << "no next-level button";
            level = end.storeLevel;
            score = end.storeScore;
        } else if (!revived) {
            ASSERT_NE(findByTagPath(std::to_string(PlayScene::kReviveButtonTag), endDialog()), nullptr)
                << "a failed level offers no revive";
            ASSERT_TRUE(tapButton(endDialog(), PlayScene::kReviveButtonTag));
            revived = true;
            after.golden -= reviveCost;
            expectedChanges.push_back(after);
            EXPECT_EQ(balances(), after) << "revive costs exactly " << reviveCost;
            EXPECT_EQ(db()->getIntegerForKey(settings::kCurrentLevelIndexAtClassicKey), level);
            // The level is played again from the score it began with.
            score = levelStart;
            EXPECT_EQ(db()->getIntegerForKey(settings::kCurrentLevelScoreAtClassicKey), score);
            EXPECT_EQ(db()->getIntegerForKey(settings::kPreviousLevelScoreAtClassicKey), score);
        } else {
            ASSERT_TRUE(tapButton(endDialog(), PlayScene::kDialogMainButtonTag)) << "no retry button";
            level = 1;
            score = 0;
        }
        ASSERT_TRUE(runUntil([&] { return endDialog() == nullptr; }, 5.0f)) << "the dialog stays after its answer";
        EXPECT_EQ(balances(), after) << "answering the dialog moved coins";
    }
    EXPECT_GT(level, 3) << "the run did not get past level 3 in " << levelsPlayed << " levels";
    EXPECT_TRUE(revived) << "no level failed, so the revive was never tried";
    advance(3.0f);
    EXPECT_EQ(flushed, expectedChanges) << "the coin balances changed other than the rules say";
    db()->setFlushObserver(nullptr);
}
