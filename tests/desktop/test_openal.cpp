// The OpenAL player against OpenAL Soft's wave-file writer: every test that opens a device here
// plays into a .wav file that the test then reads back and measures. No sound card is needed,
// and nothing is heard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "openal/OpenALAudioPlayer.h"
#include "openal/SoundDecoder.h"

namespace fs = std::filesystem;
using engine::OpenALAudioPlayer;
using engine::PcmSound;
using engine::SoundBytes;
using engine::SoundStream;

namespace {

// ---- OpenAL Soft set up to write a wave file ----

// OpenAL Soft reads its configuration once, at the first call into it, so this has to be in
// place before any test opens a device: it is set up before the first test runs. Every device
// opened in this program writes to the same file; a test reads it after closing its device.
class WaveOutput : public ::testing::Environment {
public:
    // Makes a private folder and points OpenAL Soft at a configuration inside it. mkdtemp writes
    // the final name into the buffer it is given, so that buffer has to be a modifiable string
    // ending in XXXXXX. On failure the folder stays empty, which the fixture's SetUp() reports.
    void SetUp() override {
        std::string dirTemplate = (fs::temp_directory_path() / "glintra-openal-XXXXXX").string();
        if (!mkdtemp(dirTemplate.data())) return;
        _dir = dirTemplate;
        _wav = _dir / "out.wav";
        fs::path conf = _dir / "alsoft.conf";
        // The output is fixed at stereo and 44100 Hz, so measurements do not depend on the
        // machine's sound settings. With hrtf off, no head filter alters the levels that the pan
        // and gain tests compare.
        std::ofstream(conf) << "[general]\ndrivers = wave\nchannels = stereo\nfrequency = 44100\nhrtf = false\n"
                            << "[wave]\nfile = " << _wav.string() << "\n";
        // Both variables have to be in the environment before the library's first call; setting
        // them later would have no effect on the devices opened here.
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        setenv("ALSOFT_DRIVERS", "wave", 1);
    }
    void TearDown() override {
        // The error_code form does not throw, so a file that cannot be removed does not disturb
        // the end of the run.
        std::error_code ec;
        if (!_dir.empty()) fs::remove_all(_dir, ec);
    }
    const fs::path& dir() const { return _dir; }
    const fs::path& wav() const { return _wav; }

private:
    fs::path _dir;
    fs::path _wav;
};

// Registered while globals are initialised, which is before the tests start. GoogleTest owns the
// object and deletes it, so nothing here may do so; the pointer only gives the tests access to the
// paths.
WaveOutput* const gWave = static_cast<WaveOutput*>(::testing::AddGlobalTestEnvironment(new WaveOutput));

// ---- writing test sounds ----

void put16(std::vector<std::uint8_t>& b, unsigned v) {
    // Low byte first, as RIFF files store their numbers.
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
void put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    // The low half comes first too, so 0x12345678 is written as 78 56 34 12.
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}
void putTag(std::vector<std::uint8_t>& b, const char* tag) {
    // Exactly four characters are copied, without the terminating zero, so a shorter tag would
    // read past its end.
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

// A RIFF WAVE file around raw sample bytes.
std::vector<std::uint8_t> makeWav(unsigned formatTag, int channels, int rate, int bits,
                                  const std::vector<std::uint8_t>& data, bool extensible = false) {
    std::vector<std::uint8_t> b;
    // Bytes in one frame, which is one sample on every channel: 2 channels of 16 bits make 4.
    unsigned blockAlign = static_cast<unsigned>(channels * bits / 8);
    putTag(b, "RIFF");
    put32(b, static_cast<std::uint32_t>(4 + 8 + (extensible ? 40 : 16) + 8 + data.size()));
    putTag(b, "WAVE");
    putTag(b, "LIST");  // a chunk the reader has to step over
    put32(b, 4);
    putTag(b, "INFO");
    putTag(b, "fmt ");
    // The plain format body has 16 bytes. The extensible one adds a 2-byte length and the 22 bytes
    // that it announces, which makes 40.
    put32(b, extensible ? 40 : 16);
    // In an extensible file this field only says that the real format follows further down.
    put16(b, extensible ? 0xFFFE : formatTag);
    put16(b, static_cast<unsigned>(channels));
    put32(b, static_cast<std::uint32_t>(rate));
    put32(b, static_cast<std::uint32_t>(rate) * blockAlign);
    put16(b, blockAlign);
    put16(b, static_cast<unsigned>(bits));
    if (extensible) {
        // The 22 bytes are 2 for the valid bits, 4 for the speaker mask and 16 for the sub-format.
        put16(b, 22);
        put16(b, static_cast<unsigned>(bits));
        // The speaker mask: 3 is front left plus front right, 4 is front centre.
        put32(b, channels == 2 ? 3 : 4);
        put16(b, formatTag);  // the sub-format GUID starts with the real tag
        static const std::uint8_t rest[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                              0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
        // With the two bytes of the tag before them, these 14 complete the 16-byte identifier.
        b.insert(b.end(), rest, rest + 14);
    }
    putTag(b, "data");
    put32(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<std::uint8_t> pcm16(const std::vector<std::int16_t>& samples) {
    std::vector<std::uint8_t> b;
    // The cast keeps the bit pattern of negative samples, so -1 is stored as ff ff.
    for (auto s : samples) put16(b, static_cast<std::uint16_t>(s));
    return b;
}

// A mono sine tone as 16-bit samples.
std::vector<std::int16_t> tone(double seconds, int rate = 44100, double hz = 440.0, double amplitude = 0.5) {
    // The length is cut to whole samples: 0.5 seconds at 44100 Hz gives 22050. With the default
    // amplitude of 0.5 the peaks reach about 16384, half of full scale.
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::int16_t>(std::lround(amplitude * 32767.0 * std::sin(2 * std::numbers::pi * hz * i / rate)));
    return s;
}

// The same samples on both channels.
std::vector<std::int16_t> stereo(const std::vector<std::int16_t>& mono) {
    std::vector<std::int16_t> s;
    for (auto v : mono) s.insert(s.end(), {v, v});
    return s;
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary and closes at the end of the statement, so the complete file is on
    // disk before a player looks for it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

SoundBytes bytesOf(std::vector<std::uint8_t> v) {
    // Takes over the vector without copying the bytes and makes them read-only, in the shared form
    // that the decoder and the stream accept.
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(v));
}

// Asks the shell for the program; the Ogg tests skip themselves when it is not found, as they have
// no other source of Ogg files.
bool haveSox() { return std::system("command -v sox >/dev/null 2>&1") == 0; }

// ---- reading what the device wrote ----

struct Capture {
    // Stays 0 when no file could be read, in which case the capture has no frames and its peak is
    // 0.
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved, -1..1

    // The check avoids dividing by zero for a capture that was never filled.
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
    // Does not check its arguments: frame has to be below frames() and channel below channels.
    float at(std::size_t frame, int channel) const { return samples[frame * channels + channel]; }

    float peak(int channel) const {
        float p = 0;
        for (std::size_t f = 0; f < frames(); ++f) p = std::max(p, std::fabs(at(f, channel)));
        return p;
    }
    float peak() const { return channels == 2 ? std::max(peak(0), peak(1)) : peak(0); }

    // First and last frame above the threshold on any channel; nullopt when all is silence.
    std::optional<std::pair<std::size_t, std::size_t>> loudSpan(float threshold = 0.01f) const {
        // Only the two ends matter. Silence between them counts as part of the span, so a gap in
        // the sound makes the span longer, not shorter.
        std::optional<std::size_t> first;
        std::size_t last = 0;
        for (std::size_t f = 0; f < frames(); ++f) {
            bool loud = false;
            for (int c = 0; c < channels; ++c) loud = loud || std::fabs(at(f, c)) > threshold;
            if (!loud) continue;
            if (!first) first = f;
            last = f;
        }
        if (!first) return std::nullopt;
        return std::make_pair(*first, last);
    }
    double loudSeconds() const {
        // Both ends belong to the span, hence the 1: frames 0 to 22049 at 44100 Hz are 22050
        // frames, or 0.5 seconds.
        auto span = loudSpan();
        return span ? double(span->second - span->first + 1) / rate : 0.0;
    }
    // The tone's frequency from its zero crossings on channel 0 within the loud span.
    double frequency() const {
        // Leaving out the silence before and after keeps it from lowering the result.
        auto span = loudSpan();
        if (!span) return 0.0;
        int crossings = 0;
        for (std::size_t f = span->first + 1; f <= span->second; ++f)
            if ((at(f - 1, 0) < 0) != (at(f, 0) < 0)) ++crossings;
        // A sine crosses zero twice in each cycle. Half a second at 440 Hz has about 440
        // crossings, and 440 / 2 / 0.5 gives 440 again.
        return crossings / 2.0 / (double(span->second - span->first + 1) / rate);
    }
};

// Each byte goes through an unsigned type first. Where char is signed, a byte such as ff would
// otherwise spread its sign over the other half. The caller has to make sure that both bytes
// exist.
std::uint16_t rd16(const std::vector<char>& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(b[at]) | (static_cast<std::uint8_t>(b[at + 1]) << 8));
}
std::uint32_t rd32(const std::vector<char>& b, std::size_t at) { return rd16(b, at) | (std::uint32_t(rd16(b, at + 2)) << 16); }

// The wave writer's file: WAVE_FORMAT_EXTENSIBLE with 16-bit PCM or 32-bit float samples.
::testing::AssertionResult readCapture(const fs::path& path, Capture& out) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being read as the
    // declaration of a function.
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size is tested first, because the two comparisons read up to byte 12.
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return ::testing::AssertionFailure() << path << " is not a wave file (" << b.size() << " bytes)";
    unsigned tag = 0, bits = 0;
    // Walks the chunks that follow the 12-byte header. Each starts with a 4-byte tag and a 4-byte
    // size, so the loop ends when fewer than 8 bytes are left. Unknown chunks are stepped over,
    // and fmt has to come before data because the samples cannot be read without it.
    for (std::size_t pos = 12; pos + 8 <= b.size();) {
        std::size_t size = rd32(b, pos + 4), body = pos + 8;
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0) {
            tag = rd16(b, body);
            out.channels = rd16(b, body + 2);
            out.rate = static_cast<int>(rd32(b, body + 4));
            bits = rd16(b, body + 14);
            // The real tag follows the 16 plain bytes, the 2-byte length, the valid bits and the
            // speaker mask: 16 + 2 + 2 + 4 = 24.
            if (tag == 0xFFFE) tag = rd16(b, body + 24);
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            // The size in the file may promise more than has been written, so it is limited to the
            // bytes that are there.
            size = std::min(size, b.size() - body);
            std::size_t bytesPer = bits / 8;
            if (out.channels < 1 || bytesPer == 0) return ::testing::AssertionFailure() << "no fmt before data";
            // Only whole samples are taken; bytes left over at the end are ignored.
            for (std::size_t i = body; i + bytesPer <= body + size; i += bytesPer) {
                if (tag == 3 && bits == 32) {
                    std::uint32_t v = rd32(b, i);
                    float f;
                    // Copies the bits as they are, which reinterprets them as a float without
                    // breaking the aliasing rules.
                    std::memcpy(&f, &v, 4);
                    out.samples.push_back(f);
                } else if (tag == 1 && bits == 16) {
                    // Dividing by 32768 maps the 16-bit range onto -1 up to just below 1, the same
                    // scale as the float format.
                    out.samples.push_back(static_cast<std::int16_t>(rd16(b, i)) / 32768.0f);
                } else {
                    return ::testing::AssertionFailure() << "unexpected output format " << tag << "/" << bits;
                }
            }
            return ::testing::AssertionSuccess();
        }
        // A chunk of odd size is followed by one padding byte, which its size does not include.
        pos = body + size + (size & 1);
    }
    return ::testing::AssertionFailure() << "no data chunk in " << path;
}

// Waits until done() holds, calling the player's update() as the frame loop does. The limit only
// keeps a broken player from hanging the run.
bool waitFor(OpenALAudioPlayer& p, const std::function<bool()>& done, double limitSeconds = 20.0) {
    // The steady clock is not moved by changes to the system time, so the limit holds. done() is
    // tested before the limit, so a condition that is already true succeeds without waiting or
    // calling update().
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        // Without these calls the test would wait in vain for anything the player does only once
        // per frame, such as refilling the music queue.
        p.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Lets the device play on for a while, with frames going by.
void playFor(OpenALAudioPlayer& p, double seconds) {
    // Here the condition is the time itself. The extra second only makes sure that waitFor() ends
    // through the condition and not through its limit, so its result can be ignored.
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    waitFor(p, [&] { return std::chrono::steady_clock::now() > until; }, seconds + 1.0);
}

// ---- the fixture ----

class OpenALTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running without a folder.
        ASSERT_FALSE(gWave->dir().empty()) << "could not make a temporary folder";
        // Each test gets a folder with its own name, so files such as Pop.wav, which many tests
        // write, never mix.
        assets = gWave->dir() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(assets);
    }
    void TearDown() override {
        // The player goes first, so that the device is closed before the sounds it plays from are
        // deleted.
        player.reset();
        std::error_code ec;
        fs::remove_all(assets, ec);
    }

    OpenALAudioPlayer::Resolver resolver() {
        // The lambda holds its own copy of the folder, so it stays valid however long a player
        // keeps it. An empty string is the answer for a file that is not there.
        return [dir = assets](const std::string& name) {
            fs::path p = dir / name;
            return fs::exists(p) ? p.string() : std::string();
        };
    }

    // Opens the wave device. Fails the test, with where to look, when OpenAL Soft cannot.
    ::testing::AssertionResult open() {
        player.reset();  // one device at a time: they all write the same file
        player = OpenALAudioPlayer::create(resolver());
        if (player) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "OpenAL Soft did not open its wave writer (ALSOFT_CONF="
                                             << (getenv("ALSOFT_CONF") ? getenv("ALSOFT_CONF") : "") << ")";
    }

    // Closes the device, which finishes the wave file, and reads it.
    Capture finish() {
        // The order matters: reading before the device is closed would find an unfinished file. A
        // file that cannot be read fails the test, and the caller gets whatever was filled in
        // until then.
        player.reset();
        Capture c;
        EXPECT_TRUE(readCapture(gWave->wav(), c));
        return c;
    }

    // Plays one effect on a fresh device until it ends, and returns what came out.
    Capture playToTheEnd(const std::string& file, float pitch, float pan, float gain, float volume = 1.0f) {
        // Without a device the failure is recorded and an empty capture returned, so callers
        // measure silence instead of using a null player.
        if (!open()) {
            ADD_FAILURE() << "no device";
            return {};
        }
        // Set before the effect starts, so that the whole sound is played at the volume under
        // test.
        player->setEffectsVolume(volume);
        unsigned int id = player->playEffect(file, false, pitch, pan, gain);
        EXPECT_NE(id, 0u) << file;
        // This ends only because the effect is started without looping. The wait also lets the
        // sound run to its last frame before the device closes.
        EXPECT_TRUE(waitFor(*player, [&] { return !player->isEffectPlaying(id); })) << "the effect never ended";
        return finish();
    }

    // A mono 16-bit file of 440 Hz at half of full scale, the source for most of the tests below.
    void writeTone(const std::string& name, double seconds, int rate = 44100) {
        writeFile(assets / name, makeWav(1, 1, rate, 16, pcm16(tone(seconds, rate))));
    }

    fs::path assets;
    std::unique_ptr<OpenALAudioPlayer> player;
};

}  // namespace

