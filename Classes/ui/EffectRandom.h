#pragma once
// Draws for the effects, from the game's one random source.
#include <array>
#include <cmath>

#include "engine/Geometry.h"
#include "engine/Random.h"

namespace effect_random {

// A value in [low, high] in steps of a thousandth of the range.
inline float between(float low, float high) {
    return low + (high - low) * float(engine::arc4random() % 1001) / 1000.0f;
}
// +1 or -1.
inline float sign() { return engine::arc4random() % 2 ? 1.0f : -1.0f; }

// The bright colours: the exploding stars use the first set, the jumping stars the second.
constexpr std::array<engine::Color3B, 5> kExplodedStarColors = {
    engine::Color3B(255, 86, 96), engine::Color3B(255, 206, 48), engine::Color3B(72, 196, 255),
    engine::Color3B(120, 236, 96), engine::Color3B(214, 112, 255)};
constexpr std::array<engine::Color3B, 5> kJumpStarColors = {
    engine::Color3B(255, 150, 64), engine::Color3B(255, 244, 110), engine::Color3B(96, 255, 206),
    engine::Color3B(120, 156, 255), engine::Color3B(255, 120, 196)};

// The unit vector of a node turned by `degrees` (clockwise from straight up).
inline engine::Vec2 heading(float degrees) {
    const float r = degrees * 3.14159265f / 180.0f;
    return {std::sin(r), std::cos(r)};
}

}  // namespace effect_random
