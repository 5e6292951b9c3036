#pragma once
// An action that changes the music volume smoothly; run it on any node.
#include "engine/ActionInterval.h"

enum MusicFadeTypes : int {
    kMusicFadeIn = 0,  // starts from silence
    kMusicFadeTo = 1,  // starts from the present volume
};

class MusicFade : public engine::ActionInterval {
public:
    static engine::RefPtr<MusicFade> create(float duration, float targetVolume, MusicFadeTypes type, bool stopAtEnd);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    void stop() override;
    engine::RefPtr<engine::Action> clone() const override { return create(_duration, _targetVolume, _type, _stopAtEnd); }

private:
    MusicFade(float duration, float target, MusicFadeTypes type, bool stopAtEnd)
        : ActionInterval(duration), _targetVolume(target), _type(type), _stopAtEnd(stopAtEnd) {}
    float _targetVolume;
    MusicFadeTypes _type;
    bool _stopAtEnd;
    float _start = 0;
};