// ---- decoding ----

TEST(SoundDecoderTest, ReadsTheWavFormatsItKnows) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> file;
        int channels;
        int rate;
        std::vector<std::int16_t> expected;
    };
    // Four floats as raw bytes. Full scale is 32767 in both directions, so 0.5 becomes 16384 after
    // rounding, -1 becomes -32767, and 2 is limited to 32767.
    std::vector<std::uint8_t> f32;
    for (float f : {0.0f, 0.5f, -1.0f, 2.0f}) {  // out of range clips
        std::uint32_t v;
        std::memcpy(&v, &f, 4);
        put32(f32, v);
    }
    // The 8-bit format is unsigned with silence at 128, so 255 becomes 127 * 256 and 0 becomes
    // -128 * 256. The stereo rows keep their samples interleaved, as in the file.
    const Case cases[] = {
        {"pcm16 mono", makeWav(1, 1, 22050, 16, pcm16({0, 1000, -1000, 32767})), 1, 22050, {0, 1000, -1000, 32767}},
        {"pcm16 stereo", makeWav(1, 2, 44100, 16, pcm16({1, 2, 3, 4})), 2, 44100, {1, 2, 3, 4}},
        {"pcm8 mono", makeWav(1, 1, 8000, 8, {128, 255, 0}), 1, 8000, {0, 127 * 256, -128 * 256}},
        {"float mono", makeWav(3, 1, 48000, 32, f32), 1, 48000, {0, 16384, -32767, 32767}},
        {"extensible pcm16", makeWav(1, 2, 44100, 16, pcm16({5, -5}), true), 2, 44100, {5, -5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto sound = engine::decodeSound(bytesOf(c.file));
        ASSERT_TRUE(sound.has_value());
        EXPECT_EQ(sound->channels, c.channels);
        EXPECT_EQ(sound->sampleRate, c.rate);
        EXPECT_EQ(sound->samples, c.expected);
    }
}

TEST(SoundDecoderTest, RefusesWhatItCannotPlayWithoutCrashing) {
    // The intact file from which the damaged ones are made; 0.01 seconds at 22050 Hz is 220
    // samples.
    auto good = makeWav(1, 1, 22050, 16, pcm16(tone(0.01, 22050)));
    auto cut = [](std::vector<std::uint8_t> v, std::size_t n) {
        // The smaller of the two lengths is used, so this can only shorten a file and never pad it
        // with zeros.
        v.resize(std::min(n, v.size()));
        return v;
    };
    std::vector<std::uint8_t> noise(3000);
    // The noise comes from a formula and not from a random generator, so a failure can be
    // repeated.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>((i * 7919u) >> 3);
    std::vector<std::uint8_t> fakeOgg = noise;
    // With this mark in front, the bytes look like an Ogg file at first sight, though nothing
    // valid follows.
    std::memcpy(fakeOgg.data(), "OggS", 4);
    auto hugeChunk = good;
    hugeChunk[16] = 0xff;  // the fmt chunk claims more bytes than the file has
    hugeChunk[17] = 0xff;

    // The cuts follow the layout of makeWav(): 12 bytes of RIFF header, 12 for the LIST chunk,
    // then fmt. Byte 30 falls inside the fmt chunk's own header, and 12 + 12 + 24 = 48 ends
    // exactly where the data chunk would begin.
    const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
        {"empty", {}},
        {"riff header only", cut(good, 12)},
        {"header cut inside fmt", cut(good, 30)},
        {"no data chunk", cut(good, 12 + 12 + 24)},
        {"no samples", makeWav(1, 1, 22050, 16, {})},
        {"three channels", makeWav(1, 3, 22050, 16, pcm16({1, 2, 3}))},
        {"24-bit", makeWav(1, 1, 22050, 24, {1, 2, 3})},
        {"a-law", makeWav(6, 1, 8000, 8, {1, 2, 3})},
        {"absurd rate", makeWav(1, 1, 7, 16, pcm16({1, 2}))},
        {"fmt larger than the file", hugeChunk},
        {"noise", noise},
        {"noise behind an Ogg mark", fakeOgg},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(engine::decodeSound(bytesOf(bytes)).has_value());
    }
    // No bytes at all are refused in the same way, with a null stream.
    EXPECT_EQ(SoundStream::open(nullptr), nullptr);
}

