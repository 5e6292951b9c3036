/*
 * Plays sound effects and one music track through OpenAL. An effect is decoded whole into a buffer
 * that voices share by file name, each voice owning one source that is reused once its sound ends.
 * Music is decoded piece by piece into a small ring of buffers, so update() has to be called
 * regularly while a track plays. A pause asked for by the game and the suspension set by pauseAll
 * are kept apart, and a sound is heard only when neither holds. A file that cannot be played gives
 * a warning and silence, not an error to the caller.
 */
#include "openal/OpenALAudioPlayer.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <utility>
#include "engine/Log.h"

namespace engine {

namespace {

// clamp would pass NaN straight through, so values that are not finite take the fallback first.
float clampFinite(float v, float lo, float hi, float fallback) {
    if (!std::isfinite(v)) return fallback;
    return std::clamp(v, lo, hi);
}

ALenum formatFor(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

ALint sourceState(ALuint source) {
    // The starting value stands if the query fails and writes nothing.
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

}  // namespace

struct OpenALAudioPlayer::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;

    ~Device() {
        if (context) {
            // A context must not be current when it is destroyed, and the device can be closed
            // only once its contexts are gone.
            if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

std::unique_ptr<OpenALAudioPlayer> OpenALAudioPlayer::create(Resolver resolver, const char* deviceName) {
    auto device = std::make_unique<Device>();
    // A null name asks OpenAL for its default device.
    device->device = alcOpenDevice(deviceName);
    if (!device->device) return nullptr;
    device->context = alcCreateContext(device->device, nullptr);
    // On this and the later early returns the Device destructor undoes whatever has been opened so
    // far.
    if (!device->context || !alcMakeContextCurrent(device->context)) return nullptr;

    // OpenAL keeps an error until it is read. Clearing it here makes the checks below speak only
    // of the calls between them.
    alGetError();
    ALuint music = 0;
    ALuint buffers[kMusicBuffers] = {};
    alGenSources(1, &music);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    alGenBuffers(kMusicBuffers, buffers);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteSources(1, &music);
        return nullptr;
    }
    // The player is built only once its source and buffers exist, so the destructor can delete
    // them without checking.
    auto player = std::unique_ptr<OpenALAudioPlayer>(new OpenALAudioPlayer(std::move(resolver), std::move(device)));
    player->_musicSource = music;
    std::copy(std::begin(buffers), std::end(buffers), player->_musicBuffers);
    // Music is not placed in space: it plays as it is, whatever the listener does.
    alSourcei(music, AL_SOURCE_RELATIVE, AL_TRUE);
    // With no rolloff, distance never lowers the music's volume.
    alSourcef(music, AL_ROLLOFF_FACTOR, 0.0f);
    alSource3f(music, AL_POSITION, 0.0f, 0.0f, 0.0f);
    return player;
}

OpenALAudioPlayer::OpenALAudioPlayer(Resolver resolver, std::unique_ptr<Device> device)
    : _resolver(std::move(resolver)), _device(std::move(device)) {
    // acquireVoice hands out pointers into this vector and never grows it past this size, so
    // adding a voice does not move the others.
    _voices.reserve(kMaxEffectSources);
}

OpenALAudioPlayer::~OpenALAudioPlayer() {
    // OpenAL calls act on the current context, which may by now belong to another player.
    alcMakeContextCurrent(_device->context);
    for (auto& v : _voices) {
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);
        alDeleteSources(1, &v.source);
    }
    // Sources are stopped and emptied before the buffers go, since a buffer still in use by a
    // source cannot be deleted.
    alSourceStop(_musicSource);
    alSourcei(_musicSource, AL_BUFFER, 0);
    alDeleteSources(1, &_musicSource);
    alDeleteBuffers(kMusicBuffers, _musicBuffers);
    for (auto& [file, effect] : _effects) alDeleteBuffers(1, &effect.buffer);
    // _device closes the context and the device.
}

void OpenALAudioPlayer::warnOnce(const std::string& file, const std::string& why) {
    // The key is the file alone, shared by effects and music: a second, different problem with the
    // same file stays quiet.
    if (_warned.insert(file).second) logWarning("sound", "\"%s\": %s", file.c_str(), why.c_str());
}

SoundBytes OpenALAudioPlayer::readFile(const std::string& file, const char* what) {
    // Without a resolver the name itself is used as the path.
    std::string path = _resolver ? _resolver(file) : file;
    if (path.empty()) {
        warnOnce(file, std::string(what) + " not found; it will not play");
        return nullptr;
    }
    SoundBytes bytes = readSoundFile(path);
    if (!bytes) warnOnce(file, "cannot read " + path + "; it will not play");
    return bytes;
}

// ---- effects ----

const OpenALAudioPlayer::Effect* OpenALAudioPlayer::loadEffect(const std::string& file) {
    if (file.empty()) return nullptr;
    // Only successes are stored. A file that failed is read and tried again at the next call,
    // though its warning is not repeated.
    auto it = _effects.find(file);
    if (it != _effects.end()) return &it->second;

    SoundBytes bytes = readFile(file, "effect");
    if (!bytes) return nullptr;
    auto sound = decodeSound(bytes);
    if (!sound) {
        warnOnce(file, "not an Ogg Vorbis or WAV sound this player can decode; it will not play");
        return nullptr;
    }
    alGetError();
    Effect effect;
    effect.channels = sound->channels;
    alGenBuffers(1, &effect.buffer);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    // The size is in bytes and covers all channels: one second of stereo at 44100 Hz is 88200
    // samples, or 176400 bytes.
    alBufferData(effect.buffer, formatFor(sound->channels), sound->samples.data(),
                 static_cast<ALsizei>(sound->samples.size() * sizeof(std::int16_t)), sound->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &effect.buffer);
        warnOnce(file, "the sound device refused it; it will not play");
        return nullptr;
    }
    return &_effects.emplace(file, effect).first->second;
}

void OpenALAudioPlayer::preloadEffect(const std::string& file) { loadEffect(file); }

void OpenALAudioPlayer::unloadEffect(const std::string& file) {
    auto it = _effects.find(file);
    if (it == _effects.end()) return;
    // A buffer still attached to a source cannot be deleted: stop what plays it first.
    for (auto& v : _voices)
        if (v.id != 0 && v.file == file) releaseVoice(v);
    alDeleteBuffers(1, &it->second.buffer);
    _effects.erase(it);
}

// A paused source is not finished; only one that played out or was stopped is.
bool OpenALAudioPlayer::isFinished(const Voice& v) const { return sourceState(v.source) == AL_STOPPED; }

const OpenALAudioPlayer::Voice* OpenALAudioPlayer::findVoice(unsigned int id) const {
    // Free voices carry id 0, so without this test a caller's 0 would match one of them.
    if (id == 0) return nullptr;
    for (const auto& v : _voices)
        if (v.id == id) return isFinished(v) ? nullptr : &v;
    return nullptr;
}

OpenALAudioPlayer::Voice* OpenALAudioPlayer::findVoice(unsigned int id) {
    // Dropping const is allowed here because this overload runs on a non-const player.
    return const_cast<Voice*>(std::as_const(*this).findVoice(id));
}

void OpenALAudioPlayer::releaseVoice(Voice& v) {
    // The source itself is kept for the next effect. Emptying it lets the effect's buffer be
    // deleted, and id 0 marks the voice as free.
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, 0);
    v.id = 0;
    v.file.clear();
    v.paused = false;
}

OpenALAudioPlayer::Voice* OpenALAudioPlayer::acquireVoice() {
    // Nothing reports the end of an effect, so finished voices are collected here, when a new one
    // is wanted. Until then they keep their id, and findVoice hides them.
    for (auto& v : _voices)
        if (v.id != 0 && isFinished(v)) releaseVoice(v);
    for (auto& v : _voices)
        if (v.id == 0) return &v;

    if (!_sourcesExhausted && _voices.size() < static_cast<std::size_t>(kMaxEffectSources)) {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() == AL_NO_ERROR) {
            // Pan is a place on the x axis, kept at distance 1 from the listener and never
            // attenuated by distance.
            alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
            _voices.emplace_back().source = source;
            return &_voices.back();
        }
        _sourcesExhausted = true;  // the device has no more: make do with what we have
    }

