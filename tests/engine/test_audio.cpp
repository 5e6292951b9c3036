/*
 * Holds the silent and the recording player to the same rules for music state, volumes and effect
 * ids, then checks the recorder's log and the swapping of the process-wide player. The shared
 * tests reach both players only through the AudioPlayer interface and run once for each factory in
 * kPlayers. Music behaviour is written as scripts: apply turns each word into a call, and the test
 * compares the playing state after every step. The recorder tests go on to its queries, such as
 * counts, active loops and suspension.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "testing/RecordingAudioPlayer.h"

using engine::AudioPlayer;
using engine::testing::AudioCall;
using engine::testing::RecordingAudioPlayer;
using Op = AudioCall::Op;

namespace {

// The silent player and the recorder stand in for real sound in every run without a device,
// so they must agree with each other on what "playing" means.
struct PlayerKind {
    // A factory is kept instead of a player so that each test, and each music script, can start
    // from an unused one. The name becomes part of the test's name.
    const char* name;
    std::function<std::unique_ptr<AudioPlayer>()> make;
};

const PlayerKind kPlayers[] = {
    {"Silent", [] { return engine::createSilentAudioPlayer(); }},
    {"Recording", [] { return std::make_unique<RecordingAudioPlayer>(); }},
};

class AudioPlayerTest : public ::testing::TestWithParam<PlayerKind> {
protected:
    // A new fixture is built for each test, so volumes and ids do not carry over from one to the
    // next.
    std::unique_ptr<AudioPlayer> player = GetParam().make();
};

// One step of a music script and whether music plays after it.
struct Step {
    // op must be one of the words that apply knows; playing is the answer expected straight after
    // it.
    const char* op;
    bool playing;
};

struct MusicScript {
    const char* name;
    std::vector<Step> steps;
};

// FAIL returns from the function it stands in, which therefore has to be void. A misspelt word
// marks the test as failed, but the script goes on with its next step.
void apply(AudioPlayer& p, const std::string& op) {
    if (op == "play") p.playBackgroundMusic("Theme.ogg", true);
    else if (op == "playOnce") p.playBackgroundMusic("Theme.ogg", false);
    else if (op == "playOther") p.playBackgroundMusic("Other.ogg", true);
    else if (op == "pause") p.pauseBackgroundMusic();
    else if (op == "resume") p.resumeBackgroundMusic();
    else if (op == "stop") p.stopBackgroundMusic(false);
    else if (op == "stopRelease") p.stopBackgroundMusic(true);
    else if (op == "pauseAll") p.pauseAll();
    else if (op == "resumeAll") p.resumeAll();
    else if (op == "pauseEffects") p.pauseAllEffects();
    else FAIL() << "unknown step " << op;
}

// State builds up within a script, so each expected answer depends on all the steps before it.
// After play and stop, for example, resume still answers false, because stopping drops the track,
// while resume after pause answers true.
const MusicScript kMusicScripts[] = {
    {"PauseAndResume", {{"play", true}, {"pause", false}, {"resume", true}, {"pause", false}, {"resume", true}}},
    // With music switched off the game starts the track and pauses it at once; switching music
    // on later only resumes it.
    {"MusicOffStartsPaused", {{"play", true}, {"pause", false}, {"resume", true}}},
    {"NothingBeforeTheFirstPlay", {{"resume", false}, {"pause", false}, {"resumeAll", false}}},
    {"ResumeDoesNotRestartAStoppedTrack", {{"play", true}, {"stop", false}, {"resume", false}, {"play", true}}},
    {"PlayAgainAfterStopWithRelease", {{"playOnce", true}, {"stopRelease", false}, {"play", true}}},
    {"PlayUnpausesAndReplaces", {{"play", true}, {"pause", false}, {"playOther", true}}},
    {"PausingEffectsLeavesMusic", {{"play", true}, {"pauseEffects", true}}},
    // A suspension of the frame loop is not the game's pause: it does not change the answer, and
    // what the game paused stays paused after it.
    {"SuspensionKeepsThePlayingState", {{"play", true}, {"pauseAll", true}, {"resumeAll", true}}},
    {"SuspensionKeepsTheGamesPause", {{"play", true}, {"pause", false}, {"pauseAll", false}, {"resumeAll", false},
                                      {"resume", true}}},
    {"PauseDuringSuspension", {{"play", true}, {"pauseAll", true}, {"pause", false}, {"resumeAll", false}}},
};

}  // namespace

TEST_P(AudioPlayerTest, MusicIsPlayingWhenStartedAndNotPaused) {
    for (const auto& script : kMusicScripts) {
        SCOPED_TRACE(script.name);
        // Each script gets its own player, since music left over from the previous one would break
        // the check that nothing plays at first.
        auto p = GetParam().make();
        EXPECT_FALSE(p->isBackgroundMusicPlaying());
        for (size_t i = 0; i < script.steps.size(); ++i) {
            apply(*p, script.steps[i].op);
            EXPECT_EQ(p->isBackgroundMusicPlaying(), script.steps[i].playing)
                << "after step " << i << " (" << script.steps[i].op << ")";
        }
    }
}

// Both volumes start at 1, and the music volume is held between 0 and 1: 1.5 reads back as 1 and
// -0.2 as 0. Values inside the range must come back unchanged.
TEST_P(AudioPlayerTest, VolumesAreKeptAndClamped) {
    EXPECT_FLOAT_EQ(player->getEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), 1.0f);
    // A fade reads the present volume back and steps from it.
    player->setBackgroundMusicVolume(0.235f);
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), 0.235f);
    player->setBackgroundMusicVolume(1.5f);
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), 1.0f);
    player->setBackgroundMusicVolume(-0.2f);
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), 0.0f);
    player->setEffectsVolume(0.4f);
    EXPECT_FLOAT_EQ(player->getEffectsVolume(), 0.4f);
    // NaN fails every ordered comparison, so it can slip through a plain range check. The test
    // asks only for a finite result and leaves the value open.
    player->setEffectsVolume(NAN);
    EXPECT_TRUE(std::isfinite(player->getEffectsVolume()));
    // Stopping the music does not reset its volume.
    player->setBackgroundMusicVolume(0.3f);
    player->playBackgroundMusic("Theme.ogg", true);
    player->stopBackgroundMusic();
    EXPECT_FLOAT_EQ(player->getBackgroundMusicVolume(), 0.3f);
}

// A caller keeps the id to pause or stop one sound later, so two plays must not share one. The set
// drops repeats, and its final size of 200 proves there were none.
TEST_P(AudioPlayerTest, EffectIdsAreNonZeroAndDistinct) {
    std::set<unsigned int> ids;
    for (int i = 0; i < 200; ++i) {
        // Every seventh effect loops and the pitch climbs from 0.6 to about 1.79, so the ids are
        // tried over varied arguments.
        unsigned int id = player->playEffect("Pop.ogg", i % 7 == 0, 0.6f + i * 0.006f, 0.0f, 0.5f);
        EXPECT_NE(id, 0u);
        ids.insert(id);
        if (i % 3 == 0) player->stopEffect(id);  // a stopped id is never handed out again
    }
    EXPECT_EQ(ids.size(), 200u);
    EXPECT_EQ(player->playEffect(""), 0u);
    // Calls with ids that were never given are harmless.
    player->pauseEffect(0);
    player->resumeEffect(987654);
    player->stopEffect(987654);
}

INSTANTIATE_TEST_SUITE_P(Players, AudioPlayerTest, ::testing::ValuesIn(kPlayers),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the recorder ----

TEST(RecordingAudioPlayerTest, RecordsEveryCallInOrderWithItsArguments) {
    // One call of each of seven kinds is made, and the log must hold them in that order.
    RecordingAudioPlayer rec;
    rec.preloadEffect("Pop.ogg");
    unsigned int id = rec.playEffect("Pop.ogg", false, 1.8f, 0.0f, 0.25f);
    rec.pauseEffect(id);
    rec.setBackgroundMusicVolume(0.05f);
    rec.playBackgroundMusic("Theme.ogg", false);
    rec.stopBackgroundMusic(true);
    rec.pauseAll();

    const auto& calls = rec.calls();
    std::vector<Op> ops;
    for (const auto& c : calls) ops.push_back(c.op);
    // The list of operations is compared as a whole, which ties each index used below to the call
    // it belongs to.
    EXPECT_EQ(ops, (std::vector<Op>{Op::PreloadEffect, Op::PlayEffect, Op::PauseEffect, Op::SetMusicVolume,
                                    Op::PlayMusic, Op::StopMusic, Op::PauseAll}));
    EXPECT_EQ(calls[0].file, "Pop.ogg");
    EXPECT_EQ(calls[1].file, "Pop.ogg");
    EXPECT_FALSE(calls[1].loop);
    EXPECT_FLOAT_EQ(calls[1].pitch, 1.8f);
    EXPECT_FLOAT_EQ(calls[1].gain, 0.25f);
    // The id in the log is the one handed to the caller, and the later pause carries the same one.
    // A test can thus follow a single sound through the log.
    EXPECT_EQ(calls[1].id, id);
    EXPECT_EQ(calls[2].id, id);
    EXPECT_FLOAT_EQ(calls[3].volume, 0.05f);
    EXPECT_EQ(calls[4].file, "Theme.ogg");
    EXPECT_FALSE(calls[4].loop);
    EXPECT_TRUE(calls[5].releaseData);
    // The texts are C strings, so their characters are compared and not their addresses.
    EXPECT_STREQ(engine::testing::toString(calls[6].op), "pauseAll");
}

TEST(RecordingAudioPlayerTest, HelpersAnswerWhatWasPlayed) {
    RecordingAudioPlayer rec;
    // Before the first effect there is no entry to point to, so callers must test for null.
    EXPECT_EQ(rec.lastEffect(), nullptr);
    rec.playEffect("Button.ogg");
    rec.playEffect("Pop.ogg", false, 0.6f);
    rec.playEffect("Pop.ogg", false, 0.7f);
    rec.playBackgroundMusic("Theme.ogg");

    // Counting by file looks at effects alone, while counting by operation covers music calls too.
    EXPECT_EQ(rec.count("Pop.ogg"), 2);
    EXPECT_EQ(rec.count("Theme.ogg"), 0);  // music is not an effect
    EXPECT_EQ(rec.count(Op::PlayMusic), 1);
    EXPECT_EQ(rec.effectFilesPlayed(), (std::vector<std::string>{"Button.ogg", "Pop.ogg", "Pop.ogg"}));
    ASSERT_NE(rec.lastEffect(), nullptr);
    EXPECT_FLOAT_EQ(rec.lastEffect()->pitch, 0.7f);
    EXPECT_EQ(rec.currentMusic(), "Theme.ogg");

    // clear() forgets the calls, not the state: a test can look at one phase at a time.
    rec.clear();
    EXPECT_TRUE(rec.calls().empty());
    EXPECT_TRUE(rec.isBackgroundMusicPlaying());
    EXPECT_EQ(rec.currentMusic(), "Theme.ogg");
    // After clear the log holds one effect, so an id counter that had started over at 1 would fail
    // this comparison.
    unsigned int next = rec.playEffect("Pop.ogg");
    EXPECT_GT(next, rec.effectsPlayed().size());  // ids go on counting
}

// Follows two loops through pausing and every way of ending them: by id, by unloading the file and
// by stopping all effects. Pausing one loop must leave the other's state alone.
TEST(RecordingAudioPlayerTest, TracksLoopsUntilTheyAreStopped) {
    RecordingAudioPlayer rec;
    unsigned int fire = rec.playEffect("FireSound.ogg", true, 1.0f, 0.0f, 0.5f);
    unsigned int warn = rec.playEffect("Warning.ogg", true);
    rec.playEffect("Pop.ogg");  // not a loop: never "active"
    ASSERT_EQ(rec.activeLoops().size(), 2u);

    rec.pauseEffect(warn);
    EXPECT_TRUE(rec.isEffectPaused(warn));
    EXPECT_FALSE(rec.isEffectPaused(fire));
    rec.resumeEffect(warn);
    EXPECT_FALSE(rec.isEffectPaused(warn));

    // The same pair of checks is repeated for the calls that take no id.
    rec.pauseAllEffects();
    EXPECT_TRUE(rec.isEffectPaused(fire));
    rec.resumeAllEffects();
    EXPECT_FALSE(rec.isEffectPaused(fire));

    rec.stopEffect(fire);
    ASSERT_EQ(rec.activeLoops().size(), 1u);
    EXPECT_EQ(rec.activeLoops()[0].file, "Warning.ogg");
    rec.unloadEffect("Warning.ogg");  // unloading stops what plays the file
    EXPECT_TRUE(rec.activeLoops().empty());

    // The earlier loops are gone by now, so a new one is started to give stopAllEffects something
    // to end.
    rec.playEffect("FireSound.ogg", true);
    rec.stopAllEffects();
    EXPECT_TRUE(rec.activeLoops().empty());
}

// failEffect makes one named file fail while others still play. The failed play returns 0 and is
// logged with id 0, so a test can see that the game asked for the sound.
TEST(RecordingAudioPlayerTest, AFailingFileReturnsZeroAndIsStillRecorded) {
    RecordingAudioPlayer rec;
    rec.failEffect("Missing.ogg");
    // A loop is requested on purpose: a failed one must not turn up among the active loops.
    EXPECT_EQ(rec.playEffect("Missing.ogg", true), 0u);
    EXPECT_NE(rec.playEffect("Pop.ogg"), 0u);
    EXPECT_EQ(rec.count("Missing.ogg"), 1);
    EXPECT_EQ(rec.effectsPlayed()[0].id, 0u);
    EXPECT_TRUE(rec.activeLoops().empty());
}

// The suspended state follows the last call, while the log keeps both.
TEST(RecordingAudioPlayerTest, SuspensionIsRecordedAndVisible) {
    RecordingAudioPlayer rec;
    rec.pauseAll();
    EXPECT_TRUE(rec.isSuspended());
    rec.resumeAll();
    EXPECT_FALSE(rec.isSuspended());
    EXPECT_EQ(rec.count(Op::PauseAll), 1);
    EXPECT_EQ(rec.count(Op::ResumeAll), 1);
}

// ---- the process-wide player ----

class InstalledPlayerTest : public ::testing::Test {
protected:
    // The installed player outlives the test, so the recorder is taken away here and the next test
    // starts from the silent default.
    void TearDown() override { engine::setAudioPlayer(nullptr); }
};

TEST_F(InstalledPlayerTest, DefaultsToSilentAndTakesTheRecorder) {
    AudioPlayer* initial = engine::getAudioPlayer();
    ASSERT_NE(initial, nullptr);
    EXPECT_NE(initial->playEffect("Pop.ogg"), 0u);  // the silent default still hands out ids

    auto recorder = std::make_unique<RecordingAudioPlayer>();
    // The plain pointer is taken before the move, which leaves recorder empty. It serves only
    // while the recorder is installed.
    RecordingAudioPlayer* rec = recorder.get();
    engine::setAudioPlayer(std::move(recorder));
    EXPECT_EQ(engine::getAudioPlayer(), rec);
    engine::getAudioPlayer()->playEffect("Pop.ogg");
    EXPECT_EQ(rec->count("Pop.ogg"), 1);

    // Taking the player away leaves a silent one, never null.
    engine::setAudioPlayer(nullptr);
    // The player is fetched again because the pointers from before the change no longer stand for
    // the installed one.
    AudioPlayer* after = engine::getAudioPlayer();
    ASSERT_NE(after, nullptr);
    // A null cast shows that the recorder is really gone and not merely emptied.
    EXPECT_EQ(dynamic_cast<RecordingAudioPlayer*>(after), nullptr);
    // Even without sound, the replacement keeps track of the music state that the game asks for.
    after->playBackgroundMusic("Theme.ogg");
    EXPECT_TRUE(after->isBackgroundMusicPlaying());
}
