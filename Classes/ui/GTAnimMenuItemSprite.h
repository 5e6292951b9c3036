#pragma once
// A picture button that breathes each time it enters the stage: its width and height swell
// and shrink out of step for about 3.4 s with a fading amplitude, then it rests.
#include "engine/Menu.h"

class GTAnimMenuItemSprite : public engine::MenuItemImage {
public:
    // No disabled picture.
    static engine::RefPtr<GTAnimMenuItemSprite> create(engine::Node* normal, engine::Node* selected, Callback onClick);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    const char* getDescription() const override { return "GTAnimMenuItemSprite"; }

    bool isActive() const { return _active; }
    float getTime() const { return _time; }
    float getAmplitude() const { return _amplitude; }

    static constexpr float kStartAmplitude = 1.2f;
    static constexpr float kAmplitudeDecay = 0.35f;  // per second

private:
    bool _active = false;
    float _time = 0;
    float _amplitude = 0;
};
