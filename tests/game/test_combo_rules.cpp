/*
 * Tests the rules of a combo round apart from the board: points for a pop and how they reach the
 * score label, the round clock, the chain of quick pops with fire mode, level targets, and the
 * results after a game. ComboScore and ComboChain are small states that the rule functions change
 * in place, so their tests call the functions in sequence and read the fields in between.
 * settleComboGame instead takes a stored ComboProgress and returns a new one, from which the next
 * game can start.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "combo/ComboRules.h"
#include "combo/ComboTypes.h"

using namespace combo;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Advances the chain's clock and the fire step as the game clock does, frame by frame.
bool runFrames(ComboChain& chain, float seconds) {
    bool ended = false;
    // The small margin stops rounding in the summed float from adding a frame at the end.
    for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame) {
        advanceChainClock(chain, kFrame);
        // updateFireMode has to stand left of ||: once ended is true, the other order would skip
        // it for the remaining frames.
        ended = updateFireMode(chain, kFrame) || ended;
    }
    return ended;
}

}  // namespace

TEST(ComboRulesScore, PlainGroupTable) {
    // By the rows, 3 stars earn 120 each, 4 and 7 stars 240 each, 8 stars 360 and 9 or 20 stars
    // 480, while fire mode pays a flat 1,200 each. Below 3 nothing is paid, fire or not.
    struct Case {
        int n;
        bool fire;
        int points;
    } cases[] = {
        {0, false, 0},     {2, false, 0},     {2, true, 0},      {3, false, 360},  {4, false, 960},
        {7, false, 1680},  {8, false, 2880},  {9, false, 4320},  {20, false, 9600}, {3, true, 3600},
        {8, true, 9600},   {9, true, 10800},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getNormalBoomAddScore(c.n, c.fire), c.points) << "n=" << c.n << " fire=" << c.fire;
    }
}

TEST(ComboRulesScore, LabelShowsAQuarterThenAThirdOfTheRestThenTheRemainder) {
    ComboScore s;
    updateCurrentBoomScore(s, 8, kSquareStar, false);  // 2,880
    EXPECT_EQ(s.score, 720);
    EXPECT_EQ(s.pendingScore, 2160);
    addBurstScoreShare(s);
    EXPECT_EQ(s.score, 1440);
    EXPECT_EQ(s.pendingScore, 1440);
    // The pending amount is handed to the caller and cleared at once, so it lives only in rest
    // until it is added; dropping rest would lose the points.
    const int rest = takePendingScore(s);
    EXPECT_EQ(s.pendingScore, 0);
    EXPECT_EQ(s.score, 1440);  // shown 0.2 s later
    updateScoreAtWhiteHoleEffect(s, rest);
    EXPECT_EQ(s.score, 2880);
}

TEST(ComboRulesScore, EveryGroupYieldsExactlyItsTableValueWhateverTheRounding) {
    for (int n = 3; n <= 30; ++n) {
        for (bool fire : {false, true}) {
            ComboScore s;
            updateCurrentBoomScore(s, n, kSquareStar, fire);
            addBurstScoreShare(s);
            updateScoreAtWhiteHoleEffect(s, takePendingScore(s));
            // The last step adds whatever is still pending, so the total doesn't depend on how the
            // two shares were rounded.
            EXPECT_EQ(s.score, getNormalBoomAddScore(n, fire)) << n;
        }
    }
}

TEST(ComboRulesScore, ANewPopFirstAddsWhatWasStillPending) {
    ComboScore s;
    updateCurrentBoomScore(s, 3, kSquareStar, false);  // 90 shown, 270 pending
    updateCurrentBoomScore(s, 3, kSquareBoom, false);  // Boom: n x 1,200 = 3,600
    // The 270 still pending joins the 90 first, making 360; then a quarter of 3,600 is shown.
    EXPECT_EQ(s.score, 360 + 900);
    EXPECT_EQ(s.pendingScore, 2700);
    // A pair never scores, and other kinds keep the pending amount (the black hole sets its own).
    updateCurrentBoomScore(s, 2, kSquareStar, false);
    EXPECT_EQ(s.score, 1260);
    // This kind brings no points of its own: a quarter of the 2,700 already pending, 675, moves to
    // the label and 2,025 remains.
    updateCurrentBoomScore(s, 4, kSquareSuperMagnet, false);
    EXPECT_EQ(s.score, 1260 + 675);
    EXPECT_EQ(s.pendingScore, 2025);
    fillRestAddScore(s);
    EXPECT_EQ(s.score, 3960);
    EXPECT_EQ(s.pendingScore, 0);
}

TEST(ComboRulesClock, RoundLengthAndTheSixtySecondCap) {
    EXPECT_EQ(roundSecondsForLevel(0), 30.0f);
    EXPECT_EQ(roundSecondsForLevel(1), 30.0f);
    EXPECT_EQ(roundSecondsForLevel(2), 60.0f);
    EXPECT_EQ(addSecondsLeft(30, -1), 29);
    EXPECT_EQ(addSecondsLeft(58, 5), 60);
    EXPECT_EQ(addSecondsLeft(60, 2), 60);
    // There is a cap at 60 but no floor at 0; at INT_MIN the count stays put, as going lower would
    // overflow.
    EXPECT_EQ(addSecondsLeft(0, -1), -1);
    EXPECT_EQ(addSecondsLeft(INT_MIN, -1), INT_MIN);
}

TEST(ComboRulesChain, TenQuickPopsDoNotStartFireModeTheEleventhDoes) {
    ComboChain chain;
    for (int pop = 0; pop < 10; ++pop) {
        runFrames(chain, 1.0f);
        const ChainPop result = updatePlaySound(chain, kSquareStar);
        // The sound number is the count before the pop, so the tenth pop plays 9 and leaves
        // comboCount at 10. Fire mode starts on a quick pop that finds 10 already there.
        EXPECT_FALSE(result.fireStarted) << pop;
        EXPECT_EQ(std::string(result.sound.file), "VelmoraCombo" + std::to_string(pop) + ".caf.OGG");
        EXPECT_FLOAT_EQ(result.sound.volume, 1.0f);
    }
    EXPECT_EQ(chain.fireMode, 0);
    EXPECT_EQ(chain.comboCount, 10);
    runFrames(chain, 1.0f);
    const ChainPop eleventh = updatePlaySound(chain, kSquareStar);
    EXPECT_TRUE(eleventh.fireStarted);
    EXPECT_EQ(std::string(eleventh.sound.file), "VelmoraCombo10.caf.OGG");
    EXPECT_EQ(chain.fireMode, 1);
    // In fire mode every counted pop sounds the diamond pop.
    const ChainPop inFire = updatePlaySound(chain, kSquareStar);
    EXPECT_EQ(std::string(inFire.sound.file), "PopDiamondAtCombo.caf.OGG");
    EXPECT_FLOAT_EQ(inFire.sound.volume, 0.75f);
}

TEST(ComboRulesChain, APauseOfOnePointThreeSecondsRestartsTheCount) {
    ComboChain chain;
    for (int pop = 0; pop < 9; ++pop) {
        runFrames(chain, 0.5f);
        updatePlaySound(chain, kSquareStar);
    }
    EXPECT_EQ(chain.comboCount, 9);
    // Pauses of 1.0 s keep the chain in the test above, while 1.3 s breaks it. The late pop itself
    // counts as the first of a new chain, so the count becomes 1, not 0.
    runFrames(chain, 1.3f);
    const ChainPop result = updatePlaySound(chain, kSquareStar);
    EXPECT_EQ(std::string(result.sound.file), "VelmoraCombo0.caf.OGG");
    EXPECT_EQ(chain.comboCount, 1);
}

TEST(ComboRulesChain, BoomPopsCountWithTheirOwnSoundAndTheMagicBallOnlyMarksTheTime) {
    ComboChain chain;
    const ChainPop boom = updatePlaySound(chain, kSquareBoom);
    EXPECT_EQ(std::string(boom.sound.file), "PopDiamondAtCombo.caf.OGG");
    EXPECT_EQ(chain.comboCount, 1);
    runFrames(chain, 1.0f);
    const ChainPop ball = updatePlaySound(chain, kSquareMagicBall);
    EXPECT_EQ(std::string(ball.sound.file), "MagicBallSound.caf.OGG");
    EXPECT_EQ(chain.comboCount, 1);
    // The ball refreshes the time of the last pop without raising the count, so it can bridge a
    // pause in the chain.
    EXPECT_FLOAT_EQ(chain.lastPopTime, chain.popClock);
    const ChainPop none = updatePlaySound(chain, kSquareEmpty);
    // A kind with no sound gives a null file, so the file must be tested before it is used.
    EXPECT_EQ(none.sound.file, nullptr);
    EXPECT_EQ(chain.comboCount, 1);
}

TEST(ComboRulesChain, FireModeWithoutFurtherPopsEndsAfterFiveSeconds) {
    ComboChain chain;
    chain.comboCount = 10;
    ASSERT_TRUE(updatePlaySound(chain, kSquareStar).fireStarted);
    // 4.9 s stays inside the five seconds; 0.2 more makes 5.1 and ends fire mode. The count falls
    // to 0, so the next fire mode needs a whole new chain.
    EXPECT_FALSE(runFrames(chain, 4.9f));
    EXPECT_EQ(chain.fireMode, 1);
    EXPECT_TRUE(runFrames(chain, 0.2f));
    EXPECT_EQ(chain.fireMode, 0);
    EXPECT_EQ(chain.comboCount, 0);
}

TEST(ComboRulesChain, FireModeWithAQuickPopEverySecondEndsAfterTenSeconds) {
    ComboChain chain;
    chain.comboCount = 10;
    ASSERT_TRUE(updatePlaySound(chain, kSquareStar).fireStarted);
    int frames = 0;
    bool ended = false;
    while (!ended && frames < 1200) {
        ++frames;
        advanceChainClock(chain, kFrame);
        ended = updateFireMode(chain, kFrame);
        if (!ended && frames % 60 == 0) {
            EXPECT_TRUE(updatePlaySound(chain, kSquareStar).fireExtended);
        }
    }
    EXPECT_TRUE(ended);
    // The last extending pop comes at 9 s. Five fresh seconds from there would end at 14 s; the
    // end at 600 frames, 10 s, shows that a pop adds less than that.
    EXPECT_NEAR(frames, 600, 1);
    EXPECT_EQ(chain.fireMode, 0);
}

TEST(ComboRulesChain, ALatePopInFireModeDoesNotExtendIt) {
    ComboChain chain;
    chain.comboCount = 10;
    updatePlaySound(chain, kSquareStar);
    runFrames(chain, 4.0f);
    // Four seconds since the last pop is too long a gap, so the end stays where it was: 4.0 + 1.1
    // = 5.1 s after the start, fire mode is over.
    EXPECT_FALSE(updatePlaySound(chain, kSquareStar).fireExtended);
    EXPECT_TRUE(runFrames(chain, 1.1f));
}

TEST(ComboRulesLevels, TargetsProgressStepsAndUnlocks) {
    // Levels up to 4 have no score target. Level 7 asks for less than level 6, so targets don't
    // rise steadily. In the last rows 250,000 x (level - 1) gives 4,750,000 at level 20 and needs
    // 64 bits at INT_MAX.
    const std::vector<std::pair<int, int64_t>> targets = {
        {-3, 0}, {0, 0}, {1, 0}, {4, 0}, {5, 1'100'000}, {6, 1'850'000}, {7, 1'750'000}, {8, 2'500'000},
        {9, 2'500'000}, {10, 2'812'500}, {11, 2'500'000}, {20, 4'750'000}, {INT_MAX, 250'000LL * (INT_MAX - 1LL)},
    };
    for (const auto& [level, target] : targets) EXPECT_EQ(getTotalScoreByLevel(level), target) << level;

    const int percentages[] = {0, 12, 76, 27, 75, 15, 45, 76, 8, 0, 0};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(getFixPercentageByLevel(i), percentages[i]) << i;
    EXPECT_EQ(getFixPercentageByLevel(-1), 0);
    EXPECT_EQ(getFixPercentageByLevel(INT_MIN), 0);
    for (int i = -1; i <= 9; ++i) EXPECT_EQ(isFixPercentageLevelUp(i), i == 0 || i == 2 || i == 4 || i == 7) << i;

    const int props[] = {0, 0, 0, 0, 0, 1, 2, 0, 3, 4, 5, 0, 0};
    for (int level = 0; level < 13; ++level) EXPECT_EQ(getCurrentComboPropsIndex(level), props[level]) << level;
    // The start level is left out and the end level included: level 8 brings prop 3, which is
    // missing here, while 9 and 10 bring 4 and 5.
    EXPECT_EQ(propsUnlockedBetween(8, 10), (std::vector<int>{4, 5}));
    EXPECT_EQ(propsUnlockedBetween(4, 5), (std::vector<int>{1}));
    EXPECT_EQ(propsUnlockedBetween(1, 20), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_TRUE(propsUnlockedBetween(6, 7).empty());
    EXPECT_TRUE(propsUnlockedBetween(10, 10).empty());
    EXPECT_TRUE(propsUnlockedBetween(INT_MIN, INT_MIN).empty());
}

TEST(ComboRulesResults, SilverCoinsByLevelAndScore) {
    // Up to level 4 the level sets the coins and the score is ignored: 10 a level, with 10 for
    // level 0 too. From 5 on the score matters, and a bound belongs to the upper step: 9,999 gives
    // 10, 10,000 gives 15. A score of 9,000,000 earns no more than 500,000 does.
    struct Case {
        int level;
        int64_t score;
        int coins;
    } cases[] = {
        {0, 0, 10},         {1, 999'999, 10},   {2, 0, 20},           {2, 5'000'000, 20},  {3, 7, 30},
        {4, 0, 40},         {5, 0, 10},         {5, 9'999, 10},       {5, 10'000, 15},     {5, 49'999, 15},
        {5, 50'000, 20},    {6, 249'999, 95},   {7, 250'000, 100},    {8, 299'999, 110},   {9, 499'999, 140},
        {5, 500'000, 145},  {50, 9'000'000, 145},
    };
    for (const Case& c : cases) EXPECT_EQ(getEarnedSilverCoins(c.level, c.score), c.coins) << c.level << " " << c.score;
}

TEST(ComboRulesResults, StarsIconsAndTheWeeklyRank) {
    EXPECT_EQ(getEarnedStars(0, 500, 1'100'000), 0);
    EXPECT_EQ(getEarnedStars(0, 0, 0), 0);
    EXPECT_EQ(getEarnedStars(1, 0, 0), 300);            // levels 1-4
    EXPECT_EQ(getEarnedStars(1, 0, 1'100'000), 10);      // at least 10
    // Stars are the share of the target times 300: 550,000 of 1,100,000 is half, hence 150. A
    // score of 0 earns none, so the lower bound of 10 doesn't apply to it.
    EXPECT_EQ(getEarnedStars(550'000, 0, 1'100'000), 150);
    EXPECT_EQ(getEarnedStars(3'000'000, 0, 1'100'000), 300);  // at most 300
    EXPECT_EQ(getEarnedStars(INT_MAX, INT_MAX, 2'500'000), 300);

    // Entry n of [6, 9, 7, 1, 2, 8, 3, 4, 5] for n = level (levelled up) or level - 1.
    EXPECT_EQ(nextUnlockIcon(1, false), 6);
    EXPECT_EQ(nextUnlockIcon(1, true), 9);
    EXPECT_EQ(nextUnlockIcon(4, true), 2);
    EXPECT_EQ(nextUnlockIcon(9, false), 5);
    EXPECT_EQ(nextUnlockIcon(9, true), 0);
    EXPECT_EQ(nextUnlockIcon(0, false), 0);  // a stored level of 0 shows no icon
    EXPECT_EQ(nextUnlockIcon(INT_MIN, false), 0);

    // Level 9 needs the flag as well, level 10 doesn't, and level 8 isn't shown even with it.
    EXPECT_FALSE(showsWeeklyRank(8, true));
    EXPECT_FALSE(showsWeeklyRank(9, false));
    EXPECT_TRUE(showsWeeklyRank(9, true));
    EXPECT_TRUE(showsWeeklyRank(10, false));
}

TEST(ComboRulesBookkeeping, LevelFourWithSevenGamesGoesToLevelFiveWith88000AndUnlocksProp1) {
    ComboProgress stored;
    stored.level = 4;
    stored.fixPercentageIndex = 7;
    stored.levelScore = 123;  // ignored on levels 1-4
    const ComboGameResult r = settleComboGame(stored, 17);
    EXPECT_TRUE(r.levelUp);
    EXPECT_EQ(r.progress.level, 5);
    // 88,000 is 8 percent of level 5's target of 1,100,000, and 8 is the percentage listed for the
    // new index 8. The stored 123 plays no part.
    EXPECT_EQ(r.progress.levelScore, 88'000);
    EXPECT_EQ(r.progress.fixPercentageIndex, 8);
    EXPECT_EQ(r.unlockedProps, (std::vector<int>{1}));
    EXPECT_EQ(r.progress.propStatus[0], 1);
    EXPECT_EQ(r.passedLevel, 4);
    // Coins follow the level just passed, 4, not the new one: 4 x 10 = 40.
    EXPECT_EQ(r.earnedCoins, 40);
    EXPECT_TRUE(r.newRecord);  // level 4 keeps high scores
    EXPECT_EQ(r.progress.highScore, 17);
}

TEST(ComboRulesBookkeeping, LevelsOneToFourAdvanceByGamesPlayed) {
    // From a fresh start the games with index 0, 2, 4 and 7 raise the level; level 5 after eight.
    ComboProgress p;
    std::vector<int> levels;
    for (int game = 0; game < 8; ++game) {
        const ComboGameResult r = settleComboGame(p, 5'000'000);
        EXPECT_EQ(r.progress.levelScore, game == 7 ? 88'000 : 0) << game;
        EXPECT_EQ(r.levelUp, isFixPercentageLevelUp(game)) << game;
        // Each result becomes the next start, so index and level carry through the eight games.
        p = r.progress;
        levels.push_back(p.level);
    }
    EXPECT_EQ(levels, (std::vector<int>{2, 2, 3, 3, 4, 4, 4, 5}));
    EXPECT_EQ(p.fixPercentageIndex, 8);
}

TEST(ComboRulesBookkeeping, OneGameCanPassSeveralLevelsAndUnlocksEveryPropOnTheWay) {
    ComboProgress stored;
    stored.level = 8;
    stored.levelScore = 100;
    stored.propStatus[4] = 2;  // prop 5 already has a showcase state: left alone
    // With the carried 100 the total is 5,000,007. Levels 8 and 9 take 2,500,000 each, and the 7
    // left is below level 10's 2,812,500.
    const ComboGameResult r = settleComboGame(stored, 2'500'000 + 2'500'000 - 100 + 7);
    EXPECT_EQ(r.progress.level, 10);
    EXPECT_EQ(r.progress.levelScore, 7);
    EXPECT_EQ(r.unlockedProps, (std::vector<int>{4}));
    EXPECT_EQ(r.progress.propStatus[3], 1);
    EXPECT_EQ(r.progress.propStatus[4], 2);

    // Prop n has its status at index n - 1. With prop 5 back at 0, the same climb to level 10 now
    // unlocks and reports it.
    stored.propStatus[4] = 0;
    const ComboGameResult again = settleComboGame(stored, 5'000'000);
    EXPECT_EQ(again.unlockedProps, (std::vector<int>{4, 5}));
    EXPECT_EQ(again.progress.propStatus[3], 1);
    EXPECT_EQ(again.progress.propStatus[4], 1);
}

TEST(ComboRulesBookkeeping, ScoreCarriesOnLevelsWithATarget) {
    ComboProgress stored;
    stored.level = 5;
    stored.levelScore = 1'000'000;
    stored.fixPercentageIndex = 8;
    // 1,000,000 + 99,999 is one point short of 1,100,000, so passedLevel stays 0. One more point
    // reaches the target exactly, which passes the level and carries 0.
    const ComboGameResult below = settleComboGame(stored, 99'999);
    EXPECT_FALSE(below.levelUp);
    EXPECT_EQ(below.progress.level, 5);
    EXPECT_EQ(below.progress.levelScore, 1'099'999);
    EXPECT_EQ(below.progress.fixPercentageIndex, 8);
    EXPECT_EQ(below.passedLevel, 0);
    EXPECT_TRUE(below.unlockedProps.empty());

    const ComboGameResult exact = settleComboGame(stored, 100'000);
    EXPECT_TRUE(exact.levelUp);
    EXPECT_EQ(exact.progress.level, 6);
    EXPECT_EQ(exact.progress.levelScore, 0);
    EXPECT_EQ(exact.unlockedProps, (std::vector<int>{2}));
    EXPECT_EQ(exact.earnedCoins, 25);
}

TEST(ComboRulesBookkeeping, HighScoreOnlyFromLevelThreeAndOnlyWhenBeaten) {
    struct Case {
        int level;
        int highScore;
        int score;
        bool record;
    } cases[] = {
        {1, 0, 50'000, false}, {2, 0, 50'000, false}, {3, 0, 50'000, true},   {3, 50'000, 50'000, false},
        {7, 50'000, 49'999, false}, {7, 50'000, 50'001, true}, {3, 0, 0, false},
    };
    for (const Case& c : cases) {
        ComboProgress stored;
        stored.level = c.level;
        stored.highScore = c.highScore;
        // Index 8 isn't one of the steps 0, 2, 4 and 7, so the games at levels 1 to 3 don't also
        // raise the level.
        stored.fixPercentageIndex = 8;
        const ComboGameResult r = settleComboGame(stored, c.score);
        EXPECT_EQ(r.newRecord, c.record) << c.level << " " << c.score;
        EXPECT_EQ(r.progress.highScore, c.record ? c.score : c.highScore);
    }
}

TEST(ComboRulesBookkeeping, StoredValuesOutOfRangeStayQuiet) {
    ComboProgress stored;
    stored.level = 0;
    stored.fixPercentageIndex = -1;
    // Index -1 steps up to 0 with no level gained, while INT_MAX below stays put instead of
    // overflowing.
    ComboGameResult r = settleComboGame(stored, 1000);
    EXPECT_FALSE(r.levelUp);
    EXPECT_EQ(r.progress.fixPercentageIndex, 0);
    EXPECT_EQ(r.progress.level, 0);
    EXPECT_EQ(r.earnedCoins, 10);

    stored.fixPercentageIndex = INT_MAX;
    r = settleComboGame(stored, 1000);
    EXPECT_EQ(r.progress.fixPercentageIndex, INT_MAX);

    // A huge carried score on a high level neither overflows nor loops for long.
    stored.level = 11;
    stored.levelScore = INT_MAX;
    // The two scores add up to more than an int holds, so the sum has to be wider. Several targets
    // are taken off in turn, and what remains must be below the target of the level reached.
    r = settleComboGame(stored, INT_MAX);
    EXPECT_TRUE(r.levelUp);
    EXPECT_GT(r.progress.level, 11);
    EXPECT_GE(r.progress.levelScore, 0);
    EXPECT_LT(r.progress.levelScore, getTotalScoreByLevel(r.progress.level));
}
