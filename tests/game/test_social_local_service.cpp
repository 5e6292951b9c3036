// The local social-gaming service: ranking and paging, its file, its windows, and the
// rule that every answer comes on a later frame.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "GameFixture.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Transition.h"
#include "ktplay/KTAccountManagerC.h"
#include "ktplay/KTLeaderboardC.h"
#include "ktplay/KTPlayC.h"
#include "ktplay/LocalSocialService.h"
#include "testing/KillRounds.h"
#include "testing/LogCapture.h"

namespace fs = std::filesystem;
using namespace engine;
using namespace ktplay;
namespace th = engine::testing;

namespace {

// A board of the rivals plus a logged-in player.
LocalSocialData withPlayer(int64_t classicScore) {
    LocalSocialData d = LocalSocialData::seeded();
    // The login has to come first, because a report without one is refused. With the eight seeded
    // rivals the board then holds nine rows.
    d.logIn("local-00000001", "Player 1234");
    d.reportScore(kClassicLeaderboardId, classicScore);
    return d;
}

// Reduces a page to its names in page order, so one comparison checks both the rows and their
// order.
std::vector<std::string> nicknames(const KTLeaderboardPaginatorC& p) {
    std::vector<std::string> out;
    for (const KTUserC& u : p.users) out.push_back(u.nickname);
    return out;
}

// Ranks as stored in the rows. They are places on the whole board, not positions within the page.
std::vector<int64_t> ranks(const KTLeaderboardPaginatorC& p) {
    std::vector<int64_t> out;
    for (const KTUserC& u : p.users) out.push_back(u.rank);
    return out;
}

}  // namespace

// ---- ranking and paging ----

TEST(SocialLocalData, PagesByStartIndexAndCount) {
    // Rivals score 52340, 38810, 27455, 19020, ...: 20000 is the 4th place of 9.
    const LocalSocialData d = withPlayer(20000);
    // A request for one page and what it must give back. The own rank and the total describe the
    // whole list, so they stay the same whichever part is asked for, even for an empty page.
    struct Case {
        const char* what;
        bool friends;
        // start counts from 0 while ranks count from 1. Passing the own rank 4 as start therefore
        // gives the row with rank 5, the player just below.
        int64_t start, count;
        std::vector<std::string> names;
        std::vector<int64_t> ranks;
        int64_t myRank, total;
    };
    // The player has no friends here, so the friends list is the own row alone: rank 1 of 1,
    // although the global rank is 4. In the far case start plus count is 4294967294, beyond 32
    // bits, and must give an empty page. A start of -1 means the player's own row, index 3 in this
    // board.
    const Case cases[] = {
        {"(0, 1): the best player, and the own rank", false, 0, 1, {"Mira"}, {1}, 4, 9},
        {"(own rank, 1): the player just below", false, 4, 1, {"Orion"}, {5}, 4, 9},
        {"(0, page size): the whole board", false, 0, 20,
         {"Mira", "Tobias", "Lena K.", "Player 1234", "Orion", "Sasha", "Juniper", "Felix", "Nadia"},
         {1, 2, 3, 4, 5, 6, 7, 8, 9}, 4, 9},
        {"a page in the middle", false, 2, 3, {"Lena K.", "Player 1234", "Orion"}, {3, 4, 5}, 4, 9},
        {"the last row", false, 8, 5, {"Nadia"}, {9}, 4, 9},
        {"past the end", false, 9, 5, {}, {}, 4, 9},
        {"far past the end", false, 2147483647, 2147483647, {}, {}, 4, 9},
        {"a negative start begins at the player", false, -1, 2, {"Player 1234", "Orion"}, {4, 5}, 4, 9},
        {"friends (-1, 1): the own entry", true, -1, 1, {"Player 1234"}, {1}, 1, 1},
        {"friends from the top", true, 0, 20, {"Player 1234"}, {1}, 1, 1},
        {"friends past the end", true, 1, 1, {}, {}, 1, 1},
    };
    for (const Case& c : cases) {
        const KTLeaderboardPaginatorC p = c.friends ? d.friendsPage(kClassicLeaderboardId, c.start, c.count)
                                                    : d.globalPage(kClassicLeaderboardId, c.start, c.count);
        EXPECT_EQ(nicknames(p), c.names) << c.what;
        EXPECT_EQ(ranks(p), c.ranks) << c.what;
        EXPECT_EQ(p.myRank, c.myRank) << c.what;
        EXPECT_EQ(p.totalCount, c.total) << c.what;
        EXPECT_EQ(p.leaderboardId, kClassicLeaderboardId) << c.what;
    }
}

TEST(SocialLocalData, PlayerWithoutARow) {
    LocalSocialData d = LocalSocialData::seeded();
    // Logged out: the board is still there, without an own rank.
    KTLeaderboardPaginatorC p = d.globalPage(kComboLeaderboardId, 0, 1);
    // Must hold before the first row is used below.
    ASSERT_EQ(nicknames(p), std::vector<std::string>{"Mira"});
    EXPECT_EQ(p.users[0].score, "18750");
    // Ranks begin at 1, so 0 stands for having no row.
    EXPECT_EQ(p.myRank, 0);
    EXPECT_EQ(p.totalCount, 8);
    // Logged in but never reported: no own row to start from, no friends entry.
    d.logIn("local-00000001", "Player 1234");
    // Without an own row a negative start gives an empty page; it does not fall back to the top.
    EXPECT_TRUE(d.globalPage(kComboLeaderboardId, -1, 1).users.empty());
    p = d.friendsPage(kComboLeaderboardId, -1, 1);
    EXPECT_TRUE(p.users.empty());
    EXPECT_EQ(p.myRank, 0);
    EXPECT_EQ(p.totalCount, 0);
}

