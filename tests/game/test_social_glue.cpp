// The game's side of the social-gaming service: what the controller registers at launch,
// driven through a scripted service.
#include <unistd.h>

#include <filesystem>

#include "GameFixture.h"
#include "engine/NotificationCenter.h"
#include "engine/Scene.h"
#include "engine/Transition.h"
#include "app/GameHooks.h"
#include "ktplay/KTPlayC.h"
#include "ktplay/LocalSocialService.h"
#include "ktplay/ScriptedSocialService.h"
#include "social/SocialGlue.h"
#include "social/UtilitySocial.h"

using namespace engine;
using namespace ktplay;
namespace th = engine::testing;

namespace {

// A screen's main layer that counts what the controller tells it.
class ProbeScreen : public Layer, public PublicSceneProtocol {
public:
    static RefPtr<ProbeScreen> create() {
        auto p = makeRef<ProbeScreen>();
        p->init();
        return p;
    }
    // Counts every call, whether the activity went on or off.
    void ktplayActivityStatusChanged() override { ++activityChanges; }
    int activityChanges = 0;
};

}  // namespace

// Fixture that connects the controller to a scripted service. An event sent with one of the
// service's send methods only reaches the game when a frame is stepped, so the tests can look at
// the state both before and after delivery.
class SocialGlueTest : public GameTest {
public:
    void SetUp() override {
        GameTest::SetUp();
        // The service has to be installed before the setup below, because the launch code installs
        // the local one when it finds none.
        scope = std::make_unique<ScopedSocialService>(std::make_unique<ScriptedSocialService>());
        // The cast holds because the line above put exactly this type into the scope.
        service = static_cast<ScriptedSocialService*>(scope->get());
        start();
        registerSocialGlue();
        app->setupKTPlayConfig();
    }
    void TearDown() override {
        // The game is torn down while the service is still installed; only then is the service
        // removed.
        GameTest::TearDown();
        scope.reset();
    }

    // Runs a scene whose main layer is `main` (tag 1000, z 1); null: a scene without one.
    RefPtr<Scene> runScreen(Node* main) {
        RefPtr<Scene> scene = Scene::create();
        if (main) scene->addChild(main, 1, kMainLayerTag);
        // The director keeps the running scene alive, so a test may ignore the returned pointer.
        Director::getInstance()->runWithScene(scene.get());
        return scene;
    }

    std::unique_ptr<ScopedSocialService> scope;
    ScriptedSocialService* service = nullptr;
};

TEST_F(SocialGlueTest, RedemptionDeepLinkOpensTheWindowATenthOfASecondLater) {
    runScreen(ProbeScreen::create().get());
    service->sendDeepLink("Redemption_Code");
    th::stepFrames(1);  // delivered: "DeepLinkState" is posted and the timer set
    // This flag tells whether the one global timer is running.
    ASSERT_TRUE(GameApp::_globalSchedler);
    th::advance(0.05f);
    EXPECT_EQ(service->redemptionViewCount, 0);
    // Brings the total to 0.12 s, just past the delay of 0.1 s.
    th::advance(0.07f);
    EXPECT_EQ(service->redemptionViewCount, 1);
    EXPECT_FALSE(GameApp::_globalSchedler);  // the timer stopped itself
    // Five times the delay with no second window shows that the timer does not repeat.
    th::advance(0.5f);
    EXPECT_EQ(service->redemptionViewCount, 1);

    // "DeepLinkState" from elsewhere does the same.
    NotificationCenter::getInstance()->postNotification("DeepLinkState");
    th::advance(0.12f);
    EXPECT_EQ(service->redemptionViewCount, 2);
}

TEST_F(SocialGlueTest, GlobalTimerKeepsOnlyTheLastMethod) {
    std::vector<std::string> ran;
    app->createGlobalSchedler([&](float) { ran.push_back("first"); }, 0, 0, 0.1f);
    // Both calls share a single timer slot, so the second method replaces the first before it has
    // run.
    app->createGlobalSchedler([&](float) { ran.push_back("second"); }, 0, 0, 0.1f);
    // Three times the delay, enough for the first method to show up if it were still scheduled.
    th::advance(0.3f);
    EXPECT_EQ(ran, std::vector<std::string>{"second"});
}

TEST_F(SocialGlueTest, OtherDeepLinksDoNothing) {
    int offers = 0;
    SceneDirectory::shared().rewardOfferLayer = [&](Node*, int, int) { ++offers; return Node::create(); };
    runScreen(ProbeScreen::create().get());
    // Links are matched exactly: an empty text, lower case and a trailing space all fail to match.
    for (const char* link : {"", "redemption_code", "Reward_Offer ", "Unknown"}) service->sendDeepLink(link);
    th::advance(0.3f);
    EXPECT_EQ(service->redemptionViewCount, 0);
    EXPECT_EQ(offers, 0);
    EXPECT_FALSE(GameApp::_globalSchedler);
}

