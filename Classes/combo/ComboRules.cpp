/*
 * Works out the numbers of a Combo game from values handed in; it keeps no state, so ComboScore
 * and ComboChain belong to the caller and are changed in place. A pop steps the chain in
 * updatePlaySound, which may start fire mode, and puts its points into pendingScore in
 * updateCurrentBoomScore. From there addBurstScoreShare, takePendingScore and
 * updateScoreAtWhiteHoleEffect move them to the score in steps. After the game settleComboGame
 * combines the level targets, prop unlocks and coin table into one result for the caller to store.
 */
#include "combo/ComboRules.h"

#include <algorithm>
#include <array>
#include <climits>

#include "combo/ComboTypes.h"

namespace combo {

float roundSecondsForLevel(int levelIndex) { return levelIndex < 2 ? 30.0f : 60.0f; }

int addSecondsLeft(int secondsLeft, int delta) {
    // Summed in 64 bits so a huge delta cannot overflow. Only the upper end has a game limit: 55 +
    // 10 gives 60, but 1 - 3 gives -2, so callers must expect values below zero.
    const int64_t sum = static_cast<int64_t>(secondsLeft) + delta;
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, kMaxSecondsLeft));
}

// ---- points ----

int getNormalBoomAddScore(int n, bool fireMode) {
    if (n <= 2) return 0;
    const int64_t size = n;
    int64_t points;
    if (fireMode) {
        points = size * kFireScoreBase;
    } else if (n == 3) {
        points = size * kNormalScoreBase;
    } else if (n <= 7) {
        // The factor applies to the whole group, so points jump at each size step: 3 stars give
        // 360, 4 give 960, 7 give 1,680, 8 give 2,880 and 9 give 4,320.
        points = size * kNormalScoreBase * 2;
    } else if (n == 8) {
        points = size * kNormalScoreBase * 3;
    } else {
        points = size * kNormalScoreBase * 4;
    }
    return static_cast<int>(std::min<int64_t>(points, INT_MAX));
}

namespace {

int addClamped(int a, int b) {
    return static_cast<int>(std::clamp<int64_t>(static_cast<int64_t>(a) + b, INT_MIN, INT_MAX));
}

}  // namespace

void fillRestAddScore(ComboScore& s) {
    if (s.pendingScore == 0) return;
    s.score = addClamped(s.score, s.pendingScore);
    s.pendingScore = 0;
}

// Points still pending from the previous pop are flushed before being overwritten, or they would
// be lost. Four ordinary stars make 960: 240 show here, addBurstScoreShare adds a third of the
// remaining 720, and takePendingScore hands over the last 480. A kind matching neither branch adds
// no points but still releases a quarter of what was pending.
void updateCurrentBoomScore(ComboScore& s, int n, int squareType, bool fireMode) {
    if (n <= 2) return;
    if (squareType == kSquareBoom) {
        fillRestAddScore(s);
        // A boom pays the fire rate even outside fire mode: 5 stars give 6,000.
        s.pendingScore = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(n) * kFireScoreBase, INT_MAX));
    } else if (squareType == kSquareStar || squareType == kSquareReverse || squareType == kSquareColorSplash) {
        fillRestAddScore(s);
        s.pendingScore = getNormalBoomAddScore(n, fireMode);
    }
    // The division rounds down and the remainder stays pending, so no point is lost between the
    // steps.
    const int q = s.pendingScore / 4;
    s.score = addClamped(s.score, q);
    s.pendingScore -= q;
}

void addBurstScoreShare(ComboScore& s) {
    const int r = s.pendingScore / 3;
    s.pendingScore -= r;
    updateScoreAtWhiteHoleEffect(s, r);
}

// The caller must pass the result on to the score itself. Clearing pending here keeps a pop that
// lands in between from flushing the same points a second time.
int takePendingScore(ComboScore& s) {
    const int rest = s.pendingScore;
    s.pendingScore = 0;
    return rest;
}

void updateScoreAtWhiteHoleEffect(ComboScore& s, int points) { s.score = addClamped(s.score, points); }

// ---- combo chain and fire mode ----

namespace {

constexpr const char* kComboSounds[12] = {
    "VelmoraCombo0.caf.OGG", "VelmoraCombo1.caf.OGG", "VelmoraCombo2.caf.OGG",  "VelmoraCombo3.caf.OGG",
    "VelmoraCombo4.caf.OGG", "VelmoraCombo5.caf.OGG", "VelmoraCombo6.caf.OGG",  "VelmoraCombo7.caf.OGG",
    "VelmoraCombo8.caf.OGG", "VelmoraCombo9.caf.OGG", "VelmoraCombo10.caf.OGG", "VelmoraCombo11.caf.OGG",
};
constexpr const char* kPopDiamondSound = "PopDiamondAtCombo.caf.OGG";
constexpr const char* kMagicBallSound = "MagicBallSound.caf.OGG";

}  // namespace