    // Every source is busy: take the one of the oldest effect that does not loop, preferring
    // one that sounds over one the game paused and may want back.
    Voice* oldest = nullptr;
    // The first pass skips paused voices and the second admits them. Looping ones are passed over
    // in both, so null means that every voice loops, or that there are no voices at all.
    for (int pass = 0; pass < 2 && !oldest; ++pass) {
        for (auto& v : _voices) {
            if (v.loop || (pass == 0 && v.paused)) continue;
            if (!oldest || v.started < oldest->started) oldest = &v;
        }
    }
    if (oldest) releaseVoice(*oldest);
    return oldest;
}

void OpenALAudioPlayer::applyVoiceState(Voice& v) {
    // A stopped source is deliberately left alone, or resuming would replay an effect that had
    // already ended. One the game paused also stays silent through pauseAll and resumeAll, because
    // its own flag is still set.
    ALint state = sourceState(v.source);
    bool sound = !v.paused && !_suspended;
    if (sound && (state == AL_PAUSED || state == AL_INITIAL))
        alSourcePlay(v.source);
    else if (!sound && state == AL_PLAYING)
        alSourcePause(v.source);
}

unsigned int OpenALAudioPlayer::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    const Effect* effect = loadEffect(file);
    if (!effect) return 0;
    Voice* v = acquireVoice();
    if (!v) return 0;  // every source holds a looping effect

    alGetError();
    ALuint s = v->source;
    // OpenAL places only mono sounds in space, so a stereo effect ignores pan and sits in the
    // middle.
    pan = effect->channels == 1 ? clampFinite(pan, -1.0f, 1.0f, 0.0f) : 0.0f;
    v->gain = clampFinite(gain, 0.0f, 1.0f, 1.0f);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(effect->buffer));
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcef(s, AL_PITCH, clampFinite(pitch, 0.05f, 8.0f, 1.0f));
    // The voice keeps its own gain without the common volume, so setEffectsVolume can recompute
    // the product: 0.5 at volume 0.4 sounds at 0.2.
    alSourcef(s, AL_GAIN, v->gain * _effectsVolume);
    // The depth keeps the distance at 1: a pan of 0.6 gives z = -0.8. The clamp above keeps the
    // root's argument from going negative.
    alSource3f(s, AL_POSITION, pan, 0.0f, -std::sqrt(1.0f - pan * pan));
    if (!_suspended) alSourcePlay(s);  // else resumeAll starts it
    if (alGetError() != AL_NO_ERROR) {
        releaseVoice(*v);
        return 0;
    }
    // Zero means "no effect" to callers and "free" in a voice, so the counter skips it when it
    // wraps.
    if (++_lastId == 0) _lastId = 1;
    v->id = _lastId;
    v->file = file;
    v->loop = loop;
    v->paused = false;
    // A running count orders the voices by age for acquireVoice, and a lower number is older.
    v->started = ++_playCount;
    return v->id;
}

