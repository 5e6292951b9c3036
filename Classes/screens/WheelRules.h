#pragma once
// The lucky wheel's rules as plain functions: the prize sets, the sector under the pointer,
// the resting angle, the spin impulse, the daily countdown and the coin flight timings.
//
// Every angle of the wheel (sectors, pegs, prize icons) is measured counter-clockwise from
// the pointer, which stands above the wheel; the wheel node's rotation is clockwise, so the
// sector under the pointer is the one whose span holds the rotation itself.
#include <cstdint>
#include <functional>

namespace wheel {

constexpr int kSectors = 10;
constexpr int kSectorDegrees = 36;
constexpr int kPrizeSets = 4;
constexpr int kFreeSpinPrize = 11;  // next to the GamePropsTypes values 4..10

struct Prize {
    int type = 0;  // GamePropsTypes value, or kFreeSpinPrize
    int count = 0;
    friend bool operator==(const Prize&, const Prize&) = default;
};

// Set 3 from Combo level 10 on, otherwise level - 7; a level below 7 (the wheel is never
// opened there) reads the first set rather than anything outside the table.
int prizeSetForLevel(int level);
// The prize of sector 1..10 (outside values read the nearest sector) at a Combo level.
Prize prizeForSector(int level, int sector);

// The sector (1..10) under the pointer at a rotation in whole degrees: rotation mod 360,
// with 0 counting as 360, divided by 36 and rounded up.
int sectorFromRotation(int degrees);
// The rotation of a floating angle in whole degrees, as the sector rule reads it.
int wholeDegrees(float rotation);

// True when v lies strictly within 8 degrees of a multiple of 36.
bool isNearSectorBorder(int v);
// Draws whole degrees (random mod 360) until one is not near a sector border.
int drawRestingAngle(const std::function<uint32_t()>& random32);

// The angular impulse of a spin: (r mod 10000 + 10000) x 1 (phone) or x 4 (tablet).
float spinImpulse(uint32_t r, bool tabletClass);

// Seconds from hh:mm:ss until 00:01:00 of the next day.
int secondsUntilNextSpin(int hour, int minute, int second);

// The coin picture flight of a coin prize: how many pictures (at most 10) and the whole
// duration D (1.8 s below 6 coins, 1.5 s below 10, 1.2 s otherwise).
int flyingCoinPictures(int count);
float coinFlightDuration(int count);
// The top bar's count-up: the step (count / 60, at least 1), and the amount shown after
// one tick of dt seconds from `shown`: +1 while fewer than 20 remain, else dt x 60 x step,
// never beyond the prize.
int countUpStep(int count);
double countUpNext(double shown, int count, int step, float dt);

}  // namespace wheel