const char* comboSoundName(int entry) { return kComboSounds[std::clamp(entry, 0, 11)]; }

void advanceChainClock(ComboChain& chain, float dt) { chain.popClock += dt; }

ChainPop updatePlaySound(ComboChain& chain, int squareType) {
    ChainPop pop;
    if (squareType == kSquareMagicBall) {
        // The magic ball refreshes the time of the last pop, which keeps a chain alive, but it
        // neither raises the count nor extends fire mode.
        chain.lastPopTime = chain.popClock;
        pop.sound = {kMagicBallSound, 1.0f};
        return pop;
    }
    if (squareType < kSquareLineDiamond || squareType > kSquareSuperMagnet) return pop;

    const float sinceLast = chain.popClock - chain.lastPopTime;
    if (chain.fireMode == 0) {
        // The reset comes before the sound is chosen, so a late pop plays entry 0 and counts as
        // the first of a new chain. Eleven quick pops play entries 0 to 10, and the eleventh
        // starts fire mode.
        if (sinceLast > kQuickPopSeconds) chain.comboCount = 0;
        pop.sound = squareType == kSquareBoom ? ChainSound{kPopDiamondSound, 0.75f}
                                              : ChainSound{comboSoundName(chain.comboCount), 1.0f};
        chain.comboCount += 1;
        if (chain.comboCount == kFireModePops) {
            chain.fireMode = 1;
            chain.fireElapsed = 0.0f;
            chain.fireEnd = 0.0f;
            pop.fireStarted = true;
        }
    } else {
        if (sinceLast <= kQuickPopSeconds) {
            // The end is measured on fireElapsed, not popClock: a quick pop at 4.5 s moves it to
            // 6.5 s. A slow pop leaves the earlier end in place.
            chain.fireEnd = chain.fireElapsed + kFireExtensionSeconds;
            pop.fireExtended = true;
        }
        pop.sound = {kPopDiamondSound, 0.75f};
    }
    chain.lastPopTime = chain.popClock;
    return pop;
}

bool updateFireMode(ComboChain& chain, float dt) {
    if (chain.fireMode != 1) return false;
    chain.fireElapsed += dt;
    // Without quick pops fireEnd stays 0 and fire mode ends at 5 s; with them it lasts until
    // fireEnd, but is cut off at the first step that reaches 10 s.
    if (chain.fireElapsed >= kFireMinimumSeconds &&
        (chain.fireElapsed >= chain.fireEnd || chain.fireElapsed >= kFireMaximumSeconds)) {
        // Needed for the next fire mode: quick pops would otherwise count on from 11 and miss the
        // equality test in updatePlaySound.
        chain.comboCount = 0;
        chain.fireElapsed = 0.0f;
        chain.fireMode = 0;
        return true;
    }
    return false;
}

// ---- levels ----

int64_t getTotalScoreByLevel(int level) {
    switch (level) {
        case 5: return 1'100'000;
        case 6: return 1'850'000;
        case 7: return 1'750'000;
        case 8:
        case 9: return 2'500'000;
        case 10: return 2'812'500;
        default: break;
    }
    // Zero means "no score target", and settleComboGame relies on it to switch to counting games.
    if (level <= 4) return 0;
    return 250'000LL * (static_cast<int64_t>(level) - 1);
}

namespace {

constexpr std::array<int, 9> kFixPercentages = {0, 12, 76, 27, 75, 15, 45, 76, 8};

}  // namespace

int getFixPercentageByLevel(int index) {
    if (index < 0 || index >= static_cast<int>(kFixPercentages.size())) return 0;
    return kFixPercentages[static_cast<size_t>(index)];
}

bool isFixPercentageLevelUp(int index) { return index == 0 || index == 2 || index == 4 || index == 7; }

int getCurrentComboPropsIndex(int newLevel) {
    switch (newLevel) {
        case 5: return 1;
        case 6: return 2;
        case 8: return 3;
        case 9: return 4;
        case 10: return 5;
        default: return 0;
    }
}

std::vector<int> propsUnlockedBetween(int fromLevel, int toLevel) {
    std::vector<int> props;
    // Props unlock on levels 5..10 only.
    const int first = std::max(fromLevel, 4) + 1;
    // Clamping both ends keeps the loop within levels 5 to 10 however far apart the arguments are.
    // From 5 to 8 it visits 6, 7 and 8 and returns props 2 and 3.
    const int last = std::min(toLevel, 10);
    for (int level = first; level <= last; ++level) {
        if (const int prop = getCurrentComboPropsIndex(level); prop != 0) props.push_back(prop);
    }
    return props;
}

