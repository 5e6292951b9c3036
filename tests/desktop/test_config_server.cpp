// The game against the real development configuration server over loopback, through the
// real HTTP client: what one launch takes, what a second one leaves alone, and every
// fault the server can be told to make.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "../game/RemoteConfigFixture.h"
#include "ConfigServerProcess.h"
#include "app/ServerTimeRules.h"
#include "engine/NotificationCenter.h"

namespace fs = std::filesystem;

namespace {
// Passed to the server with --date, so that tests can compare _serverDateText with an exact text
// rather than with a moving clock.
const char* kServedDate = "Sun, 06 Nov 1994 08:49:37 GMT";
}

// Runs the game through the HTTP client over a curl transport against a server process. SetUp()
// prepares the served folder and the transport, a test starts its own ConfigServerProcess on that
// folder, launchAgainst() starts the game at its address, and settle() has to return true before
// results are read, because answers arrive later and are delivered only by dispatching.
class ConfigServerTest : public RemoteConfigTest {
protected:
    fs::path root;

    // The base class goes first because the served folder is placed under its dataDir. Serving a
    // copy lets writeDocument() replace config.json without touching the sample in the source
    // tree.
    void SetUp() override {
        RemoteConfigTest::SetUp();
        root = dataDir / "served";
        fs::copy(fs::path(GLINTRA_SOURCE_DIR) / "tools/config-server/sample", root, fs::copy_options::recursive);
        // The hook ignores the fake transport it is given and puts a curl transport into the
        // shared client. The read timeout of 3 seconds has to stay below the 5 seconds of --delay
        // used in the fault test, or the delayed replies would arrive in time.
        serve = [](engine::testing::FakeHttpTransport&) {
            engine::HttpClient* client = engine::HttpClient::getInstance();
            client->setTransport(engine::createCurlTransport());
            client->setTimeoutForRead(3);
        };
    }
    void launchAgainst(const std::string& base) {
        options.configServer = base;
        launch();
    }
    // Delivers answers until none is outstanding (bounded, so that a hung transfer fails
    // the test instead of stalling it).
    bool settle() {
        // 2000 rounds of 10 ms give up after about 20 seconds. The pending count is read after the
        // dispatch, so one pass is enough when the last answer has just been delivered.
        for (int i = 0; i < 2000; ++i) {
            engine::HttpClient::dispatchPendingResponses();
            if (engine::HttpClient::getInstance()->pendingCount() == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    // The stream is a temporary, so the file is flushed and closed by the end of the statement,
    // before a server is asked for it.
    void writeDocument(const std::string& body) { std::ofstream(root / "config.json", std::ios::trunc) << body; }
    // The stored settings as JSON, made comparable between launches. The launch time differs from
    // one launch to the next, so it is set to 0 while the text is made and put back afterwards,
    // which leaves the store as it was.
    std::string snapshot() {
        const int launches = integer(settings::kCurrentAppLaunchTimeKey);
        s()->setIntegerForKey(settings::kCurrentAppLaunchTimeKey, 0);
        std::string json = s()->toJson();
        s()->setIntegerForKey(settings::kCurrentAppLaunchTimeKey, launches);
        return json;
    }
};

TEST_F(ConfigServerTest, ALaunchTakesTheServedConfigurationAndASecondChangesNothing) {
    ConfigServerProcess server(root.string(), {"--date", kServedDate});
    ASSERT_TRUE(server.running());
    launchAgainst(server.base());
    ASSERT_TRUE(settle());
    EXPECT_EQ(integer(settings::kReviveCoinsCountKey), 6);
    EXPECT_EQ(integer(settings::kLeaderboardDisplayCountKey), 30);
    EXPECT_EQ(integer(settings::kWeeklyTouramentDeadDayKey), 5);
    EXPECT_TRUE(flag(settings::kHugeBannerDisplay));
    EXPECT_EQ(text(settings::kHugeBannerMenuTextKey), "New");
    EXPECT_TRUE(flag(settings::kAdsAlertShouldShow));
    EXPECT_EQ(text(settings::kAdsAlertTitle), "Glintra news");
    EXPECT_TRUE(flag(settings::kLoginWithBonusOpenKey));
    EXPECT_TRUE(flag(settings::kDailyShareForCoinsOpenKey));
    EXPECT_EQ(integer(settings::kDailyShareForCoinsCountKey), 20);
    EXPECT_EQ(text(settings::kBackServerUrl1Key), server.base() + "backup/");
    // The data sets, once each, from the first server that answered.
    EXPECT_EQ(integer(settings::kLeaderboardBonusInfoVerKey), 2);
    EXPECT_EQ(text(settings::kClassicBonusMessageContentsKey), "Classic prizes");
    EXPECT_EQ(integer(settings::kRewardOfferInfoVerKey), 2);
    EXPECT_TRUE(app->_useServerIAPTable);
    EXPECT_EQ(app->getCurrentIAPItemCount(0, 0, GameApp::kIAPGroupCoins, kCurrencySilver, kGameModeClassic), 1200);
    // The pictures under their names, with their versions.
    for (const char* file : {"TopBannerImage.jpg", "BonusTipImage.png", "QrCodeLocal.png", "kClassicBonusImage0_1Key.png"})
        EXPECT_TRUE(savedFileExists(file)) << file;
    EXPECT_EQ(integer(settings::kHugeBannerLocalVerKey), 101);
    EXPECT_EQ(integer(settings::kLeaderboardTipImageVerLocalKey), 1001);
    EXPECT_EQ(integer(settings::kQrCodeLocalVersionKey), 1);
    EXPECT_EQ(integer(settings::classicBonusItemVersionKey(0, 1)), 1);
    // The server's time, from the Date header.
    EXPECT_EQ(app->_serverDateText, kServedDate);
    EXPECT_EQ(app->_serverTimeState, 1);
    // These counts are the baseline for the second launch. The bonus script only has to be asked
    // at least once, while the pictures must cost exactly four requests, one for each file checked
    // above.
    const int bonusAsked = server.countRequests("orbelinhub_velmorabonus.php");
    const int imagesAsked = server.countRequests("/images/");
    EXPECT_GE(bonusAsked, 1);
    EXPECT_EQ(imagesAsked, 4);

    const std::string before = snapshot();
    // The store is kept from the first launch, so equal snapshots and unchanged request counts
    // together show that nothing was fetched again or rewritten.
    launchAgainst(server.base());
    ASSERT_TRUE(settle());
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(server.countRequests("orbelinhub_velmorabonus.php"), bonusAsked);
    EXPECT_EQ(server.countRequests("/images/"), imagesAsked);

    // The server goes away: the game plays on what it stored.
    server.stop();
    launchAgainst(server.base());
    ASSERT_TRUE(settle());
    EXPECT_EQ(snapshot(), before);
    // State 2 stands against the 1 of the answered launch: the stored settings stay equal, but no
    // time came from the stopped server.
    EXPECT_EQ(app->_serverTimeState, 2);
}

TEST_F(ConfigServerTest, EveryFaultLeavesTheStoredValuesAlone) {
    // Every fault is made on every path, the time sources included.
    const struct {
        // Shown by SCOPED_TRACE when a check in the loop fails.
        const char* name;
        const char* fault;     // a server fault ("" for none)
        // A written document stays in the served folder for the following cases. The rows with
        // nullptr therefore come first, while the sample is still in place.
        const char* document;  // written as config.json when not null
        bool timeTaken;        // some reply still carried a usable Date header
        // Expected after the launch. 20 and 5 are what remains when nothing is taken. The row
        // without a Date header shows that the configuration is still used when the time is not:
        // LeCnt 40 gives 40 rows, and RevC 140 gives a price of 40.
        int leaderboardRows, revivePrice;
    } cases[] = {
        {"404 with a body", "404", nullptr, true, 20, 5},
        {"500 with a body", "500", nullptr, true, 20, 5},
        {"delay past the timeout", "delay", nullptr, false, 20, 5},
        {"truncated body", "truncated", nullptr, true, 20, 5},  // the empty time replies stay whole
        {"huge body", "huge", nullptr, false, 20, 5},
        {"wrong content", "wrong-type", nullptr, true, 20, 5},
        {"refused", "refuse", nullptr, false, 20, 5},
        {"no Date header", "date-missing", R"({"LeCnt": 40, "RevC": 140})", false, 40, 40},
        {"lower-case date", "date-lower", R"({"LeCnt": 20})", true, 20, 5},
        {"array root", "", "[]", true, 20, 5},
        {"wrong member types", "", R"({"LeCnt": "40", "RevC": 3.5, "DiffF": 1e12, "LBnous": 1150, "BackUrl1": 7})",
         true, 20, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case begins with an empty store, so a value left by the case before cannot make a
        // check pass.
        store.reset();
        store = std::make_unique<engine::testing::MemoryStore>();
        if (c.document) writeDocument(c.document);
        // The delay is passed in every case but matters only with the "delay" fault; otherwise the
        // replies would miss the 3 second timeout and no case could take the time.
        std::vector<std::string> args = {"--delay", "5", "--date", kServedDate};
        if (*c.fault) args.insert(args.end(), {"--fault", c.fault});
        ConfigServerProcess server(root.string(), args);
        ASSERT_TRUE(server.running());
        launchAgainst(server.base());
        ASSERT_TRUE(settle());
        EXPECT_EQ(integer(settings::kLeaderboardDisplayCountKey), c.leaderboardRows);
        EXPECT_EQ(integer(settings::kReviveCoinsCountKey), c.revivePrice);
        // These three are the same in every case, so they must also hold when the last document
        // sends 1e12 for DiffF, 1150 for LBnous and a number for BackUrl1.
        EXPECT_EQ(integer(settings::kDiffRatioKey), 50);
        EXPECT_EQ(integer(settings::kLocalNotificationBonusCoinsCountKey), 100);
        EXPECT_EQ(text(settings::kBackServerUrl1Key), build_config::kBackupServerBaseUrl);
        // A blank time is the exact opposite of timeTaken, so a case fails both when a time is
        // lost and when one is taken from a reply that should not give it.
        EXPECT_EQ(app->isCurrentTimeBlank(), !c.timeTaken);
        if (c.timeTaken) {
            EXPECT_EQ(app->_serverDateText, kServedDate);
        }
        EXPECT_FALSE(savedFileExists("TopBannerImage.jpg"));
    }
}

// The certificate made here is signed by its own key, so no authority vouches for it and a
// verifying client has to break off the connection.
TEST_F(ConfigServerTest, ASelfSignedServerGivesNeitherConfigurationNorTime) {
    const fs::path cert = dataDir / "cert.pem", key = dataDir / "key.pem";
    const std::string cmd = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout " +
                            key.string() + " -out " + cert.string() + " >/dev/null 2>&1";
    // The test needs the openssl program on the path and fails here without it.
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    ConfigServerProcess server(root.string(), {"--tls", cert.string(), key.string(), "--date", kServedDate});
    ASSERT_TRUE(server.running());
    // rfind from position 0 is a prefix test: the server must really be speaking TLS, or the rest
    // would prove nothing.
    ASSERT_EQ(server.base().rfind("https://127.0.0.1:", 0), 0u);
    // Without verification the server does answer: only the certificate check stops the game.
    ASSERT_FALSE(server.get("_log", false).empty());

    // The game is put together by hand instead of through launchAgainst(), so that the observer is
    // registered before the first request goes out.
    options.configServer = server.base();
    engine::Application::setServices(std::make_unique<Platform>());
    // Installs the curl transport; without this call the requests below would not use it.
    serve(*http);
    app = std::make_unique<GameApp>(options);
    app->setCurrentLanguage(language);
    std::vector<int> states;
    auto observer = engine::makeRef<engine::Ref>();
    // The callback writes into the local vector, so the observer has to be removed before the
    // vector goes out of scope.
    engine::NotificationCenter::getInstance()->addObserver(
        observer.get(), [&states](engine::Ref* o) { states.push_back(static_cast<engine::Integer*>(o)->value); },
        "SwitchState");
    app->checkServerConfigUpdata(GameApp::kServerTypeMain);
    app->requestURL(server.base() + "time/1",
                    [&](engine::HttpClient* c, engine::HttpResponse* r) { app->onGetDateFinished(c, r); },
                    "kRequestTypeTagDateData");
    ASSERT_TRUE(settle());
    engine::NotificationCenter::getInstance()->removeObserver(observer.get(), "SwitchState");
    EXPECT_FALSE(app->_isConfigDataReceived);
    // Nothing has been stored at all, so the count reads 0 and not the 5 that the fault cases end
    // with.
    EXPECT_EQ(integer(settings::kReviveCoinsCountKey), 0);
    EXPECT_TRUE(app->isCurrentTimeBlank());
    // Exactly one state change is expected, to 2; a second notice would make the vector longer and
    // fail.
    EXPECT_EQ(states, std::vector<int>{2});
    // The log is read without verification. It must not name the configuration script, which shows
    // that the game gave up before sending its request.
    EXPECT_EQ(server.get("_log", false).find("orbelinhub_velmora.php"), std::string::npos);
}
