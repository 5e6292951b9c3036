// The share panel: the composed picture (drawn by the software renderer and read back from
// the JPEG), the networks it offers, what each share sends, the results and the daily
// share bonus.
#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/BuildConfig.h"
#include "app/CoinCodec.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "sdl/SdlRenderer.h"
#include "social/ShareImage.h"
#include "social/ShareSocialLayer.h"
#include "ui/TextFormat.h"
#include "ui/UtilityDialogs.h"
#include "share/LocalShareService.h"
#include "share/ScriptedShareService.h"

using namespace engine;
namespace th = engine::testing;
namespace fs = std::filesystem;

namespace {

// Mean absolute difference of two pictures over a rectangle (x, y from the top left).
double difference(const Image& a, const Image& b, int x0, int y0, int w, int h) {
    // The rectangle must lie inside both pictures and must not be empty, since its area is part of
    // the divisor below.
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            for (int k = 0; k < 3; ++k) sum += std::abs(int(a.at(x, y)[k]) - int(b.at(x, y)[k]));
    // Three colour channels are summed for each pixel, so the result is a mean per channel. If
    // every channel differs by 20, the result is 20 whatever the size of the rectangle.
    return sum / (w * h * 3.0);
}

}  // namespace

// Runs the game with a scripted share service, which records requests instead of sending them, and
// with an empty layer for the panel to open over. Drawing real pixels is left to the tests that
// call drawWithPixels.
class ShareTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        auto scripted = std::make_unique<share::ScriptedShareService>();
        // Ownership moves to setShareService on the next line. This plain pointer is kept to read
        // the recorded shares and must not be used once another service is set.
        service = scripted.get();
        // Set before start(), so that calls made to the service from then on are recorded.
        share::setShareService(std::move(scripted));
        start();
        screen = Layer::create();
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(screen.get(), 1, kMainLayerTag);
        Director::getInstance()->runWithScene(scene.get());
        th::stepFrames(1);
        // Two letters for each network: SW, the unknown XX, FB and WC, which gives the indexes 0,
        // 3 and 7. These settings are written after start(), so they replace whatever start-up
        // stored.
        db()->setStringForKey(settings::kShareSocialGroupKey, "SWXXFBWC");
        db()->setStringForKey(settings::kShareScoreTextToSocialKey, "I scored %d in %s");
        db()->setStringForKey(settings::kShareSocialUrlToSocialKey, "https://www.glintra.app/");
        db()->setStringForKey(settings::kWeixinShareAppDescriptionKey, "Tap the stars");
    }
    // Releases in the reverse order of use: the director drops the renderer before it is
    // destroyed, the wrapper goes before the SDL renderer it uses, and that one before its
    // surface.
    void TearDown() override {
        Director::getInstance()->setRenderer(nullptr);
        renderer.reset();
        // Both pointers stay null in tests that never called drawWithPixels.
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        screen.reset();
        GameTest::TearDown();
        // Comes last, so the scripted service is still in place while the game is torn down.
        share::setShareService(nullptr);
    }
    // Pictures drawn from now on have pixels.
    void drawWithPixels() {
        // The surface exists to obtain a software renderer. Its 64 x 64 pixels do not limit the
        // share picture, which is 460 x 460.
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr);
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr);
        renderer = std::make_unique<sdl::SdlRenderer>(sdl);
        Director::getInstance()->setRenderer(renderer.get());
    }
    UserDefault* db() { return UserDefault::getInstance(); }
    // Opening the panel also composes and saves the picture and sets the share text, so both can
    // be read right afterwards without running a frame.
    ShareSocialLayer* openPanel(int score = 1234, bool highScore = false) {
        return ShareSocialLayer::showOver(screen.get(), score, kGameModeClassic, kShareMessageScore, highScore);
    }
    Image savedPicture() {
        Image img;
        // An ASSERT cannot be used here, because it returns without a value and this method
        // returns an Image.
        EXPECT_TRUE(Image::loadFile((dataDir / "ShareScoreImage.jpg").string(), &img));
        return img;
    }
    void tapNetwork(ShareSocialLayer* layer, int index) {
        // The index is the game's own platform index, 3 for FB and 7 for WC, not the number sent
        // to the service. The node found by this tag has a child with the same tag, and the tap
        // goes to the centre of that child.
        Node* b = th::findByTag(layer, share_tags::kNetworkButton + index);
        ASSERT_NE(b, nullptr);
        th::tap(th::worldCentre(b->getChildByTag(share_tags::kNetworkButton + index)));
    }
    // The count is stored as encoded text, so it is read through the wallet function and not as an
    // integer.
    int golden() { return UtilityTool::readCoinsCount(settings::kGoldenCoinsCountKey); }

    share::ScriptedShareService* service = nullptr;
    RefPtr<Layer> screen;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<sdl::SdlRenderer> renderer;
};

