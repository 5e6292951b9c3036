// Coins and props: reading the stored coin text, sums that never wrap, one flush per grant
// (so a "paid" mark written first is stored with it), who hears of a new stock, and what the
// running screen shows.
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/CoinCodec.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
using engine::testing::advance;
using engine::testing::stepFrames;

namespace {

// A main layer that shows props of one mode (or none) and records what it hears.
class PropsScreen : public Layer, public PublicSceneProtocol, public WalletScreenTraits {
public:
    // Mode and leaderboard are set after init(), so init() runs with the defaults (-1 and false)
    // and the real values are in place before the layer joins a scene.
    static RefPtr<PropsScreen> create(int mode, bool leaderboard = false) {
        auto s = makeRef<PropsScreen>();
        s->init();
        s->mode = mode;
        s->leaderboard = leaderboard;
        return s;
    }
    // Keeps each call in order as a pair of index and count. The tests compare the whole list, so
    // an extra or repeated call fails just as a missing one does.
    void updateCurrentPowerStuffChanging(int index, unsigned int count) override { heard.push_back({index, count}); }
    int propsDisplayMode() const override { return mode; }
    bool isLeaderboardScreen() const override { return leaderboard; }
    // The tests pass -1 for a screen that shows no props. It equals neither kGameModeClassic nor
    // kGameModeCombo, so no grant matches it.
    int mode = -1;
    bool leaderboard = false;
    std::vector<std::pair<int, unsigned>> heard;
};

UserDefault* settingsStore() { return UserDefault::getInstance(); }

// Coins are kept as encoded text, not as an integer, so a test has to write them through the codec
// for the wallet code to read them back.
void storeCoins(const char* key, int count) { settingsStore()->setStringForKey(key, coins::encodeCoinCount(count)); }

int storedCoins(const char* key) { return coins::decodeCoinCount(settingsStore()->getStringForKey(key)); }

class WalletTest : public GameTest {
protected:
    // The base set-up has to run before start(). Test bodies can then use app at once, but no
    // scene is running until runScreen() or the test itself supplies one.
    void SetUp() override {
        GameTest::SetUp();
        start();
    }
    void TearDown() override {
        // The observer holds this fixture's pointer, while the store is a shared instance that
        // lives on. Dropping it first keeps a flush during the rest of the tear-down from writing
        // into members that are going away.
        settingsStore()->setFlushObserver(nullptr);
        screen.reset();
        scene.reset();
        GameTest::TearDown();
    }
    // Runs a scene whose main layer shows props of `mode`.
    PropsScreen* runScreen(int mode, bool leaderboard = false) {
        // A second call in one test replaces both references held here, so a pointer returned by
        // an earlier call should not be used after it.
        scene = Scene::create();
        screen = PropsScreen::create(mode, leaderboard);
        // The tag is what makes this layer the main layer. A scene without a child of that tag
        // counts as having no screen, as the bare scene in a later test shows.
        scene->addChild(screen.get(), 1, kMainLayerTag);
        Director::getInstance()->replaceScene(scene.get());
        // replaceScene() takes effect with the next frame, so one step is needed before the scene
        // is the running one. The check after it guards every test that relies on this.
        stepFrames(1);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), scene.get());
        return screen.get();
    }
    // Every flush, as the keys it stored then.
    void recordFlushes(std::vector<std::string> keys) {
        // The keys are captured by value because the parameter is gone by the time a flush calls
        // the observer.
        settingsStore()->setFlushObserver([this, keys](const UserDefault& s) {
            std::map<std::string, std::string> snap;
            for (const std::string& k : keys) {
                // Values of different types are turned into text so that one map can hold them. A
                // key with no stored value gets no entry, which lets a test tell "absent" from "0"
                // or "false".
                switch (s.typeOf(k)) {
                    case UserDefault::Type::String:
                        snap[k] = s.getStringForKey(k);
                        break;
                    case UserDefault::Type::Int:
                        snap[k] = std::to_string(s.getIntegerForKey(k));
                        break;
                    case UserDefault::Type::Bool:
                        snap[k] = s.getBoolForKey(k) ? "true" : "false";
                        break;
                    default:
                        break;
                }
            }
            flushes.push_back(snap);
        });
    }
    // Gives null when the holder has no top bar as well as when the tagged child is missing or is
    // not a Label. Callers use the result directly, so createTopBarContents() must have run on the
    // holder first.
    Label* coinLabel(Node* holder, int tag) {
        Node* bar = holder->getChildByTag(wallet::kTopBarTag);
        return bar ? dynamic_cast<Label*>(bar->getChildByTag(tag)) : nullptr;
    }

    RefPtr<Scene> scene;
    RefPtr<PropsScreen> screen;
    // One map for each flush, oldest first, filled only after recordFlushes() was called.
    std::vector<std::map<std::string, std::string>> flushes;
};

