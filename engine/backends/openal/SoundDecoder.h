#pragma once
// Sound file decoding for the OpenAL player: Ogg Vorbis (libvorbisfile) and RIFF WAV
// (8- or 16-bit PCM, 32-bit float), one or two channels, to interleaved 16-bit samples.
// Everything works on bytes in memory; nothing here touches a device.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

using SoundBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

struct PcmSound {
    int channels = 0;
    int sampleRate = 0;
    std::vector<std::int16_t> samples;  // interleaved

    std::size_t frames() const { return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0; }
};

// Reads from the start of a sound file held in memory, a block of frames at a time.
class SoundStream {
public:
    virtual ~SoundStream() = default;

    // Null when the bytes are neither Ogg Vorbis nor a WAV this reader understands, or have more
    // than two channels. The stream shares the bytes, so they may outlive the caller's handle.
    static std::unique_ptr<SoundStream> open(SoundBytes bytes);

    int channels() const { return _channels; }
    int sampleRate() const { return _sampleRate; }

    // Reads up to maxFrames frames into out (maxFrames * channels() samples). Returns the frames
    // read: 0 at the end, or when the data turns out to be broken.
    virtual std::size_t read(std::int16_t* out, std::size_t maxFrames) = 0;
    // Back to the first frame. False when that is not possible.
    virtual bool rewind() = 0;

protected:
    int _channels = 0;
    int _sampleRate = 0;
};

// The whole sound, or nullopt when it cannot be decoded or holds no frames at all.
// maxFrames caps what a file can make us allocate.
std::optional<PcmSound> decodeSound(SoundBytes bytes, std::size_t maxFrames = 48000u * 600u);

// The file's bytes, or null when it cannot be read or is larger than maxBytes.
SoundBytes readSoundFile(const std::string& path, std::size_t maxBytes = 64u << 20);

}  // namespace engine
