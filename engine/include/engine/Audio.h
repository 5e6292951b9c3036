#pragma once
// The simple audio player: sound effects with pitch, pan and gain, and one music track.
// "Playing" music means started and not paused. Backends: OpenAL (desktop), silent,
// and a recorder for tests (engine/testing).
#include <memory>
#include <string>

namespace engine {

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    // Effects. File names are resolved through FileUtils by the backend.
    virtual void preloadEffect(const std::string& file) = 0;
    virtual void unloadEffect(const std::string& file) = 0;
    // Returns an id > 0, or 0 when nothing could be played.
    virtual unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f,
                                    float pan = 0.0f, float gain = 1.0f) = 0;
    virtual void pauseEffect(unsigned int id) = 0;
    virtual void resumeEffect(unsigned int id) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void stopAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float getEffectsVolume() const = 0;

    // Music: one track at a time.
    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop = true) = 0;
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;
    virtual float getBackgroundMusicVolume() const = 0;

    // The frame loop stopped (application in the background) or started again.
    // Neither changes what the game sees: music paused by the game stays paused after resumeAll,
    // and isBackgroundMusicPlaying answers for the game's state, not the suspension.
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;

    // Called by the host once a frame. Backends that stream music refill their buffers here.
    virtual void update() {}
};

// Plays nothing but keeps the music state, so game logic behaves as with sound.
std::unique_ptr<AudioPlayer> createSilentAudioPlayer();

// The process-wide player. Defaults to the silent one; the host installs a real backend.
AudioPlayer* getAudioPlayer();
void setAudioPlayer(std::unique_ptr<AudioPlayer> player);

}  // namespace engine