TEST(SoundDecoderTest, ACutOffWavKeepsTheFramesThatArrived) {
    auto file = makeWav(1, 1, 22050, 16, pcm16(tone(0.1, 22050)));
    // 2205 samples take 4410 bytes. Without the last 1001, 3409 are left, which is 1704 whole
    // frames and one odd byte. That is 501 frames fewer than before, the half frame being dropped.
    file.resize(file.size() - 1001);  // the data chunk promises more than is there, and ends mid-frame
    auto sound = engine::decodeSound(bytesOf(file));
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->frames(), 2205u - 501u);
}

// Makes one short Ogg Vorbis file with sox and reads it into memory. As the bytes are kept, the
// tests can decode them repeatedly or cut pieces off without going back to the file.
class OggTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp() keeps the test body from running, but TearDown() still does. path is
        // then empty, and removing it does nothing.
        if (!haveSox()) GTEST_SKIP() << "sox is not installed: no Ogg Vorbis file to decode";
        path = gWave->dir() / "tone.ogg";
        // -n means that there is no input file: sox generates 0.2 seconds of a 440 Hz sine at half
        // volume. The quotes keep a path with blanks in one piece.
        std::string cmd = "sox -n -r 22050 -c 1 '" + path.string() + "' synth 0.2 sine 440 vol 0.5 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        bytes = engine::readSoundFile(path.string());
        ASSERT_NE(bytes, nullptr);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove(path, ec);
    }
    fs::path path;
    SoundBytes bytes;
};

