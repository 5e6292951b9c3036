// How the leaderboard, its prize details, the shop and the share panel sit on the three
// frame shapes in the ten languages: every text on screen and no two texts over each other.
#include <memory>
#include <string>

#include "GameFixture.h"
#include "SocialLook.h"
#include "app/GameScreens.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "engine/UserDefault.h"
#include "ktplay/ScriptedSocialService.h"
#include "screens/ShopScene.h"
#include "share/ScriptedShareService.h"
#include "social/LeaderboardLayer.h"
#include "social/ShareSocialLayer.h"

using namespace engine;
namespace th = engine::testing;

namespace {

// Builds a page that strains the layout: long Latin and long Chinese names take turns, and the
// scores have seven digits, falling by 1000 from 9876543. myRank is the logged-in player's place
// and is independent of the users in the list.
KTLeaderboardPaginatorC longNames(int players, int64_t myRank) {
    KTLeaderboardPaginatorC page;
    page.leaderboardId = "Classic_Leaderboard";
    page.myRank = myRank;
    for (int i = 0; i < players; ++i) {
        KTUserC u;
        u.nickname = i % 2 ? "Maximiliane Wunderlich-Oberhausen" : "星星消除大师之王者归来";
        u.score = std::to_string(9876543 - i * 1000);
        page.users.push_back(u);
    }
    return page;
}

}  // namespace

// Runs each test once for every pairing of frame and language in allLookCases(). SetUp starts the
// app in that case with scripted services and an empty host layer. A test then opens one screen
// over the host, lets time pass, checks that its texts are on screen and apart, and keeps a
// picture.
class SocialLookTest : public GameTest, public ::testing::WithParamInterface<social_look::LookCase> {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Frame and language are set before start(), so the app comes up in them and nothing has
        // to be laid out again.
        frame = Size(GetParam().width, GetParam().height);
        language = GetParam().language;
        auto scripted = std::make_unique<ktplay::ScriptedSocialService>();
        scripted->account = KTUserC{"me", "", "Sternenjägerin Annelie", "", 0};
        // Ownership moves into the scope on the next line. This plain pointer stays for scripting
        // answers and is valid only until scope.reset().
        service = scripted.get();
        scope = std::make_unique<ktplay::ScopedSocialService>(std::move(scripted));
        share::setShareService(std::make_unique<share::ScriptedShareService>());
        start();
        registerGameScreens();
        UserDefault* db = UserDefault::getInstance();
        db->setBoolForKey(settings::kClickToViewBonusDetailsKey, true);  // no passing tip
        // Remote texts and sizes are filled in, so the prize bar and the details have real lines
        // of text to fit.
        db->setStringForKey(settings::kClassicBonusMessageContentsKey,
                            "Top five players of the week win prizes, delivered on Saturday.");
        db->setIntegerForKey(settings::kClassicBonusMessageFontSizeKey, 25);
        db->setStringForKey(settings::kClassicBonusDetailContentsKey, "Prizes are sent by the service after the deadline.");
        db->setIntegerForKey(settings::kWeeklyTouramentDeadDayKey, 5);
        host = Layer::create();
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(host.get(), 1, kMainLayerTag);
        Director::getInstance()->runWithScene(scene.get());
        th::stepFrames(1);
    }
    // The order matters: the host with its screens goes first, then the app, and only then the
    // social and share services they may still call. The base TearDown therefore stands in the
    // middle and not at the end.
    void TearDown() override {
        host.reset();
        GameTest::TearDown();
        scope.reset();
        share::setShareService(nullptr);
    }
    // lookCaseName also names the test cases, so it takes the parameter together with an index.
    // The 0 only fills that place.
    std::string name(const char* screen) const { return std::string(screen) + "-" + social_look::lookCaseName({GetParam(), 0}); }

    ktplay::ScriptedSocialService* service = nullptr;
    std::unique_ptr<ktplay::ScopedSocialService> scope;
    RefPtr<Layer> host;
};

TEST_P(SocialLookTest, TheLeaderboardAndItsPrizeDetails) {
    RefPtr<Node> board = SceneDirectory::shared().leaderboardOverlay(host.get(), kGameModeClassic);
    host->addChild(board.get(), leaderboard_tags::kOverlayDepth, leaderboard_tags::kOverlay);
    th::stepFrames(1);
    // Opening the board must have sent a request, since answerPage(0, ...) answers the first one
    // in this list.
    ASSERT_FALSE(service->pages.empty());
    service->answerPage(0, true, longNames(20, 4));
    th::advance(0.5f);
    social_look::expectOnScreenAndApart(board.get(), "leaderboard");
    social_look::keepShot(name("leaderboard"), frame);
    auto* layer = dynamic_cast<LeaderboardLayer*>(board.get());
    // The details open inside the same layer, so the second check runs on the board again and not
    // on a new node.
    layer->createBonusInfo(kGameModeClassic);
    th::advance(0.2f);
    social_look::expectOnScreenAndApart(board.get(), "prize details");
    social_look::keepShot(name("prizes"), frame);
}

TEST_P(SocialLookTest, TheShop) {
    UserDefault* db = UserDefault::getInstance();
    db->setStringForKey(settings::kFreeCoinsItemGroupKey, "FB11000TW00200WC10050");
    db->setIntegerForKey(settings::kFreeCoinsItemCountKey, 3);
    db->setStringForKey(settings::kGoldenCoinsCountKey, "MTIzNDU2Nzg=");  // 12345678
    Vec2 g, s;
    // The top bar comes first, as on a real screen, and shows an eight-digit coin count, a wide
    // case for its labels. The shop is then opened through the bar's own callback, which adds it
    // to the host, so it is found there by tag.
    app->createTopBarContents(host.get(), Director::getInstance()->getVisibleSize(), g, s, 1, kGameModeClassic, true);
    app->addGoldenCoinsCallback(nullptr, host.get(), kGameModeClassic);
    Node* shop = host->getChildByTag(wallet::kShopTag);
    ASSERT_NE(shop, nullptr);
    th::advance(0.3f);
    social_look::expectOnScreenAndApart(shop, "shop");
    social_look::keepShot(name("shop"), frame);
}

TEST_P(SocialLookTest, TheSharePanel) {
    UserDefault* db = UserDefault::getInstance();
    db->setStringForKey(settings::kShareSocialGroupKey, "SWQWWFFBTWQQQZWC");
    db->setBoolForKey(settings::kDailyShareForCoinsOpenKey, true);
    db->setIntegerForKey(settings::kDailyShareForCoinsCountKey, 20);
    // The panel is added to the host by showOver itself, which hands back a plain pointer. The
    // null check stops the test before the pointer is used.
    ShareSocialLayer* layer = ShareSocialLayer::showOver(host.get(), 123456, kGameModeClassic, kShareMessageScore, true);
    ASSERT_NE(layer, nullptr);
    th::advance(0.3f);
    social_look::expectOnScreenAndApart(layer, "share panel");
    social_look::keepShot(name("share"), frame);
}

// One generator names the cases and the kept pictures, so a failed case and its picture can be
// matched by name. The test framework needs these names to be unique.
INSTANTIATE_TEST_SUITE_P(FramesAndLanguages, SocialLookTest, ::testing::ValuesIn(social_look::allLookCases()),
                         social_look::lookCaseName);
