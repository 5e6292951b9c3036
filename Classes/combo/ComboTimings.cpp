/*
 * Computes the delays, durations, start heights and colour draws of the board's moves. The
 * functions keep no state, and randomness comes in through the caller's source, so equal inputs
 * give equal results. A new star's duration combines its fall distance, a speed from
 * dropSecondsPerPoint or its slow twin, and a factor from the tables here.
 */
#include "combo/ComboTimings.h"

#include <algorithm>
#include <climits>

namespace combo {

bool firstFillDivisorIsFixed(int column, int row) { return row >= 6 && column >= 5; }

float drawFirstFillDivisor(int column, int row, const stargrid::RandomSource& random) {
    if (firstFillDivisorIsFixed(column, row)) return 13.0f;
    // Dividing by 2^32 maps a 32-bit draw below 1: 2147483648 gives 0.5 and so a divisor of 16.
    const double unit = static_cast<double>(random()) / 4294967296.0;  // [0, 1)
    return static_cast<float>(12.0 + 8.0 * unit);
}

bool firstFillGrowsStep(int column, int row) { return row == column || (row == 7 && column == 6); }

bool firstFillSounds(int column, int row) { return row == column; }

// A height of zero or less gives 0 instead of a division by zero.
float dropSecondsPerPoint(float visibleHeight) { return visibleHeight > 0.0f ? 0.15f / visibleHeight : 0.0f; }

float slowDropSecondsPerPoint(float visibleHeight) { return visibleHeight > 0.0f ? 0.3f / visibleHeight : 0.0f; }

float newStarDelayStep(int index) {
    static constexpr float kSteps[10] = {0.3f, 0.27f, 0.24f, 0.21f, 0.2f, 0.19f, 0.18f, 0.17f, 0.16f, 0.15f};
    return kSteps[std::clamp(index, 0, 9)];
}

float newStarDelay(int index, int received) {
    // The third star (index 2) of a column receiving 8 waits 0.075 + 2 x 0.24 x 0.15 = 0.147 s.
    const float extra = received == 8 ? 0.075f : 0.0f;
    return extra + static_cast<float>(index) * newStarDelayStep(index) * 0.15f;
}

float newStarDurationFactor(int received, int index) {
    static constexpr float k2[] = {1.2f, 1.4f};
    static constexpr float k3[] = {0.9f, 1.1f, 1.3f};
    static constexpr float k4[] = {0.25f, 0.45f, 0.7f, 0.95f};
    static constexpr float k5[] = {0.4f, 0.7f, 1.0f, 1.3f, 1.6f};
    static constexpr float k6[] = {0.25f, 0.3f, 0.4f, 0.55f, 0.75f, 1.15f};
    static constexpr float k7[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.8f, 1.1f};
    static constexpr float k8[] = {0.1f, 0.2f, 0.3f, 0.5f, 0.7f, 0.9f, 1.1f, 1.3f};
    // "then x" in each row: the last entry serves every later index.
    auto pick = [index](const float* table, int size) { return table[std::clamp(index, 0, size - 1)]; };
    switch (received) {
        case 1: return 1.6f;
        case 2: return pick(k2, 2);
        case 3: return pick(k3, 3);
        case 4: return pick(k4, 4);
        case 5: return pick(k5, 5);
        case 6: return pick(k6, 6);
        case 7: return pick(k7, 7);
        case 8: return pick(k8, 8);
        default: return 1.0f;
    }
}

float newStarDuration(float startY, float targetY, float secondsPerPoint, int received, int index,
                      kScreenResolutionTypes resolution) {
    const float pad = resolution == kScreenResolutionPad ? 1.5f : 1.0f;
    // A fall of 480 points at 0.15 / 480 s per point, index 1 of 3, takes 0.15 x 1.1 x 1.1 =
    // 0.1815 s, and half as much again on a pad.
    return (startY - targetY) * secondsPerPoint * newStarDurationFactor(received, index) *
           (1.0f + 0.1f * static_cast<float>(index)) * pad;
}

float newStarStartY(int index, float cellHeight, float visibleHeight, float starHeight) {
    return static_cast<float>(index) * cellHeight + visibleHeight + starHeight / 2.0f;
}

int64_t fireColorModulus(int64_t diffRatio, int levelIndex) {
    // Both factors are kept to 32 bits, so the product fits in 64.
    const int64_t ratio = std::clamp<int64_t>(diffRatio, INT32_MIN, INT32_MAX);
    const int64_t scaled = std::max<int64_t>(ratio * (static_cast<int64_t>(levelIndex) - 4), 0);
    const int64_t limit = INT32_MAX;
    // Ratio 50 at level 7 gives 50 x 3 + 100 = 250. The cap is applied again because adding 100
    // can pass it.
    return std::clamp<int64_t>(std::min(scaled, limit) + 100, 100, limit);
}

int fireColorCountForDraw(int64_t n) {
    // With the smallest modulus, 100, the draws split 9, 10, 20 and 61; a larger modulus adds only
    // to the last case.
    if (n < 10) return 1;
    if (n < 20) return 2;
    if (n < 40) return 3;
    return 5;
}

}  // namespace combo