TEST(SocialLocalData, KeepsTheBestScoreAndRanksTiesByTheEarlierReport) {
    LocalSocialData d = LocalSocialData::seeded();
    d.logIn("local-00000001", "Player 1234");
    // The result tells whether the board changed, not whether the call was valid.
    EXPECT_TRUE(d.reportScore(kClassicLeaderboardId, 5000));
    EXPECT_FALSE(d.reportScore(kClassicLeaderboardId, 3000));  // lower: kept
    EXPECT_FALSE(d.reportScore(kClassicLeaderboardId, 5000));  // equal: kept
    EXPECT_EQ(d.friendsPage(kClassicLeaderboardId, -1, 1).users.at(0).score, "5000");
    // Of the eight rivals six are ahead of 5000 and two behind.
    EXPECT_EQ(d.playerRank(kClassicLeaderboardId), 7);

    // Equal to Orion's 19020: Orion reported first and stays ahead.
    EXPECT_TRUE(d.reportScore(kClassicLeaderboardId, 19020));
    EXPECT_EQ(d.playerRank(kClassicLeaderboardId), 5);
    // One point more than the rival is enough to pass him, from rank 5 to 4.
    EXPECT_TRUE(d.reportScore(kClassicLeaderboardId, 19021));
    EXPECT_EQ(d.playerRank(kClassicLeaderboardId), 4);
    EXPECT_EQ(d.board(kClassicLeaderboardId).size(), 9u);  // one row per player

    // The boards are separate.
    EXPECT_EQ(d.playerRank(kComboLeaderboardId), 0);
}

TEST(SocialLocalData, ReportsNeedALoginAndAKnownBoard) {
    LocalSocialData d = LocalSocialData::seeded();
    EXPECT_FALSE(d.reportScore(kClassicLeaderboardId, 100));  // logged out
    d.logIn("local-00000001", "Player 1234");
    EXPECT_FALSE(d.reportScore("Other_Leaderboard", 100));
    EXPECT_FALSE(d.reportScore(kClassicLeaderboardId, -1));
    // The refused reports left no row behind, so only the rivals are there.
    EXPECT_EQ(d.board(kClassicLeaderboardId).size(), 8u);
    d.logOut();
    EXPECT_EQ(d.playerRank(kClassicLeaderboardId), 0);
}

// ---- the file ----

TEST(SocialLocalData, FileRoundTrip) {
    LocalSocialData d = withPlayer(20000);
    d.reportScore(kComboLeaderboardId, 18750);  // ties with Mira, behind her
    std::optional<LocalSocialData> back = LocalSocialData::fromJson(d.toJson());
    // fromJson() gives an empty optional when it refuses a text, so this must hold before the
    // value is used.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->account().userId, "local-00000001");
    EXPECT_EQ(back->account().nickname, "Player 1234");
    EXPECT_TRUE(back->account().loggedIn);
    for (const char* board : {kClassicLeaderboardId, kComboLeaderboardId}) {
        // Twenty rows are more than the board holds, so the whole order is compared, ties
        // included.
        EXPECT_EQ(nicknames(back->globalPage(board, 0, 20)), nicknames(d.globalPage(board, 0, 20))) << board;
        EXPECT_EQ(back->playerRank(board), d.playerRank(board)) << board;
    }
    // Mira has 18750 as well and was there first. The rank survives only because the report number
    // is saved along with the score.
    EXPECT_EQ(back->playerRank(kComboLeaderboardId), 2);
    // Report numbers go on after the stored ones: a later equal score still ranks behind.
    back->logIn("local-00000002", "Player 9999");
    back->reportScore(kComboLeaderboardId, 18750);
    EXPECT_EQ(back->playerRank(kComboLeaderboardId), 3);
}

TEST(SocialLocalData, MissingBoardStartsWithItsRivals) {
    // Only the combo board is given, and the unknown field "extra" has to be ignored rather than
    // refused.
    const char* text = R"({"version": 1, "account": {"userId": "local-1", "nickname": "Player 1", "loggedIn": true},
        "nextOrder": 20, "extra": [1, 2],
        "boards": {"Combo_Leaderboard": [{"userId": "local-1", "nickname": "Player 1", "headerUrl": "",
                                          "score": 7, "order": 19}]}})";
    std::optional<LocalSocialData> d = LocalSocialData::fromJson(text);
    ASSERT_TRUE(d);
    // A board missing from the file gets its eight rivals.
    EXPECT_EQ(d->board(kClassicLeaderboardId).size(), 8u);
    // A board that is present is taken as it stands, with no rivals added to its one row.
    EXPECT_EQ(d->board(kComboLeaderboardId).size(), 1u);
    EXPECT_EQ(d->playerRank(kComboLeaderboardId), 1);
}

