/*
 * Flips the stored sound and music switches, brings the sound manager into line and flushes the
 * settings.
 */
#include "sound/SoundSwitches.h"

#include "app/SettingsKeys.h"
#include "engine/UserDefault.h"
#include "sound/GameSoundManager.h"

using engine::UserDefault;

namespace sound_switches {

bool switchSoundSetting() {
    UserDefault* store = UserDefault::getInstance();
    GameSoundManager* sound = GameSoundManager::getInstance();
    // The key means "off", so the negated value is the new state: a stored true gives false, and
    // effects are on again.
    const bool off = !store->getBoolForKey(settings::kSoundCloseKey);
    sound->setSoundClose(off);
    store->flush();
    return off;
}

bool switchMusicSetting(const char* fallbackMusic) {
    UserDefault* store = UserDefault::getInstance();
    GameSoundManager* sound = GameSoundManager::getInstance();
    const bool off = !store->getBoolForKey(settings::kMusicCloseKey);
    if (!off) {
        // The flag has to be cleared before the fallback starts, since playBackgroundMusic pauses
        // a new track at once while music is off.
        sound->setMusicClose(false);
        if (!sound->isBackgroundMusicPlay()) sound->resumeBackgroundMusic();
        // Nothing to resume (the track was stopped, not paused): start the screen's own.
        if (!sound->isBackgroundMusicPlay() && fallbackMusic) sound->playBackgroundMusic(fallbackMusic);
    } else {
        if (sound->isBackgroundMusicPlay()) sound->pauseBackgroundMusic();
        sound->setMusicClose(true);
    }
    store->flush();
    return off;
}

}  // namespace sound_switches
