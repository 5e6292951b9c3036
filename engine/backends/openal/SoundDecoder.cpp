/*
 * Turns the bytes of a sound file into interleaved signed 16-bit samples. SoundStream::open offers
 * the bytes to the Vorbis reader and then to the WAV reader, and the first that accepts them
 * becomes the stream; both check the header and format before handing one out. The caller then
 * pulls frames with read until it returns 0, as decodeSound does to gather a whole sound. A stream
 * shares the bytes but keeps its own position, so two streams over the same bytes do not disturb
 * each other.
 */
#include "openal/SoundDecoder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace engine {

namespace {

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 0x34 0x12
// gives 0x1234.
std::uint16_t le16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Applied to both formats; the upper limit also keeps the rate within an int for the casts that
// follow.
bool validRate(long rate) { return rate >= 1000 && rate <= 384000; }

// ---- WAV ----

class WavStream final : public SoundStream {
public:
    enum class Encoding { U8, S16, F32 };

    // Walks the RIFF chunks to find the format and the samples, then accepts only the encodings
    // read() can convert. bytes must not be null.
    static std::unique_ptr<WavStream> open(SoundBytes bytes) {
        const auto& b = *bytes;
        if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
            return nullptr;
        const std::uint8_t* fmt = nullptr;
        std::size_t fmtSize = 0;
        std::size_t dataOffset = 0, dataSize = 0;
        bool haveData = false;
        std::size_t pos = 12;
        // A chunk needs eight bytes for its name and size; a shorter tail ends the walk.
        while (pos + 8 <= b.size()) {
            const std::uint8_t* chunk = b.data() + pos;
            std::size_t size = le32(chunk + 4);
            std::size_t body = pos + 8;
            std::size_t available = b.size() - body;
            if (std::memcmp(chunk, "fmt ", 4) == 0) {
                if (size > available) return nullptr;
                fmt = chunk + 8;
                fmtSize = size;
            } else if (std::memcmp(chunk, "data", 4) == 0) {
                // A cut-off file, or a writer that never came back to fill in the size:
                // take what is there.
                dataOffset = body;
                dataSize = std::min(size, available);
                haveData = true;
                // With the format known the walk can end; a data chunk that comes first is
                // remembered while the search for fmt goes on.
                if (fmt) break;
            }
            if (size > available) break;
            // Chunks are padded to an even length: a 5-byte body at 20 puts the next chunk at 26.
            pos = body + size + (size & 1);
        }
        if (!fmt || !haveData || fmtSize < 16) return nullptr;

        unsigned tag = le16(fmt);
        unsigned channels = le16(fmt + 2);
        std::uint32_t rate = le32(fmt + 4);
        unsigned blockAlign = le16(fmt + 12);
        unsigned bits = le16(fmt + 14);
        if (tag == 0xFFFE) {  // WAVE_FORMAT_EXTENSIBLE: the real tag opens the sub-format GUID
            if (fmtSize < 40) return nullptr;
            tag = le16(fmt + 24);
        }
        Encoding encoding;
        if (tag == 1 && bits == 8)
            encoding = Encoding::U8;
        else if (tag == 1 && bits == 16)
            encoding = Encoding::S16;
        else if (tag == 3 && bits == 32)
            encoding = Encoding::F32;
        else
            return nullptr;
        // read() steps by blockAlign but converts samples as tightly packed, so the two must
        // agree: 16-bit stereo needs 2 * 16 / 8 = 4. This also rules out a zero divisor below.
        if (channels < 1 || channels > 2 || !validRate(rate) || blockAlign != channels * bits / 8) return nullptr;

        auto stream = std::unique_ptr<WavStream>(new WavStream);
        stream->_bytes = std::move(bytes);
        stream->_channels = static_cast<int>(channels);
        stream->_sampleRate = static_cast<int>(rate);
        stream->_encoding = encoding;
        stream->_blockAlign = blockAlign;
        stream->_data = dataOffset;
        // Whole frames only: 10 bytes of 16-bit stereo make 2 frames, and the last 2 bytes are
        // dropped.
        stream->_frames = dataSize / blockAlign;
        return stream;
    }

