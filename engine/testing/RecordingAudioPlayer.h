#pragma once
// An audio player for tests: plays nothing, remembers every call in order, and keeps the music
// state with the same rules as the silent player. Install it with setAudioPlayer and keep the
// raw pointer to look at what the game asked for:
//
//     auto recorder = std::make_unique<engine::testing::RecordingAudioPlayer>();
//     auto* audio = recorder.get();
//     engine::setAudioPlayer(std::move(recorder));
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"

namespace engine::testing {

struct AudioCall {
    enum class Op {
        PreloadEffect,
        UnloadEffect,
        PlayEffect,
        PauseEffect,
        ResumeEffect,
        StopEffect,
        PauseAllEffects,
        ResumeAllEffects,
        StopAllEffects,
        SetEffectsVolume,
        PreloadMusic,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        SetMusicVolume,
        PauseAll,
        ResumeAll,
    };

    Op op;
    std::string file;          // effect or music file, as the game named it
    bool loop = false;         // PlayEffect, PlayMusic
    float pitch = 1.0f;        // PlayEffect
    float pan = 0.0f;          // PlayEffect
    float gain = 1.0f;         // PlayEffect
    unsigned int id = 0;       // PlayEffect: the id returned; Pause/Resume/StopEffect: the id passed
    float volume = 0.0f;       // SetEffectsVolume, SetMusicVolume: the value passed
    bool releaseData = false;  // StopMusic
};

const char* toString(AudioCall::Op op);

class RecordingAudioPlayer final : public AudioPlayer {
public:
    using Op = AudioCall::Op;

    RecordingAudioPlayer();

    // Every call since construction or the last clear(), in order.
    const std::vector<AudioCall>& calls() const { return _calls; }
    std::vector<AudioCall> callsOf(Op op) const;
    std::vector<AudioCall> effectsPlayed() const { return callsOf(Op::PlayEffect); }
    // Effect file names played, in order.
    std::vector<std::string> effectFilesPlayed() const;
    // How many times an effect file was played.
    int count(const std::string& file) const;
    int count(Op op) const;
    // The last PlayEffect call, or null.
    const AudioCall* lastEffect() const;
    // The track of the last playBackgroundMusic, "" before any.
    const std::string& currentMusic() const { return _currentMusic; }
    // Looping effects started and not stopped since: what would still be sounding.
    std::vector<AudioCall> activeLoops() const;
    bool isEffectPaused(unsigned int id) const { return _pausedIds.count(id) != 0; }
    // True between pauseAll and resumeAll.
    bool isSuspended() const { return _suspended; }

    // Forgets the calls. The music state, the volumes and the running loops stay.
    void clear() { _calls.clear(); }
    // playEffect of this file returns 0, as a backend does for a missing or broken file.
    void failEffect(const std::string& file) { _failing.insert(file); }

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
    float getEffectsVolume() const override { return _state->getEffectsVolume(); }

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop = true) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return _state->isBackgroundMusicPlaying(); }
    void setBackgroundMusicVolume(float volume) override;
    float getBackgroundMusicVolume() const override { return _state->getBackgroundMusicVolume(); }

    void pauseAll() override;
    void resumeAll() override;

private:
    AudioCall& record(Op op, const std::string& file = {});

    std::unique_ptr<AudioPlayer> _state;  // a silent player: the one source of the music rules
    std::vector<AudioCall> _calls;
    std::vector<AudioCall> _loops;
    std::set<unsigned int> _pausedIds;
    std::set<std::string> _failing;
    std::string _currentMusic;
    bool _suspended = false;
};

}  // namespace engine::testing