void OpenALAudioPlayer::pauseEffect(unsigned int id) {
    if (Voice* v = findVoice(id)) {
        v->paused = true;
        applyVoiceState(*v);
    }
}

void OpenALAudioPlayer::resumeEffect(unsigned int id) {
    if (Voice* v = findVoice(id)) {
        v->paused = false;
        applyVoiceState(*v);
    }
}

void OpenALAudioPlayer::stopEffect(unsigned int id) {
    if (Voice* v = findVoice(id)) releaseVoice(*v);
}

void OpenALAudioPlayer::pauseAllEffects() {
    for (auto& v : _voices) {
        if (v.id == 0 || isFinished(v)) continue;
        v.paused = true;
        applyVoiceState(v);
    }
}

void OpenALAudioPlayer::resumeAllEffects() {
    for (auto& v : _voices) {
        if (v.id == 0 || isFinished(v)) continue;
        v.paused = false;
        applyVoiceState(v);
    }
}

void OpenALAudioPlayer::stopAllEffects() {
    for (auto& v : _voices)
        if (v.id != 0) releaseVoice(v);
}

void OpenALAudioPlayer::setEffectsVolume(float volume) {
    _effectsVolume = clampFinite(volume, 0.0f, 1.0f, 1.0f);
    for (auto& v : _voices)
        if (v.id != 0) alSourcef(v.source, AL_GAIN, v.gain * _effectsVolume);
}