TEST_F(OggTest, DecodesToTheToneItHolds) {
    auto sound = engine::decodeSound(bytes);
    ASSERT_TRUE(sound.has_value());
    EXPECT_EQ(sound->channels, 1);
    EXPECT_EQ(sound->sampleRate, 22050);
    // 0.2 seconds at 22050 Hz are 4410 frames; the tolerance allows for a decoder that yields
    // slightly more or fewer.
    EXPECT_NEAR(static_cast<double>(sound->frames()), 4410.0, 64.0);
    int peak = 0, crossings = 0;
    for (std::size_t i = 1; i < sound->samples.size(); ++i) {
        peak = std::max(peak, std::abs(int(sound->samples[i])));
        if ((sound->samples[i - 1] < 0) != (sound->samples[i] < 0)) ++crossings;
    }
    // Vorbis is lossy, so the peak only has to be near half of full scale. About 176 crossings in
    // 0.2 seconds give the 440 Hz.
    EXPECT_NEAR(peak, 16384, 2500);
    EXPECT_NEAR(crossings / 2.0 / 0.2, 440.0, 15.0);
}

TEST_F(OggTest, StreamsInBlocksAndRewinds) {
    auto whole = engine::decodeSound(bytes);
    ASSERT_TRUE(whole.has_value());
    auto stream = SoundStream::open(bytes);
    ASSERT_NE(stream, nullptr);
    // 333 does not divide a sound of about 4410 samples, so the last read normally fills only part
    // of the block. Only the n samples that read() reports are appended, as the rest of the block
    // still holds older ones.
    std::vector<std::int16_t> streamed, block(333);
    while (std::size_t n = stream->read(block.data(), block.size())) streamed.insert(streamed.end(), block.begin(), block.begin() + n);
    EXPECT_EQ(streamed, whole->samples);
    EXPECT_EQ(stream->read(block.data(), block.size()), 0u);  // stays at the end

    ASSERT_TRUE(stream->rewind());
    ASSERT_EQ(stream->read(block.data(), block.size()), block.size());
    // The first block after the rewind must equal the start of the whole sound, so no state of the
    // finished pass may remain in the decoder.
    EXPECT_TRUE(std::equal(block.begin(), block.end(), whole->samples.begin()));
}

