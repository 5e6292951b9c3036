#pragma once
// Classic scoring and levels: points of a group, level targets, the rest-star bonus, the
// progress bar, praise for big groups, the end of a level, the bonus transfer and the
// coins a passed level earns. PlayScene stores and animates what these decide.
#include <cstdint>
#include <functional>
#include <string>

#include "app/GameTypes.h"

namespace classic {

// ---- points for a move ----

// 5 x n x n: two stars 20, three 45, ten 500.
int groupScore(int stars);

// The count-up step of a move: the larger of (2 for four stars, else 1) and the integer part
// of gain / (n / 12 x 60), worked in single precision.
int countUpStep(int stars);

// The flying label of the i-th popped star (i from 0): 10 i + 5; the labels of a group add up
// to its score.
int flyingScoreValue(int i);
// It waits i x 0.13 s; the star trail follows 1.3 times that later.
float flyingScoreDelay(int i);
float starTrailDelay(int i);

// The score count-up (updateCurrentScore), one tick at a time.
struct CountUp {
    int shown = 0;
    int real = 0;
    int step = 1;
    bool slow = false;     // within 5 points: 1 point every 0.1 s
    bool running = false;
};

enum class CountUpTick { Continue, StartSlow, Finished };

// Adds the step (1 in slow mode). Reaching the real score finishes; first coming within
// 5 points starts slow mode (the caller reschedules the timer to 0.1 s).
CountUpTick countUpTick(CountUp& countUp);

// ---- label sizes ----

int decimalDigits(int64_t value);
// The score label: from 5 digits 1 - 0.13 (digits - 4).
float scoreLabelScale(int score);
// The target and high-score labels: from 7 digits 1 - 0.085 (digits - 6).
float targetLabelScale(int score);
// The level title: from 2 digits 0.9 - 0.05 (digits - 2), x 1.1 on a Chinese device.
float levelTitleScale(int level, bool chineseDevice);

// ---- levels ----

// Cumulative target of level L: 1000, 2500, then 2500 + 2000 (L - 2) + 10 (L - 2)(L - 3).
int getTargetLevelScore(int level);

// 2000 - 20 n x n for n = 0..9 stars left; 10 or more stars earn nothing.
int restStarBonus(int starsLeft);

// ---- progress bar ----

// The bar's margin m: 6 percent on a phone, 4 on a pad.
float progressMargin(kScreenResolutionTypes resolution);

struct ProgressAtStart {
    float fill = 0.0f;  // percent
    bool levelPassed = false;
};

// updateCurrentProgressBar on a level that was not just created: with s the run score,
// p the score at the start of the level and T the target.
ProgressAtStart progressAtLevelStart(int score, int previousLevelScore, int target, float margin);

// The decorative needle: -(fill x 3.1415927) degrees.
float progressNeedleRotation(float fill);

struct ProgressAddition {
    bool apply = false;       // false: the bar is already full, nothing changes
    float amount = 0.0f;      // what the bar animation moves, per second
    float fillIncrease = 0.0f;  // how much the fill target grows
    bool levelPassed = false;
};

// handleProgressPercentage(gain), after each pop and once for the rest bonus.
// `unfilled` is what a running bar animation has still to fill (0 when none runs).
ProgressAddition progressAddition(float fillTarget, float unfilled, int realScore,
                                  int previousLevelScore, int target, int gain, float margin);

// ---- praise ----

// 8..11 stars grade 1, 12..15 grade 2, 16..19 grade 3, 20 or more grade 4, else 0 (none).
int praiseGrade(int stars);
// The voice of a grade: "RewardVoice%d.caf.OGG", "RewardVoice%d_EN.caf.OGG" off Chinese devices.
std::string praiseVoiceFile(int grade, bool chineseDevice);

// ---- end of a level ----

struct LevelEnd {
    bool passed = false;
    int bonus = 0;
    int finalScore = 0;     // score + bonus
    // What is stored at once:
    int storeLevel = 1;                // "kCurrentLevelIndexAtClassicKey"
    int storeScore = 0;                // "kCurrentLevelScoreAtClassicKey"
    int storePreviousLevelScore = 0;   // "kPreviousLevelScoreAtClassicKey"
    bool newBest = false;              // store finalScore as "kHighestScoreAtClassicKey"
};

// checkWetherCurrentLevelCompleteAndSaveGameData: a failed level restarts the run at level 1.
LevelEnd decideLevelEnd(int level, int realScore, int starsLeft, int storedBest);

// ---- rest stars and the bonus transfer ----

// The i-th rest star (i from 0, columns from the left, rows from the bottom) explodes after
// 0.2 i s; the tenth (i = 9) instead waits 1.8 s and blows up all that are left at once.
float restStarBoomDelay(int i);
constexpr int kRestStarsBlownOneByOne = 9;

// The transfer of the bonus with n stars left (0..9): step points per frame at 60 frames per
// second, so that it takes (10 - n) x 0.4 s.
float bonusTransferSeconds(int starsLeft);
float bonusTransferStep(int starsLeft);
// Points moved in one tick: max(1, integer part of elapsed x 60 x step).
int bonusTransferTick(float elapsed, float step);

// ---- coins of a passed level ----

struct EarnedCoins {
    CurrentCurrencyType currency = kCurrencySilver;
    int amount = 0;
};

// getEarnedCoins with s the stored run score: up to 29999 silver coins level x 10; from 30000
// a draw r = arc4random() mod 100 (only then is `random` called): 0..2 three golden coins,
// 3..11 two, 12..14 one, 15..99 150 silver coins.
EarnedCoins getEarnedCoins(int level, int runScore, const std::function<uint32_t()>& random);

// The coin flight: k = min(amount, 10) coins, the i-th leaving after i x e seconds with
// e = min(1 / k, 0.35), each flying e x 1.5 (golden) or e x 5.5 (silver) seconds.
int flyingCoinCount(int amount);
float coinLaunchInterval(int amount);
float coinFlightDuration(int amount, CurrentCurrencyType currency);
// Counter step: 1 while fewer than 20 remain, else the integer part of
// elapsed x 60 x max(amount / 60, 1), at least 1 and at most what remains.
int coinCounterTick(int remaining, int amount, float elapsed);

}  // namespace classic
