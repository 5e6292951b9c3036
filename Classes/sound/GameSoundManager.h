#pragma once
// The one way the game plays sound: effects and one music track, with the player's two
// switches, and effect files loaded in groups, one group per kind of screen.
#include <string>

#include "engine/Audio.h"
#include "engine/Ref.h"
#include "sound/SoundTables.h"

class GameSoundManager : public engine::Ref {
public:
    static GameSoundManager* getInstance();
    static void destroyInstance();

    void preload(int group);
    // Group 0 stays loaded; prepared music is kept.
    void unloadEffect(int group);
    void prepareNextSceneSoundRes(SVSceneSoundGroupType from, SVSceneSoundGroupType to);

    // The effect id, or -1 without playing when sound is off.
    int playEffectEx(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                     float gain = 1.0f);
    void pauseEffect(int id);
    void resumeEffect(int id);
    void stopEffect(int id);
    void pauseAllEffect();
    void resumeAllEffect();
    void stopAllEffect();

    // Starts looping music; with music off it is paused at once.
    void playBackgroundMusic(const std::string& file);
    void setBackgroundMusicVolumn(float volume);
    float getBackgroundMusicVolumn() const;
    bool isBackgroundMusicPlay() const;
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void stopBackgroundMusic();

    void setSoundClose(bool off);
    void setMusicClose(bool off);
    bool isSoundClose() const { return _soundClose; }
    bool isMusicClose() const { return _musicClose; }

private:
    GameSoundManager();
    engine::AudioPlayer* player() const { return engine::getAudioPlayer(); }
    bool _soundClose = false;
    bool _musicClose = false;
};
