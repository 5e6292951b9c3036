#pragma once
// Game scenario tests run the real scenes headless: a fresh engine, the game's
// resources, an in-memory settings store, a recording audio player and a fixed seed.
// Every hook of GameHooks starts empty and is emptied again after the test, and the
// controller's static state starts as at launch; a test registers the screens and sets the
// hooks it needs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "app/UtilityScreen.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "platform/LocalizedString.h"
#include "sound/GameSoundManager.h"
#include "testing/FakeHttpTransport.h"
#include "testing/Harness.h"
#include "testing/MemoryStore.h"
#include "testing/RecordingAudioPlayer.h"

class GameTest : public ::testing::Test {
protected:
    // Frame size the device reports; a test may change it before calling start().
    engine::Size frame{640, 1136};
    engine::LanguageType language = engine::LanguageType::ENGLISH;
    uint64_t seed = 1234;

    void SetUp() override {
        GameHooks::reset();
        GameApp::_screenResolutionType = kScreenResolutionPhone;
        GameApp::_iskTplayActivityStatusChanged = false;
        engine::testing::resetEngine();
        store = std::make_unique<engine::testing::MemoryStore>();
        auto recorder = std::make_unique<engine::testing::RecordingAudioPlayer>();
        audio = recorder.get();
        engine::setAudioPlayer(std::move(recorder));
        engine::FileUtils::getInstance()->setResourceRoot(std::string(GLINTRA_SOURCE_DIR) + "/Resources");
        // Downloads and service files of a test stay in a folder of its own.
        dataDir = std::filesystem::temp_directory_path() /
                  ("glintra-game-test-" + std::to_string(getpid()) + "-" + std::to_string(++testCounter()));
        std::filesystem::create_directories(dataDir);
        engine::FileUtils::getInstance()->setWritablePath(dataDir.string());
        // No test talks to the network: requests get "no reply" unless a test scripts one.
        http = engine::testing::FakeHttpTransport::install();
        PurgeLocalizedStringCache();
    }

    // Creates the controller and applies the screen configuration, as the launch does,
    // without running a first scene.
    void start() {
        engine::setRandomSeed(seed);
        engine::Director::getInstance()->setFrameSize(frame);
        app = std::make_unique<GameApp>();
        app->setCurrentLanguage(language);
        GameApp::_screenResolutionType =
            (frame == engine::Size(768, 1024) || frame == engine::Size(1536, 2048)) ? kScreenResolutionPad
                                                                                    : kScreenResolutionPhone;
        UtilityTool::configGlobalResouceSetting();
    }

    void TearDown() override {
        GameHooks::reset();
        engine::Director::destroyInstance();
        app.reset();
        GameSoundManager::destroyInstance();
        engine::testing::resetEngine();
        engine::setAudioPlayer(engine::createSilentAudioPlayer());
        audio = nullptr;
        store.reset();
        PurgeLocalizedStringCache();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    static int& testCounter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path dataDir;
    engine::testing::FakeHttpTransport* http = nullptr;

    std::unique_ptr<engine::testing::MemoryStore> store;
    engine::testing::RecordingAudioPlayer* audio = nullptr;
    std::unique_ptr<GameApp> app;
};