bool OpenALAudioPlayer::isEffectPlaying(unsigned int id) const {
    const Voice* v = findVoice(id);
    // The suspension is not considered: an effect held by pauseAll still counts as playing.
    return v && !v->paused;
}

// ---- music ----

void OpenALAudioPlayer::preloadBackgroundMusic(const std::string& file) {
    if (file.empty() || _musicData.count(file)) return;
    SoundBytes bytes = readFile(file, "music");
    if (!bytes) return;
    // The stream is opened only to test the data and is dropped at once. The file's bytes are
    // kept, and playing opens a new stream on them.
    if (!SoundStream::open(bytes)) {
        warnOnce(file, "not an Ogg Vorbis or WAV sound this player can decode; it will not play");
        return;
    }
    _musicData[file] = std::move(bytes);
}

void OpenALAudioPlayer::stopMusicSource() {
    // The stop has to come first, because the buffers of a playing source cannot be detached.
    // _musicFile is left as it is, so stopBackgroundMusic can still release the data of a track
    // that was stopped.
    alSourceStop(_musicSource);
    alSourcei(_musicSource, AL_BUFFER, 0);  // unqueues every buffer of a stopped source
    _musicStream.reset();
    _musicStarted = false;
    _musicPaused = false;
    _musicEnded = false;
}

bool OpenALAudioPlayer::fillMusicBuffer(unsigned int buffer) {
    const std::size_t channels = static_cast<std::size_t>(_musicStream->channels());
    // A quarter of a second per buffer: 11025 frames at 44100 Hz. The floor of 1024 takes over
    // below 4096 Hz.
    const std::size_t frames = std::max<std::size_t>(1024, static_cast<std::size_t>(_musicStream->sampleRate()) / 4);
    _musicScratch.resize(frames * channels);
    std::size_t done = 0;
    bool rewound = false;
    // read may give fewer frames than asked, so it is repeated until the buffer is full. A looping
    // track of 3000 frames, begun at its start, fills 11025 frames with three whole passes and
    // 2025 frames of a fourth, leaving no gap at the joins.
    while (done < frames) {
        std::size_t got = _musicStream->read(_musicScratch.data() + done * channels, frames - done);
        if (got > 0) {
            done += got;
            rewound = false;
            continue;
        }
        // At the end. A looping track starts over, unless it just did and still gave nothing.
        if (_musicLoop && !rewound && _musicStream->rewind()) {
            rewound = true;
            continue;
        }
        _musicEnded = true;
        break;
    }
    // A partly filled last buffer still counts as success. False means there was nothing left to
    // play or the device refused the data.
    if (done == 0) return false;
    alGetError();
    alBufferData(buffer, formatFor(_musicStream->channels()), _musicScratch.data(),
                 static_cast<ALsizei>(done * channels * sizeof(std::int16_t)), _musicStream->sampleRate());
    return alGetError() == AL_NO_ERROR;
}

void OpenALAudioPlayer::applyMusicState() {
    if (!_musicStarted) return;
    ALint state = sourceState(_musicSource);
    bool sound = !_musicPaused && !_suspended;
    if (sound && (state == AL_PAUSED || state == AL_INITIAL))
        alSourcePlay(_musicSource);
    else if (!sound && state == AL_PLAYING)
        alSourcePause(_musicSource);
    // A source that ran dry (AL_STOPPED) is left to update(), which refills it first.
}

