/*
 * Does the wheel's arithmetic without keeping any state, so equal input gives equal results
 * wherever it is called from. sectorFromRotation turns whole degrees into a sector, prizeForSector
 * looks it up in the row that prizeSetForLevel picks, and the coin functions derive pictures,
 * duration and count-up from the prize's count. Random numbers are passed in by the caller.
 */
#include "screens/WheelRules.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "app/GameTypes.h"

namespace wheel {

namespace {
constexpr int G = kPropsGoldenCoins;
constexpr int S = kPropsSilverCoins;
constexpr int F = kFreeSpinPrize;
constexpr int Boom = kPropsComboBoom;
constexpr int Rev = kPropsComboReverse;
constexpr int Color = kPropsComboColorSplash;
constexpr int Magnet = kPropsComboSuperMagnet;
constexpr int Ball = kPropsComboMagicBall;

constexpr std::array<std::array<Prize, kSectors>, kPrizeSets> kPrizeTable{{
    {{{G, 3}, {S, 100}, {Rev, 1}, {S, 400}, {F, 1}, {G, 6}, {Boom, 3}, {G, 1}, {Rev, 2}, {Boom, 1}}},
    {{{G, 5}, {S, 100}, {Color, 1}, {S, 400}, {F, 1}, {Color, 5}, {Boom, 3}, {G, 2}, {Rev, 2}, {Boom, 1}}},
    {{{G, 5}, {Boom, 1}, {Color, 1}, {S, 400}, {F, 1}, {Magnet, 5}, {Boom, 3}, {G, 2}, {Rev, 2}, {Magnet, 1}}},
    {{{G, 5}, {Rev, 2}, {Ball, 1}, {S, 400}, {F, 1}, {Ball, 3}, {Magnet, 2}, {G, 2}, {Color, 1}, {Boom, 1}}},
}};
}  // namespace

int prizeSetForLevel(int level) {
    if (level >= 10) return 3;
    return std::clamp(level - 7, 0, kPrizeSets - 1);
}

Prize prizeForSector(int level, int sector) {
    return kPrizeTable[size_t(prizeSetForLevel(level))][size_t(std::clamp(sector, 1, kSectors) - 1)];
}

// A border belongs to the sector that ends there: 36 gives 1 and 37 gives 2. Negative angles are
// wrapped first, so -10 becomes 350 and gives 10.
int sectorFromRotation(int degrees) {
    int a = degrees % 360;
    if (a < 0) a += 360;
    if (a == 0) a = 360;
    return (a + kSectorDegrees - 1) / kSectorDegrees;
}

int wholeDegrees(float rotation) { return int(std::trunc(rotation)); }

bool isNearSectorBorder(int v) {
    // The second modulo brings negative angles into 0..35: -5 becomes 31, which counts as near.
    const int r = ((v % kSectorDegrees) + kSectorDegrees) % kSectorDegrees;
    return r < 8 || r > kSectorDegrees - 8;
}

int drawRestingAngle(const std::function<uint32_t()>& random32) {
    // Two thirds of the degrees qualify, so this ends after a few draws.
    for (;;) {
        const int v = int(random32() % 360);
        if (!isNearSectorBorder(v)) return v;
    }
}

float spinImpulse(uint32_t r, bool tabletClass) {
    return float(r % 10000 + 10000) * (tabletClass ? 4.0f : 1.0f);
}

int secondsUntilNextSpin(int hour, int minute, int second) { return 86460 - (hour * 3600 + minute * 60 + second); }

int flyingCoinPictures(int count) { return std::clamp(count, 0, 10); }

float coinFlightDuration(int count) {
    if (count < 6) return 1.8f;
    if (count < 10) return 1.5f;
    return 1.2f;
}

int countUpStep(int count) { return std::max(1, count / 60); }

// For 400 coins the step is 6, so a tick of 1/60 s adds 6 until fewer than 20 remain, then 1.
double countUpNext(double shown, int count, int step, float dt) {
    const double next = (count - shown < 20) ? shown + 1 : shown + double(dt) * 60.0 * step;
    return std::min(next, double(count));
}

}  // namespace wheel