    std::size_t read(std::int16_t* out, std::size_t maxFrames) override {
        // _next never passes _frames, so the subtraction cannot wrap; at the end n is 0.
        std::size_t n = std::min(maxFrames, _frames - _next);
        const std::uint8_t* p = _bytes->data() + _data + _next * _blockAlign;
        std::size_t samples = n * static_cast<std::size_t>(_channels);
        for (std::size_t i = 0; i < samples; ++i) {
            switch (_encoding) {
                // Unsigned 8-bit samples are centred on 128: 0 becomes -32768, 128 becomes 0 and
                // 255 becomes 32512.
                case Encoding::U8: out[i] = static_cast<std::int16_t>((p[i] - 128) * 256); break;
                case Encoding::S16: out[i] = static_cast<std::int16_t>(le16(p + 2 * i)); break;
                case Encoding::F32: {
                    std::uint32_t bitsValue = le32(p + 4 * i);
                    float f;
                    std::memcpy(&f, &bitsValue, sizeof f);
                    // A NaN would pass through clamp, and rounding it gives no usable value, so it
                    // becomes silence, as do the infinities.
                    if (!std::isfinite(f)) f = 0.0f;
                    // Clamped first so that loud samples saturate instead of wrapping: 1.5 gives
                    // 32767, -1.0 gives -32767.
                    out[i] = static_cast<std::int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767.0f));
                    break;
                }
            }
        }
        _next += n;
        return n;
    }

    bool rewind() override {
        _next = 0;
        return true;
    }

private:
    WavStream() = default;

    SoundBytes _bytes;
    Encoding _encoding = Encoding::S16;
    unsigned _blockAlign = 0;
    std::size_t _data = 0;
    std::size_t _frames = 0;
    std::size_t _next = 0;
};

// ---- Ogg Vorbis ----

struct MemoryReader {
    SoundBytes bytes;
    // Stays between 0 and the size of bytes; read() relies on that when it subtracts.
    std::size_t pos = 0;

    // Counts whole items, as fread does: with 10 bytes left and a size of 4 it copies 8 bytes and
    // returns 2.
    static std::size_t read(void* ptr, std::size_t size, std::size_t nmemb, void* source) {
        auto* self = static_cast<MemoryReader*>(source);
        if (size == 0 || nmemb == 0) return 0;
        std::size_t left = self->bytes->size() - self->pos;
        std::size_t count = std::min(nmemb, left / size);
        std::memcpy(ptr, self->bytes->data() + self->pos, count * size);
        self->pos += count * size;
        return count;
    }
    // An unknown whence or a target outside the bytes returns -1 and leaves pos alone. The very
    // end is a valid target, since the library seeks there to learn the length.
    static int seek(void* source, ogg_int64_t offset, int whence) {
        auto* self = static_cast<MemoryReader*>(source);
        ogg_int64_t base = whence == SEEK_SET ? 0
                           : whence == SEEK_CUR ? static_cast<ogg_int64_t>(self->pos)
                           : whence == SEEK_END ? static_cast<ogg_int64_t>(self->bytes->size())
                                                : -1;
        if (base < 0) return -1;
        ogg_int64_t target = base + offset;
        if (target < 0 || target > static_cast<ogg_int64_t>(self->bytes->size())) return -1;
        self->pos = static_cast<std::size_t>(target);
        return 0;
    }
    // Nothing to close: the bytes are released with the shared pointer.
    static int close(void*) { return 0; }
    static long tell(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->pos); }
};

class VorbisStream final : public SoundStream {
public:
    static std::unique_ptr<VorbisStream> open(SoundBytes bytes) {
        if (bytes->size() < 4 || std::memcmp(bytes->data(), "OggS", 4) != 0) return nullptr;
        auto stream = std::unique_ptr<VorbisStream>(new VorbisStream);
        stream->_reader.bytes = std::move(bytes);
        ov_callbacks callbacks{&MemoryReader::read, &MemoryReader::seek, &MemoryReader::close, &MemoryReader::tell};
        // The library keeps the address of _reader, so the stream must stay at this place on the
        // heap. When opening fails, _opened stays false and the destructor skips ov_clear.
        if (ov_open_callbacks(&stream->_reader, &stream->_file, nullptr, 0, callbacks) != 0) return nullptr;
        stream->_opened = true;
        vorbis_info* info = ov_info(&stream->_file, -1);
        if (!info || info->channels < 1 || info->channels > 2 || !validRate(info->rate)) return nullptr;
        stream->_channels = info->channels;
        stream->_sampleRate = static_cast<int>(info->rate);
        return stream;
    }