TEST_F(SocialGlueTest, RewardOfferDeepLinkPutsTheOfferOnTheScreen) {
    RefPtr<ProbeScreen> main = ProbeScreen::create();
    runScreen(main.get());
    Node* host = nullptr;
    int mode = -1, level = -1;
    RefPtr<Node> offer = Node::create();
    // Stands in for the offer screen: it notes what it was asked for and returns a node the test
    // can find again.
    SceneDirectory::shared().rewardOfferLayer = [&](Node* h, int m, int l) {
        host = h;
        mode = m;
        level = l;
        return offer;
    };
    service->sendDeepLink("Reward_Offer");
    EXPECT_EQ(host, nullptr);  // not inside the service's call
    th::stepFrames(1);
    EXPECT_EQ(host, main.get());
    // The link text carries neither a mode nor a level; the game's side supplies combo mode and 11
    // itself.
    EXPECT_EQ(mode, kGameModeCombo);
    EXPECT_EQ(level, 11);
    EXPECT_EQ(offer->getParent(), main.get());
    // The high order places the offer above the screen's other children.
    EXPECT_EQ(offer->getLocalZOrder(), 10000);
}

TEST_F(SocialGlueTest, ActivityStatusReachesTheScreen) {
    RefPtr<ProbeScreen> main = ProbeScreen::create();
    runScreen(main.get());
    service->sendActivityStatus(true);
    // The flag changes on delivery, not inside the service's call.
    EXPECT_FALSE(GameApp::_iskTplayActivityStatusChanged);
    th::stepFrames(1);
    EXPECT_TRUE(GameApp::_iskTplayActivityStatusChanged);
    EXPECT_EQ(main->activityChanges, 1);
    service->sendActivityStatus(false);
    th::stepFrames(1);
    EXPECT_FALSE(GameApp::_iskTplayActivityStatusChanged);
    // Switching off is news for the screen too, so the count goes up again.
    EXPECT_EQ(main->activityChanges, 2);
}

// A late call-back finds no screen to show on: it is dropped, the flag is still kept.
TEST_F(SocialGlueTest, CallbacksWithoutAScreenAreDropped) {
    // One situation in which an event may arrive. The stage function brings it about, and offers
    // is the number of offer screens expected from it.
    struct Case {
        const char* what;
        std::function<void(SocialGlueTest&, RefPtr<ProbeScreen>)> stage;
        int offers = 0;
    };
    const Case cases[] = {
        {"no scene", [](SocialGlueTest&, RefPtr<ProbeScreen>) {}},
        {"a scene without a main layer", [](SocialGlueTest& t, RefPtr<ProbeScreen>) { t.runScreen(nullptr); }},
        // Only the activity news needs the protocol; the offer still goes on the screen.
        {"a main layer without the protocol",
         [](SocialGlueTest& t, RefPtr<ProbeScreen>) { t.runScreen(Layer::create().get()); }, 1},
        {"during a fade to the next screen",
         [](SocialGlueTest& t, RefPtr<ProbeScreen> probe) {
             t.runScreen(probe.get());
             RefPtr<Scene> next = Scene::create();
             next->addChild(ProbeScreen::create().get(), 1, kMainLayerTag);
             Director::getInstance()->replaceScene(TransitionFade::create(1.0f, next.get()).get());
             // Two frames into a fade of one second the transition is still running, so neither
             // screen may be told anything.
             th::stepFrames(2);
         }},
        {"a screen that left while the event was on its way",
         [](SocialGlueTest& t, RefPtr<ProbeScreen> probe) {
             t.runScreen(probe.get());
             // Both events are sent while the screen is still there and delivered after it has
             // left, so the target must be looked up on delivery and not on sending.
             t.service->sendActivityStatus(true);
             t.service->sendDeepLink("Reward_Offer");
             probe->removeFromParent();
         }},
    };
    for (const Case& c : cases) {
        // Each round starts without a scene and with the flag off; otherwise the flag check below
        // could pass on the round before.
        Director::getInstance()->end();
        GameApp::_iskTplayActivityStatusChanged = false;
        int offers = 0;
        // The hook refers to this round's counter, so it is set anew each time and cleared after
        // the loop.
        SceneDirectory::shared().rewardOfferLayer = [&](Node*, int, int) { ++offers; return Node::create(); };
        RefPtr<ProbeScreen> probe = ProbeScreen::create();
        c.stage(*this, probe);
        // Sent in every case. In the last one the stage has already queued a pair of its own, and
        // both pairs must be dropped.
        service->sendActivityStatus(true);
        service->sendDeepLink("Reward_Offer");
        th::stepFrames(1);
        // The state is remembered even when nobody can be told, so that a later screen can still
        // read it.
        EXPECT_TRUE(GameApp::_iskTplayActivityStatusChanged) << c.what;
        EXPECT_EQ(probe->activityChanges, 0) << c.what;
        EXPECT_EQ(offers, c.offers) << c.what;
    }
    // Without an offer screen in this build the link does nothing either.
    SceneDirectory::shared().rewardOfferLayer = nullptr;
    Director::getInstance()->end();
    RefPtr<ProbeScreen> main = ProbeScreen::create();
    runScreen(main.get());
    service->sendDeepLink("Reward_Offer");
    th::stepFrames(1);
    // No child was added, not even an empty one.
    EXPECT_EQ(main->getChildrenCount(), 0u);
}

