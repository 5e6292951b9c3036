#pragma once
// The timings and draws of the Combo board's moves as small pure functions: the first
// fill's drop-in, the fall of gravity, the drop-in of new stars, the refill colours, the
// grey feedback and the hint timer. comboScene turns them into actions.
#include <cstdint>

#include "app/GameTypes.h"
#include "app/StarGrid.h"

namespace combo {

// ---- first fill ----

// The divisor s of a first-fill star's delay (row + column) / s: 13 for rows 6-7 of
// columns 5-6, otherwise drawn uniformly from [12, 20) (one draw).
bool firstFillDivisorIsFixed(int column, int row);
float drawFirstFillDivisor(int column, int row, const stargrid::RandomSource& random);
// Whether the cell grows the first fill's duration step g by 0.375 (the diagonal, and
// column 6 of row 7), and whether it sounds on landing (the diagonal).
bool firstFillGrowsStep(int column, int row);
bool firstFillSounds(int column, int row);
constexpr float kFirstFillStepGrowth = 0.375f;
constexpr float kFirstFillDurationPerStep = 0.1f;

// ---- gravity ----

constexpr float kGravityFallSeconds = 0.13f;
constexpr float kGravityEaseRate = 4.0f;
// dropSecondsPerPoint = 0.15 / visibleHeight (and the slow speed 0.3 / visibleHeight).
float dropSecondsPerPoint(float visibleHeight);
float slowDropSecondsPerPoint(float visibleHeight);

// ---- new stars ----

// The step of the index-th new star of a column: 0.3, 0.27, 0.24, 0.21, 0.2, 0.19, 0.18,
// 0.17, 0.16, then 0.15 (a negative index reads the first).
float newStarDelayStep(int index);
// extra + index x step x 0.15; extra is 0.075 when the column receives 8 stars.
float newStarDelay(int index, int received);
// The duration factor by the number of stars the column receives and the index.
float newStarDurationFactor(int received, int index);
// (startY - targetY) x dropSecondsPerPoint x factor x (1 + 0.1 index) x (1.5 on a pad).
float newStarDuration(float startY, float targetY, float secondsPerPoint, int received, int index,
                      kScreenResolutionTypes resolution);
// The start height of a new star: index x cellHeight + visibleHeight + h / 2.
float newStarStartY(int index, float cellHeight, float visibleHeight, float starHeight);

// ---- refill colours ----

// The fire-mode modulus max(ratio x (L - 4), 0) + 100, in 64 bits and kept within
// [100, 2^31 - 1] whatever the server sent.
int64_t fireColorModulus(int64_t diffRatio, int levelIndex);
// The colour count k of a fire-mode pass for the draw n (1..modulus): 1, 2, 3 or 5.
int fireColorCountForDraw(int64_t n);

// ---- grey feedback and hints ----

constexpr float kGreyBackSeconds = 0.6f;
constexpr float kTipIdleSeconds = 3.0f;
constexpr float kTipCircleScale = 1.9f;

// The hint timer: tipElapsed grows with the game clock while no hint is shown.
struct ComboTipTimer {
    float tipElapsed = 0.0f;
    float tipShownAt = 0.0f;
    bool tipShown = false;
    int tipCircleCount = 0;

    void advance(float dt) {
        if (!tipShown) tipElapsed += dt;
    }
    // True when the hint is due (3 s since the last reset); the caller then shows it.
    bool isDue() const { return !tipShown && tipElapsed - tipShownAt >= kTipIdleSeconds; }
    // resetTipMatchedStar.
    void reset() {
        tipShown = false;
        tipShownAt = tipElapsed;
    }
};

}  // namespace combo