TEST_F(OggTest, ACutOffFileGivesWhatItCanAndNeverCrashes) {
    auto whole = engine::decodeSound(bytes);
    ASSERT_TRUE(whole.has_value());
    // The lengths range from a few header bytes to all but the last 7. A refusal and a shorter
    // sound are both accepted; what may not happen is a crash or more frames than the whole file
    // has.
    for (std::size_t keep : {std::size_t(10), std::size_t(200), bytes->size() / 2, bytes->size() - 7}) {
        SCOPED_TRACE(keep);
        auto part = engine::decodeSound(bytesOf(std::vector<std::uint8_t>(bytes->begin(), bytes->begin() + keep)));
        if (part) {
            EXPECT_LE(part->frames(), whole->frames());
        }
    }
}

// ---- effects on the wave device ----

TEST_F(OpenALTest, PitchRaisesTheToneAndShortensIt) {
    writeTone("Pop.wav", 0.5);
    // The two effects are measured one after the other, each on its own device, because a new
    // device starts the same wave file again.
    Capture normal = playToTheEnd("Pop.wav", 1.0f, 0.0f, 1.0f);
    Capture high = playToTheEnd("Pop.wav", 1.8f, 0.0f, 1.0f);

    ASSERT_GT(normal.peak(), 0.1f) << "the output is silent";
    ASSERT_GT(high.peak(), 0.1f) << "the output is silent";
    EXPECT_NEAR(normal.loudSeconds(), 0.5, 0.02);
    EXPECT_LT(high.loudSeconds(), normal.loudSeconds());
    // Pitch changes speed and tone together: at 1.8 the half second shrinks to about 0.28 seconds
    // and 440 Hz rises to 792 Hz.
    EXPECT_NEAR(normal.loudSeconds() / high.loudSeconds(), 1.8, 0.1);
    EXPECT_NEAR(normal.frequency(), 440.0, 15.0);
    EXPECT_NEAR(high.frequency(), 440.0 * 1.8, 25.0);
}

TEST_F(OpenALTest, PanPlacesAMonoEffectLeftOrRight) {
    writeTone("Pop.wav", 0.15);
    struct Case {
        float pan;
        int loud, quiet;  // channels; -1: both alike
    };
    // Pan -1 must favour channel 0, the left one, and pan 1 channel 1. The far side has to be less
    // than a third as loud but need not be silent.
    for (Case c : {Case{-1.0f, 0, 1}, Case{1.0f, 1, 0}, Case{0.0f, -1, -1}}) {
        SCOPED_TRACE(c.pan);
        Capture out = playToTheEnd("Pop.wav", 1.0f, c.pan, 1.0f);
        // The number of channels is settled first, because peak(1) reads a second channel without
        // checking that there is one.
        ASSERT_EQ(out.channels, 2);
        if (c.loud < 0) {
            EXPECT_NEAR(out.peak(0) / out.peak(1), 1.0, 0.1);
        } else {
            EXPECT_GT(out.peak(c.loud), 3 * out.peak(c.quiet));
        }
    }
}

TEST_F(OpenALTest, GainAndEffectsVolumeScaleTheOutput) {
    writeTone("Pop.wav", 0.15);
    // The absolute level depends on the mixer, so every other case is compared with this one.
    const float reference = playToTheEnd("Pop.wav", 1.0f, 0.0f, 1.0f).peak();
    ASSERT_GT(reference, 0.1f);
    struct Case {
        float gain, volume, expected;
    };
    // Gain and volume multiply: 0.5 times 0.5 gives 0.25. A gain of 4 comes out no louder than 1,
    // and at volume 0 the effect still gets an id and runs to its end in silence.
    for (Case c : {Case{0.25f, 1.0f, 0.25f}, Case{1.0f, 0.25f, 0.25f}, Case{0.5f, 0.5f, 0.25f}, Case{0.6f, 0.0f, 0.0f},
                   Case{4.0f, 1.0f, 1.0f}}) {
        SCOPED_TRACE(::testing::Message() << "gain " << c.gain << " volume " << c.volume);
        Capture out = playToTheEnd("Pop.wav", 1.0f, 0.0f, c.gain, c.volume);
        EXPECT_NEAR(out.peak() / reference, c.expected, 0.03);
    }
}

TEST_F(OpenALTest, LoopingEffectPlaysUntilStoppedById) {
    writeTone("FireSound.wav", 0.1);
    writeTone("Pop.wav", 0.1);
    ASSERT_TRUE(open());
    // The short effect serves as a clock: once it has ended, a loop of the same length has passed
    // its own end too and must still be playing.
    unsigned int fire = player->playEffect("FireSound.wav", true, 1.0f, 0.0f, 0.5f);
    unsigned int pop = player->playEffect("Pop.wav");
    ASSERT_NE(fire, 0u);
    ASSERT_NE(fire, pop);
    ASSERT_TRUE(waitFor(*player, [&] { return !player->isEffectPlaying(pop); }));
    playFor(*player, 0.3);  // the loop has gone round a few times
    EXPECT_TRUE(player->isEffectPlaying(fire));
    player->stopEffect(fire);
    // The stop shows at once, without an update() in between.
    EXPECT_FALSE(player->isEffectPlaying(fire));
    EXPECT_GT(finish().peak(), 0.1f);
}