TEST(SocialLocalData, DamagedFilesAreRejected) {
    const std::string good = withPlayer(20000).toJson();
    // The undamaged text must load, otherwise the rejections below would prove nothing about the
    // damage.
    ASSERT_TRUE(LocalSocialData::fromJson(good));
    // Swaps the first match in the good file. A text that cannot be found is reported by name, so
    // a change in how the file is written is not mistaken for a loader that accepts damage.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) s.replace(at, from.size(), to);
        return s;
    };
    const std::string account = R"({"userId": "local-1", "nickname": "P", "loggedIn": false})";
    // Builds a complete file in which only the part under test is wrong. The default report number
    // 9 lies above the 1 used by the valid row.
    auto file = [&](const std::string& acc, const std::string& boards, const std::string& order = "9") {
        return R"({"version": 1, "account": )" + acc + R"(, "nextOrder": )" + order + R"(, "boards": )" + boards + "}";
    };
    // Puts the given rows into the classic board.
    auto entry = [](const std::string& fields) { return R"({"Classic_Leaderboard": [)" + fields + "]}"; };
    const std::string okEntry = R"({"userId": "a", "nickname": "A", "headerUrl": "", "score": 1, "order": 1})";
    // Proves that the frame and the valid row load, so each case built from them fails because of
    // its own change.
    ASSERT_TRUE(LocalSocialData::fromJson(file(account, entry(okEntry))));

    struct Case {
        const char* what;
        std::string text;
    };
    // Each case breaks one thing. Numbers have to be whole, not negative and in range: the score
    // with twenty digits exceeds 64 bits, and report numbers stop at 2^53, up to which a double
    // holds every whole number exactly. The nested case has 100000 open brackets, which would
    // exhaust the stack of a parser that recurses without a depth limit.
    const Case cases[] = {
        {"empty", ""},
        {"not JSON", "ktplay"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"trailing bytes", good + "x"},
        {"root an array", "[]"},
        {"root a string", "\"{}\""},
        {"empty object", "{}"},
        {"another version", replaced("\"version\": 1", "\"version\": 2")},
        {"version as text", replaced("\"version\": 1", "\"version\": \"1\"")},
        {"account missing", file("null", "{}")},
        {"account an array", file("[]", "{}")},
        {"logged in as text", file(R"({"userId": "u", "nickname": "P", "loggedIn": "yes"})", "{}")},
        {"nickname a number", file(R"({"userId": "u", "nickname": 5, "loggedIn": false})", "{}")},
        {"logged in without an id", file(R"({"userId": "", "nickname": "P", "loggedIn": true})", "{}")},
        {"negative report number", file(account, "{}", "-1")},
        {"fractional report number", file(account, "{}", "1.5")},
        {"boards an array", file(account, "[]")},
        {"board an object", file(account, R"({"Classic_Leaderboard": {}})")},
        {"row not an object", file(account, entry("1"))},
        {"row without a score", file(account, entry(R"({"userId": "a", "nickname": "A", "headerUrl": "", "order": 1})"))},
        {"score as text", file(account, entry(R"({"userId": "a", "nickname": "A", "headerUrl": "", "score": "1", "order": 1})"))},
        {"negative score", file(account, entry(R"({"userId": "a", "nickname": "A", "headerUrl": "", "score": -1, "order": 1})"))},
        {"fractional score", file(account, entry(R"({"userId": "a", "nickname": "A", "headerUrl": "", "score": 1.5, "order": 1})"))},
        {"score beyond 64 bits", file(account, entry(R"({"userId": "a", "nickname": "A", "headerUrl": "", "score": 99999999999999999999, "order": 1})"))},
        {"empty user id", file(account, entry(R"({"userId": "", "nickname": "A", "headerUrl": "", "score": 1, "order": 1})"))},
        {"picture address a number", file(account, entry(R"({"userId": "a", "nickname": "A", "headerUrl": 0, "score": 1, "order": 1})"))},
        {"a player twice", file(account, entry(okEntry + "," + okEntry))},
        {"report number past 2^53", file(account, entry(R"({"userId": "a", "nickname": "A", "headerUrl": "", "score": 1, "order": 9223372036854775807})"))},
        {"next report number past 2^53", file(account, "{}", "9223372036854775807")},
        {"deeply nested", std::string(100000, '[') + std::string(100000, ']')},
    };
    // A refused text yields an empty optional as a whole; no partly loaded data comes back.
    for (const Case& c : cases) EXPECT_FALSE(LocalSocialData::fromJson(c.text)) << c.what;
}

// The next report number comes from what was loaded, not only from "nextOrder": a
// player who ties a rival later always ranks behind, and the highest report number
// allowed in a file still counts on without overflow.
TEST(SocialLocalData, ReportNumbersGoOnAfterEverythingLoaded) {
    const std::string account = R"({"userId": "local-1", "nickname": "Player 1", "loggedIn": true})";
    // No boards and "nextOrder" 0: the rivals keep their numbers 1 to 8.
    std::optional<LocalSocialData> d =
        LocalSocialData::fromJson(R"({"version": 1, "account": )" + account + R"(, "nextOrder": 0, "boards": {}})");
    ASSERT_TRUE(d);
    // Had the report taken the number 0 from the file, it would rank ahead of Mira and not second.
    ASSERT_TRUE(d->reportScore(kClassicLeaderboardId, 52340));  // ties with Mira
    EXPECT_EQ(d->playerRank(kClassicLeaderboardId), 2);

    // 9007199254740992 is the highest number the loader accepts. The next report would need one
    // more, and a file saved with that could no longer be read back.
    const std::string top = std::to_string(int64_t(1) << 53);
    d = LocalSocialData::fromJson(R"({"version": 1, "account": )" + account + R"(, "nextOrder": 3, "boards":
        {"Classic_Leaderboard": [{"userId": "r", "nickname": "R", "headerUrl": "", "score": 10, "order": )" + top + "}]}}");
    // A row exactly at the limit still loads, and so does a "nextOrder" of 3 that lies below it.
    ASSERT_TRUE(d);
    // The board is full of report numbers: a report is refused and the file stays loadable.
    EXPECT_FALSE(d->reportScore(kComboLeaderboardId, 10));
    EXPECT_EQ(d->playerRank(kComboLeaderboardId), 0);
    std::optional<LocalSocialData> back = LocalSocialData::fromJson(d->toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(back->board(kClassicLeaderboardId).at(0).order, int64_t(1) << 53);
}

