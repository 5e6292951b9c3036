// Store page and configured links: what opens, and the click bonus paid once with its mark.
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/CoinCodec.h"
#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "engine/Scene.h"
#include "platform/UtilityLinks.h"

using namespace engine;

namespace {
// Takes the place of the real platform: it notes each address it is asked to open and reports
// success, so the tests can count openings without leaving the process.
class RecordingPlatform : public PlatformServices {
public:
    bool openURL(const std::string& url) override { opened.push_back(url); return true; }
    bool rateApp() override { return storeAvailable; }
    std::vector<std::string> opened;
    // Starts as false, so rating fails until a test switches the store on.
    bool storeAvailable = false;
};
}  // namespace

class LinksTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // The plain pointer is taken before the move, because afterwards the application owns the
        // object and the tests still need to read it.
        auto p = std::make_unique<RecordingPlatform>();
        platform = p.get();
        Application::setServices(std::move(p));
        start();
        auto scene = Scene::create();
        screen = Layer::create();
        // The layer carries the main layer's tag so that notes shown by the code under test land
        // on it and can be counted as its children.
        scene->addChild(screen.get(), 1, kMainLayerTag);
        Director::getInstance()->runWithScene(scene.get());
    }
    void TearDown() override {
        GameTest::TearDown();
        // The recording platform is released only after the base fixture has finished with it; the
        // plain pointer must not be used from here on.
        Application::setServices(nullptr);
    }
    // The coin count is stored as an encoded string, so it has to go through the codec and cannot
    // be read as an integer.
    int golden() { return coins::decodeCoinCount(UserDefault::getInstance()->getStringForKey(settings::kGoldenCoinsCountKey)); }
    RecordingPlatform* platform = nullptr;
    RefPtr<Layer> screen;
};

TEST_F(LinksTest, OnlyWebAddressesAndStorePagesOpen) {
    const std::vector<std::pair<std::string, bool>> cases = {{"https://example.org/a", true},
                                                             {"HTTP://EXAMPLE.ORG", true},
                                                             {"market://details?id=x", true},
                                                             {"MARKET://details?id=x", true},
                                                             {"file:///etc/passwd", false},
                                                             {"intent://x", false},
                                                             {"javascript:alert(1)", false},
                                                             {"", false}};
    // The list is cleared for each address, so a size of 1 or 0 speaks for that address alone.
    // Schemes match in either letter case.
    for (auto& [url, opens] : cases) {
        platform->opened.clear();
        UtilityTool::handleUrlType(kUrlOpenBrowser, url, "", kClickBonusAdsAlert);
        EXPECT_EQ(platform->opened.size(), opens ? 1u : 0u) << url;
    }
    // The address is a good one, so it is the unknown open type 5 that keeps it closed.
    UtilityTool::handleUrlType(5, "https://example.org", "", kClickBonusAdsAlert);
    EXPECT_EQ(platform->opened.size(), 0u);
}

TEST_F(LinksTest, ClickBonusIsPaidOnceAndStoredWithItsMark) {
    UtilityTool::setUserDefaultIntegerForKey(settings::KHugeClickGetBonusCurrencyKey, 1);
    UtilityTool::setUserDefaultIntegerForKey(settings::KHugeClickGetBonusCountKey, 30);
    // Five coins to begin with and a bonus of 30 make 35 after one payment; a second payment would
    // show as 65.
    UtilityTool::setUserDefaultStringForKey(settings::kGoldenCoinsCountKey, coins::encodeCoinCount(5));
    bool grantWithoutMark = false;
    // The observer looks at the settings on each flush. If 35 coins were flushed without the
    // clicked mark, a crash right then would let the bonus be paid again at the next start, so
    // both must reach storage together.
    UserDefault::getInstance()->setFlushObserver([&](const UserDefault& s) {
        int g = coins::decodeCoinCount(s.getStringForKey(settings::kGoldenCoinsCountKey));
        if (g == 35 && !s.getBoolForKey(settings::kHugeGetBonusClickedKey)) grantWithoutMark = true;
    });
    UtilityTool::handleUrlType(kUrlOpenWithBonus, "https://example.org", "", kClickBonusHugeBanner);
    UtilityTool::handleUrlType(kUrlOpenWithBonus, "https://example.org", "", kClickBonusHugeBanner);
    // The observer refers to a local variable and must be taken off before that variable goes out
    // of scope.
    UserDefault::getInstance()->setFlushObserver(nullptr);
    EXPECT_EQ(golden(), 35);
    EXPECT_FALSE(grantWithoutMark);
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey(settings::kHugeGetBonusClickedKey));
    // The mark stops the second payment but not the link: both clicks open the page.
    EXPECT_EQ(platform->opened.size(), 2u);
}

// A count of -50 from the configuration must not be added, or the purse would fall from 5 to -45;
// it stays at 5.
TEST_F(LinksTest, ANegativeBonusPaysNothing) {
    UtilityTool::setUserDefaultIntegerForKey(settings::kAdsAlertBonusCountKey, -50);
    UtilityTool::setUserDefaultStringForKey(settings::kGoldenCoinsCountKey, coins::encodeCoinCount(5));
    UtilityTool::handleUrlType(kUrlOpenWithBonus, "https://example.org", "", kClickBonusAdsAlert);
    EXPECT_EQ(golden(), 5);
}

TEST_F(LinksTest, NoStorePageShowsANote) {
    EXPECT_FALSE(UtilityTool::rateThisApp());
    EXPECT_EQ(screen->getChildrenCount(), 3u);  // background, icon and text of the note
    // The note removes itself, and three seconds are enough for all of its parts to go.
    engine::testing::advance(3.0f);
    EXPECT_EQ(screen->getChildrenCount(), 0u);
    // With a store present, rating succeeds and puts no note on the screen.
    platform->storeAvailable = true;
    EXPECT_TRUE(UtilityTool::rateThisApp());
    EXPECT_EQ(screen->getChildrenCount(), 0u);
}