    ~VorbisStream() override {
        if (_opened) ov_clear(&_file);
    }

    std::size_t read(std::int16_t* out, std::size_t maxFrames) override {
        const std::size_t frameBytes = 2 * static_cast<std::size_t>(_channels);
        std::size_t done = 0;
        int holes = 0;
        while (!_ended && done < maxFrames) {
            // ov_read counts in bytes and may return fewer than asked, so the loop requests at
            // most 65536 at a time until maxFrames is reached.
            std::size_t want = std::min<std::size_t>((maxFrames - done) * frameBytes, 1 << 16);
            int link = 0;
            long got = ov_read(&_file, reinterpret_cast<char*>(out + done * _channels), static_cast<int>(want),
                               std::endian::native == std::endian::big ? 1 : 0, 2, 1, &link);
            // One call skips up to 63 gaps; the 64th falls through to the next test and ends the
            // stream.
            if (got == OV_HOLE && ++holes < 64) continue;  // a gap in the data: skip it
            if (got <= 0) {
                _ended = true;  // the end, or data we cannot go on from
                break;
            }
            if (link != _link) {
                // A chained file whose next part changes the format: stop where the first one ends.
                vorbis_info* info = ov_info(&_file, link);
                // The new part's samples are already in out, but done has not counted them, so the
                // caller is not told of them.
                if (!info || info->channels != _channels || info->rate != _sampleRate) {
                    _ended = true;
                    break;
                }
                _link = link;
            }
            done += static_cast<std::size_t>(got) / frameBytes;
        }
        return done;
    }

    bool rewind() override {
        // On failure _ended keeps its value, so a finished stream goes on returning 0.
        if (ov_pcm_seek(&_file, 0) != 0) return false;
        _ended = false;
        _link = 0;
        return true;
    }

private:
    VorbisStream() = default;

    MemoryReader _reader;
    OggVorbis_File _file{};
    bool _opened = false;
    bool _ended = false;
    int _link = 0;
};

}  // namespace

std::unique_ptr<SoundStream> SoundStream::open(SoundBytes bytes) {
    // Both readers dereference bytes without a check of their own.
    if (!bytes) return nullptr;
    // The reader gets a copy of the handle, so bytes is still usable for WAV after a refusal.
    if (auto vorbis = VorbisStream::open(bytes)) return vorbis;
    if (auto wav = WavStream::open(bytes)) return wav;
    return nullptr;
}

// A sound longer than maxFrames is cut there, not refused.
std::optional<PcmSound> decodeSound(SoundBytes bytes, std::size_t maxFrames) {
    auto stream = SoundStream::open(std::move(bytes));
    if (!stream) return std::nullopt;
    PcmSound sound;
    sound.channels = stream->channels();
    sound.sampleRate = stream->sampleRate();
    const std::size_t block = 4096;
    const std::size_t ch = static_cast<std::size_t>(sound.channels);
    std::size_t frames = 0;
    while (frames < maxFrames) {
        // With maxFrames at 10000, full reads ask for 4096, 4096 and 1808 frames. A short read is
        // not taken as the end; the next block starts right after the frames received.
        std::size_t want = std::min(block, maxFrames - frames);
        sound.samples.resize((frames + want) * ch);
        std::size_t got = stream->read(sound.samples.data() + frames * ch, want);
        frames += got;
        if (got == 0) break;
    }
    // Drops the unfilled tail of the last block.
    sound.samples.resize(frames * ch);
    if (frames == 0) return std::nullopt;
    return sound;
}

SoundBytes readSoundFile(const std::string& path, std::size_t maxBytes) {
    if (path.empty()) return nullptr;
    // Opened at the end so that tellg gives the size, which is checked before memory is allocated.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<std::uintmax_t>(size) > maxBytes) return nullptr;
    auto bytes = std::make_shared<std::vector<std::uint8_t>>(static_cast<std::size_t>(size));
    in.seekg(0);
    // An empty file yields an empty vector, not null; SoundStream::open then turns it down.
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes->data()), size)) return nullptr;
    return bytes;
}

}  // namespace engine