// ---- the service ----

class SocialLocalServiceTest : public GameTest {
public:
    // Prepares a directory and a running screen but no service. A test calls launch() itself, so
    // it can put a file in place first or see what happens without a service.
    void SetUp() override {
        GameTest::SetUp();
        // A fresh directory for each test, so no state carries over through the file.
        char tmpl[] = "/tmp/glintra-social-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/" + LocalSocialService::kFileName;
        start();
        screen = Scene::create();
        Director::getInstance()->runWithScene(screen.get());
    }
    void TearDown() override {
        // The service goes before the screen and the engine, because its window is a child of that
        // screen.
        scope.reset();
        screen.reset();
        GameTest::TearDown();
        // Removed last, when no service is left that could write into it.
        fs::remove_all(dir);
    }

    // A new launch: a fresh service reads the file.
    LocalSocialService* launch() {
        // The old service has to end before the new one is made. Assigning alone would build the
        // new scope first and destroy the old one afterwards.
        scope.reset();
        scope = std::make_unique<ScopedSocialService>(std::make_unique<LocalSocialService>(path));
        return service();
    }
    // Only valid after launch(), which is also what makes the cast hold, since it installs no
    // other type.
    LocalSocialService* service() const { return static_cast<LocalSocialService*>(scope->get()); }

    // Looks in the window that is open now; null when there is none or when it has no such button.
    // Index 0 is the main button, and 1 is Cancel in a login view that can be closed.
    Node* button(int index) const {
        LocalServiceWindow* w = service()->openWindow();
        return w ? th::findByTag(w, LocalServiceWindow::kFirstButtonTag + index) : nullptr;
    }
    void tapButton(int index) {
        Node* b = button(index);
        // Leaves only this helper on failure, so the calling test goes on without the tap.
        ASSERT_NE(b, nullptr) << "button " << index;
        th::tap(th::worldCentre(b));
    }
    std::string windowText(int tag) const {
        LocalServiceWindow* w = service()->openWindow();
        auto* label = w ? dynamic_cast<Label*>(th::findByTag(w, tag)) : nullptr;
        // Empty when no window is open or the label is missing.
        return label ? label->getString() : "";
    }
    // Logs in the way a player does, through the view and its first button. The account counts as
    // logged in when the helper returns, without an extra frame stepped here.
    void logIn() {
        KTAccountManagerC::showLoginView(true, nullptr);
        tapButton(0);
        ASSERT_TRUE(KTAccountManagerC::isLoggedIn());
    }
    // The whole file as it is on disk, or an empty text if it does not exist. It bypasses the
    // service, so it shows what was really saved.
    std::string fileText() const {
        std::ifstream f(path);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    std::string dir, path;
    RefPtr<Scene> screen;
    std::unique_ptr<ScopedSocialService> scope;
};

TEST_F(SocialLocalServiceTest, AnswersArriveOnALaterFrame) {
    launch();
    logIn();
    std::vector<std::string> heard;
    // The callbacks refer to local variables, so the frame that runs them has to be stepped before
    // the test returns.
    KTLeaderboardC::reportScore(30000, kClassicLeaderboardId, [&](bool ok, const char* board, int64_t score, const KTErrorC* e) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(e, nullptr);
        EXPECT_STREQ(board, kClassicLeaderboardId);
        EXPECT_EQ(score, 30000);
        heard.push_back("report");
    });
    KTLeaderboardC::globalLeaderboard(kClassicLeaderboardId, 0, 1, [&](bool ok, const char*, const KTLeaderboardPaginatorC* p, const KTErrorC*) {
        ASSERT_TRUE(ok);
        ASSERT_NE(p, nullptr);
        // 30000 lies between the rivals' 38810 and 27455, which makes third place. The score is
        // entered during the call; only the answer waits.
        EXPECT_EQ(p->myRank, 3);  // the report above counts already
        heard.push_back("global");
    });
    KTLeaderboardC::friendsLeaderboard(kClassicLeaderboardId, -1, 1, [&](bool ok, const char*, const KTLeaderboardPaginatorC* p, const KTErrorC*) {
        // A failure here leaves just the callback, and the missing "friends" entry then shows up
        // in the final comparison.
        ASSERT_TRUE(ok && p && p->users.size() == 1);
        EXPECT_EQ(p->users[0].score, "30000");
        heard.push_back("friends");
    });
    KTPlayC::requestInterstitialNotification("gamelaunch", [&](const char* place, KTInterstitialNotificationEvent e) {
        EXPECT_STREQ(place, "gamelaunch");
        // The local service has no notices to show, so a request is answered with not ready.
        EXPECT_EQ(e, kKTInterstitialNotificationNotReady);
        heard.push_back("notice");
    });
    EXPECT_TRUE(heard.empty());
    th::stepFrames(1);
    // One frame brings all four answers, in the order of the requests.
    EXPECT_EQ(heard, (std::vector<std::string>{"report", "global", "friends", "notice"}));
    EXPECT_FALSE(KTPlayC::hasInterstitialNotification("gamelaunch"));
}