// ---- reading and adding ----

TEST_F(WalletTest, StoredCoinTextReadingRules) {
    std::string nines;
    // "OTk5" is base64 for "999", and 100 groups of it decode without padding in between. The
    // resulting number is far beyond any integer type, so it has to be held at INT_MAX.
    for (int i = 0; i < 100; ++i) nines += "OTk5";  // 400 characters: "999..." (300 nines)
    struct Case {
        std::string stored;
        int count;
    };
    // "MTIz" is base64 for "123" and "LTU=" for "-5". The stray tail of "MTIz*x" adds nothing to
    // the 123 before it, and "MTI" and "MQ" lack their padding yet still read as 12 and 1. Text
    // that decodes to something other than a number reads as 0.
    const Case cases[] = {
        {"MTIz", 123}, {"", 0},   {"MTIz*x", 123},  {"LTU=", -5},
        {"MTI", 12},   {"MQ", 1}, {nines, INT_MAX}, {"bm90IGEgbnVtYmVy", 0},  // "not a number"
    };
    for (const Case& c : cases) {
        settingsStore()->setStringForKey(settings::kGoldenCoinsCountKey, c.stored);
        EXPECT_EQ(UtilityTool::readCoinsCount(settings::kGoldenCoinsCountKey), c.count) << c.stored;
    }
    // A key that was never written and a null key both read as 0, the same as an empty text.
    EXPECT_EQ(UtilityTool::readCoinsCount("kNeverWrittenKey"), 0);
    EXPECT_EQ(UtilityTool::readCoinsCount(nullptr), 0);
    // A damaged count takes the grant on top of what it reads as.
    settingsStore()->setStringForKey(settings::kSilverCoinsCountKey, "MTIz*x");
    // The damaged text reads as 123, so 123 + 7 = 130 is returned. The text is then written anew
    // from the sum ("MTMw" is "130"), which drops the damaged tail.
    EXPECT_EQ(UtilityTool::saveCoinsCountToLocalData(7, settings::kSilverCoinsCountKey), 130);
    EXPECT_EQ(settingsStore()->getStringForKey(settings::kSilverCoinsCountKey), "MTMw");
}

