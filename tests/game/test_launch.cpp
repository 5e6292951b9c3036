// The launch sequence, the start-up settings pass, the update reset and the global timer.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/CoinCodec.h"
#include "app/SceneDirectory.h"
#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "engine/TextureKey.h"

using namespace engine;

namespace {

// Answers the Java-side questions the way a phone would, with a settable version.
class FakePlatform : public PlatformServices {
public:
    explicit FakePlatform(std::string version) : _version(std::move(version)) {}
    std::string appVersion() override { return _version; }

private:
    std::string _version;
};

}  // namespace

// Each test runs one or more launches with launchOnce() and then reads the stored settings. A
// launch renews the services, the director, the HTTP transport and the app, but does not clear the
// settings. A second call in the same test therefore behaves like the next start on the same
// device, which the counter, region and update tests rely on.
class LaunchTest : public GameTest {
protected:
    void launchOnce(const std::string& version = "1.0") {
        // The services go in before the app is built, so that the launch already reads the version
        // from the fake.
        Application::setServices(std::make_unique<FakePlatform>(version));
        Director::destroyInstance();
        Director::getInstance()->setFrameSize(frame);
        // The old app must be gone before the new one is built. make_unique constructs first and
        // the assignment destroys the old object only afterwards, so without this reset two
        // controllers would exist at once, which ends the program (see
        // ASecondControllerIsAProgrammingError).
        app.reset();
        // A new transport for each launch, in place before the app starts, so requests() holds
        // only what this launch asked for.
        http = engine::testing::FakeHttpTransport::install();
        LaunchOptions o;
        o.textureKey = {1, 2, 3, 0xdeadbeef};
        app = std::make_unique<GameApp>(o);
        // Set between construction and launch, because the launch itself chooses by language, for
        // example the server region.
        app->setCurrentLanguage(language);
        app->applicationDidFinishLaunching();
    }
    UserDefault* s() { return UserDefault::getInstance(); }
};

TEST_F(LaunchTest, FreshInstallStartsWithTheDocumentedState) {
    launchOnce();
    // Coin counts are stored as encoded text, not as integers, so they are compared through the
    // decoder.
    EXPECT_EQ(coins::decodeCoinCount(s()->getStringForKey(settings::kGoldenCoinsCountKey)), 2);
    EXPECT_EQ(coins::decodeCoinCount(s()->getStringForKey(settings::kSilverCoinsCountKey)), 0);
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(s()->getIntegerForKey(settings::powerLocalSaveKey(p)), 1) << p;
    EXPECT_EQ(s()->getIntegerForKey(settings::kCurrentLevelIndexAtClassicKey), 1);
    EXPECT_EQ(s()->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey), 1);
    EXPECT_EQ(s()->getIntegerForKey(settings::kCurrentAppLaunchTimeKey), 1);
    EXPECT_EQ(s()->getStringForKey(settings::kCurrentAppVersionKey), "1.0");
    EXPECT_TRUE(s()->getBoolForKey(settings::kUsingKTPlayUSServerKey));  // not a Chinese device
    EXPECT_EQ(s()->getStringForKey(settings::kTipRateMessageKey), LocalizedString("PleaseRateMessage"));
    EXPECT_GT(s()->flushCount(), 0);
    EXPECT_NE(Director::getInstance()->getRunningScene(), nullptr);
    EXPECT_EQ(getTextureDecryptionKey(), (std::array<uint32_t, 4>{1, 2, 3, 0xdeadbeef}));
    // The configuration is asked of the backup server (during the defaults) and of the main
    // one, then the first time source.
    ASSERT_EQ(http->requests().size(), 3u);
    EXPECT_EQ(http->requests()[2], build_config::kTimeBackSever[0]);
    const std::string query = "orbelinhub_velmora.php?os=Android&osVer=&device=Android&lan=en&app=Glintra&appVer=1.0&channel=";
    // Both configuration requests carry the same query and differ only in their base. The backup
    // base is read from the settings that the launch has just filled in, the main one from the
    // build configuration.
    EXPECT_EQ(http->requests()[0], s()->getStringForKey(settings::kBackServerUrl1Key) + query);
    EXPECT_EQ(http->requests()[1], std::string(build_config::kMainServerBaseUrl) + "updateapp/" + query);
}