TEST_F(SocialLocalServiceTest, RefusedRequestsFailOnALaterFrame) {
    launch();
    // A request that must be refused, with the login state it needs and the error code expected.
    struct Case {
        const char* what;
        bool loggedIn;
        std::function<void(KTLeaderboardCallback)> ask;
        int code;
    };
    const Case cases[] = {
        {"friends while logged out", false,
         [](KTLeaderboardCallback cb) { KTLeaderboardC::friendsLeaderboard(kComboLeaderboardId, -1, 1, cb); }, kKTErrorNotLoggedIn},
        {"unknown board", true,
         [](KTLeaderboardCallback cb) { KTLeaderboardC::globalLeaderboard("Weekly", 0, 1, cb); }, kKTErrorUnknownLeaderboard},
        {"no rows asked for", true,
         [](KTLeaderboardCallback cb) { KTLeaderboardC::globalLeaderboard(kComboLeaderboardId, 0, 0, cb); }, kKTErrorInvalidArgument},
    };
    for (const Case& c : cases) {
        // The logged-out case stands first, because nothing in the loop logs out again.
        if (c.loggedIn && !KTAccountManagerC::isLoggedIn()) logIn();
        int calls = 0;
        c.ask([&](bool ok, const char*, const KTLeaderboardPaginatorC* p, const KTErrorC* e) {
            ++calls;
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(p, nullptr) << c.what;
            // Must hold before the code is read.
            ASSERT_NE(e, nullptr) << c.what;
            EXPECT_EQ(e->code, c.code) << c.what;
        });
        // Even a request that can be refused at once is not answered inside the call.
        EXPECT_EQ(calls, 0) << c.what;
        th::stepFrames(1);
        // Exactly one answer, neither none nor a second one.
        EXPECT_EQ(calls, 1) << c.what;
    }
    // A global page needs no login.
    KTAccountManagerC::logout();
    bool ok = false;
    KTLeaderboardC::globalLeaderboard(kComboLeaderboardId, 0, 20, [&](bool s, const char*, const KTLeaderboardPaginatorC* p, const KTErrorC*) {
        // All eight rivals are listed, and rank 0 shows that there is no own row while logged out.
        ok = s && p && p->users.size() == 8 && p->myRank == 0;
    });
    th::stepFrames(1);
    EXPECT_TRUE(ok);
    // A report while logged out fails and changes nothing.
    int code = 0;
    // code stays 0 if the answer brings no error, so the comparison below fails in that case too.
    KTLeaderboardC::reportScore(99, kComboLeaderboardId, [&](bool, const char*, int64_t, const KTErrorC* e) { code = e ? e->code : 0; });
    th::stepFrames(1);
    EXPECT_EQ(code, kKTErrorNotLoggedIn);
}

TEST_F(SocialLocalServiceTest, AnswersOfAReplacedServiceAreDropped) {
    launch();
    int calls = 0;
    KTLeaderboardC::globalLeaderboard(kClassicLeaderboardId, 0, 1, [&](bool, const char*, const KTLeaderboardPaginatorC*, const KTErrorC*) { ++calls; });
    scope.reset();  // the service goes away before the frame
    // Two frames, one more than an answer needs, to show that it is dropped and not just delayed.
    th::stepFrames(2);
    EXPECT_EQ(calls, 0);
}

TEST_F(SocialLocalServiceTest, NoServiceMeansNotEnabledAndFailedAnswers) {
    // This test never calls launch(), so the answers below come without a service behind them.
    ASSERT_EQ(socialService(), nullptr);
    EXPECT_FALSE(KTPlayC::isEnabled());
    EXPECT_FALSE(KTAccountManagerC::isLoggedIn());
    EXPECT_FALSE(KTAccountManagerC::currentAccount());
    // Each of the four callbacks adds one only if its failure has exactly the expected form, so 4
    // at the end means that all were called and all were right.
    int failures = 0;
    KTLeaderboardC::globalLeaderboard(kClassicLeaderboardId, 0, 1, [&](bool ok, const char*, const KTLeaderboardPaginatorC* p, const KTErrorC* e) {
        failures += !ok && !p && e && e->code == kKTErrorUnavailable;
    });
    KTLeaderboardC::reportScore(5, kClassicLeaderboardId, [&](bool ok, const char*, int64_t, const KTErrorC* e) {
        failures += !ok && e && e->code == kKTErrorUnavailable;
    });
    KTAccountManagerC::showLoginView(true, [&](bool ok, const KTUserC* u, const KTErrorC* e) { failures += !ok && !u && e; });
    KTPlayC::requestInterstitialNotification("gameover", [&](const char*, KTInterstitialNotificationEvent e) {
        // This callback has no error parameter; not ready is its way of failing.
        failures += e == kKTInterstitialNotificationNotReady;
    });
    // These two have no callback to answer through and simply must do nothing.
    KTPlayC::show();
    KTPlayC::showRedemptionView();
    // Failures follow the same rule as answers from a service and wait for the next frame.
    EXPECT_EQ(failures, 0);
    th::stepFrames(1);
    EXPECT_EQ(failures, 4);
}

