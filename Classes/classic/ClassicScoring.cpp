/*
 * Works out the numbers of a Classic run, from one popped group to the coins of a passed level. A
 * group's score sets the pace of the count-up, and the rest-star bonus joins the run score before
 * the level target is tested. The same bonus then sets the speed of its transfer. Results go back
 * by value and no state is kept here; countUpTick alone changes its argument, so the caller owns
 * that CountUp and passes it again on each tick.
 */
#include "classic/ClassicScoring.h"

#include <algorithm>
#include <climits>
#include <cstdio>

namespace classic {

namespace {

int clampToInt(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

int groupScore(int stars) {
    // A negative count scores as 0, and the 64-bit n lets a product beyond int reach the clamp
    // instead of wrapping.
    const int64_t n = std::max(stars, 0);
    return clampToInt(5 * n * n);
}

int countUpStep(int stars) {
    const int floor = stars == 4 ? 2 : 1;
    if (stars <= 0) return floor;
    // Ten stars give 10 / 12 x 60 = 50, and 500 / 50 makes a step of 10, so a bigger group counts
    // up in bigger steps.
    const float perFrame = static_cast<float>(stars) / 12.0f * 60.0f;
    const int step = static_cast<int>(static_cast<float>(groupScore(stars)) / perFrame);
    return std::max(floor, step);
}

int flyingScoreValue(int i) { return 10 * i + 5; }
float flyingScoreDelay(int i) { return static_cast<float>(i) * 0.13f; }
float starTrailDelay(int i) { return 1.3f * flyingScoreDelay(i); }

CountUpTick countUpTick(CountUp& countUp) {
    // A step of 0 or less still moves by 1, so the count-up always ends. With shown 90, real 100
    // and step 7 the first tick shows 97 and starts slow mode, then 98, 99 and 100 follow.
    countUp.shown += countUp.slow ? 1 : std::max(countUp.step, 1);
    // Tested before slow mode, so a step that reaches or passes the real score lands on it exactly
    // and finishes at once.
    if (countUp.shown >= countUp.real) {
        countUp.shown = countUp.real;
        countUp.running = false;
        return CountUpTick::Finished;
    }
    if (!countUp.slow && countUp.real - countUp.shown <= 5) {
        countUp.slow = true;
        return CountUpTick::StartSlow;
    }
    return CountUpTick::Continue;
}

int decimalDigits(int64_t value) {
    if (value < 0) value = -value;
    // Starts at 1 because 0 is still written with one digit.
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

float scoreLabelScale(int score) {
    const int digits = decimalDigits(score);
    return digits >= 5 ? 1.0f - 0.13f * static_cast<float>(digits - 4) : 1.0f;
}

float targetLabelScale(int score) {
    const int digits = decimalDigits(score);
    return digits >= 7 ? 1.0f - 0.085f * static_cast<float>(digits - 6) : 1.0f;
}

float levelTitleScale(int level, bool chineseDevice) {
    const int digits = decimalDigits(level);
    if (digits < 2) return 1.0f;
    // Level 10 gets 0.9 and level 100 gets 0.85; on a Chinese device these become 0.99 and 0.935.
    const float scale = 0.9f - 0.05f * static_cast<float>(digits - 2);
    return chineseDevice ? scale * 1.1f : scale;
}

int getTargetLevelScore(int level) {
    // A stored level below 1 is not a level a run can be on: it counts as the first.
    if (level <= 1) return 1000;
    if (level == 2) return 2500;
    // Very high levels would overflow an int; the target stops at the largest int.
    const int64_t l = std::min(level, 100000);
    // Level 5 needs 2500 + 2000 x 3 + 10 x 3 x 2 = 8560. At the cap of 100000 the sum is already
    // far above the largest int, so capping the level changes no target.
    return clampToInt(2500 + 2000 * (l - 2) + 10 * (l - 2) * (l - 3));
}

int restStarBonus(int starsLeft) {
    // The formula reaches 0 at ten stars and would go negative beyond, so the cut keeps a bonus
    // from taking points away. Nine stars still earn 2000 - 1620 = 380.
    if (starsLeft < 0 || starsLeft >= 10) return 0;
    return 2000 - 20 * starsLeft * starsLeft;
}

float progressMargin(kScreenResolutionTypes resolution) {
    return resolution == kScreenResolutionPad ? 4.0f : 6.0f;
}

ProgressAtStart progressAtLevelStart(int score, int previousLevelScore, int target, float margin) {
    ProgressAtStart result;
    if (score < target) {
        // The fill runs from margin to 100 - margin. With margin 6, previous score 1000, target
        // 2500 and score 1750 it is 6 + 750 x 88 / 1500 = 50.
        const int64_t span = static_cast<int64_t>(target) - previousLevelScore;
        // A start score at or above the target (inconsistent stored scores) would divide by
        // zero: the bar shows its margin.
        result.fill = span <= 0
                          ? margin
                          : margin + static_cast<float>(static_cast<int64_t>(score) - previousLevelScore) *
                                         (100.0f - 2.0f * margin) / static_cast<float>(span);
        result.levelPassed = false;
    } else {
        result.fill = margin;
        result.levelPassed = true;
    }
    return result;
}

float progressNeedleRotation(float fill) { return -(fill * 3.1415927f); }

ProgressAddition progressAddition(float fillTarget, float unfilled, int realScore,
                                  int previousLevelScore, int target, int gain, float margin) {
    ProgressAddition result;
    if (fillTarget >= 100.0f) return result;
    result.apply = true;
    if (realScore < target) {
        const int64_t span = static_cast<int64_t>(target) - previousLevelScore;
        // Same divisor as at the level's start: no span, no growth.
        const float part = span <= 0 ? 0.0f
                                     : std::max(0.0f, static_cast<float>(gain) * (100.0f - 2.0f * margin) /
                                                          static_cast<float>(span));
        // The unfilled rest, cut to whole percent, goes into the movement but not into
        // fillIncrease. A gain of 150 over a span of 1500 with margin 6 is 8.8; with 3.7 unfilled
        // the bar moves 11.8 while the target grows by 8.8.
        result.amount = static_cast<float>(static_cast<int>(unfilled)) + part;
        result.fillIncrease = part;
    } else {
        result.amount = 100.0f - 2.0f * margin;
        result.fillIncrease = result.amount;
        result.levelPassed = true;
    }
    return result;
}

int praiseGrade(int stars) {
    if (stars >= 20) return 4;
    if (stars >= 16) return 3;
    if (stars >= 12) return 2;
    if (stars >= 8) return 1;
    return 0;
}

std::string praiseVoiceFile(int grade, bool chineseDevice) {
    // Grade 0, a group too small for praise, gives an empty name, so check for that before playing
    // it.
    if (grade < 1 || grade > 4) return {};
    char name[40];
    std::snprintf(name, sizeof name, chineseDevice ? "RewardVoice%d.caf.OGG" : "RewardVoice%d_EN.caf.OGG",
                  grade);
    return name;
}

LevelEnd decideLevelEnd(int level, int realScore, int starsLeft, int storedBest) {
    LevelEnd end;
    end.bonus = restStarBonus(starsLeft);
    end.finalScore = clampToInt(static_cast<int64_t>(realScore) + end.bonus);
    // The bonus can decide the level: 2100 points on level 2 fail with nine stars left (2480 of
    // 2500) but pass with eight (2820).
    end.passed = end.finalScore >= getTargetLevelScore(level);
    if (end.passed) {
        end.storeLevel = level + (level < INT_MAX ? 1 : 0);
        end.storeScore = end.finalScore;
        end.storePreviousLevelScore = end.finalScore;
    } else {
        end.storeLevel = 1;
        end.storeScore = 0;
        end.storePreviousLevelScore = 0;
    }
    // Compared with finalScore, not storeScore, so a failed run can still set a new best. An equal
    // score does not count as new.
    end.newBest = storedBest < end.finalScore;
    return end;
}

float restStarBoomDelay(int i) {
    // From i = 9 on the delay stays at 1.8 s, which is also where 0.2 x 9 would fall, so the last
    // blast keeps the rhythm.
    return i >= kRestStarsBlownOneByOne ? 1.8f : 0.2f * static_cast<float>(i);
}

float bonusTransferSeconds(int starsLeft) {
    if (starsLeft < 0 || starsLeft >= 10) return 0.0f;
    return static_cast<float>(10 - starsLeft) * 0.4f;
}

float bonusTransferStep(int starsLeft) {
    if (starsLeft < 0 || starsLeft >= 10) return 0.0f;
    // With no stars left, 2000 points over 4 s x 60 frames make about 8.33 a frame.
    return static_cast<float>(restStarBonus(starsLeft)) / (static_cast<float>(10 - starsLeft) * 0.4f * 60.0f);
}

int bonusTransferTick(float elapsed, float step) {
    // Elapsed time is turned into frames, so a slow frame of 1/30 s at step 8.33 moves 16 points.
    // The remaining bonus is not known here, so the caller must limit the last tick.
    return std::max(1, static_cast<int>(elapsed * 60.0f * step));
}

EarnedCoins getEarnedCoins(int level, int runScore, const std::function<uint32_t()>& random) {
    if (runScore <= 29999) {
        return {kCurrencySilver, clampToInt(static_cast<int64_t>(level) * 10)};
    }
    // Without a random source the draw counts as 99, which falls through to the silver coins.
    const uint32_t r = random ? random() % 100u : 99u;
    if (r <= 2) return {kCurrencyGolden, 3};
    if (r <= 11) return {kCurrencyGolden, 2};
    if (r <= 14) return {kCurrencyGolden, 1};
    return {kCurrencySilver, 150};
}

int flyingCoinCount(int amount) { return std::clamp(amount, 0, 10); }

float coinLaunchInterval(int amount) {
    const int k = flyingCoinCount(amount);
    // Returns early because no coins would mean dividing by zero below.
    if (k <= 0) return 0.0f;
    return std::min(1.0f / static_cast<float>(k), 0.35f);
}

float coinFlightDuration(int amount, CurrentCurrencyType currency) {
    // Two golden coins leave 0.35 s apart and fly 0.525 s each; ten silver coins leave 0.1 s apart
    // and fly 0.55 s.
    return coinLaunchInterval(amount) * (currency == kCurrencyGolden ? 1.5f : 5.5f);
}

int coinCounterTick(int remaining, int amount, float elapsed) {
    // Slows the end of the count to single coins. It also guarantees that remaining is at least 20
    // at the clamp below, whose upper bound must not fall under its lower bound of 1.
    if (remaining < 20) return 1;
    const float rate = std::max(static_cast<float>(amount) / 60.0f, 1.0f);
    // A short frame must not stall the counter, and it never runs past the amount.
    return std::clamp(static_cast<int>(elapsed * 60.0f * rate), 1, remaining);
}

}  // namespace classic