TEST_F(WalletTest, SumsStopAtTheEndsOfTheIntRange) {
    struct Case {
        int start;
        int64_t delta;
        int total;
    };
    // Each sum is exact until it leaves the int range, then stays at the nearer end. INT_MIN + 3 -
    // 10 would lie 7 below INT_MIN, and 2^32 + 5 would shrink to 5 if it were cut to 32 bits
    // first. The two INT64 rows have a start of the opposite sign, so their 64-bit sums still fit.
    const Case cases[] = {
        {2147483600, 100, INT_MAX},
        {100, -5, 95},  // spending stays exact
        {5, -5, 0},
        {INT_MAX, 1, INT_MAX},
        {INT_MIN + 3, -10, INT_MIN},
        {0, (int64_t(1) << 32) + 5, INT_MAX},  // a reward beyond 32 bits
        {-20, INT64_MAX, INT_MAX},
        {20, INT64_MIN, INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(wallet::addSaturated(c.start, c.delta), c.total) << c.start << " " << c.delta;

    // 2147483600 is 47 below INT_MAX, so a grant of 100 goes over the end.
    storeCoins(settings::kGoldenCoinsCountKey, 2147483600);
    EXPECT_EQ(UtilityTool::saveCoinsCountToLocalData(100, settings::kGoldenCoinsCountKey), INT_MAX);
    storeCoins(settings::kSilverCoinsCountKey, 10);
    // Cut to 32 bits this amount would be 5 and the total 15. The limit as a result shows that the
    // amount arrives in full width.
    EXPECT_EQ(updateLocalCoinsData(settings::kSilverCoinsCountKey, (1ul << 32) + 5, kCurrencySilver), INT_MAX);
    EXPECT_EQ(storedCoins(settings::kSilverCoinsCountKey), INT_MAX);
    // Reaching the limit is not sticky: the next spending is taken exactly from INT_MAX.
    EXPECT_EQ(UtilityTool::saveCoinsCountToLocalData(-47, settings::kSilverCoinsCountKey), INT_MAX - 47);
}

// These rules are plain functions of their arguments, so the test needs neither the fixture nor a
// started app.
TEST(WalletRules, CurrencyCodesAndPropTypes) {
    EXPECT_EQ(wallet::normaliseCurrency(0), kCurrencySilver);
    // Only 0 means silver. Every other code tried here, negative ones included, becomes golden, so
    // a damaged code still names a valid currency.
    for (int code : {1, 2, 7, -1, 99}) EXPECT_EQ(wallet::normaliseCurrency(code), kCurrencyGolden) << code;
    EXPECT_STREQ(wallet::coinCountKey(CurrentCurrencyType(7)), "kGoldenCoinsCountKey");
    struct Case {
        int type;
        GameModeTypes mode;
        int index;
    };
    // The types run on across both modes, while the index starts again at 0 in each: Classic
    // begins at type 1 and Combo at type 4. So type 3 has index 3 - 1 = 2 and type 8 has index 8 -
    // 4 = 4.
    for (const Case c : {Case{1, kGameModeClassic, 0}, Case{3, kGameModeClassic, 2}, Case{4, kGameModeCombo, 0},
                         Case{5, kGameModeCombo, 1}, Case{8, kGameModeCombo, 4}}) {
        EXPECT_TRUE(wallet::isPropsType(c.type));
        EXPECT_EQ(wallet::propsMode(c.type), c.mode) << c.type;
        EXPECT_EQ(wallet::propsIndexWithinMode(c.type), c.index) << c.type;
    }
    // 0 and 9 are the nearest neighbours of the valid range 1 to 8, so a limit that is off by one
    // shows up here.
    for (int type : {0, 9, 10, -1, 100}) EXPECT_FALSE(wallet::isPropsType(type)) << type;
}

// ---- props ----

TEST_F(WalletTest, ComboPropTellsTheComboScreenItsIndex) {
    PropsScreen* combo = runScreen(kGameModeCombo);
    settingsStore()->setIntegerForKey(settings::powerLocalSaveKey(5), 2);
    // Read after the starting stock is written, so the difference below counts only what
    // addGameProps() flushes.
    const int flushesBefore = settingsStore()->flushCount();
    app->addGameProps(5, 3);
    EXPECT_EQ(settingsStore()->getIntegerForKey(settings::powerLocalSaveKey(5)), 5);
    EXPECT_EQ(settingsStore()->flushCount(), flushesBefore + 1);
    // The screen hears the index within its mode and the new stock, not the type and the grant:
    // type 5 becomes index 1, and 2 + 3 gives 5.
    EXPECT_EQ(combo->heard, (std::vector<std::pair<int, unsigned>>{{1, 5}}));
}

TEST_F(WalletTest, PropsReachOnlyAScreenOfTheirMode) {
    // "Combo_MagicBall" during a Classic game: stored, but the three-slot Classic bar hears nothing.
    PropsScreen* classic = runScreen(kGameModeClassic);
    app->addGameProps(kPropsComboMagicBall, 2);
    EXPECT_EQ(settingsStore()->getIntegerForKey(settings::powerLocalSaveKey(8)), 2);
    EXPECT_TRUE(classic->heard.empty());
    app->addGameProps(kPropsClassicMagicStick, 1);
    // The list holds just this one pair, which also proves that the Combo grant before it sent
    // nothing.
    EXPECT_EQ(classic->heard, (std::vector<std::pair<int, unsigned>>{{2, 1}}));

    // "Classic_Rocket" over the showcase: the Combo badges stay as they are.
    PropsScreen* showcase = runScreen(kGameModeCombo);
    // The reverse direction: a Classic grant is stored under its own key while a Combo screen is
    // running. Sent on by index alone, it would have changed the Combo prop in the same place.
    app->addGameProps(kPropsClassicRocket, 4);
    EXPECT_EQ(settingsStore()->getIntegerForKey(settings::powerLocalSaveKey(1)), 4);
    EXPECT_TRUE(showcase->heard.empty());

    // A screen that shows no props hears nothing either.
    PropsScreen* menu = runScreen(-1);
    app->addGameProps(kPropsComboBoom, 1);
    EXPECT_TRUE(menu->heard.empty());
}

TEST_F(WalletTest, UnknownPropTypesStoreNothing) {
    runScreen(kGameModeCombo);
    const int flushesBefore = settingsStore()->flushCount();
    for (int type : {0, 9, 10, -3, 42}) app->addGameProps(type, 5);
    EXPECT_EQ(settingsStore()->flushCount(), flushesBefore);
    // Looks through every stored key instead of asking for the five types, so a stock written
    // under any key containing this text is found.
    for (const std::string& key : settingsStore()->keys()) EXPECT_EQ(key.find("kPower"), std::string::npos) << key;
    EXPECT_TRUE(screen->heard.empty());
}

TEST_F(WalletTest, PropStockStopsAtIntMax) {
    // One below the limit, so adding 10 in plain int arithmetic would overflow.
    settingsStore()->setIntegerForKey(settings::powerLocalSaveKey(2), INT_MAX - 1);
    app->addGameProps(2, 10);
    EXPECT_EQ(settingsStore()->getIntegerForKey(settings::powerLocalSaveKey(2)), INT_MAX);
    settingsStore()->setIntegerForKey(settings::powerLocalSaveKey(6), 0);
    // Starts from 0, so an amount cut to 32 bits would leave 5 here instead of INT_MAX.
    app->addGameProps(6, (1ul << 32) + 5);
    EXPECT_EQ(settingsStore()->getIntegerForKey(settings::powerLocalSaveKey(6)), INT_MAX);
}

// ---- one flush per grant ----

TEST_F(WalletTest, MarkWrittenFirstIsStoredWithTheGrant) {
    // With a running Classic screen the grants also go through their display code, which must not
    // add a flush of its own.
    runScreen(kGameModeClassic);
    const std::string mark = "kLoginBonusTakenKey";
    const std::string stock = settings::powerLocalSaveKey(3);
    recordFlushes({mark, settings::kGoldenCoinsCountKey, settings::kSilverCoinsCountKey, stock});
    struct Grant {
        const char* name;
        std::function<void()> pay;
    };
    // Each entry raises exactly one of the three amounts compared below. A new way of granting
    // belongs in this list, so that it is held to the single flush too.
    const std::vector<Grant> grants = {
        {"coin bonus with note", [this] { app->handleAddCoinsAndShowMessage(kCurrencyGolden, 5, false, true); }},
        {"coin bonus, system alert", [this] { app->handleAddCoinsAndShowMessage(kCurrencySilver, 50, true, false); }},
        {"coins with label", [] { updateLocalCoinsData(settings::kSilverCoinsCountKey, 20, kCurrencySilver); }},
        {"plain coins", [] { UtilityTool::saveCoinsCountToLocalData(3, settings::kGoldenCoinsCountKey); }},
        {"prop", [this] { app->addGameProps(3, 2); }},
    };
    for (const Grant& g : grants) {
        SCOPED_TRACE(g.name);
        flushes.clear();
        // The mark is stored as false first, so a "true" in the snapshot can only come from the
        // write of this round. The list is cleared again afterwards because this reset is itself a
        // recorded flush.
        settingsStore()->setBoolForKey(mark, false);
        settingsStore()->flush();
        flushes.clear();
        settingsStore()->setBoolForKey(mark, true);  // unflushed, as the rule asks
        const auto before =
            std::make_tuple(storedCoins(settings::kGoldenCoinsCountKey), storedCoins(settings::kSilverCoinsCountKey),
                            settingsStore()->getIntegerForKey(stock));
        g.pay();
        // Two flushes would leave a moment in which the mark is stored without the grant or the
        // grant without the mark. The check is an ASSERT because the next line reads the first
        // entry.
        ASSERT_EQ(flushes.size(), 1u);
        EXPECT_EQ(flushes[0].at(mark), "true");
        const auto after =
            std::make_tuple(storedCoins(settings::kGoldenCoinsCountKey), storedCoins(settings::kSilverCoinsCountKey),
                            settingsStore()->getIntegerForKey(stock));
        EXPECT_NE(before, after);  // the grant was in that one flush
    }
}

TEST_F(WalletTest, NothingToGrantWritesNothing) {
    runScreen(kGameModeClassic);
    const int flushesBefore = settingsStore()->flushCount();
    app->handleAddCoinsAndShowMessage(kCurrencyGolden, 0, false, false);
    app->handleAddCoinsAndShowMessage(kCurrencySilver, -40, false, false);  // damaged amount
    EXPECT_EQ(settingsStore()->flushCount(), flushesBefore);
    // The key must not exist at all. A written zero would read as the same count, so only the type
    // tells the two apart.
    EXPECT_EQ(settingsStore()->typeOf(settings::kGoldenCoinsCountKey), UserDefault::Type::None);
    EXPECT_EQ(screen->getChildByTag(50190), nullptr);
    EXPECT_EQ(audio->count("GetMoreCoins.caf.OGG"), 0);
}

// ---- telling the player ----

TEST_F(WalletTest, BonusShowsTheNoteAndTheNewCounts) {
    PropsScreen* game = runScreen(kGameModeClassic);
    storeCoins(settings::kGoldenCoinsCountKey, 10);
    Vec2 golden, silver;
    // The bars are built after the 10 coins are stored, so a label showing 15 later must have been
    // updated by the grant.
    app->createTopBarContents(game, Director::getInstance()->getVisibleSize(), golden, silver, 3, kGameModeClassic,
                              false);
    RefPtr<Layer> pause = Layer::create();
    // The overlay needs this tag to be found as the pause screen. Its bar and the one beneath it
    // are both expected to follow a bonus.
    game->addChild(pause.get(), 100, wallet::kPauseOverlayTag);
    app->createTopBarContents(pause.get(), Director::getInstance()->getVisibleSize(), golden, silver, 3,
                              kGameModeClassic, true);

    app->handleAddCoinsAndShowMessage(kCurrencyGolden, 5, false, false);
    EXPECT_EQ(storedCoins(settings::kGoldenCoinsCountKey), 15);
    EXPECT_EQ(coinLabel(game, 739)->getString(), "15");
    EXPECT_EQ(coinLabel(pause.get(), 739)->getString(), "15");
    Node* note = game->getChildByTag(50190);
    // ASSERT, because the note is used directly below. The pointer is good only while the note is
    // on screen, so nothing may use it after the second advance().
    ASSERT_NE(note, nullptr);
    const Size vs = Director::getInstance()->getVisibleSize();
    EXPECT_EQ(note->getPosition(), Vec2(vs.width / 2, vs.height / 2));
    EXPECT_EQ(dynamic_cast<Label*>(game->getChildByTag(50091))->getString(), "You got 5 gold coins!");
    EXPECT_EQ(audio->count("GetMoreCoins.caf.OGG"), 1);
    advance(0.5f);
    // Half a second in, the note is still there at opacity 200. After 2.5 seconds in all, the note
    // and both nodes that came with it have removed themselves.
    EXPECT_EQ(note->getOpacity(), 200);
    advance(2.0f);
    EXPECT_EQ(game->getChildByTag(50190), nullptr);
    EXPECT_EQ(game->getChildByTag(40091), nullptr);
    EXPECT_EQ(game->getChildByTag(50091), nullptr);
}

TEST_F(WalletTest, LoginBonusNoteSitsHighAndAnyCodeButSilverIsGolden) {
    PropsScreen* game = runScreen(-1);
    // The last argument selects the login text and the higher place, 0.85 of the height instead of
    // the middle. Code 7 is no known currency and is paid as golden, with the silver key left
    // untouched.
    app->handleAddCoinsAndShowMessage(CurrentCurrencyType(7), 30, false, true);
    EXPECT_EQ(storedCoins(settings::kGoldenCoinsCountKey), 30);
    EXPECT_EQ(settingsStore()->typeOf(settings::kSilverCoinsCountKey), UserDefault::Type::None);
    Node* note = game->getChildByTag(50190);
    ASSERT_NE(note, nullptr);
    EXPECT_FLOAT_EQ(note->getPositionY(), Director::getInstance()->getVisibleSize().height * 0.85f);
    EXPECT_EQ(dynamic_cast<Label*>(game->getChildByTag(50091))->getString(),
              "Thanks for logging in! You got 30 gold coins!");
}

TEST_F(WalletTest, SystemAlertGrantIsSilent) {
    PropsScreen* game = runScreen(-1);
    // The third argument marks a grant announced by a system alert: the coins are stored, but no
    // note is added and no sound is played.
    app->handleAddCoinsAndShowMessage(kCurrencySilver, 50, true, false);
    EXPECT_EQ(storedCoins(settings::kSilverCoinsCountKey), 50);
    EXPECT_EQ(game->getChildByTag(50190), nullptr);
    EXPECT_EQ(audio->count("GetMoreCoins.caf.OGG"), 0);
}

TEST_F(WalletTest, GrantsWithNoScreenAreKeptAndShowNothing) {
    // No scene at all, then a scene without a main layer (as during a fade).
    app->handleAddCoinsAndShowMessage(kCurrencyGolden, 5, false, false);
    app->addGameProps(4, 1);
    EXPECT_EQ(updateLocalCoinsData(settings::kSilverCoinsCountKey, 9, kCurrencySilver), 9);
    RefPtr<Scene> bare = Scene::create();
    Director::getInstance()->replaceScene(bare.get());
    stepFrames(1);
    app->handleAddCoinsAndShowMessage(kCurrencyGolden, 5, false, true);
    app->addGameProps(4, 1);
    EXPECT_EQ(bare->getChildrenCount(), 0u);
    // Both golden grants count, 5 without a scene and 5 with the bare one. The prop stock reaches
    // 1 + 1 = 2 in the same way.
    EXPECT_EQ(storedCoins(settings::kGoldenCoinsCountKey), 10);
    EXPECT_EQ(settingsStore()->getIntegerForKey(settings::powerLocalSaveKey(4)), 2);
}

TEST_F(WalletTest, CoinUpdateFindsTheBarOfTheOverlayOrScreen) {
    const Size vs = Director::getInstance()->getVisibleSize();
    Vec2 golden, silver;
    struct Case {
        const char* name;
        bool leaderboardScreen;
        int holderTag;  // 0: the main layer itself
    };
    for (const Case c : {Case{"screen", false, 0}, Case{"pause overlay", false, wallet::kPauseOverlayTag},
                         Case{"leaderboard overlay", false, wallet::kLeaderboardOverlayTag},
                         Case{"leaderboard screen", true, wallet::kLeaderboardBarHolderTag}}) {
        SCOPED_TRACE(c.name);
        // Put back to 40 in every round, before any bar is built, so each bar starts at "40"
        // whatever the round before left behind.
        storeCoins(settings::kSilverCoinsCountKey, 40);
        PropsScreen* layer = runScreen(-1, c.leaderboardScreen);
        app->createTopBarContents(layer, vs, golden, silver, 1, kGameModeClassic, true);
        Node* holder = layer;
        if (c.holderTag) {
            // The local reference ends with this block. The layer keeps the overlay alive from
            // addChild() on, which is why the plain holder pointer stays usable.
            RefPtr<Layer> overlay = Layer::create();
            layer->addChild(overlay.get(), 10, c.holderTag);
            app->createTopBarContents(overlay.get(), vs, golden, silver, 1, kGameModeClassic, true);
            holder = overlay.get();
        }
        updateLocalCoinsData(settings::kSilverCoinsCountKey, 2, kCurrencySilver);
        EXPECT_EQ(coinLabel(holder, 719)->getString(), "42");
        if (holder != layer) {
            // With an overlay up only its own bar changes to 42. The bar underneath keeps its old
            // text, unlike after handleAddCoinsAndShowMessage(), which refreshes both.
            EXPECT_EQ(coinLabel(layer, 719)->getString(), "40");
        }
    }
}

}  // namespace