TEST_F(SocialLocalServiceTest, LoginViewOffersAGeneratedNickname) {
    launch();
    std::vector<std::string> statusHeard;
    KTPlayC::setLoginStatusChangedCallback([&](bool in, const KTUserC* u) {
        // A logout that still carries a user gets its own text, so it cannot pass for a proper
        // one.
        statusHeard.push_back(in && u ? "in " + u->nickname : (u ? "out with a user" : "out"));
    });
    std::optional<KTUserC> loggedInAs;
    int calls = 0;
    KTAccountManagerC::showLoginView(true, [&](bool ok, const KTUserC* u, const KTErrorC* e) {
        ++calls;
        EXPECT_TRUE(ok);
        EXPECT_EQ(e, nullptr);
        // Copied, because the checks run after the callback has returned.
        if (u) loggedInAs = *u;
    });
    ASSERT_NE(service()->openWindow(), nullptr);
    EXPECT_EQ(service()->openWindow()->getParent(), screen.get());
    const std::string offered = windowText(LocalServiceWindow::kTextTag);
    // rfind with position 0 can only match at the beginning, so this tests for a prefix.
    ASSERT_EQ(offered.rfind("Play as\nPlayer ", 0), 0u) << offered;
    // Cutting off "Play as" and the line break leaves the name alone, as in "Player 1234".
    const std::string nickname = offered.substr(std::string("Play as\n").size());
    // The same length as the sample means four characters after "Player ".
    ASSERT_EQ(nickname.size(), std::string("Player 1234").size()) << nickname;
    ASSERT_NE(button(1), nullptr);  // closeable: a Cancel button

    // The answer comes on the frame after the button, not inside it.
    static_cast<MenuItem*>(button(0))->activate();
    EXPECT_EQ(calls, 0);
    // The window closes and the account is logged in during the press itself; only the callbacks
    // wait for the frame.
    EXPECT_EQ(service()->openWindow(), nullptr);
    EXPECT_TRUE(KTAccountManagerC::isLoggedIn());
    th::stepFrames(1);
    ASSERT_EQ(calls, 1);
    ASSERT_TRUE(loggedInAs);
    EXPECT_EQ(loggedInAs->nickname, nickname);
    EXPECT_EQ(loggedInAs->userId.rfind("local-", 0), 0u);
    EXPECT_EQ(KTAccountManagerC::currentAccount()->userId, loggedInAs->userId);
    // The status callback fired once, with the same name that the view had offered.
    EXPECT_EQ(statusHeard, std::vector<std::string>{"in " + nickname});

    // Asking again while logged in answers at once with the account, without a view.
    calls = 0;
    // Adds one only if the answer is a success and names the same account.
    KTAccountManagerC::showLoginView(true, [&](bool ok, const KTUserC* u, const KTErrorC*) { calls += ok && u && u->nickname == nickname; });
    EXPECT_EQ(service()->openWindow(), nullptr);
    th::stepFrames(1);
    EXPECT_EQ(calls, 1);

    // Log out and in again: the same account.
    KTAccountManagerC::logout();
    EXPECT_FALSE(KTAccountManagerC::isLoggedIn());
    th::stepFrames(1);
    EXPECT_EQ(statusHeard.back(), "out");
    KTAccountManagerC::showLoginView(false, nullptr);
    // The account outlives the logout: the same nickname is offered again, not a newly generated
    // one.
    EXPECT_EQ(windowText(LocalServiceWindow::kTextTag), offered);
    EXPECT_EQ(button(1), nullptr);  // not closeable: no Cancel
    tapButton(0);
    // The id matches too, so rows on the boards still belong to this player.
    EXPECT_EQ(KTAccountManagerC::currentAccount()->userId, loggedInAs->userId);
}

TEST_F(SocialLocalServiceTest, LoginViewClosedWithoutLoggingIn) {
    launch();
    // A way for the login view to go away without a login, and the error its callback must then
    // get.
    struct Case {
        const char* what;
        std::function<void(SocialLocalServiceTest&)> close;
        int code;
    };
    const Case cases[] = {
        {"Cancel", [](SocialLocalServiceTest& t) { t.tapButton(1); }, kKTErrorCancelled},
        {"the screen was replaced",
         [](SocialLocalServiceTest& t) {
             Director::getInstance()->replaceScene(TransitionFade::create(0.2f, Scene::create().get()).get());
             // Longer than the fade of 0.2 s, so the old screen and the view on it are gone.
             th::advance(0.5f);
             // The fixture follows the change, so that it holds the scene that is now running.
             t.screen = Director::getInstance()->getRunningScene();
         },
         kKTErrorCancelled},
    };
    // Both ways have to end the same: one answer, no user, no window and no login. A window that
    // vanishes with its screen must not leave the caller waiting.
    for (const Case& c : cases) {
        int calls = 0, code = 0;
        KTAccountManagerC::showLoginView(true, [&](bool ok, const KTUserC* u, const KTErrorC* e) {
            ++calls;
            EXPECT_FALSE(ok) << c.what;
            EXPECT_EQ(u, nullptr) << c.what;
            code = e ? e->code : 0;
        });
        ASSERT_NE(service()->openWindow(), nullptr) << c.what;
        c.close(*this);
        th::stepFrames(1);
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_EQ(code, c.code) << c.what;
        EXPECT_EQ(service()->openWindow(), nullptr) << c.what;
        EXPECT_FALSE(KTAccountManagerC::isLoggedIn()) << c.what;
    }
    EXPECT_FALSE(fs::exists(path));  // nothing changed, nothing written
}

