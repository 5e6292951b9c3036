/*
 * Restarts a fading swell on each entry: onEnter resets the clock and schedules update, which
 * writes both scales until the amplitude drops below zero. The scales are set around 1, so a scale
 * given by other code is overwritten meanwhile.
 */
#include "ui/GTAnimMenuItemSprite.h"

#include <cmath>
#include <numbers>

using namespace engine;

RefPtr<GTAnimMenuItemSprite> GTAnimMenuItemSprite::create(Node* normal, Node* selected, Callback onClick) {
    auto item = makeRef<GTAnimMenuItemSprite>();
    item->initWithNormalSprite(normal, selected, nullptr, std::move(onClick));
    return item;
}

void GTAnimMenuItemSprite::onEnter() {
    MenuItemImage::onEnter();
    _time = 0;
    _amplitude = kStartAmplitude;
    _active = true;
    scheduleUpdate();
}

void GTAnimMenuItemSprite::onExit() {
    unscheduleUpdate();
    _active = false;
    MenuItemImage::onExit();
}

void GTAnimMenuItemSprite::update(float dt) {
    if (!_active) return;
    _time += dt;
    _amplitude -= kAmplitudeDecay * dt;
    const float a = _amplitude;
    if (a < 0) _active = false;  // this frame still moves
    const float angle = 10.0f * _time;
    // At the starting amplitude of 1.2 the peak is 2 / 0.3 * 1.2 * 0.02 = 0.16, or 16 % wider. The
    // amplitude only falls from there, so the divisor stays above zero.
    setScaleX(1.0f + (std::sin(angle) + 1.0f) / (1.5f - a) * a * 0.02f);
    setScaleY(1.0f + (std::cos(angle) + 1.0f) / (1.5f - a) * a * 0.02f);
    if (_time > 10.0f * std::numbers::pi_v<float>) _time = 0;
}