TEST_F(SocialGlueTest, ClosedWindowPlaysTheCloseSound) {
    service->sendViewDidDisappear();
    th::stepFrames(1);
    ASSERT_EQ(audio->effectFilesPlayed(), std::vector<std::string>{"PubCloseAds.caf.OGG"});
    EXPECT_FLOAT_EQ(audio->lastEffect()->gain, 1.0f);
}

TEST_F(SocialGlueTest, RewardsAreGrantedThenAnnounced) {
    std::vector<std::string> granted;
    // -1 means the handler never ran, which 0 could not tell apart from a grant before any sound.
    int soundsBeforeGrant = -1;
    GameHooks::shared().social.dispatchRewardsViaKTPlay = [&](const KTRewardItemC* items, int count) {
        // Taken inside the grant, so 0 proves that the sound comes after the rewards are handed
        // over.
        soundsBeforeGrant = int(audio->effectsPlayed().size());
        for (int i = 0; i < count; ++i) granted.push_back(items[i].name + "=" + std::to_string(items[i].value));
    };
    service->sendRewards({{"Coins_Golden", 5}, {"Combo_Boom", 2}});
    th::stepFrames(1);
    // Both rewards arrive in one call and in the order sent.
    EXPECT_EQ(granted, (std::vector<std::string>{"Coins_Golden=5", "Combo_Boom=2"}));
    EXPECT_EQ(soundsBeforeGrant, 0);
    ASSERT_EQ(audio->effectFilesPlayed(), std::vector<std::string>{"NewMessageFX.caf.OGG"});
    EXPECT_FLOAT_EQ(audio->lastEffect()->gain, 0.35f);

    // No grant handler in this build: nothing is granted, the sound still plays.
    GameHooks::shared().social.dispatchRewardsViaKTPlay = nullptr;
    service->sendRewards({{"Coins_Silver", 100}});
    th::stepFrames(1);
    // The record was not cleared, so this is one sound from each delivery.
    EXPECT_EQ(audio->count("NewMessageFX.caf.OGG"), 2);
}

TEST_F(SocialGlueTest, LoginStatusAndObserversReachTheirHandlers) {
    std::vector<std::string> heard;
    // The user is null on a logout, which is written down as a dash.
    GameHooks::shared().social.ktloginStatusChangedCallBack = [&](bool in, const KTUserC* u) {
        heard.push_back(std::string(in ? "in " : "out ") + (u ? u->nickname : "-"));
    };
    GameHooks::shared().social.downloadHeadIcon = [&](const std::string& address) { heard.push_back("icon " + address); };
    GameHooks::shared().social.loginWithBonus = [&](Ref*) { heard.push_back("bonus"); };

    KTUserC me;
    me.userId = "u1";
    me.nickname = "Player 4821";
    service->sendLoginStatus(true, me);
    // No user goes in here, and the handler below must see a null pointer rather than an empty
    // user.
    service->sendLoginStatus(false, std::nullopt);
    th::stepFrames(1);
    NotificationCenter* nc = NotificationCenter::getInstance();
    // Observers run inside the post, so no frame is needed before the check. Only the String is
    // accepted; the Integer and the post without an object leave no entry.
    nc->postNotification("DownloadHeadIcon", String::create("http://pictures.invalid/p_80x80").get());
    nc->postNotification("DownloadHeadIcon", Integer::create(3).get());  // not an address: dropped
    nc->postNotification("DownloadHeadIcon");
    nc->postNotification("LoginWithBonus");
    // The two login events come first because they were delivered by the frame stepped before the
    // posts.
    EXPECT_EQ(heard, (std::vector<std::string>{"in Player 4821", "out -", "icon http://pictures.invalid/p_80x80", "bonus"}));

    // A second launch does not double the observers.
    app->setupKTPlayConfig();
    heard.clear();
    nc->postNotification("LoginWithBonus");
    // A doubled observer would give two entries here.
    EXPECT_EQ(heard, std::vector<std::string>{"bonus"});
}