void OpenALAudioPlayer::playBackgroundMusic(const std::string& file, bool loop) {
    // This also takes the buffers off the source, so that they can be filled again below.
    stopMusicSource();
    _musicFile = file;
    if (file.empty()) return;

    auto it = _musicData.find(file);
    SoundBytes bytes = it != _musicData.end() ? it->second : readFile(file, "music");
    if (!bytes) return;
    _musicStream = SoundStream::open(bytes);
    if (!_musicStream) {
        warnOnce(file, "not an Ogg Vorbis or WAV sound this player can decode; it will not play");
        return;
    }
    _musicData[file] = bytes;  // stopping keeps it, unless asked to release it
    // Set before the first fill, because fillMusicBuffer reads it to decide what happens at the
    // end of the track.
    _musicLoop = loop;
    _musicEnded = false;

    int queued = 0;
    for (ALuint buffer : _musicBuffers) {
        // A short track does not need the whole ring: 13230 frames at 44100 Hz fill one buffer
        // with 11025 and a second with 2205, which also sets _musicEnded.
        if (_musicEnded || !fillMusicBuffer(buffer)) break;
        alSourceQueueBuffers(_musicSource, 1, &buffer);
        ++queued;
    }
    if (queued == 0) {
        warnOnce(file, "holds no sound; it will not play");
        stopMusicSource();
        return;
    }
    alSourcef(_musicSource, AL_GAIN, _musicVolume);
    _musicStarted = true;
    _musicPaused = false;
    applyMusicState();
}

void OpenALAudioPlayer::update() {
    if (!_musicStarted || !_musicStream) return;
    ALint processed = 0;
    alGetSourcei(_musicSource, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(_musicSource, 1, &buffer);
        // Refilled buffers join the end of the queue, which keeps the music in order. After the
        // end nothing is added, and the buffers still queued play out.
        if (!_musicEnded && fillMusicBuffer(buffer)) alSourceQueueBuffers(_musicSource, 1, &buffer);
    }
    ALint queued = 0;
    alGetSourcei(_musicSource, AL_BUFFERS_QUEUED, &queued);
    // _musicEnded alone is no reason to stop, since it is set when the last piece is decoded,
    // before that piece has been heard.
    if (queued == 0) {  // played to the end
        _musicStream.reset();
        _musicStarted = false;
        _musicPaused = false;
        return;
    }
    // Ran dry during a long frame: go on with what is queued now.
    if (sourceState(_musicSource) == AL_STOPPED && !_musicPaused && !_suspended) alSourcePlay(_musicSource);
}

void OpenALAudioPlayer::stopBackgroundMusic(bool releaseData) {
    // The source and stream are let go before the bytes they play from are erased.
    stopMusicSource();
    if (releaseData) _musicData.erase(_musicFile);
}

void OpenALAudioPlayer::pauseBackgroundMusic() {
    if (!_musicStarted || _musicPaused) return;
    _musicPaused = true;
    applyMusicState();
}

void OpenALAudioPlayer::resumeBackgroundMusic() {
    if (!_musicStarted || !_musicPaused) return;
    _musicPaused = false;
    applyMusicState();
}

bool OpenALAudioPlayer::isBackgroundMusicPlaying() const {
    if (!_musicStarted || _musicPaused) return false;
    // The last buffer may have played out since the last update().
    return !(_musicEnded && sourceState(_musicSource) == AL_STOPPED);
}

void OpenALAudioPlayer::setBackgroundMusicVolume(float volume) {
    // The value is stored as well, because playBackgroundMusic applies it again to each new track.
    _musicVolume = clampFinite(volume, 0.0f, 1.0f, 1.0f);
    alSourcef(_musicSource, AL_GAIN, _musicVolume);
}

// ---- the frame loop stops and starts ----

void OpenALAudioPlayer::pauseAll() {
    // The flag goes first because both apply functions read it to decide whether a source should
    // sound.
    _suspended = true;
    for (auto& v : _voices)
        if (v.id != 0) applyVoiceState(v);
    applyMusicState();
}

void OpenALAudioPlayer::resumeAll() {
    // Only the suspension is lifted, so whatever the game itself had paused remains paused.
    _suspended = false;
    for (auto& v : _voices)
        if (v.id != 0) applyVoiceState(v);
    applyMusicState();
}

std::unique_ptr<AudioPlayer> createBestAudioPlayer(OpenALAudioPlayer::Resolver resolver, const char* deviceName) {
    if (auto player = OpenALAudioPlayer::create(std::move(resolver), deviceName)) return player;
    static std::atomic<bool> told{false};
    // exchange returns the earlier value, so just the first failure in the process is logged, even
    // if several threads get here.
    if (!told.exchange(true)) logWarning("sound", "no sound device could be opened; playing without sound");
    return createSilentAudioPlayer();
}

}  // namespace engine
