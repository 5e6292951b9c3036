/*
 * An interval action that moves the music volume in a straight line from a start value, fixed when
 * the action starts, to the target.
 */
#include "sound/MusicFade.h"

#include "sound/GameSoundManager.h"

engine::RefPtr<MusicFade> MusicFade::create(float duration, float targetVolume, MusicFadeTypes type, bool stopAtEnd) {
    return engine::RefPtr<MusicFade>(new MusicFade(duration, targetVolume, type, stopAtEnd));
}

void MusicFade::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    GameSoundManager* sound = GameSoundManager::getInstance();
    if (_type == kMusicFadeIn) {
        _start = 0;
        sound->setBackgroundMusicVolumn(0);
    } else {
        _start = sound->getBackgroundMusicVolumn();
    }
}

void MusicFade::update(float t) {
    // From 0.8 to a target of 0.2, t = 0.5 gives 0.8 + 0.5 * (0.2 - 0.8) = 0.5.
    GameSoundManager::getInstance()->setBackgroundMusicVolumn(_start + t * (_targetVolume - _start));
}

void MusicFade::stop() {
    // Progress is not looked at, so with _stopAtEnd a fade that is cut short stops the track too.
    if (_stopAtEnd && !_stopped) GameSoundManager::getInstance()->stopBackgroundMusic();
    ActionInterval::stop();
}