// ---- results ----

int getEarnedSilverCoins(int level, int64_t score) {
    if (level <= 4) return 10 * std::max(level, 1);
    struct Step {
        int64_t below;
        int coins;
    };
    static constexpr Step kSteps[] = {
        {10'000, 10},  {50'000, 15},  {90'000, 20},  {110'000, 25}, {120'000, 30}, {130'000, 35},
        {140'000, 40}, {150'000, 45}, {160'000, 50}, {170'000, 55}, {180'000, 60}, {190'000, 65},
        {200'000, 70}, {210'000, 75}, {220'000, 80}, {230'000, 85}, {240'000, 90}, {250'000, 95},
        {280'000, 100}, {300'000, 110}, {350'000, 120}, {400'000, 130}, {500'000, 140},
    };
    for (const Step& step : kSteps) {
        // The first bound above the score wins, so the table must stay in ascending order. A score
        // of exactly 50,000 is not below 50,000 and pays 20.
        if (score < step.below) return step.coins;
    }
    return 145;
}

int getEarnedStars(int64_t score, int64_t levelScore, int64_t levelTotal) {
    if (score == 0) return 0;
    if (levelTotal <= 0) return 300;
    // Multiplying before dividing keeps the fraction: (200,000 + 350,000) x 300 / 1,100,000 = 150.
    const int64_t stars = (score + levelScore) * 300 / levelTotal;
    return static_cast<int>(std::clamp<int64_t>(stars, 10, 300));
}

int nextUnlockIcon(int level, bool levelUp) {
    static constexpr int kIcons[9] = {6, 9, 7, 1, 2, 8, 3, 4, 5};
    const int64_t n = levelUp ? level : static_cast<int64_t>(level) - 1;
    if (n < 0 || n >= 9) return 0;
    return kIcons[n];
}

bool showsWeeklyRank(int level, bool levelUp) { return level > 9 || (level == 9 && levelUp); }

// ---- end-of-game bookkeeping ----

ComboGameResult settleComboGame(const ComboProgress& stored, int score) {
    ComboGameResult result;
    result.progress = stored;
    const int level = stored.level;
    const int64_t finalScore = score;

    // Level and level score (checkToSaveCurrentLevelAndScore).
    int64_t total = static_cast<int64_t>(stored.levelScore) + finalScore;
    int newLevel = level;
    bool leveled = false;
    int64_t target = getTotalScoreByLevel(newLevel);
    // One game can pass several levels, and the surplus carries over. Level 5 with 1,000,000
    // stored and 300,000 scored leaves 200,000 on level 6.
    while (target != 0 && total >= target && newLevel < INT_MAX) {
        total -= target;
        ++newLevel;
        leveled = true;
        target = getTotalScoreByLevel(newLevel);
    }
    if (target == 0) {
        // No score target (levels 1-4): progress is by games played.
        const int i = stored.fixPercentageIndex;
        // The index advances after every game on these levels, whether or not the level rises; the
        // test below uses the old value, so the very first game (index 0) already levels up.
        result.progress.fixPercentageIndex = i < INT_MAX ? i + 1 : i;
        total = 0;
        if (isFixPercentageLevelUp(i)) {
            ++newLevel;
            leveled = true;
            // The step from level 4 to 5 starts the score target at 8 percent, 88,000 of
            // 1,100,000, matching entry 8 of kFixPercentages.
            if (i == 7) total = getTotalScoreByLevel(newLevel) * 8 / 100;
        }
    }
    result.progress.levelScore = static_cast<int>(std::clamp<int64_t>(total, 0, INT_MAX));
    result.levelUp = leveled;
    if (leveled) {
        result.progress.level = newLevel;
        result.passedLevel = level;
    }

    // Every prop whose unlock level was reached or passed.
    if (leveled) {
        for (const int prop : propsUnlockedBetween(level, newLevel)) {
            int& status = result.progress.propStatus[prop - 1];
            // Only a locked prop changes, so one that already has another status keeps it and is
            // not announced again.
            if (status == 0) {
                status = 1;
                result.unlockedProps.push_back(prop);
            }
        }
    }

    // High score, kept from level 3 on; an equal score is no record.
    if (level >= 3 && score > stored.highScore) {
        result.progress.highScore = score;
        result.newRecord = true;
    }

    // Coins follow the level the game was played on: rising from 4 to 5 still pays 40.
    result.earnedCoins = getEarnedSilverCoins(level, finalScore);
    return result;
}

}  // namespace combo
