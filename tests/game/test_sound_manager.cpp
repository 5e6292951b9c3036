// Sound goes through the manager: its switches, its groups, and music fades.
#include "GameFixture.h"
#include "engine/Scene.h"
#include "sound/MusicFade.h"

using namespace engine;
using engine::testing::AudioCall;

using SoundManagerTest = GameTest;

// Checks the sound manager through the calls it leaves in the fixture's recording audio backend,
// and through the volume and playing state it reports. The switches are tested on a started game,
// the group table is read directly with no game running, and the fades run as scene actions moved
// on by simulated time. A fade therefore needs a running scene before time is advanced.
TEST_F(SoundManagerTest, SoundOffPlaysNothingAndMusicOffStartsPaused) {
    start();
    GameSoundManager* sm = GameSoundManager::getInstance();
    EXPECT_GT(sm->playEffectEx("StarBoom.caf.OGG"), 0);
    sm->setSoundClose(true);
    EXPECT_EQ(sm->playEffectEx("StarBoom.caf.OGG"), -1);
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey("kSoundCloseKey"));
    EXPECT_EQ(audio->count("StarBoom.caf.OGG"), 1);
    sm->setMusicClose(true);
    sm->playBackgroundMusic("ClassicModeBgMusic.caf.OGG");
    EXPECT_FALSE(sm->isBackgroundMusicPlay());
    sm->setMusicClose(false);
    sm->resumeBackgroundMusic();
    EXPECT_TRUE(sm->isBackgroundMusicPlay());
}

TEST_F(SoundManagerTest, GroupsLoadTheVoiceOfTheDeviceLanguage) {
    struct Case { int group; bool chinese; const char* has; const char* lacks; };
    const Case cases[] = {{1, true, "RewardVoice1.caf.OGG", "RewardVoice1_EN.caf.OGG"},
                          {1, false, "RewardVoice4_EN.caf.OGG", "RewardVoice4.caf.OGG"},
                          {2, true, "ReadyFX.caf.OGG", "ReadyFX_EN.caf.OGG"},
                          {2, false, "GoFX_EN.caf.OGG", "GoFX.caf.OGG"}};
    // One wanted and one unwanted file per row proves the languages are not mixed; a missing voice
    // alone would not show that.
    for (const Case& c : cases) {
        SoundGroupContents g = soundGroupContents(c.group, c.chinese);
        auto has = [&](const char* f) {
            for (const char* e : g.effects)
                if (std::string(e) == f) return true;
            return false;
        };
        EXPECT_TRUE(has(c.has)) << c.group << " " << c.has;
        EXPECT_FALSE(has(c.lacks)) << c.group << " " << c.lacks;
    }
    EXPECT_STREQ(soundGroupContents(0, false).music, "PositiveMainTitle.caf.OGG");
    EXPECT_EQ(soundGroupContents(2, false).music, nullptr);
    EXPECT_TRUE(soundGroupContents(7, false).effects.empty());
}

TEST_F(SoundManagerTest, UnloadingTheMainGroupDoesNothing) {
    start();
    GameSoundManager* sm = GameSoundManager::getInstance();
    sm->preload(0);
    // Drops the calls recorded so far, so the counts below come from unloadEffect alone.
    audio->clear();
    sm->unloadEffect(0);
    EXPECT_EQ(audio->count(AudioCall::Op::UnloadEffect), 0);
    sm->unloadEffect(3);
    EXPECT_EQ(audio->count(AudioCall::Op::UnloadEffect), 2);
}

TEST_F(SoundManagerTest, MusicFadeMovesTheVolumeAndMayStopTheMusic) {
    start();
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene.get());
    GameSoundManager* sm = GameSoundManager::getInstance();
    sm->playBackgroundMusic("ClassicModeBgMusic.caf.OGG");
    scene->runAction(MusicFade::create(1.0f, 0.3f, kMusicFadeIn, false));
    // Half of a one-second fade to 0.3 gives 0.15; the tolerance leaves room for whole frame
    // steps.
    engine::testing::advance(0.5f);
    EXPECT_NEAR(sm->getBackgroundMusicVolumn(), 0.15f, 0.02f);
    engine::testing::advance(0.6f);
    EXPECT_NEAR(sm->getBackgroundMusicVolumn(), 0.3f, 1e-4);
    scene->runAction(MusicFade::create(0.5f, 0.0f, kMusicFadeTo, true));
    // 0.7 seconds runs past the 0.5 second fade, whose last argument asks for the music to stop at
    // its end.
    engine::testing::advance(0.7f);
    EXPECT_FALSE(sm->isBackgroundMusicPlay());
}