TEST_F(ShareTest, ThePictureHoldsTheScoreAndTheQrCodeOnlyWhenAsked) {
    drawWithPixels();
    db()->setBoolForKey(settings::kQRCodeImageTypeKey, false);
    ShareSocialLayer* layer = openPanel(1234);
    ASSERT_NE(layer, nullptr);
    // Each opening writes the same file name, so the picture has to be loaded before the next
    // panel opens.
    const Image plain = savedPicture();
    EXPECT_EQ(plain.width, 460);
    EXPECT_EQ(plain.height, 460);
    EXPECT_EQ(ShareSocialLayer::_shareSocialContents, "I scored 1234 in Classic");
    layer->removeFromParent();

    db()->setBoolForKey(settings::kQRCodeImageTypeKey, true);
    ASSERT_NE(layer = openPanel(1234), nullptr);
    const Image withCode = savedPicture();
    layer->removeFromParent();
    // The code stays switched on, so this picture and the previous one differ in the score alone.
    ASSERT_NE(layer = openPanel(8), nullptr);
    const Image otherScore = savedPicture();

    // The code sits in the lower right corner; the rest of the picture is unchanged.
    EXPECT_GT(difference(plain, withCode, 460 - 100, 460 - 100, 80, 80), 20.0);
    // The upper left corner holds neither code nor score. The limit is above zero because JPEG
    // compression is lossy and can alter pixels away from the change.
    EXPECT_LT(difference(plain, withCode, 10, 10, 120, 120), 2.0);
    // The score is drawn on the score bar.
    const int barTop = 460 - int(460 * 0.55f) - 30;
    // barTop is 460 - 253 - 30 = 177, so the strip compared covers rows 177 to 236 and columns 120
    // to 339.
    EXPECT_GT(difference(withCode, otherScore, 120, barTop, 220, 60), 5.0);
    EXPECT_LT(difference(withCode, otherScore, 10, 10, 120, 120), 2.0);
}

TEST_F(ShareTest, ThePictureFollowsTheModeAndTheMessage) {
    using share_image::backgroundFrame;
    EXPECT_EQ(backgroundFrame(kGameModeCombo, kShareMessageLevelUp, 3, false), "ShareLevelUpToSocialComboBg.png");
    EXPECT_EQ(backgroundFrame(kGameModeCombo, kShareMessageRankUp, 3, false), "ShareRankUpToSocialComboBg.png");
    // With 0 as the third argument a rank-up message gets the score background.
    EXPECT_EQ(backgroundFrame(kGameModeCombo, kShareMessageRankUp, 0, false), "ShareScoreToSocialComboBg.png");
    EXPECT_EQ(backgroundFrame(kGameModeClassic, kShareMessageScore, 0, true), "ShareHighScoreToSocialClassicBg.png");
    // The last argument asks for the high score background, but a rank-up message with a rank
    // takes precedence over it.
    EXPECT_EQ(backgroundFrame(kGameModeClassic, kShareMessageRankUp, 2, true), "ShareRankUpToSocialClassicBg.png");
    // A remote text with other conversions than the game fills falls back to the strings file.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ShareSocialRes.plist", "ShareSocialRes.pvr.ccz");
    db()->setStringForKey(settings::kShareScoreTextToSocialKey, "%s%s%s%n");
    // Composed directly, without a panel, which is why the test loads the sprite frames itself.
    ComposedShareImage composed = composeShareImage({kGameModeClassic, kShareMessageScore, 77, false});
    // The expected text is built from the strings file, so rewording it there does not break the
    // test.
    EXPECT_EQ(composed.shareText, UtilityTool::formatText(LocalizedString("ShareScoreToSocialMessage"), {int64_t(77), std::string("Classic")}));
    EXPECT_EQ(composed.scoreText, "77");
    // The rank in the headline comes from this stored value, not from the request.
    db()->setIntegerForKey(settings::kLastRankAtClassicKey, 4);
    db()->setBoolForKey(settings::kQRCodeImageTypeKey, true);
    composed = composeShareImage({kGameModeClassic, kShareMessageRankUp, 77, false});
    EXPECT_EQ(composed.headline, "I'm No. 4 this week!");
    EXPECT_TRUE(composed.hasQrCode);
    // The code is still switched on in the settings, yet a level-up picture carries none.
    EXPECT_FALSE(composeShareImage({kGameModeClassic, kShareMessageLevelUp, 77, false}).hasQrCode);
}

