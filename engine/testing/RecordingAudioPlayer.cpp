/*
 * Logs every audio call a game makes and keeps enough state to answer queries about it. Each
 * override first appends to the call list or, for playEffect, once the id is known. Music,
 * volumes, preloading and starting effects are passed on to a silent player, which holds that
 * state and hands out effect ids. Pausing and stopping effects is not passed on: it is tracked
 * here by id, in the list of running loops and the set of paused ids.
 */
#include "testing/RecordingAudioPlayer.h"

#include <algorithm>
#include <iterator>

namespace engine::testing {

const char* toString(AudioCall::Op op) {
    using Op = AudioCall::Op;
    switch (op) {
        case Op::PreloadEffect: return "preloadEffect";
        case Op::UnloadEffect: return "unloadEffect";
        case Op::PlayEffect: return "playEffect";
        case Op::PauseEffect: return "pauseEffect";
        case Op::ResumeEffect: return "resumeEffect";
        case Op::StopEffect: return "stopEffect";
        case Op::PauseAllEffects: return "pauseAllEffects";
        case Op::ResumeAllEffects: return "resumeAllEffects";
        case Op::StopAllEffects: return "stopAllEffects";
        case Op::SetEffectsVolume: return "setEffectsVolume";
        case Op::PreloadMusic: return "preloadBackgroundMusic";
        case Op::PlayMusic: return "playBackgroundMusic";
        case Op::StopMusic: return "stopBackgroundMusic";
        case Op::PauseMusic: return "pauseBackgroundMusic";
        case Op::ResumeMusic: return "resumeBackgroundMusic";
        case Op::SetMusicVolume: return "setBackgroundMusicVolume";
        case Op::PauseAll: return "pauseAll";
        case Op::ResumeAll: return "resumeAll";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

RecordingAudioPlayer::RecordingAudioPlayer() : _state(createSilentAudioPlayer()) {}

// The reference points into the call list and lasts only until the next call is recorded, so
// callers fill in the remaining fields at once.
AudioCall& RecordingAudioPlayer::record(Op op, const std::string& file) {
    AudioCall call;
    call.op = op;
    call.file = file;
    _calls.push_back(std::move(call));
    return _calls.back();
}

std::vector<AudioCall> RecordingAudioPlayer::callsOf(Op op) const {
    std::vector<AudioCall> out;
    std::copy_if(_calls.begin(), _calls.end(), std::back_inserter(out), [op](const AudioCall& c) { return c.op == op; });
    return out;
}

std::vector<std::string> RecordingAudioPlayer::effectFilesPlayed() const {
    std::vector<std::string> out;
    for (const auto& c : _calls)
        if (c.op == Op::PlayEffect) out.push_back(c.file);
    return out;
}

// Counts attempts to play, including those that returned 0; preloading or stopping the file adds
// nothing.
int RecordingAudioPlayer::count(const std::string& file) const {
    return static_cast<int>(std::count_if(_calls.begin(), _calls.end(), [&](const AudioCall& c) {
        return c.op == Op::PlayEffect && c.file == file;
    }));
}

int RecordingAudioPlayer::count(Op op) const {
    return static_cast<int>(std::count_if(_calls.begin(), _calls.end(), [op](const AudioCall& c) { return c.op == op; }));
}

// The pointer is into the call list, so the next recorded call or clear() may leave it dangling.
// Copy the entry to keep it longer.
const AudioCall* RecordingAudioPlayer::lastEffect() const {
    for (auto it = _calls.rbegin(); it != _calls.rend(); ++it)
        if (it->op == Op::PlayEffect) return &*it;
    return nullptr;
}

// Paused loops are included, as pausing does not take them off the list.
std::vector<AudioCall> RecordingAudioPlayer::activeLoops() const { return _loops; }

void RecordingAudioPlayer::preloadEffect(const std::string& file) {
    record(Op::PreloadEffect, file);
    _state->preloadEffect(file);
}

void RecordingAudioPlayer::unloadEffect(const std::string& file) {
    record(Op::UnloadEffect, file);
    _state->unloadEffect(file);
    // Unloading stops what still plays the file, as in the real backend.
    std::erase_if(_loops, [&](const AudioCall& c) {
        if (c.file != file) return false;
        // The pause mark goes with the loop; otherwise isEffectPaused would stay true for an
        // effect that no longer exists.
        _pausedIds.erase(c.id);
        return true;
    });
}

unsigned int RecordingAudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // A file marked as failing never reaches the silent player and gets id 0, but the attempt is
    // still recorded below.
    unsigned int id = _failing.count(file) ? 0 : _state->playEffect(file, loop, pitch, pan, gain);
    AudioCall& call = record(Op::PlayEffect, file);
    call.loop = loop;
    call.pitch = pitch;
    call.pan = pan;
    call.gain = gain;
    call.id = id;
    // Copied only after all the fields are set, because stopEffect finds the loop by its id.
    // One-shot effects are not tracked, since nothing here tells when they end.
    if (loop && id != 0) _loops.push_back(call);
    return id;
}

void RecordingAudioPlayer::pauseEffect(unsigned int id) {
    record(Op::PauseEffect).id = id;
    // Every failed play returns 0, so marking it would make all of them look paused. Other ids are
    // marked without checking that they are still running.
    if (id != 0) _pausedIds.insert(id);
}

void RecordingAudioPlayer::resumeEffect(unsigned int id) {
    record(Op::ResumeEffect).id = id;
    _pausedIds.erase(id);
}

void RecordingAudioPlayer::stopEffect(unsigned int id) {
    record(Op::StopEffect).id = id;
    _pausedIds.erase(id);
    std::erase_if(_loops, [id](const AudioCall& c) { return c.id == id; });
}

void RecordingAudioPlayer::pauseAllEffects() {
    record(Op::PauseAllEffects);
    // Only loops are marked, being the only effects known to be running.
    for (const auto& c : _loops) _pausedIds.insert(c.id);
}

void RecordingAudioPlayer::resumeAllEffects() {
    record(Op::ResumeAllEffects);
    // Also lifts pauses set one by one: after pauseEffect(3), pauseAllEffects and
    // resumeAllEffects, effect 3 is no longer paused.
    _pausedIds.clear();
}

void RecordingAudioPlayer::stopAllEffects() {
    record(Op::StopAllEffects);
    _pausedIds.clear();
    _loops.clear();
}

void RecordingAudioPlayer::setEffectsVolume(float volume) {
    record(Op::SetEffectsVolume).volume = volume;
    _state->setEffectsVolume(volume);
}

void RecordingAudioPlayer::preloadBackgroundMusic(const std::string& file) {
    record(Op::PreloadMusic, file);
    _state->preloadBackgroundMusic(file);
}

void RecordingAudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    record(Op::PlayMusic, file).loop = loop;
    _state->playBackgroundMusic(file, loop);
    // An empty name is recorded and passed on but leaves the current track as it was. Stopping the
    // music does not reset the name either.
    if (!file.empty()) _currentMusic = file;
}

void RecordingAudioPlayer::stopBackgroundMusic(bool releaseData) {
    record(Op::StopMusic).releaseData = releaseData;
    _state->stopBackgroundMusic(releaseData);
}

void RecordingAudioPlayer::pauseBackgroundMusic() {
    record(Op::PauseMusic);
    _state->pauseBackgroundMusic();
}

void RecordingAudioPlayer::resumeBackgroundMusic() {
    record(Op::ResumeMusic);
    _state->resumeBackgroundMusic();
}

void RecordingAudioPlayer::setBackgroundMusicVolume(float volume) {
    record(Op::SetMusicVolume).volume = volume;
    _state->setBackgroundMusicVolume(volume);
}

void RecordingAudioPlayer::pauseAll() {
    record(Op::PauseAll);
    _state->pauseAll();
    // A flag, not a counter: one resumeAll ends the suspension however many pauseAll calls came
    // before. The pause marks of single effects are left alone.
    _suspended = true;
}

void RecordingAudioPlayer::resumeAll() {
    record(Op::ResumeAll);
    _state->resumeAll();
    _suspended = false;
}

}  // namespace engine::testing