TEST_F(SocialLocalServiceTest, OneWindowAtATime) {
    launch();
    KTAccountManagerC::showLoginView(true, nullptr);
    LocalServiceWindow* first = service()->openWindow();
    ASSERT_NE(first, nullptr);
    int code = 0;
    KTAccountManagerC::showLoginView(true, [&](bool, const KTUserC*, const KTErrorC* e) { code = e ? e->code : 0; });
    // Refused as well, but without a callback the only sign is that the first window stays.
    KTPlayC::show();
    th::stepFrames(1);
    EXPECT_EQ(code, kKTErrorBusy);
    EXPECT_EQ(service()->openWindow(), first);
    // Searches the scene itself, since a second window could be on the screen without openWindow()
    // telling of it.
    EXPECT_EQ(th::findAll<LocalServiceWindow>(screen.get()).size(), 1u);
}

TEST_F(SocialLocalServiceTest, LoginViewNeedsAScreen) {
    launch();
    // Leaves no running scene, so there is nothing to put the window on.
    Director::getInstance()->end();
    int code = 0;
    // -1 marks an answer without the expected error and 0 no answer at all, so a mismatch tells
    // the two apart.
    KTAccountManagerC::showLoginView(true, [&](bool ok, const KTUserC*, const KTErrorC* e) { code = !ok && e ? e->code : -1; });
    th::stepFrames(1);
    EXPECT_EQ(code, kKTErrorNoScreen);
}

TEST_F(SocialLocalServiceTest, CommunityAndRedemptionWindowsAreModal) {
    launch();
    // A button under the windows that covers the whole screen.
    int pressedUnder = 0;
    // Large enough for the tap at (5, 5) to land on it as well.
    RefPtr<LayerColor> face = LayerColor::create({0, 0, 0, 255}, 2000, 2000);
    RefPtr<MenuItemSprite> under = MenuItemSprite::create(face.get(), nullptr, [&](Ref*) { ++pressedUnder; });
    RefPtr<Menu> menu = Menu::create(under);
    screen->addChild(menu.get(), 1);

    // Both windows are opened by plain functions without arguments, so a function pointer is
    // enough.
    struct Case {
        const char* what;
        void (*open)();
        const char* title;
    };
    const Case cases[] = {{"community", KTPlayC::show, "Community"},
                          {"redemption", KTPlayC::showRedemptionView, "Redemption code"}};
    for (const Case& c : cases) {
        int disappeared = 0;
        // Set again for each window, because it refers to the counter of this round.
        KTPlayC::setViewDidDisappearCallback([&] { ++disappeared; });
        c.open();
        ASSERT_NE(service()->openWindow(), nullptr) << c.what;
        EXPECT_EQ(windowText(LocalServiceWindow::kTitleTag), c.title) << c.what;
        th::tap({5, 5});  // beside the panel
        // The window swallows the touch: it neither reaches the button below nor closes the
        // window.
        EXPECT_EQ(pressedUnder, 0) << c.what;
        EXPECT_NE(service()->openWindow(), nullptr) << c.what;
        tapButton(0);  // Close
        EXPECT_EQ(service()->openWindow(), nullptr) << c.what;
        // Closing is reported exactly once for each window.
        EXPECT_EQ(disappeared, 1) << c.what;
        EXPECT_EQ(pressedUnder, 0) << c.what;
    }
    // The same tap now reaches the button, which proves that the zeros above were due to the
    // windows and not to a badly placed button.
    th::tap({5, 5});
    EXPECT_EQ(pressedUnder, 1);
}

TEST_F(SocialLocalServiceTest, StateSurvivesARelaunch) {
    launch();
    logIn();
    // A copy, as the service it came from is replaced by the next launch.
    const KTUserC me = *KTAccountManagerC::currentAccount();
    // Reports may be sent without a callback; they are saved all the same.
    KTLeaderboardC::reportScore(20000, kClassicLeaderboardId, nullptr);
    KTLeaderboardC::reportScore(5000, kComboLeaderboardId, nullptr);
    KTLeaderboardC::reportScore(100, kComboLeaderboardId, nullptr);  // lower: not kept
    th::stepFrames(1);
    ASSERT_TRUE(fs::exists(path));

    // From here on everything comes from the file, since the first service and its data are gone.
    launch();
    ASSERT_TRUE(KTAccountManagerC::isLoggedIn());
    EXPECT_EQ(KTAccountManagerC::currentAccount()->userId, me.userId);
    EXPECT_EQ(KTAccountManagerC::currentAccount()->nickname, me.nickname);
    // 20000 lies between 27455 and 19020, so it is fourth, as it was before the relaunch.
    EXPECT_EQ(service()->data().playerRank(kClassicLeaderboardId), 4);
    // The best score was kept, not the 100 reported last.
    EXPECT_EQ(service()->data().friendsPage(kComboLeaderboardId, -1, 1).users.at(0).score, "5000");

    KTAccountManagerC::logout();
    // A logout has to be saved too, or this launch would come up logged in.
    launch();
    EXPECT_FALSE(KTAccountManagerC::isLoggedIn());
    // The rows stay on the board after a logout; they are the account's.
    EXPECT_EQ(service()->data().board(kClassicLeaderboardId).size(), 9u);
}

