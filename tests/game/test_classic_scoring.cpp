/*
 * Compares the Classic mode's score, progress, level-end and coin arithmetic with values worked
 * out by hand. Most checks pass plain numbers to a function and look at what it returns, so the
 * tests share no state and can run in any order. Two things do change during a test: a CountUp,
 * which each tick advances in place, and the call counter of a fake random source. Several tests
 * tie functions to each other, so a changed formula can fail in more than one place: the flying
 * labels must add up to the group score, and the transfer steps to the rest-star bonus.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "classic/ClassicScoring.h"

using namespace classic;

namespace {

// A random source that answers r once and counts its calls.
struct Draws {
    // Held by pointer so that the copy of the lambda inside std::function and the test count on
    // the same int. A plain int would be copied, and the test would go on reading 0.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    std::function<uint32_t()> answering(uint32_t r) const {
        return [r, calls = calls]() {
            ++*calls;
            return r;
        };
    }
};

}  // namespace

TEST(ClassicScoring, GroupScore) {
    // The score is 5 x n x n: 3 stars give 45 and 10 give 500.
    const std::pair<int, int> cases[] = {{2, 20}, {3, 45}, {4, 80}, {10, 500}, {100, 50000}, {0, 0}};
    for (auto [n, score] : cases) EXPECT_EQ(groupScore(n), score) << n;
}

TEST(ClassicScoring, FlyingLabelsAddUpToTheGroupScore) {
    // Label i carries 5 x (2i + 1) points, with i counted from zero. For three stars that is 5 +
    // 15 + 25 = 45, the group score, so the labels never promise more or less than is credited.
    for (int n = 2; n <= 100; ++n) {
        int sum = 0;
        for (int i = 0; i < n; ++i) sum += flyingScoreValue(i);
        EXPECT_EQ(sum, groupScore(n)) << n;
    }
    EXPECT_EQ(flyingScoreValue(0), 5);
    EXPECT_EQ(flyingScoreValue(2), 25);
    EXPECT_NEAR(flyingScoreDelay(3), 0.39f, 1e-6);
    EXPECT_NEAR(starTrailDelay(3), 0.507f, 1e-6);
}

TEST(ClassicScoring, CountUpStepIsWorkedInSinglePrecision) {
    // On paper 5 x n x n / (n / 12 x 60) is just n. The last row is therefore the one that tells
    // single precision from exact arithmetic: the quotient falls just short of 49 and is cut to
    // 48.
    const std::pair<int, int> cases[] = {{2, 2}, {3, 3}, {4, 4}, {10, 10}, {48, 48},
                                         // 5 x 49 x 49 / (49 / 12 x 60) rounds just below 49
                                         {49, 48}};
    for (auto [n, step] : cases) EXPECT_EQ(countUpStep(n), step) << n;
}

TEST(ClassicScoring, CountUpSlowsDownNearTheEndAndStopsExactly) {
    // Counts from 0 to 45 in steps of 3.
    CountUp c{0, 45, 3, false, true};
    int ticks = 0, slowAt = -1;
    CountUpTick t = CountUpTick::Continue;
    // The limit of 100 ticks turns a count-up that never finishes into a failed check instead of
    // an endless loop.
    while (t != CountUpTick::Finished && ticks < 100) {
        t = countUpTick(c);
        ++ticks;
        if (t == CountUpTick::StartSlow) slowAt = c.shown;
    }
    EXPECT_EQ(c.shown, 45);
    EXPECT_FALSE(c.running);
    EXPECT_EQ(slowAt, 42);  // 3, 6, ..., 42 is within 5 of 45
    // Fourteen steps of 3 reach 42, then three steps of 1 reach 45. The tick that arrives at the
    // target is itself the one that reports Finished.
    EXPECT_EQ(ticks, 14 + 3);

    // A step larger than the whole distance is cut to the target, so the first tick finishes at 20
    // and never shows 50.
    CountUp overshoot{0, 20, 50, false, true};
    EXPECT_EQ(countUpTick(overshoot), CountUpTick::Finished);
    EXPECT_EQ(overshoot.shown, 20);
}

TEST(ClassicScoring, LevelTargetsAreRunTotals) {
    // Each target is the one before plus the level's own points: 1000, 1500 and 2000 for the first
    // three, then 20 more each time. Level 4 is 4500 + 2020 = 6520.
    const std::pair<int, int> cases[] = {{1, 1000}, {2, 2500}, {3, 4500}, {4, 6520},
                                         {5, 8560}, {6, 10620}, {7, 12700}, {10, 19060}};
    for (auto [level, target] : cases) EXPECT_EQ(getTargetLevelScore(level), target) << level;
}

TEST(ClassicScoring, BadStoredLevelsGiveSaneTargets) {
    EXPECT_EQ(getTargetLevelScore(0), 1000);
    EXPECT_EQ(getTargetLevelScore(-5), 1000);
    // A total too large for an int stops at INT_MAX instead of wrapping. At level 14000 the sum is
    // about 1.99 billion, still below that cap, so it must differ from the level before.
    EXPECT_EQ(getTargetLevelScore(INT_MAX), INT_MAX);
    EXPECT_GT(getTargetLevelScore(14000), getTargetLevelScore(13999));
}

TEST(ClassicScoring, RestStarBonusTable) {
    // The bonus is 2000 - 20 x n x n, for instance 2000 - 1620 = 380 with nine stars left. Outside
    // 0..9 the formula must not be used: 11 would give a negative bonus and -1 would give 1980.
    const int table[] = {2000, 1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380};
    for (int n = 0; n < 10; ++n) EXPECT_EQ(restStarBonus(n), table[n]) << n;
    for (int n : {10, 11, 50, 100, -1}) EXPECT_EQ(restStarBonus(n), 0) << n;
}

TEST(ClassicScoring, ProgressAtLevelStart) {
    // The margin is kept free at both ends of the bar, so on a phone a level fills the 88 percent
    // from 6 to 94.
    const float m = progressMargin(kScreenResolutionPhone);
    EXPECT_FLOAT_EQ(m, 6);
    EXPECT_FLOAT_EQ(progressMargin(kScreenResolutionPad), 4);

    struct Case {
        int s, p, t;
        float fill;
        bool passed;
    };
    // Half way is 6 + 1000 x 88 / 2000 = 50. Once the target is reached the fill is back at the
    // margin and levelPassed carries the news, so the fill alone does not tell a passed level from
    // a new one.
    const Case cases[] = {
        {2500, 2500, 4500, 6, false},   // level start: the margin
        {3500, 2500, 4500, 50, false},  // half way
        {4499, 2500, 4500, 6 + 1999 * 88.0f / 2000, false},
        {4500, 2500, 4500, 6, true},    // target reached
        {100, 4500, 4500, 6, false},    // start score at the target: no division by zero
        {100, 5000, 4500, 6, false},    // start score past the target
    };
    for (const Case& c : cases) {
        const ProgressAtStart p = progressAtLevelStart(c.s, c.p, c.t, m);
        EXPECT_NEAR(p.fill, c.fill, 1e-3) << c.s << "/" << c.p << "/" << c.t;
        EXPECT_EQ(p.levelPassed, c.passed) << c.s << "/" << c.p << "/" << c.t;
    }
    EXPECT_NEAR(progressNeedleRotation(50), -157.079635f, 1e-3);
}

TEST(ClassicScoring, ProgressAdditionAfterAPop) {
    const float m = 6;
    // 200 points of a 2000-point level fill 8.8 percent.
    ProgressAddition a = progressAddition(6, 0, 2700, 2500, 4500, 200, m);
    EXPECT_TRUE(a.apply);
    EXPECT_NEAR(a.amount, 8.8f, 1e-4);
    EXPECT_NEAR(a.fillIncrease, 8.8f, 1e-4);
    EXPECT_FALSE(a.levelPassed);

    // What a running animation has left is carried over, truncated.
    a = progressAddition(20, 3.7f, 2700, 2500, 4500, 200, m);
    // The 3.7 still to be animated counts as 3, which gives 11.8 in all.
    EXPECT_NEAR(a.amount, 3 + 8.8f, 1e-4);

    // The target reached: the rest of the bar.
    a = progressAddition(80, 0, 4600, 2500, 4500, 200, m);
    EXPECT_FLOAT_EQ(a.amount, 88);
    EXPECT_TRUE(a.levelPassed);

    // A full bar takes nothing more.
    EXPECT_FALSE(progressAddition(100, 0, 5000, 2500, 4500, 200, m).apply);

    // Inconsistent stored scores: no division by zero, the bar does not grow.
    a = progressAddition(6, 0, 100, 4500, 4500, 200, m);
    // The addition still applies here, with an amount of zero, unlike the full bar above, which
    // refuses it.
    EXPECT_TRUE(a.apply);
    EXPECT_FLOAT_EQ(a.fillIncrease, 0);
    EXPECT_FLOAT_EQ(a.amount, 0);
}

TEST(ClassicScoring, PraiseGrades) {
    // A grade begins at 8 stars and rises with every four more until it stops at 4. Grade 0 has no
    // voice file, hence the empty name below.
    const std::pair<int, int> cases[] = {{2, 0}, {7, 0}, {8, 1}, {11, 1}, {12, 2}, {15, 2},
                                         {16, 3}, {19, 3}, {20, 4}, {100, 4}};
    for (auto [n, grade] : cases) EXPECT_EQ(praiseGrade(n), grade) << n;
    EXPECT_EQ(praiseVoiceFile(2, true), "RewardVoice2.caf.OGG");
    EXPECT_EQ(praiseVoiceFile(4, false), "RewardVoice4_EN.caf.OGG");
    EXPECT_EQ(praiseVoiceFile(0, false), "");
}

TEST(ClassicScoring, LabelScales) {
    // Up to four digits the label keeps its size, then each further digit takes off 0.13: five
    // digits give 0.87 and six give 0.74.
    EXPECT_FLOAT_EQ(scoreLabelScale(9999), 1.0f);
    EXPECT_NEAR(scoreLabelScale(12345), 0.87f, 1e-6);
    EXPECT_NEAR(scoreLabelScale(123456), 0.74f, 1e-6);
    EXPECT_FLOAT_EQ(targetLabelScale(999999), 1.0f);
    EXPECT_NEAR(targetLabelScale(1234567), 0.915f, 1e-6);
    EXPECT_FLOAT_EQ(levelTitleScale(9, false), 1.0f);
    EXPECT_NEAR(levelTitleScale(10, false), 0.9f, 1e-6);
    EXPECT_NEAR(levelTitleScale(100, false), 0.85f, 1e-6);
    // The flag makes the title a tenth larger: 0.9 x 1.1 = 0.99.
    EXPECT_NEAR(levelTitleScale(10, true), 0.99f, 1e-6);
}

TEST(ClassicScoring, LevelEndPassedFailedAndByBonusAlone) {
    // Level 3 (target 4500) with 4000 points: nine stars left fail, none left pass.
    LevelEnd end = decideLevelEnd(3, 4000, 9, 10000);
    EXPECT_FALSE(end.passed);
    EXPECT_EQ(end.finalScore, 4380);
    EXPECT_EQ(end.storeLevel, 1);
    EXPECT_EQ(end.storeScore, 0);
    EXPECT_EQ(end.storePreviousLevelScore, 0);
    EXPECT_FALSE(end.newBest);

    // The bonus is added before the comparison with the target. The final 6000 is also stored as
    // the previous level's score, from which the next level's progress is measured.
    end = decideLevelEnd(3, 4000, 0, 10000);
    EXPECT_TRUE(end.passed);  // by the bonus alone
    EXPECT_EQ(end.bonus, 2000);
    EXPECT_EQ(end.finalScore, 6000);
    EXPECT_EQ(end.storeLevel, 4);
    EXPECT_EQ(end.storeScore, 6000);
    EXPECT_EQ(end.storePreviousLevelScore, 6000);

    end = decideLevelEnd(1, 1000, 12, 999);
    EXPECT_TRUE(end.passed);  // exactly the target
    EXPECT_EQ(end.bonus, 0);
    EXPECT_TRUE(end.newBest);
    EXPECT_FALSE(decideLevelEnd(1, 1000, 12, 1000).newBest);  // equal is no new best
}

TEST(ClassicScoring, BonusTransferTimes) {
    // Each star left takes 0.4 seconds off the 4 seconds of an empty board, down to 0.4 with nine
    // left.
    const std::pair<int, float> cases[] = {{0, 4.0f}, {1, 3.6f}, {9, 0.4f}};
    for (auto [n, seconds] : cases) {
        EXPECT_NEAR(bonusTransferSeconds(n), seconds, 1e-5) << n;
        // The steps of the transfer's frames add up to the bonus.
        EXPECT_NEAR(bonusTransferStep(n) * 60 * seconds, restStarBonus(n), 1e-2) << n;
    }
    EXPECT_FLOAT_EQ(bonusTransferSeconds(10), 0);
    EXPECT_FLOAT_EQ(bonusTransferStep(10), 0);
    // 2000 points over 240 frames are 8.33 per frame, cut to 8.
    EXPECT_EQ(bonusTransferTick(1.0f / 60, bonusTransferStep(0)), 8);
    EXPECT_EQ(bonusTransferTick(0.0f, 0.5f), 1);  // always at least one point
}

TEST(ClassicScoring, RestStarsBlowUpOneByOneThenTogether) {
    EXPECT_FLOAT_EQ(restStarBoomDelay(0), 0);
    EXPECT_NEAR(restStarBoomDelay(8), 1.6f, 1e-6);
    EXPECT_FLOAT_EQ(restStarBoomDelay(9), 1.8f);
}

TEST(ClassicScoring, EarnedCoinsBelow30000AreSilverWithoutADraw) {
    Draws draws;
    // The source would answer 0, which wins gold from 30000 points on, so silver here and a count
    // of 0 show that it was not asked.
    const EarnedCoins coins = getEarnedCoins(7, 29999, draws.answering(0));
    EXPECT_EQ(coins.currency, kCurrencySilver);
    EXPECT_EQ(coins.amount, 70);
    EXPECT_EQ(*draws.calls, 0);
}

TEST(ClassicScoring, EarnedCoinsFrom30000ByTheDraw) {
    struct Case {
        uint32_t r;
        CurrentCurrencyType currency;
        int amount;
    };
    // The draw is taken modulo 100: 0 to 2 give three gold coins, 3 to 11 two, 12 to 14 one, and
    // the rest silver. 102 counts as 2.
    const Case cases[] = {
        {0, kCurrencyGolden, 3},    {2, kCurrencyGolden, 3},    {3, kCurrencyGolden, 2},
        {11, kCurrencyGolden, 2},   {12, kCurrencyGolden, 1},   {14, kCurrencyGolden, 1},
        {15, kCurrencySilver, 150}, {99, kCurrencySilver, 150}, {102, kCurrencyGolden, 3},
    };
    for (const Case& c : cases) {
        // A new counter for each row, so that the count of 1 belongs to this draw alone.
        Draws draws;
        const EarnedCoins coins = getEarnedCoins(7, 30000, draws.answering(c.r));
        EXPECT_EQ(coins.currency, c.currency) << c.r;
        EXPECT_EQ(coins.amount, c.amount) << c.r;
        EXPECT_EQ(*draws.calls, 1);
    }
}

TEST(ClassicScoring, CoinAnimation) {
    // One coin flies for each earned up to ten, so 150 silver coins do not put 150 sprites on the
    // screen.
    EXPECT_EQ(flyingCoinCount(3), 3);
    EXPECT_EQ(flyingCoinCount(150), 10);
    EXPECT_NEAR(coinLaunchInterval(2), 0.35f, 1e-6);
    EXPECT_NEAR(coinLaunchInterval(150), 0.1f, 1e-6);
    EXPECT_NEAR(coinFlightDuration(3, kCurrencyGolden), 0.5f, 1e-6);
    EXPECT_NEAR(coinFlightDuration(150, kCurrencySilver), 0.55f, 1e-6);
    // Nothing earned gives an interval of zero instead of a division by zero.
    EXPECT_FLOAT_EQ(coinLaunchInterval(0), 0);

    // The first argument is what is still to be counted. With 19 left the counter goes one by one,
    // although 150 / 60 would allow 2.
    EXPECT_EQ(coinCounterTick(19, 150, 1.0f / 60), 1);
    EXPECT_EQ(coinCounterTick(100, 150, 1.0f / 60), 2);  // 150 / 60 = 2.5 per frame
    EXPECT_EQ(coinCounterTick(100, 30, 0.001f), 1);      // a short frame still counts
    EXPECT_EQ(coinCounterTick(25, 6000, 1.0f / 60), 25); // never past the amount
}
