#pragma once
// The rules of a Combo game as small pure functions: the clock's limits, the points of a
// pop and the score label's delayed steps, the combo chain with fire mode, the level
// targets and progress steps, prop unlocks, and the coins and stars of the results.
#include <cstdint>
#include <vector>

namespace combo {

// ---- clock ----

constexpr int kMaxSecondsLeft = 60;
// 30 s while the level index is below 2, otherwise 60.
float roundSecondsForLevel(int levelIndex);
// secondsLeft + delta, never above 60.
int addSecondsLeft(int secondsLeft, int delta);
constexpr int kWarningSoundSecondsLeft = 10;  // "TimeUpSound.caf.OGG"
constexpr int kRedBarSecondsLeft = 11;        // "TimeProgressBarRed.png"

// ---- points ----

constexpr int kNormalScoreBase = 120;
constexpr int kFireScoreBase = 1200;
constexpr int kConsumedStarScore = 1080;  // a star taken by a diamond line or a fire line

// getNormalBoomAddScore: 3 -> 3 base; 4..7 -> n base x 2; 8 -> n base x 3; 9+ -> n base x 4;
// in fire mode n x 1,200 for every size. Groups of 2 or less score 0.
int getNormalBoomAddScore(int n, bool fireMode);

// The score and the points not shown yet.
struct ComboScore {
    int score = 0;
    int pendingScore = 0;
};

// fillRestAddScore: the pending points join the score at once.
void fillRestAddScore(ComboScore& s);
// updateCurrentBoomScore: credits a pop of n stars of kind t; a quarter shows at once.
void updateCurrentBoomScore(ComboScore& s, int n, int squareType, bool fireMode);
// The last burst of the group: a third of what is pending shows at once.
void addBurstScoreShare(ComboScore& s);
// The rest after the refill: taken from pending at once, returned for
// updateScoreAtWhiteHoleEffect 0.2 s later.
int takePendingScore(ComboScore& s);
// updateScoreAtWhiteHoleEffect.
void updateScoreAtWhiteHoleEffect(ComboScore& s, int points);

// ---- combo chain and fire mode ----

constexpr float kQuickPopSeconds = 1.2f;
constexpr int kFireModePops = 11;
constexpr float kFireMinimumSeconds = 5.0f;
constexpr float kFireMaximumSeconds = 10.0f;
constexpr float kFireExtensionSeconds = 2.0f;

struct ComboChain {
    int comboCount = 0;
    float popClock = 0.0f;
    float lastPopTime = 0.0f;
    int fireMode = 0;
    float fireElapsed = 0.0f;
    float fireEnd = 0.0f;
};

struct ChainSound {
    const char* file = nullptr;  // null: no sound
    float volume = 0.0f;
};

struct ChainPop {
    ChainSound sound;
    bool fireStarted = false;   // build the fire walls (createFireWall)
    bool fireExtended = false;
};

// The chain's clock (popClock) runs with the game clock.
void advanceChainClock(ComboChain& chain, float dt);
// updatePlaySound(t) for a counted pop of kind t.
ChainPop updatePlaySound(ComboChain& chain, int squareType);
// The fire-mode step of the game clock; true when fire mode ended (remove the fire walls).
bool updateFireMode(ComboChain& chain, float dt);
// "VelmoraCombo%d.caf.OGG" for entry 0..11 (the edge entry outside).
const char* comboSoundName(int entry);

// ---- levels ----

// getTotalScoreByLevel: 0 for levels 1-4 (and below), 1,100,000 / 1,850,000 / 1,750,000 /
// 2,500,000 / 2,500,000 / 2,812,500 for 5..10, 250,000 x (level - 1) from 11.
int64_t getTotalScoreByLevel(int level);
// getFixPercentageByLevel: 0, 12, 76, 27, 75, 15, 45, 76, 8 for 0..8; 0 outside.
int getFixPercentageByLevel(int index);
// isFixPercentageLevelUp: true for 0, 2, 4 and 7.
bool isFixPercentageLevelUp(int index);
// getCurrentComboPropsIndex: 5 -> 1, 6 -> 2, 8 -> 3, 9 -> 4, 10 -> 5, otherwise 0.
int getCurrentComboPropsIndex(int newLevel);
// Every Combo prop whose unlock level lies in (fromLevel, toLevel], in level order.
std::vector<int> propsUnlockedBetween(int fromLevel, int toLevel);

// ---- results ----

// getEarnedSilverCoins: 10 x L on levels 1-4, from level 5 by the score table.
int getEarnedSilverCoins(int level, int64_t score);
// getEarnedStars: 0 for a score of 0, 300 without a level target, otherwise
// (score + levelScore) / levelTotal x 300 within 10..300.
int getEarnedStars(int64_t score, int64_t levelScore, int64_t levelTotal);
// The next-unlock icon "PropsItemIcon%d.png" for n = level (with a level-up) or level - 1:
// entry n of [6, 9, 7, 1, 2, 8, 3, 4, 5]; 0 (no icon) outside.
int nextUnlockIcon(int level, bool levelUp);
// The weekly rank replaces the next unlock above level 9, or on level 9 with a level-up.
bool showsWeeklyRank(int level, bool levelUp);

// ---- end-of-game bookkeeping ----

// What the results screen reads before it saves.
struct ComboProgress {
    int level = 1;                  // "kCurrentLevelIndexAtComboKey"
    int levelScore = 0;             // "kCurrentLevelScoreAtComboKey"
    int fixPercentageIndex = 0;     // "kFixPercentageIndexAtComboKey"
    int highScore = 0;              // "kHighestScoreAtComboKey"
    int propStatus[5] = {0, 0, 0, 0, 0};  // "kPower%dButtonStatusKey", props 1..5
};

struct ComboGameResult {
    ComboProgress progress;          // the values to store, in one flush
    bool levelUp = false;
    bool newRecord = false;          // the high score was raised (levels 3 and up)
    std::vector<int> unlockedProps;  // props whose status went from 0 to 1
    int passedLevel = 0;             // the old level, reported when the level rose; else 0
    int earnedCoins = 0;             // silver coins to credit in the same flush
};

// The whole bookkeeping of one finished game with the final score.
ComboGameResult settleComboGame(const ComboProgress& stored, int score);

}  // namespace combo