TEST_F(SocialLocalServiceTest, DamagedFileStartsAfresh) {
    // A text cut short, bytes that are not JSON, and valid JSON of the wrong shape. The second
    // begins with a zero byte, so its length of 9 is given; otherwise the string would end up
    // empty.
    const std::string damaged[] = {"{\"version\": 1, \"account\": ", std::string("\0\1garbage", 9), "[1, 2, 3]"};
    for (const std::string& text : damaged) {
        {
            // The inner block closes the stream, so the bytes are on disk before the service reads
            // them.
            std::ofstream f(path, std::ios::binary | std::ios::trunc);
            f << text;
        }
        launch();
        EXPECT_FALSE(KTAccountManagerC::isLoggedIn()) << text;
        // Only the eight rivals are there; nothing of the damaged text is taken over.
        EXPECT_EQ(service()->data().board(kClassicLeaderboardId).size(), 8u) << text;
        // The next change writes a good file over it.
        logIn();
        KTLeaderboardC::reportScore(10, kClassicLeaderboardId, nullptr);
        // Checked without stepping a frame: the save is done by the time the report returns, only
        // its answer comes later.
        EXPECT_TRUE(LocalSocialData::fromJson(fileText())) << text;
        fs::remove(path);
    }
}

// Crash safety: a service killed at random moments while it saves leaves the last
// saved state or the one after it, never a damaged file, and its leftovers are cleaned
// up by the next launch.
TEST_F(SocialLocalServiceTest, KilledWhileSavingLeavesTheLastOrNextState) {
    LocalSocialData start = LocalSocialData::seeded();
    start.logIn("local-0000000a", "Player 10");
    // Adds 40 rows to the 8 rivals on the combo board, which gives every save more to write.
    for (int i = 0; i < 40; ++i) {
        // A report always goes to the account that is logged in, so each row needs a login of its
        // own.
        start.logIn("local-filler-" + std::to_string(i), "Filler " + std::to_string(i));
        start.reportScore(kComboLeaderboardId, 100 + i);
    }
    // Back to the account whose score playerScore() looks for; the services in the rounds load it
    // as logged in and report for it.
    start.logIn("local-0000000a", "Player 10");
    // The first round needs a valid file to start from.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile(start.toJson(), path));

    // Finds the last saved number by the account's id. 0 means that no row exists yet, and the
    // width matches the numbers passed to reportWrite().
    auto playerScore = [](const LocalSocialData& d) -> int32_t {
        const auto& rows = d.board(kClassicLeaderboardId);
        for (const LocalBoardEntry& e : rows)
            if (e.userId == "local-0000000a") return int32_t(e.score);
        return 0;
    };
    const int kRounds = 150;
    engine::testing::KillRoundsResult result;
    // The first function saves in an endless loop and ends only when it is killed. The second then
    // opens the same file, checks it and returns the score found there, so it can be held against
    // the numbers reported before the kill.
    engine::testing::runKillRounds(
        kRounds, 20261224, 0,
        [&](int fd) {
            LocalSocialService service(path);
            // Goes on from the stored score. A lower or equal number would not change the board,
            // so it would not test a save.
            int32_t n = playerScore(service.data());
            // Sent before any save, so it is not a score.
            engine::testing::reportWrite(fd, -1);
            for (;;) {
                service.reportScore(++n, kClassicLeaderboardId, nullptr);
                // Reported only after the save has returned, so a reported number must be on disk.
                // A kill between the two lines leaves the file one ahead of the report, which is
                // the next state that the test allows.
                engine::testing::reportWrite(fd, n);
            }
        },
        [&](int32_t) {
            // In place before the service is built, since loading is what would log a complaint.
            engine::testing::LogCapture log;
            LocalSocialService service(path);
            // Nothing logged means the file was read without complaint.
            EXPECT_EQ(log.lines(), std::vector<std::string>{});
            // The text is parsed separately, because a service that meets a damaged file starts
            // afresh and would look sound.
            std::optional<LocalSocialData> d = LocalSocialData::fromJson(fileText());
            EXPECT_TRUE(d);
            // 8 rivals and 40 fillers; a fresh start would show only 8.
            EXPECT_EQ(service.data().board(kComboLeaderboardId).size(), 48u);
            EXPECT_TRUE(service.data().account().loggedIn);
            return playerScore(service.data());
        },
        &result);
    // A failure in any round stops here, as the figures below would mean little.
    ASSERT_FALSE(HasFailure());
    // At least 38 of the 150 rounds must have got as far as saving. If the kills all came too
    // early, the test would pass without trying anything.
    EXPECT_GT(result.roundsWithProgress, kRounds / 4);
    RecordProperty("saves", result.last);
    std::vector<std::string> left;
    // The last check has opened the service once more, so whatever an interrupted save left behind
    // must be gone and the file stand alone.
    for (auto& e : fs::directory_iterator(dir)) left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{LocalSocialService::kFileName});
}
