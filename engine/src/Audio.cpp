#include "engine/Audio.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

float clampVolume(float v) {
    if (!std::isfinite(v)) return 1.0f;
    return std::clamp(v, 0.0f, 1.0f);
}

// Plays nothing. Music state follows the same rules as a real backend, so that checks such as
// "start the track again if no music plays" take the same path with sound or without. A track
// never ends by itself here, even when it does not loop.
class SilentAudioPlayer final : public AudioPlayer {
public:
    void preloadEffect(const std::string&) override {}
    void unloadEffect(const std::string&) override {}

    unsigned int playEffect(const std::string& file, bool, float, float, float) override {
        if (file.empty()) return 0;
        if (++_lastId == 0) _lastId = 1;  // ids are never 0, even after wrapping
        return _lastId;
    }
    void pauseEffect(unsigned int) override {}
    void resumeEffect(unsigned int) override {}
    void stopEffect(unsigned int) override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void stopAllEffects() override {}
    void setEffectsVolume(float volume) override { _effectsVolume = clampVolume(volume); }
    float getEffectsVolume() const override { return _effectsVolume; }

    void preloadBackgroundMusic(const std::string&) override {}
    void playBackgroundMusic(const std::string& file, bool) override {
        if (file.empty()) return;
        _musicStarted = true;
        _musicPaused = false;
    }
    void stopBackgroundMusic(bool) override {
        _musicStarted = false;
        _musicPaused = false;
    }
    void pauseBackgroundMusic() override {
        if (_musicStarted) _musicPaused = true;
    }
    void resumeBackgroundMusic() override {
        if (_musicStarted) _musicPaused = false;
    }
    bool isBackgroundMusicPlaying() const override { return _musicStarted && !_musicPaused; }
    void setBackgroundMusicVolume(float volume) override { _musicVolume = clampVolume(volume); }
    float getBackgroundMusicVolume() const override { return _musicVolume; }

    // Nothing sounds, so a suspension has nothing to hold back.
    void pauseAll() override {}
    void resumeAll() override {}

private:
    unsigned int _lastId = 0;
    float _effectsVolume = 1.0f;
    float _musicVolume = 1.0f;
    bool _musicStarted = false;
    bool _musicPaused = false;
};

std::unique_ptr<AudioPlayer>& installedPlayer() {
    static std::unique_ptr<AudioPlayer> player;
    return player;
}

}  // namespace

std::unique_ptr<AudioPlayer> createSilentAudioPlayer() { return std::make_unique<SilentAudioPlayer>(); }

AudioPlayer* getAudioPlayer() {
    auto& player = installedPlayer();
    if (!player) player = createSilentAudioPlayer();
    return player.get();
}

void setAudioPlayer(std::unique_ptr<AudioPlayer> player) {
    // Null puts the silent player back, so getAudioPlayer() never returns null.
    installedPlayer() = player ? std::move(player) : createSilentAudioPlayer();
}

}  // namespace engine