TEST_F(ShareTest, OffersTheKnownNetworksAndClosesOnATouchAboveThePanel) {
    ShareSocialLayer* layer = openPanel();
    EXPECT_EQ(layer->shownNetworks(), (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(screen->getChildByTag(share_tags::kShareLayer), layer);
    // The panel gets 0.3 seconds before it is touched, and the same time to go away before its tag
    // is looked up again.
    th::advance(0.3f);
    th::tap(Vec2(320, 1000));
    th::advance(0.3f);
    EXPECT_EQ(screen->getChildByTag(share_tags::kShareLayer), nullptr);
}

TEST_F(ShareTest, TheChatAppGetsThePictureAloneFromThePanel) {
    ShareSocialLayer* layer = openPanel();
    th::advance(0.3f);
    tapNetwork(layer, 7);
    ASSERT_EQ(service->shares.size(), 1u);
    const share::ShareRequest& s = service->shares[0];
    // Index 7, WC, is platform number 2 for the service.
    EXPECT_EQ(s.platform, 2);
    EXPECT_EQ(s.imagePath, (dataDir / "ShareScoreImage.jpg").string());
    EXPECT_TRUE(s.title.empty() && s.text.empty() && s.url.empty());
    tapNetwork(layer, 3);
    ASSERT_EQ(service->shares.size(), 2u);
    // The stored score text, filled in, followed by a space and the stored share address.
    EXPECT_EQ(service->shares[1].text, "I scored 1234 in Classic https://www.glintra.app/");
    // The credentials come from the build, never from the text of a share.
    EXPECT_EQ(service->ssoRedirects.back(), std::make_pair(11, std::string(build_config::kShareSinaRedirectUrl)));
    EXPECT_EQ(service->platforms, (std::vector<int>{0, 4, 3, 1, 2}));
}

TEST_F(ShareTest, ASecondFacebookShareWaitsForTheFirstOnesResult) {
    // The service keeps its answer until finish() is called, so the first share is still open when
    // the second tap comes and that tap sends nothing.
    service->holdAnswers = true;
    ShareSocialLayer* layer = openPanel();
    th::advance(0.3f);
    tapNetwork(layer, 3);
    tapNetwork(layer, 3);
    EXPECT_EQ(service->shares.size(), 1u);
    service->finish();
    // The result gets a moment to arrive before the third tap, which is then accepted.
    th::advance(0.1f);
    tapNetwork(layer, 3);
    EXPECT_EQ(service->shares.size(), 2u);
}

TEST_F(ShareTest, ResultsShowTheirNoteAndAFailurePaysNothing) {
    // The bonus is switched on and worth 30 gold, so a balance of 0 at the end shows that the
    // failure held it back.
    db()->setBoolForKey(settings::kDailyShareForCoinsOpenKey, true);
    db()->setIntegerForKey(settings::kDailyShareForCoinsCountKey, 30);
    db()->setIntegerForKey(settings::kDailyShareForCoinsCurrencyKey, 1);
    // Status 500 is a failure. A success is 200, as in the test of the local service below.
    service->results = {500};
    ShareSocialLayer* layer = openPanel();
    th::advance(0.3f);
    tapNetwork(layer, 3);
    th::advance(1.2f);
    // The note is a child of the screen, not of the panel. The cast gives null both for a missing
    // node and for one that is no label, so one assertion covers both.
    auto* text = dynamic_cast<Label*>(screen->getChildByTag(ui_tags::kNoteText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "Could not share to Facebook.");
    EXPECT_EQ(golden(), 0);
    // The notification name ends in the platform number, 11 for FB. The observer has to be gone
    // once the result has been handled.
    EXPECT_FALSE(NotificationCenter::getInstance()->isObserving(app.get(), "ShareSocialState11"));
}

TEST_F(ShareTest, TheDailyBonusPaysOncePerDayWithItsMarkInTheGrantsFlush) {
    // The server's date: 24 December 2026.
    app->_serverDateText = "Thu, 24 Dec 2026 10:00:00 GMT";
    app->_currentTime = std::tm{};
    // A std::tm counts years from 1900 and months from 0, so 126 and 11 stand for December 2026,
    // the same date as the text above.
    app->_currentTime.tm_year = 126;
    app->_currentTime.tm_mon = 11;
    app->_currentTime.tm_mday = 24;
    app->_currentTime.tm_hour = 10;
    db()->setBoolForKey(settings::kDailyShareForCoinsOpenKey, true);
    db()->setIntegerForKey(settings::kDailyShareForCoinsCountKey, 30);
    // Currency 1 is gold, so the payment shows up in golden().
    db()->setIntegerForKey(settings::kDailyShareForCoinsCurrencyKey, 1);
    ShareSocialLayer* layer = openPanel();
    EXPECT_NE(th::findByTag(layer, share_tags::kBonusBadge), nullptr);
    th::advance(0.3f);
    std::vector<std::pair<int, bool>> flushes;
    // Records the coin count and the day's mark together at each flush, which shows the states
    // that could be left in storage if the game stopped there.
    db()->setFlushObserver([&](const UserDefault& u) {
        flushes.push_back({coins::decodeCoinCount(u.getStringForKey(settings::kGoldenCoinsCountKey)),
                           u.getBoolForKey(settings::kDailyShareTodayGetKey)});
    });
    tapNetwork(layer, 3);
    th::advance(1.2f);
    // The observer refers to a local variable of this test, so it is removed before the test ends.
    db()->setFlushObserver(nullptr);
    EXPECT_EQ(golden(), 30);
    // Coins and mark must appear in the same flush. Coins saved without the mark could be paid
    // again after a restart, and a mark saved without the coins would lose the bonus.
    for (const auto& [coins, mark] : flushes) EXPECT_EQ(coins == 30, mark) << coins;
    auto* text = dynamic_cast<Label*>(screen->getChildByTag(ui_tags::kNoteText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getString(), "You got 30 gold coins!");
    // The same day: shared, not paid.
    th::advance(2.0f);
    tapNetwork(layer, 3);
    th::advance(1.2f);
    EXPECT_EQ(golden(), 30);
    // A new day.
    db()->setStringForKey(settings::kDailyShareGetBonusTimeKey, "Mon, 01 Jan 2024 10:00:00 GMT");
    // The stored day of the last bonus is now in 2024 while the server date is unchanged, so the
    // next share pays again: 30 + 30 = 60.
    th::advance(2.0f);
    tapNetwork(layer, 3);
    th::advance(1.2f);
    EXPECT_EQ(golden(), 60);
}

TEST_F(ShareTest, TheLocalServiceWritesThePictureIntoTheDataFolder) {
    share::setShareService(std::make_unique<share::LocalShareService>());
    // The panel is opened for its side effect: it writes ShareScoreImage.jpg, which the first
    // share below sends.
    ShareSocialLayer* layer = openPanel();
    th::advance(0.3f);
    std::vector<std::pair<int, int>> results;
    ShareSocialLayer::socialShare(3, 2, kShareTypeScore, (dataDir / "ShareScoreImage.jpg").string(),
                                  [&](int platform, int status, const std::string&) { results.push_back({platform, status}); },
                                  false);
    // The second share names a picture that does not exist, to get a failure from the same
    // service.
    ShareSocialLayer::socialShare(4, 2, kShareTypeScore, (dataDir / "missing.jpg").string(),
                                  [&](int platform, int status, const std::string&) { results.push_back({platform, status}); },
                                  false);
    EXPECT_TRUE(results.empty());  // answered on a later frame
    th::stepFrames(2);
    // Each share reports twice, first -1 with status 100 and then its outcome. The outcome carries
    // the platform number, so indexes 3 and 4 come back as 11 and 12.
    EXPECT_EQ(results, (std::vector<std::pair<int, int>>{{-1, 100}, {11, 200}, {-1, 100}, {12, 500}}));
    const fs::path written = dataDir / "Shared" / "share-1-11.jpg";
    // The service was moved away when it was set, so it is fetched back and cast to reach
    // lastPicturePath.
    auto* local = dynamic_cast<share::LocalShareService*>(&share::getShareService());
    ASSERT_NE(local, nullptr);
    // Still the path of the first share: the failed one after it left the value alone.
    EXPECT_EQ(local->lastPicturePath(), written.string());
    EXPECT_TRUE(fs::exists(written));
    EXPECT_EQ(fs::file_size(written), fs::file_size(dataDir / "ShareScoreImage.jpg"));
    (void)layer;
}
