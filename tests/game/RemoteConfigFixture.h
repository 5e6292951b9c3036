/*
 * Launches the controller as often as a test asks, each time with a new director, controller and
 * fake transport, while the settings store made by GameTest stays, so a test can see what one
 * launch leaves for the next. A test fills serve and options, calls launch, then pump to bring the
 * replies in, and reads the outcome through the short settings accessors or from dataDir. The
 * static helpers build the addresses and replies that serve works with.
 */
#pragma once
// Launches of the game against a scripted configuration service: the same rules answer
// every launch, and the test pumps the replies in.
#include <functional>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/BuildConfig.h"
#include "app/SettingsKeys.h"
#include "engine/Clock.h"
#include "engine/HttpClient.h"
#include "engine/Image.h"
#include "engine/UserDefault.h"

class RemoteConfigTest : public GameTest {
protected:
    struct Platform : engine::PlatformServices {
        std::string platformVersion() override { return "Linux 6.1.0-18-amd64"; }
        std::string appVersion() override { return "1.0"; }
        // The space, & and = have their own meaning in a URL query: put there unescaped, this
        // channel would read as an extra parameter x.
        std::string channel() override { return "My Store&x=1"; }
    };

    // Rules for the fake service, installed again at every launch.
    std::function<void(engine::testing::FakeHttpTransport&)> serve = [](engine::testing::FakeHttpTransport&) {};
    LaunchOptions options;

    void SetUp() override {
        GameTest::SetUp();
        // With a fixed offset of zero, local time is UTC on whatever machine the test runs;
        // TearDown gives the override up again.
        engine::setLocalTimeZoneOffset(0);
    }
    void TearDown() override {
        engine::setLocalTimeZoneOffset(std::nullopt);
        GameTest::TearDown();
    }

    void launch() {
        engine::Application::setServices(std::make_unique<Platform>());
        engine::Director::destroyInstance();
        engine::Director::getInstance()->setFrameSize(frame);
        app.reset();
        http = engine::testing::FakeHttpTransport::install();
        // The rules go in before the controller exists, so requests sent during the launch already
        // find them.
        serve(*http);
        app = std::make_unique<GameApp>(options);
        app->setCurrentLanguage(language);
        app->applicationDidFinishLaunching();
    }
    // Delivers every answer that is due, and those of the requests they send.
    void pump(int frames = 6) {
        // A request sent from a reply handler may get its answer only in a later round, so a chain
        // of requests longer than the default six rounds needs a higher count.
        for (int i = 0; i < frames; ++i) engine::HttpClient::dispatchPendingResponses();
    }

    engine::UserDefault* s() { return engine::UserDefault::getInstance(); }
    int integer(const std::string& key) { return s()->getIntegerForKey(key); }
    bool flag(const std::string& key) { return s()->getBoolForKey(key); }
    std::string text(const std::string& key) { return s()->getStringForKey(key); }

    static std::string mainScript(const char* script) {
        return std::string(build_config::kMainServerBaseUrl) + "updateapp/" + script;
    }
    static std::string backupScript(const char* script) { return std::string(build_config::kBackupServerBaseUrl) + script; }
    static engine::testing::FakeHttpReply ok(std::string body, std::string headers = "") {
        return engine::testing::FakeHttpReply::http(200, std::move(body), std::move(headers));
    }
    static std::string png(int w = 4, int h = 3) {
        std::vector<uint8_t> out;
        engine::Image::blank(w, h, 0xff0000ff).encodePNG(&out);
        return std::string(out.begin(), out.end());
    }
    bool savedFileExists(const std::string& name) { return std::filesystem::exists(dataDir / name); }
};