TEST_F(OpenALTest, PauseByIdSurvivesASuspensionOfTheFrameLoop) {
    writeTone("Warning.wav", 0.3);
    writeTone("Pop.wav", 0.3);
    ASSERT_TRUE(open());
    unsigned int warning = player->playEffect("Warning.wav");
    unsigned int pop = player->playEffect("Pop.wav");
    // Two kinds of pause are told apart here. One made by the game for an effect makes
    // isEffectPlaying() false, while the suspension by pauseAll() leaves the answer as it was.
    // Each is lifted only by its own counterpart.
    player->pauseEffect(warning);
    EXPECT_FALSE(player->isEffectPlaying(warning));
    EXPECT_TRUE(player->isEffectPlaying(pop));

    // While suspended nothing moves on: longer than either sound, and both are still there.
    player->pauseAll();
    // 0.5 seconds with update() running is more than the 0.3 seconds of the sounds, so an effect
    // that went on in secret would have ended.
    playFor(*player, 0.5);
    EXPECT_TRUE(player->isEffectPlaying(pop));  // the game did not pause it
    player->resumeAll();
    ASSERT_TRUE(waitFor(*player, [&] { return !player->isEffectPlaying(pop); }));

    // The game's own pause outlasted the suspension: the warning is still waiting to go on.
    playFor(*player, 0.4);
    player->resumeEffect(warning);
    // This holds only if the warning had not played on: the 0.4 seconds before are longer than the
    // whole sound.
    EXPECT_TRUE(player->isEffectPlaying(warning));
    EXPECT_TRUE(waitFor(*player, [&] { return !player->isEffectPlaying(warning); }));

    // pauseAllEffects and resumeAllEffects act on every effect, by the same rules.
    unsigned int a = player->playEffect("Pop.wav", true);
    unsigned int b = player->playEffect("Warning.wav", true);
    player->pauseAllEffects();
    EXPECT_FALSE(player->isEffectPlaying(a));
    EXPECT_FALSE(player->isEffectPlaying(b));
    player->resumeAllEffects();
    EXPECT_TRUE(player->isEffectPlaying(a));
    EXPECT_TRUE(player->isEffectPlaying(b));
    player->stopAllEffects();
    EXPECT_FALSE(player->isEffectPlaying(a));
    EXPECT_FALSE(player->isEffectPlaying(b));
}

TEST_F(OpenALTest, AnEffectPlayedDuringASuspensionWaitsForTheResume) {
    writeTone("Pop.wav", 0.1);
    ASSERT_TRUE(open());
    player->pauseAll();
    unsigned int id = player->playEffect("Pop.wav");
    ASSERT_NE(id, 0u);
    // Three times the length of the sound. It still counts as playing because it has not started,
    // and the peak at the end shows that it was heard after the resume and not dropped.
    playFor(*player, 0.3);
    EXPECT_TRUE(player->isEffectPlaying(id));
    player->resumeAll();
    EXPECT_TRUE(waitFor(*player, [&] { return !player->isEffectPlaying(id); }));
    EXPECT_GT(finish().peak(), 0.1f);
}

TEST_F(OpenALTest, WhenEverySourceIsBusyTheOldestEffectGivesItsUp) {
    writeTone("Long.wav", 3.0);  // long enough to still be sounding when the pool runs out
    ASSERT_TRUE(open());
    const int n = OpenALAudioPlayer::kMaxEffectSources;
    std::vector<unsigned int> ids;
    // Takes every source with an effect that does not loop; ids holds them from the oldest to the
    // newest.
    for (int i = 0; i < n; ++i) ids.push_back(player->playEffect("Long.wav"));
    for (unsigned int id : ids) ASSERT_NE(id, 0u);
    unsigned int extra = player->playEffect("Long.wav");
    EXPECT_NE(extra, 0u);
    EXPECT_TRUE(player->isEffectPlaying(extra));
    // Only the first one gives way. The second is still playing, so one new effect costs exactly
    // one old one.
    EXPECT_FALSE(player->isEffectPlaying(ids[0]));
    EXPECT_TRUE(player->isEffectPlaying(ids[1]));

    // Loops are never taken: with every source looping there is no room left.
    player->stopAllEffects();
    std::vector<unsigned int> loops;
    for (int i = 0; i < n; ++i) loops.push_back(player->playEffect("Long.wav", true));
    // Id 0 means that the effect was not played. Nothing was stopped for it either, as the loops
    // below are all still playing.
    EXPECT_EQ(player->playEffect("Long.wav"), 0u);
    for (unsigned int id : loops) EXPECT_TRUE(player->isEffectPlaying(id));
    // Freeing a single source is enough for the next effect to find room.
    player->stopEffect(loops[5]);
    EXPECT_NE(player->playEffect("Long.wav"), 0u);
}

TEST_F(OpenALTest, PreloadAndUnloadKeepTheCacheAndUnloadStopsThePlayer) {
    writeTone("Pop.wav", 0.5);
    ASSERT_TRUE(open());
    player->preloadEffect("Pop.wav");
    EXPECT_TRUE(player->isEffectLoaded("Pop.wav"));
    // Once loaded, the file itself is no longer needed.
    fs::remove(assets / "Pop.wav");
    // Looped, so the effect cannot run out by itself and only the unload can have stopped it.
    unsigned int id = player->playEffect("Pop.wav", true);
    ASSERT_NE(id, 0u);
    player->unloadEffect("Pop.wav");
    EXPECT_FALSE(player->isEffectLoaded("Pop.wav"));
    EXPECT_FALSE(player->isEffectPlaying(id));
    // Now it has to come from the file again, which is gone.
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(player->playEffect("Pop.wav"), 0u);
    // The message has to name the file in quotes, so that a missing sound can be found from the
    // output.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("\"Pop.wav\""), std::string::npos);
    player->unloadEffect("Pop.wav");  // twice is harmless
    // Played without preloading, it is loaded on the way.
    writeTone("Button.wav", 0.05);
    EXPECT_NE(player->playEffect("Button.wav"), 0u);
    EXPECT_TRUE(player->isEffectLoaded("Button.wav"));
}