TEST_F(LaunchTest, LaunchCounterStopsAtOneHundredAndDefaultsComeBack) {
    // 99 is one below the limit, so the first launch counts to 100 and the second has to stay
    // there. The true flag says the starting props were already given, which is why the stored 0
    // for prop 1 must survive instead of becoming 1 as on a fresh install.
    store->preload(R"({"kCurrentAppLaunchTimeKey": {"type": "int", "value": 99},
                      "kReviveCoinsCountKey": {"type": "int", "value": 0},
                      "kInitAddPowerInClassicKey": {"type": "bool", "value": true},
                      "kPower1LocalSaveKey": {"type": "int", "value": 0}})");
    launchOnce();
    EXPECT_EQ(s()->getIntegerForKey(settings::kCurrentAppLaunchTimeKey), 100);
    launchOnce();
    EXPECT_EQ(s()->getIntegerForKey(settings::kCurrentAppLaunchTimeKey), 100);
    EXPECT_EQ(s()->getIntegerForKey(settings::kReviveCoinsCountKey), 5);     // a server 0 is replaced
    EXPECT_EQ(s()->getIntegerForKey(settings::powerLocalSaveKey(1)), 0);     // no second free prop
}

TEST_F(LaunchTest, ServerRegionIsChosenOnceAtTheFirstLaunch) {
    language = LanguageType::CHINESE;
    launchOnce();
    EXPECT_FALSE(s()->getBoolForKey(settings::kUsingKTPlayUSServerKey));
    // The second launch runs in English, which on a fresh install would give true. The stored
    // false stays, so a later change of language does not move the player to another server.
    language = LanguageType::ENGLISH;
    launchOnce();
    EXPECT_FALSE(s()->getBoolForKey(settings::kUsingKTPlayUSServerKey));
}

TEST_F(LaunchTest, AnUpdateClearsTheOfferFlagsOnce) {
    launchOnce("1.0");
    UtilityTool::setUserDefaultBoolForKey(settings::shareSocialSuccessKey(3), 1);
    UtilityTool::setUserDefaultBoolForKey(settings::kLoginWithBonusHaveGotKey, 1);
    s()->flush();
    // Three launches show when the reset runs: the same version keeps the flags, 1.0 to 1.1 clears
    // them and remembers 1.0 as the previous version, and a second start of 1.1 keeps a flag that
    // was set after the update.
    launchOnce("1.0");
    EXPECT_TRUE(s()->getBoolForKey(settings::shareSocialSuccessKey(3)));
    launchOnce("1.1");
    EXPECT_FALSE(s()->getBoolForKey(settings::shareSocialSuccessKey(3)));
    EXPECT_FALSE(s()->getBoolForKey(settings::kLoginWithBonusHaveGotKey));
    EXPECT_EQ(s()->getStringForKey(settings::kPreviousAppVersionKey), "1.0");
    EXPECT_EQ(s()->getStringForKey(settings::kCurrentAppVersionKey), "1.1");
    UtilityTool::setUserDefaultBoolForKey(settings::shareSocialSuccessKey(3), 1);
    launchOnce("1.1");
    EXPECT_TRUE(s()->getBoolForKey(settings::shareSocialSuccessKey(3)));
}

TEST_F(LaunchTest, ResolutionClassNeedsAnExactPortraitTabletFrame) {
    // Only 768x1024 and 1536x2048 count as a tablet. The same 1024x768 frame on its side is a
    // phone, so orientation matters as well as size.
    const std::vector<std::pair<Size, kScreenResolutionTypes>> cases = {
        {{768, 1024}, kScreenResolutionPad}, {{1536, 2048}, kScreenResolutionPad},
        {{1024, 768}, kScreenResolutionPhone}, {{640, 1136}, kScreenResolutionPhone}};
    for (auto& [f, expected] : cases) {
        frame = f;
        launchOnce();
        EXPECT_EQ(GameApp::_screenResolutionType, expected) << f.width << "x" << f.height;
    }
}