TEST_F(SocialGlueTest, InterstitialIsShownWhenReadyElseRequested) {
    // Only this placement has a notice ready, so the first call shows it and the second has to
    // request one.
    service->readyNotices = {"gamepause"};
    UtilityTool::checkToDisplayInterstitialByKTPlay("gamepause");
    UtilityTool::checkToDisplayInterstitialByKTPlay("gameover");
    ASSERT_EQ(service->interstitials.size(), 2u);
    EXPECT_FALSE(service->interstitials[0].request);
    EXPECT_EQ(service->interstitials[0].placementId, "gamepause");
    EXPECT_TRUE(service->interstitials[1].request);
    EXPECT_EQ(service->interstitials[1].placementId, "gameover");

    // The sound and gain each notice event must lead to.
    struct Case {
        KTInterstitialNotificationEvent event;
        const char* file;  // null: silent
        float gain;
    };
    const Case cases[] = {
        {kKTInterstitialNotificationWillAppear, "WindowsUpSound.caf.OGG", 0.25f},
        {kKTInterstitialNotificationDidCancel, "PubCloseAds.caf.OGG", 1.0f},
        {kKTInterstitialNotificationDidFinish, "PubCloseAds.caf.OGG", 1.0f},
        {kKTInterstitialNotificationReady, nullptr, 0},
        {kKTInterstitialNotificationNotReady, nullptr, 0},
    };
    for (const Case& c : cases) {
        // Runs every event through both recorded calls, the shown notice and the requested one,
        // since either can report any of them.
        for (size_t call = 0; call < service->interstitials.size(); ++call) {
            // Empties the record, so the list holds at most the sound of this one event.
            audio->clear();
            service->sendInterstitialEvent(call, c.event);
            th::stepFrames(1);
            if (!c.file) {
                EXPECT_TRUE(audio->effectsPlayed().empty()) << "event " << c.event;
                // A silent event has no last effect to look at.
                continue;
            }
            ASSERT_EQ(audio->effectFilesPlayed(), std::vector<std::string>{c.file}) << "event " << c.event;
            EXPECT_FLOAT_EQ(audio->lastEffect()->gain, c.gain) << "event " << c.event;
        }
    }
}

TEST_F(SocialGlueTest, DisabledServiceIsNeverAskedForANotice) {
    service->enabled = false;
    // A notice is ready, so only the disabled service can explain that no call is made.
    service->readyNotices = {"gamelaunch"};
    UtilityTool::checkToDisplayInterstitialByKTPlay("gamelaunch");
    th::stepFrames(1);
    EXPECT_TRUE(service->interstitials.empty());
    EXPECT_TRUE(audio->effectsPlayed().empty());
}

// Without a service installed, the launch installs the local one.
TEST(SocialGlueLaunch, InstallsTheLocalServiceWhenNoneIsInstalled) {
    // There is no fixture here, so the test resets the engine and restores the writable path
    // itself.
    engine::testing::resetEngine();
    FileUtils* files = FileUtils::getInstance();
    const std::string savedWritable = files->getWritablePath();
    // mkdtemp writes the real name over the X characters, so this must be a writable array and not
    // a pointer to a literal.
    char tmpl[] = "/tmp/glintra-social-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    files->setWritablePath(tmpl);
    {
        // Starts from an empty slot, whatever was installed before. The inner block ends this
        // scope before the directory is removed.
        ScopedSocialService none(nullptr);
        setupSocialGlue(nullptr);
        auto* local = dynamic_cast<LocalSocialService*>(socialService());
        ASSERT_NE(local, nullptr);
        EXPECT_TRUE(KTPlayC::isEnabled());
        // The local service keeps its file in the writable path, which is why that path was
        // changed first.
        EXPECT_EQ(local->filePath(), std::string(tmpl) + "/ktplay_local.json");
        // A service already installed is kept.
        auto scripted = std::make_unique<ScriptedSocialService>();
        // Kept for the comparison below, as the unique pointer is empty after the move.
        SocialService* kept = scripted.get();
        setSocialService(std::move(scripted));
        setupSocialGlue(nullptr);
        EXPECT_EQ(socialService(), kept);
    }
    files->setWritablePath(savedWritable);
    std::filesystem::remove_all(tmpl);
    engine::testing::resetEngine();
}