TEST_F(OpenALTest, MissingAndBrokenFilesPlayNothingAndSaySoOnce) {
    // Begins with the Ogg mark but holds no usable stream, so it fails in the decoder and not for
    // want of a file.
    writeFile(assets / "Broken.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    writeFile(assets / "Empty.wav", {});
    writeFile(assets / "Silent.wav", makeWav(1, 1, 22050, 16, {}));
    ASSERT_TRUE(open());
    ::testing::internal::CaptureStderr();
    // Every name goes through all the ways to load a sound: preload, effect with and without a
    // loop, and music. The empty name must fail as quietly as the others, but no message is
    // expected for it below.
    for (const char* name : {"Missing.ogg", "Broken.ogg", "Empty.wav", "Silent.wav", ""}) {
        SCOPED_TRACE(name);
        player->preloadEffect(name);
        EXPECT_FALSE(player->isEffectLoaded(name));
        EXPECT_EQ(player->playEffect(name), 0u);
        EXPECT_EQ(player->playEffect(name, true, 1.8f, 0.0f, 0.25f), 0u);
        player->playBackgroundMusic(name);
        EXPECT_FALSE(player->isBackgroundMusicPlaying());
        player->update();
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    for (const char* name : {"Missing.ogg", "Broken.ogg", "Empty.wav", "Silent.wav"}) {
        std::string quoted = std::string("\"") + name + "\"";
        auto first = err.find(quoted);
        EXPECT_NE(first, std::string::npos) << name << " not reported in:\n" << err;
        // The search goes on one character after the first hit. A second hit means that one of the
        // repeated attempts reported the same file again.
        EXPECT_EQ(err.find(quoted, first + 1), std::string::npos) << name << " reported twice in:\n" << err;
    }
    // Bad numbers are brought into range instead of reaching the device.
    writeTone("Pop.wav", 0.05);
    // Values that are not numbers, infinite or out of range must not cost the effect: each call
    // still has to return an id.
    EXPECT_NE(player->playEffect("Pop.wav", false, NAN, INFINITY, -3.0f), 0u);
    EXPECT_NE(player->playEffect("Pop.wav", false, -1.0f, -7.0f, NAN), 0u);
    EXPECT_NE(player->playEffect("Pop.wav", false, 1000.0f, 0.0f, 1.0f), 0u);
}

// ---- music ----

TEST_F(OpenALTest, MusicStreamsToTheEndThroughUpdate) {
    // Longer than the queue holds at once, so it only plays through if update() refills it.
    writeFile(assets / "Theme.wav", makeWav(1, 1, 44100, 16, pcm16(tone(1.6))));
    ASSERT_TRUE(open());
    // Started without looping, as otherwise the wait for its end would never succeed.
    player->playBackgroundMusic("Theme.wav", false);
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
    ASSERT_TRUE(waitFor(*player, [&] { return !player->isBackgroundMusicPlaying(); })) << "the track never ended";
    Capture out = finish();
    // Without refills it would stop after the first second. (A frame stall long enough to drain
    // the queue would leave a gap, so only the lower bound is exact.)
    EXPECT_GT(out.loudSeconds(), 1.58);
    EXPECT_NEAR(out.frequency(), 440.0, 15.0);
}

TEST_F(OpenALTest, MusicVolumeScalesTheOutputAndLeavesEffectsAlone) {
    writeFile(assets / "Theme.wav", makeWav(1, 2, 44100, 16, pcm16(stereo(tone(0.3)))));
    // Plays the same stereo track once on a fresh device and returns what came out, so no volume
    // carries over from one run to the next. Without a device the empty capture has a peak of 0
    // and the checks fail.
    auto run = [&](float volume) {
        if (!open()) return Capture{};
        player->setBackgroundMusicVolume(volume);
        player->playBackgroundMusic("Theme.wav", false);
        EXPECT_TRUE(waitFor(*player, [&] { return !player->isBackgroundMusicPlaying(); }));
        return finish();
    };
    const float reference = run(1.0f).peak();
    ASSERT_GT(reference, 0.1f);
    // Both results are relative to full volume, and the tolerance is smaller for the quiet one,
    // where 0.03 would be more than half of the expected value.
    EXPECT_NEAR(run(0.235f).peak() / reference, 0.235, 0.03);
    EXPECT_NEAR(run(0.05f).peak() / reference, 0.05, 0.02);

    // The effects volume does not touch the music.
    ASSERT_TRUE(open());
    player->setEffectsVolume(0.0f);
    player->playBackgroundMusic("Theme.wav", false);
    ASSERT_TRUE(waitFor(*player, [&] { return !player->isBackgroundMusicPlaying(); }));
    // With the effects muted the music has to come out as loud as the reference.
    EXPECT_NEAR(finish().peak() / reference, 1.0, 0.03);
}

TEST_F(OpenALTest, LoopingMusicGoesOnAndPausesAndResumes) {
    writeFile(assets / "Theme.wav", makeWav(1, 1, 44100, 16, pcm16(tone(0.3))));
    ASSERT_TRUE(open());
    player->playBackgroundMusic("Theme.wav");  // loops by default
    // Over three times the length of the track, so it can still be playing only if it started
    // again at its end.
    playFor(*player, 1.0);
    EXPECT_TRUE(player->isBackgroundMusicPlaying());

    player->pauseBackgroundMusic();
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    // The frames that go by must not wake a paused track, although update() is also what refills
    // the music.
    playFor(*player, 0.1);
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    player->resumeBackgroundMusic();
    EXPECT_TRUE(player->isBackgroundMusicPlaying());

    // A suspension holds the music without changing what the game sees, and what the game had
    // paused stays paused after it.
    player->pauseAll();
    // Music follows the same rule as the effects: a suspension is not reported as a pause, and
    // lifting it does not undo a pause that the game made.
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
    player->resumeAll();
    player->pauseBackgroundMusic();
    player->pauseAll();
    player->resumeAll();
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    player->resumeBackgroundMusic();
    EXPECT_TRUE(player->isBackgroundMusicPlaying());

    // With the music switched off the game starts the track paused.
    player->playBackgroundMusic("Theme.wav");
    player->pauseBackgroundMusic();
    playFor(*player, 0.1);
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    player->resumeBackgroundMusic();
    EXPECT_TRUE(player->isBackgroundMusicPlaying());

    // A stop differs from a pause in that the player has no current track afterwards, so there is
    // nothing for resume to take up.
    player->stopBackgroundMusic();
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    player->resumeBackgroundMusic();  // a stopped track is not resumed
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    EXPECT_GT(finish().peak(), 0.1f);
}

TEST_F(OpenALTest, StoppedMusicKeepsItsDataUnlessReleased) {
    writeFile(assets / "Theme.wav", makeWav(1, 1, 44100, 16, pcm16(tone(0.3))));
    writeFile(assets / "Menu.wav", makeWav(1, 1, 44100, 16, pcm16(tone(0.3))));
    ASSERT_TRUE(open());
    // Two tracks are loaded so that the release further down can be shown to drop one and keep the
    // other.
    player->preloadBackgroundMusic("Theme.wav");
    player->preloadBackgroundMusic("Menu.wav");
    EXPECT_TRUE(player->isMusicLoaded("Theme.wav"));
    fs::remove(assets / "Theme.wav");
    fs::remove(assets / "Menu.wav");

    // Played from memory, the file being gone.
    player->playBackgroundMusic("Theme.wav");
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
    // false keeps the loaded bytes, so the next play works although the file has been deleted.
    player->stopBackgroundMusic(false);
    player->playBackgroundMusic("Theme.wav");
    EXPECT_TRUE(player->isBackgroundMusicPlaying());

    // Releasing drops this track only.
    player->stopBackgroundMusic(true);
    EXPECT_FALSE(player->isMusicLoaded("Theme.wav"));
    EXPECT_TRUE(player->isMusicLoaded("Menu.wav"));
    ::testing::internal::CaptureStderr();
    // This has to fail, as neither the data nor the file is there. Its message is captured and
    // thrown away to keep the test output readable.
    player->playBackgroundMusic("Theme.wav");
    ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(player->isBackgroundMusicPlaying());
    // The failed attempt must not get in the way of the next track, which still plays from memory.
    player->playBackgroundMusic("Menu.wav");
    EXPECT_TRUE(player->isBackgroundMusicPlaying());
}

TEST_F(OpenALTest, OggVorbisPlaysAsEffectAndAsMusic) {
    if (!haveSox()) GTEST_SKIP() << "sox is not installed: no Ogg Vorbis file to play";
    // One name has an upper-case ending after a second one, so playback may not depend on the
    // usual spelling of the extension.
    for (const char* name : {"Pop.caf.OGG", "Theme.ogg"}) {
        // -t ogg fixes the format that sox writes, whatever the file name looks like. The sound
        // has two channels, unlike the mono tones of the other tests.
        std::string cmd = "sox -n -r 44100 -c 2 -t ogg '" + (assets / name).string() + "' synth 0.4 sine 440 vol 0.5 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    // Pan stays 0 and pitch 1, so duration and frequency can be compared directly with what sox
    // was asked for.
    Capture effect = playToTheEnd("Pop.caf.OGG", 1.0f, 0.0f, 1.0f);
    EXPECT_NEAR(effect.loudSeconds(), 0.4, 0.03);
    EXPECT_NEAR(effect.frequency(), 440.0, 15.0);

    ASSERT_TRUE(open());
    player->playBackgroundMusic("Theme.ogg", false);
    ASSERT_TRUE(waitFor(*player, [&] { return !player->isBackgroundMusicPlaying(); }));
    Capture music = finish();
    EXPECT_NEAR(music.loudSeconds(), 0.4, 0.03);
}

// ---- no device ----

TEST_F(OpenALTest, WithoutADeviceTheGameGetsTheSilentPlayerAndOneNote) {
    // create() itself answers a device it cannot open with null; choosing a substitute is left to
    // createBestAudioPlayer().
    EXPECT_EQ(OpenALAudioPlayer::create(resolver(), "no such sound device"), nullptr);

    ::testing::internal::CaptureStderr();
    // Called twice on purpose: the note about the missing device may appear once for both, however
    // many players are made.
    auto first = engine::createBestAudioPlayer(resolver(), "no such sound device");
    auto second = engine::createBestAudioPlayer(resolver(), "no such sound device");
    std::string err = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // A failed cast shows that the player is of another type, while the checks above make sure
    // that there is one.
    EXPECT_EQ(dynamic_cast<OpenALAudioPlayer*>(first.get()), nullptr);
    const std::string note = "no sound device";
    auto at = err.find(note);
    EXPECT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find(note, at + 1), std::string::npos) << "said more than once:\n" << err;

    // The stand-in keeps the music state, so the game behaves as with sound.
    first->playBackgroundMusic("Theme.ogg");
    first->pauseBackgroundMusic();
    EXPECT_FALSE(first->isBackgroundMusicPlaying());
    first->resumeBackgroundMusic();
    EXPECT_TRUE(first->isBackgroundMusicPlaying());
    // Even for a file that does not exist the silent player hands out an id, so callers that test
    // for 0 take the same path as with sound.
    EXPECT_NE(first->playEffect("Pop.ogg"), 0u);

    // With a device, the real player.
    auto real = engine::createBestAudioPlayer(resolver());
    // Without a device name the wave writer is opened, which shows that the earlier failures did
    // not switch sound off for good.
    EXPECT_NE(dynamic_cast<OpenALAudioPlayer*>(real.get()), nullptr);
}