TEST_F(LaunchTest, SettersConvertTextAsTheConfigurationSendsIt) {
    launchOnce();
    // Leading digits are read and the rest is ignored, so "42abc" gives 42 and text without digits
    // gives 0. 99999999999 is above 2147483647 and stops at that limit instead of wrapping round.
    EXPECT_EQ(UtilityTool::setUserDefaultIntegerForKey("kX", std::string("42abc")), 42);
    EXPECT_EQ(UtilityTool::setUserDefaultIntegerForKey("kX", std::string("abc")), 0);
    EXPECT_EQ(UtilityTool::setUserDefaultIntegerForKey("kX", std::string("99999999999")), INT32_MAX);
    EXPECT_TRUE(UtilityTool::setUserDefaultBoolForKey("kY", std::string("1")));
    // The word "true" counts as false while "1" counts as true, so a switch has to be sent as a
    // digit.
    EXPECT_FALSE(UtilityTool::setUserDefaultBoolForKey("kY", std::string("true")));
}

TEST_F(LaunchTest, OnlyTheLastGlobalTimerRuns) {
    launchOnce();
    std::vector<int> ran;
    // The first timer would be due at 0.1 s, long before the second at 1.0 s. Creating the second
    // cancels it, so after 2 s only 2 has been recorded. The callback clears the timer while it is
    // being run by it, and the holder must be empty afterwards.
    app->createGlobalSchedler([&](float) { ran.push_back(1); GameApp::shared()->cleanGlobalSchedler(); }, 0, 0, 0.1f);
    app->createGlobalSchedler([&](float) { ran.push_back(2); GameApp::shared()->cleanGlobalSchedler(); }, 0, 0, 1.0f);
    engine::testing::advance(2.0f);
    EXPECT_EQ(ran, std::vector<int>{2});
    EXPECT_EQ(GameApp::_globalSchedler.get(), nullptr);
}

TEST_F(LaunchTest, BackgroundStopsTheLoopAndForegroundRestartsIt) {
    launchOnce();
    app->applicationDidEnterBackground();
    EXPECT_FALSE(Director::getInstance()->isAnimating());
    app->applicationWillEnterForeground();
    EXPECT_TRUE(Director::getInstance()->isAnimating());
}

TEST_F(LaunchTest, ComboChainEntersTheRegisteredScreens) {
    launchOnce();
    int combo = 0, showcase = 0;
    SceneDirectory::shared().comboGame = [&] { ++combo; return Scene::create(); };
    SceneDirectory::shared().showcase = [&] { ++showcase; return Scene::create(); };
    UtilityTool::setUserDefaultBoolForKey(settings::propsUpdateDisplayKey(1), 1);
    UtilityTool::setUserDefaultIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 2);
    EXPECT_EQ(app->checkToEnterNextGameScene(kComboSceneGameOver, 2), kComboScenePlay);
    EXPECT_EQ(combo, 1);
    // Gives the first scene change time to run before the chain is asked for the next screen.
    engine::testing::advance(1.5f);
    EXPECT_EQ(app->checkToEnterNextGameScene(kComboSceneRewardOffer, 8), kComboSceneShowcase);
    EXPECT_EQ(showcase, 1);
}

TEST_F(LaunchTest, ASecondControllerIsAProgrammingError) {
    launchOnce();
    // The death test runs its statement in a child process, so the app of this process lives on.
    // launchOnce() has to come first, because the check fires only while another controller
    // exists.
    EXPECT_DEATH({ GameApp another; }, "second application controller");
}

TEST_F(LaunchTest, TextsComeFromTheDeviceLanguageAndMissingKeysShowThemselves) {
    language = LanguageType::GERMAN;
    launchOnce();
    // Loaded texts are cached, so the cache is emptied to make the next lookup read the file of
    // the current language. The same is needed after the switch to Dutch below.
    PurgeLocalizedStringCache();
    EXPECT_EQ(currentStringsFileName(), "Localized_ge");
    // A missing key comes back as itself, so any other result proves that the text was found.
    EXPECT_NE(LocalizedString("GameNameText"), "GameNameText");
    EXPECT_EQ(LocalizedString("NoSuchKeyAnywhere"), "NoSuchKeyAnywhere");
    app->setCurrentLanguage(LanguageType::DUTCH);
    PurgeLocalizedStringCache();
    // Dutch has no file of its own here and falls back to the English one.
    EXPECT_EQ(currentStringsFileName(), "Localized_en");
}
