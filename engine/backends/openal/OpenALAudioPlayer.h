#pragma once
// The desktop audio player, on OpenAL Soft.
//
// Effects are decoded whole (Ogg Vorbis, or WAV) into one OpenAL buffer each, kept until
// unloadEffect, and played on a pool of sources. When every source is busy, the oldest effect
// that does not loop gives its source up; when every source holds a looping effect, playEffect
// returns 0. Pan places the sound on the x axis around the listener; it only works for mono
// files (OpenAL plays stereo buffers as they are).
//
// Music is streamed: the compressed file is kept in memory and decoded a quarter of a second at a
// time into a few queued buffers, which update() refills. The host calls update() once a frame;
// about a second of music is queued, so a slow frame does not cut the music. Preloaded music data
// stays in memory until stopBackgroundMusic(true).
//
// Files that are missing or cannot be decoded play nothing (playEffect returns 0), with one line
// on stderr per file name.
//
// One player at a time: creating it makes its OpenAL context the current one.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "openal/SoundDecoder.h"

namespace engine {

class OpenALAudioPlayer final : public AudioPlayer {
public:
    // Turns a file name as the game gives it into a path to open ("" when there is none).
    using Resolver = std::function<std::string(const std::string&)>;

    static constexpr int kMaxEffectSources = 32;
    static constexpr int kMusicBuffers = 4;

    // Opens the named output device (null: the default one). Null when no device can be opened.
    static std::unique_ptr<OpenALAudioPlayer> create(Resolver resolver, const char* deviceName = nullptr);
    ~OpenALAudioPlayer() override;

    OpenALAudioPlayer(const OpenALAudioPlayer&) = delete;
    OpenALAudioPlayer& operator=(const OpenALAudioPlayer&) = delete;

    void preloadEffect(const std::string& file) override;
    void unloadEffect(const std::string& file) override;
    unsigned int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                            float gain = 1.0f) override;
    void pauseEffect(unsigned int id) override;
    void resumeEffect(unsigned int id) override;
    void stopEffect(unsigned int id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void stopAllEffects() override;
    void setEffectsVolume(float volume) override;
    float getEffectsVolume() const override { return _effectsVolume; }

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop = true) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return _musicVolume; }

    void pauseAll() override;
    void resumeAll() override;
    void update() override;

    // Started, not finished, not stopped and not paused by the game (a pauseAll does not count).
    bool isEffectPlaying(unsigned int id) const;
    bool isEffectLoaded(const std::string& file) const { return _effects.count(file) != 0; }
    bool isMusicLoaded(const std::string& file) const { return _musicData.count(file) != 0; }

private:
    struct Device;
    struct Effect {
        unsigned int buffer = 0;
        int channels = 0;
    };
    struct Voice {
        unsigned int source = 0;
        unsigned int id = 0;  // 0: free
        std::string file;
        bool loop = false;
        bool paused = false;  // by the game: pauseEffect or pauseAllEffects
        float gain = 1.0f;    // the call's gain, before the effects volume
        std::uint64_t started = 0;
    };

    OpenALAudioPlayer(Resolver resolver, std::unique_ptr<Device> device);

    const Effect* loadEffect(const std::string& file);
    SoundBytes readFile(const std::string& file, const char* what);
    void warnOnce(const std::string& file, const std::string& why);
    Voice* findVoice(unsigned int id);
    const Voice* findVoice(unsigned int id) const;
    bool isFinished(const Voice& v) const;
    void releaseVoice(Voice& v);
    Voice* acquireVoice();
    void applyVoiceState(Voice& v);

    void stopMusicSource();
    bool fillMusicBuffer(unsigned int buffer);
    void applyMusicState();

    Resolver _resolver;
    std::unique_ptr<Device> _device;
    std::map<std::string, Effect> _effects;
    std::vector<Voice> _voices;
    bool _sourcesExhausted = false;
    unsigned int _lastId = 0;
    std::uint64_t _playCount = 0;
    float _effectsVolume = 1.0f;
    bool _suspended = false;  // between pauseAll and resumeAll
    std::set<std::string> _warned;

    std::map<std::string, SoundBytes> _musicData;
    std::unique_ptr<SoundStream> _musicStream;
    std::string _musicFile;
    unsigned int _musicSource = 0;
    unsigned int _musicBuffers[kMusicBuffers] = {};
    std::vector<std::int16_t> _musicScratch;
    float _musicVolume = 1.0f;
    bool _musicStarted = false;
    bool _musicPaused = false;
    bool _musicLoop = true;
    bool _musicEnded = false;  // the stream has no more to give; the queue plays out
};

// The OpenAL player, or, when no sound device can be opened, the silent one, saying so once on
// stderr. Never null.
std::unique_ptr<AudioPlayer> createBestAudioPlayer(OpenALAudioPlayer::Resolver resolver,
                                                   const char* deviceName = nullptr);

}  // namespace engine
