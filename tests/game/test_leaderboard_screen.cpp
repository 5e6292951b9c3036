// The leaderboard: rows from the service, the player's place and row, the prizes, the
// answers it must drop, and the rank bookkeeping of a login and a logout.
#include <filesystem>
#include <memory>
#include <string>

#include "GameFixture.h"
#include "app/GameScreens.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/NotificationCenter.h"
#include "engine/TableView.h"
#include "ktplay/KTAccountManagerC.h"
#include "ktplay/KTLeaderboardC.h"
#include "ktplay/LocalServiceWindow.h"
#include "ktplay/LocalSocialService.h"
#include "ktplay/ScriptedSocialService.h"
#include "social/LeaderboardLayer.h"
#include "social/RankBookkeeping.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
namespace th = engine::testing;
namespace tags = leaderboard_tags;

namespace {

// Builds an answer with players P1, P2 and so on, whose scores fall by 100 from 10000. myRank is
// set apart from the list, and 0 stands for a player without a place.
KTLeaderboardPaginatorC pageOf(const char* board, int players, int64_t myRank) {
    KTLeaderboardPaginatorC page;
    page.leaderboardId = board;
    page.myRank = myRank;
    for (int i = 0; i < players; ++i) {
        KTUserC u;
        u.nickname = "P" + std::to_string(i + 1);
        u.score = std::to_string(10000 - i * 100);
        u.rank = i + 1;
        page.users.push_back(u);
    }
    page.totalCount = players;
    return page;
}

std::string labelIn(Node* cell, int tag) {
    auto* l = cell ? dynamic_cast<Label*>(cell->getChildByTag(tag)) : nullptr;
    return l ? l->getString() : "<none>";
}

std::string frameIn(Node* cell, int tag) {
    auto* s = cell ? dynamic_cast<Sprite*>(cell->getChildByTag(tag)) : nullptr;
    return s ? s->getSpriteFrameName() : "<none>";
}

}  // namespace

// Tests pick a service: the local one, which answers by itself, or the scripted one, which records
// requests until the test answers them. The usual path is start, open the board, find the request,
// answer it, step some frames and then read the table. Rows, rank and table are static members of
// LeaderboardLayer, so they belong to whichever board is open.
class LeaderboardTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Made here but installed only by startScripted(), so a test can still set the account
        // first. In tests that use the local service it simply stays with the fixture.
        scripted = std::make_unique<ktplay::ScriptedSocialService>();
        service = scripted.get();
    }
    void TearDown() override {
        scope.reset();
        GameTest::TearDown();
    }
    void startWith(std::unique_ptr<ktplay::SocialService> s) {
        // The service has to be in place before the app starts, because the start may already ask
        // it about the login.
        scope = std::make_unique<ktplay::ScopedSocialService>(std::move(s));
        start();
        registerGameScreens();
    }
    void startScripted() { startWith(std::move(scripted)); }
    // Runs a plain screen and the leaderboard over it as an overlay.
    LeaderboardLayer* openOverlay(GameModeTypes mode = kGameModeClassic) {
        host = Layer::create();
        RefPtr<Scene> scene = Scene::create();
        scene->addChild(host.get(), 1, kMainLayerTag);
        Director* d = Director::getInstance();
        // The first scene is run and later ones replace it, so one test may open the board several
        // times.
        if (d->getRunningScene()) d->replaceScene(scene.get());
        else d->runWithScene(scene.get());
        RefPtr<Node> board = SceneDirectory::shared().leaderboardOverlay(host.get(), mode);
        host->addChild(board.get(), tags::kOverlayDepth, tags::kOverlay);
        th::stepFrames(1);
        // Only a plain pointer is returned. The host keeps the overlay alive, so the pointer ends
        // with the host.
        return dynamic_cast<LeaderboardLayer*>(board.get());
    }
    // Opens the board as a scene of its own. Here it lies under the main layer with the bar
    // holder's tag, while an overlay hangs directly on the host with the overlay's tag.
    LeaderboardLayer* openScreen() {
        RefPtr<Scene> scene = SceneDirectory::shared().leaderboard();
        Director* d = Director::getInstance();
        if (d->getRunningScene()) d->replaceScene(scene.get());
        else d->runWithScene(scene.get());
        th::stepFrames(2);
        return dynamic_cast<LeaderboardLayer*>(scene->getChildByTag(kMainLayerTag)->getChildByTag(wallet::kLeaderboardBarHolderTag));
    }
    TableView* table() { return LeaderboardLayer::_leaderboardTableView; }
    // The index of the page request of this board (global, or friends).
    int request(const char* board, bool friends = false) {
        // Searches from the newest request back, since the same board is asked again after a
        // switch or a reopening. The test i-- > 0 compares before it counts down, so index 0 is
        // visited and the unsigned counter never wraps inside the loop.
        for (size_t i = service->pages.size(); i-- > 0;)
            if (service->pages[i].leaderboardId == board && service->pages[i].friends == friends) return int(i);
        // Callers check for -1 before they turn the index into size_t, where it would become a
        // huge number.
        return -1;
    }
    UserDefault* db() { return UserDefault::getInstance(); }

    std::unique_ptr<ktplay::ScriptedSocialService> scripted;
    ktplay::ScriptedSocialService* service = nullptr;
    std::unique_ptr<ktplay::ScopedSocialService> scope;
    RefPtr<Layer> host;
};

TEST_F(LeaderboardTest, RanksTheLocalRivalsAndTheLoggedInPlayer) {
    // The data file lies in the test's own folder, so the rivals and the login do not come from
    // another run.
    startWith(std::make_unique<ktplay::LocalSocialService>((dataDir / "ktplay_local.json").string()));
    LeaderboardLayer* board = openScreen();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(table(), nullptr);
    EXPECT_TRUE(table()->isVisible());
    // Eight rivals and the three extra rows that tableRowCount adds.
    EXPECT_EQ(table()->getNumberOfCells(), 8 + 3);
    EXPECT_EQ(labelIn(table()->cellAtIndex(0), tags::kRowNickname), "Mira");
    EXPECT_EQ(labelIn(table()->cellAtIndex(0), tags::kRowScore), "52340");
    EXPECT_EQ(frameIn(table()->cellAtIndex(0), tags::kRowMedal), "Medal1.png");
    EXPECT_NE(table()->cellAtIndex(0)->getChildByTag(tags::kRowPrizes), nullptr);
    // Five tiers have prizes, rows 0 to 4, so row 5 is the first one without them.
    EXPECT_EQ(table()->cellAtIndex(5)->getChildByTag(tags::kRowPrizes), nullptr);

    // Logged out: the player's row asks for a login; the local login view logs in.
    th::advance(0.6f);  // the fade has ended
    table()->setContentOffset(Vec2(0, 0));
    ktplay::LocalServiceWindow* window = nullptr;
    KTAccountManagerC::showLoginView(true, [](bool, const KTUserC*, const KTErrorC*) {});
    // The cast holds because this test was started with the local service. The window exists only
    // after showLoginView, so it is asked for afterwards.
    window = static_cast<ktplay::LocalSocialService*>(scope->get())->openWindow();
    ASSERT_NE(window, nullptr);
    th::tap(th::worldCentre(th::findByTag(window, ktplay::LocalServiceWindow::kFirstButtonTag)));
    th::stepFrames(2);
    ASSERT_TRUE(KTAccountManagerC::isLoggedIn());
    // A Classic level ends with a report of its score.
    KTLeaderboardC::reportScore(20000, "Classic_Leaderboard", nullptr);
    th::stepFrames(2);
    EXPECT_EQ(db()->getIntegerForKey(settings::kLastRankAtClassicKey), 0);  // asked at the login, before the report

    board = openScreen();
    ASSERT_NE(board, nullptr);
    th::stepFrames(2);
    // With 20000 points the player comes in fourth, behind three rivals. That is cell 3, since
    // ranks count from 1 and cells from 0, and the list has grown from 8 to 9 players.
    EXPECT_EQ(LeaderboardLayer::_myRank, 4);
    EXPECT_EQ(table()->getNumberOfCells(), 9 + 3);
    EXPECT_EQ(frameIn(table()->cellAtIndex(3), tags::kRowBackground), "HightlightCellBarBg.png");
    EXPECT_EQ(labelIn(table()->cellAtIndex(3), tags::kRowScore), "20000");
    // Stops the test before the optional is read while empty.
    ASSERT_TRUE(LeaderboardLayer::_currentPlayerInfo.has_value());
    EXPECT_EQ(LeaderboardLayer::_currentPlayerInfo->score, "20000");
}

TEST_F(LeaderboardTest, APageOfTwentyWithThePlayerFourthHasTwentyThreeRows) {
    // Set before startScripted() moves the service away, so the app finds the player logged in
    // from the start.
    service->account = KTUserC{"me", "", "Me", "", 0};
    startScripted();
    openOverlay();
    ASSERT_GE(request("Classic_Leaderboard"), 0);
    EXPECT_EQ(service->pages[size_t(request("Classic_Leaderboard"))].count, 20);
    // 20 players and three extra rows make the 23 cells. Rank 4 lights cell 3 and leaves its
    // neighbour, cell 4, in the default background.
    service->answerPage(size_t(request("Classic_Leaderboard")), true, pageOf("Classic_Leaderboard", 20, 4));
    th::stepFrames(2);
    ASSERT_EQ(table()->getNumberOfCells(), 23);
    TableViewCell* fourth = table()->cellAtIndex(3);
    EXPECT_EQ(frameIn(fourth, tags::kRowBackground), "HightlightCellBarBg.png");
    EXPECT_NE(fourth->getChildByTag(tags::kRowPrizes), nullptr);  // tier 3's prizes
    EXPECT_EQ(frameIn(table()->cellAtIndex(4), tags::kRowBackground), "DefaultCellBarBg.png");
}

TEST_F(LeaderboardTest, RemoteCountsAreKeptInRangeAndServiceTextsBounded) {
    startScripted();
    // Each round stores a raw count and opens a new board that reads it: -5 falls back to 20, and
    // 1000000 is cut to 100.
    for (auto [configured, asked] : {std::pair{-5, 20}, std::pair{1000000, 100}}) {
        db()->setIntegerForKey(settings::kLeaderboardDisplayCountKey, configured);
        openOverlay();
        ASSERT_GE(request("Classic_Leaderboard"), 0);
        EXPECT_EQ(service->pages[size_t(request("Classic_Leaderboard"))].count, asked) << configured;
        KTLeaderboardPaginatorC page = pageOf("Classic_Leaderboard", 1, 0);
        page.users[0].nickname = std::string(300, 'n');
        page.users[0].score = std::string(300, '9');
        service->answerPage(size_t(request("Classic_Leaderboard")), true, page);
        th::stepFrames(2);
        // Still one entry in the second round, so a newly opened board starts from an empty list
        // and does not add to the old one. The check also guards the [0] below.
        ASSERT_EQ(LeaderboardLayer::_userRankInfoGroup.size(), 1u);
        EXPECT_EQ(LeaderboardLayer::_userRankInfoGroup[0].nickname.size(), 127u);
        EXPECT_EQ(LeaderboardLayer::_userRankInfoGroup[0].score.size(), 127u);
    }
}

TEST_F(LeaderboardTest, AnswersAfterTheHostLeftOrForTheOtherBoardAddNoRows) {
    startScripted();
    LeaderboardLayer* board = openOverlay();
    const int classic = request("Classic_Leaderboard");
    ASSERT_GE(classic, 0);
    // Switched to Combo before the Classic page came.
    board->switchLeaderboardMode(nullptr, kGameModeCombo);
    const int combo = request("Combo_Leaderboard");
    ASSERT_GE(combo, 0);
    // The answer to the request sent before the switch. The board now shows Combo, so the Classic
    // rows are dropped and the table stays hidden until Combo's own three rows arrive.
    service->answerPage(size_t(classic), true, pageOf("Classic_Leaderboard", 5, 0));
    th::stepFrames(2);
    EXPECT_TRUE(LeaderboardLayer::_userRankInfoGroup.empty());
    EXPECT_FALSE(table()->isVisible());
    service->answerPage(size_t(combo), true, pageOf("Combo_Leaderboard", 3, 0));
    th::stepFrames(2);
    EXPECT_EQ(LeaderboardLayer::_userRankInfoGroup.size(), 3u);
    EXPECT_TRUE(table()->isVisible());

    // The host leaves the stage with the overlay while a request is on its way.
    board->switchLeaderboardMode(nullptr, kGameModeClassic);
    // Switching back sends a fresh Classic request, and this finds that one and not the request
    // answered above.
    const int late = request("Classic_Leaderboard");
    RefPtr<Scene> other = Scene::create();
    Director::getInstance()->replaceScene(other.get());
    // The scene change happens on a frame, so frames must pass before the old scene lets go of the
    // host. Dropping the fixture's own reference then ends the host together with the board, and
    // the board pointer must not be used after that.
    th::stepFrames(2);
    host.reset();
    // The answer reaches a board that no longer exists. It must add no rows and touch no table,
    // which is why the static table pointer has to be null by now.
    service->answerPage(size_t(late), true, pageOf("Classic_Leaderboard", 5, 0));
    th::stepFrames(2);
    EXPECT_TRUE(LeaderboardLayer::_userRankInfoGroup.empty());
    EXPECT_EQ(LeaderboardLayer::_leaderboardTableView, nullptr);
}

TEST_F(LeaderboardTest, FailuresAndEmptyBoardsSayWhy) {
    startScripted();
    LeaderboardLayer* board = openOverlay();
    // An answer without a page stands for a failed request.
    service->answerPage(size_t(request("Classic_Leaderboard")), false);
    th::stepFrames(2);
    auto* note = dynamic_cast<Label*>(board->getChildByTag(ui_tags::kNoteText));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getString(), LocalizedString("LeaderboardConnectionError"));
    board->switchLeaderboardMode(nullptr, kGameModeCombo);
    // A successful answer without players is not an error and gets its own text. The note is
    // looked up again below, because the switch may have replaced the label.
    service->answerPage(size_t(request("Combo_Leaderboard")), true, pageOf("Combo_Leaderboard", 0, 0));
    th::stepFrames(2);
    note = dynamic_cast<Label*>(board->getChildByTag(ui_tags::kNoteText));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->getString(), LocalizedString("LeaderboardNullTip"));
}

TEST_F(LeaderboardTest, PrizeDetailsShowEveryTierAndClampRemoteValues) {
    startScripted();
    // The two numbers in a key are tier and item. Tier 0 gets an unknown type 9 and a type 4 whose
    // picture is not on disk, tier 1 a known type with a prop outside its table.
    db()->setIntegerForKey(settings::classicBonusItemTypeKey(1, 1).c_str(), 1);  // a table of the server
    db()->setIntegerForKey(settings::classicBonusPropsTypeKey(1, 1).c_str(), 77);
    db()->setIntegerForKey(settings::classicBonusItemTypeKey(0, 0).c_str(), 9);
    db()->setIntegerForKey(settings::classicBonusItemTypeKey(0, 1).c_str(), 4);
    db()->setStringForKey(settings::kClassicBonusDetailContentsKey, "Prizes arrive on Monday.");
    db()->setIntegerForKey(settings::kClassicBonusDetailFontSizeKey, 100000);
    db()->setIntegerForKey(settings::kClassicBonusDetailFontColorRKey, 999999999);
    LeaderboardLayer* board = openOverlay();
    board->createBonusInfo(kGameModeClassic);
    EXPECT_TRUE(board->isShowingBonusDetails());
    Node* panel = board->getChildByTag(tags::kPanel);
    // All five tiers get a row, although the settings above name only two of them.
    for (int t = 0; t < 5; ++t) EXPECT_NE(panel->getChildByTag(tags::kDetailRow + t), nullptr) << t;
    std::vector<std::string> frames;
    // A row holds several sprites, so all their frame names are gathered and searched without
    // relying on their order.
    for (Sprite* s : th::findAll<Sprite>(panel->getChildByTag(tags::kDetailRow + 0))) frames.push_back(s->getSpriteFrameName());
    EXPECT_NE(std::find(frames.begin(), frames.end(), "BonusWaitIcon.png"), frames.end());  // type 4, not downloaded
    EXPECT_NE(std::find(frames.begin(), frames.end(), "MedalNull.png"), frames.end());      // type 9
    // Needed because tier 0 has already put a MedalNull.png in the list, which would let the check
    // for tier 1 pass by itself.
    frames.clear();
    for (Sprite* s : th::findAll<Sprite>(panel->getChildByTag(tags::kDetailRow + 1))) frames.push_back(s->getSpriteFrameName());
    EXPECT_NE(std::find(frames.begin(), frames.end(), "MedalNull.png"), frames.end());  // props type 77
    auto* detail = dynamic_cast<Label*>(panel->getChildByTag(tags::kDetailText));
    ASSERT_NE(detail, nullptr);
    // The stored 100000 is cut to the largest size allowed.
    EXPECT_EQ(detail->getSystemFontSize(), 72);
    board->backToLeaderboard(nullptr);
    EXPECT_FALSE(board->isShowingBonusDetails());
    // Going back removes the detail rows but keeps the panel, so the pointer taken above can still
    // be used.
    EXPECT_EQ(panel->getChildByTag(tags::kDetailRow), nullptr);
}

TEST_F(LeaderboardTest, LoggingOutZeroesRanksAndScoresAndDeletesThePicture) {
    startScripted();
    // Every value starts at 12, so a zero below proves that the logout wrote it.
    for (const char* key : {settings::kHighestScoreAtClassicKey, settings::kHighestScoreAtComboKey, settings::kRankOffsetAtClassicKey,
                            settings::kRankOffsetAtComboKey, settings::kLastRankAtClassicKey, settings::kLastRankAtComboKey})
        db()->setIntegerForKey(key, 12);
    db()->setStringForKey(settings::kPlayerIconSaveNameKey, "me_80x80");
    db()->setStringForKey(settings::kRankUpUserIconNameKey, "me_120x120");
    const std::string picture = FileUtils::getInstance()->writablePathFor("PlayerIconFile.png");
    // A real file is written, so the check below sees an actual deletion.
    ASSERT_TRUE(FileUtils::getInstance()->writeStringToFile("png", picture));
    rank_bookkeeping::ktloginStatusChangedCallBack(false, nullptr);
    for (const char* key : {settings::kHighestScoreAtClassicKey, settings::kHighestScoreAtComboKey, settings::kRankOffsetAtClassicKey,
                            settings::kRankOffsetAtComboKey, settings::kLastRankAtClassicKey, settings::kLastRankAtComboKey})
        EXPECT_EQ(db()->getIntegerForKey(key), 0) << key;
    EXPECT_EQ(db()->getStringForKey(settings::kPlayerIconSaveNameKey), "");
    EXPECT_FALSE(std::filesystem::exists(picture));

    // The next login reports the high scores, asks for the picture again and both own ranks.
    db()->setIntegerForKey(settings::kHighestScoreAtClassicKey, 900);
    std::vector<std::string> downloads;
    // The observer refers to this local object and to the list above, so it is removed again
    // before either goes out of scope.
    Ref target;
    NotificationCenter::getInstance()->addObserver(&target, [&](Ref* r) {
        if (auto* s = dynamic_cast<engine::String*>(r)) downloads.push_back(s->value);
    }, "DownloadHeadIcon");
    KTUserC me{"me", "https://pics.example/me", "Me", "", 0};
    rank_bookkeeping::ktloginStatusChangedCallBack(true, &me);
    NotificationCenter::getInstance()->removeObserver(&target, "DownloadHeadIcon");
    // The logout cleared the saved picture name, so the login asks for the picture again, with the
    // size suffix of a phone.
    EXPECT_EQ(downloads, (std::vector<std::string>{"https://pics.example/me_80x80"}));
    ASSERT_EQ(service->reports.size(), 1u);
    EXPECT_EQ(service->reports[0].score, 900);
    ASSERT_GE(request("Combo_Leaderboard"), 0);
    // Only the Combo request is answered. Its rank of 7 is stored under Combo alone, and Classic
    // stays at the 0 left by the logout.
    service->answerPage(size_t(request("Combo_Leaderboard")), true, pageOf("Combo_Leaderboard", 1, 7));
    th::stepFrames(2);
    EXPECT_EQ(db()->getIntegerForKey(settings::kLastRankAtComboKey), 7);
    EXPECT_EQ(db()->getIntegerForKey(settings::kLastRankAtClassicKey), 0);
}

TEST_F(LeaderboardTest, ThePlayerJustPassedIsStoredAndAnUnchangedPictureIsKept) {
    service->account = KTUserC{"me", "https://pics.example/u/me", "Me", "", 0};
    startScripted();
    // The last part of the account's address with the suffix _120x120 gives this same name, so the
    // picture counts as unchanged.
    db()->setStringForKey(settings::kRankUpUserIconNameKey, "me_120x120");
    KTLeaderboardPaginatorC page = pageOf("Classic_Leaderboard", 1, 3);
    page.users[0].nickname = std::string(200, 'x');
    // The callback is called directly with a page made here, so no request has to be found and
    // answered.
    rank_bookkeeping::getRankDownUserCallback(true, "Classic_Leaderboard", &page, nullptr);
    EXPECT_TRUE(db()->getBoolForKey(settings::kRankDownUserInfoSwitchKey));
    // The name of 200 characters is cut to the same 127 bytes as other service texts.
    EXPECT_EQ(db()->getStringForKey(settings::kRankDownUserNameKey).size(), 127u);
    EXPECT_EQ(db()->getStringForKey(settings::kRankDownUserScoreKey), "10000");
    EXPECT_EQ(db()->getIntegerForKey(settings::kRankUpUserIconVerKey), 1000);
    // The player just passed must be the only one on the page. With two users the answer is not
    // used, and the switch set by the first call is turned off again.
    page.users.push_back(page.users[0]);
    rank_bookkeeping::getRankDownUserCallback(true, "Classic_Leaderboard", &page, nullptr);
    EXPECT_FALSE(db()->getBoolForKey(settings::kRankDownUserInfoSwitchKey));
}

TEST_F(LeaderboardTest, TheMainMenusRankingButtonOpensTheBoard) {
    startWith(std::make_unique<ktplay::LocalSocialService>((dataDir / "ktplay_local.json").string()));
    Director::getInstance()->runWithScene(SceneDirectory::shared().mainMenu().get());
    // Gives the menu time to come in before its button is tapped. The later waits do the same for
    // the change of scene.
    th::advance(2.0f);
    ASSERT_TRUE(th::tapTag("1000/300/300"));
    th::advance(1.5f);
    Node* main = Director::getInstance()->getRunningScene()->getChildByTag(kMainLayerTag);
    ASSERT_NE(main, nullptr);
    auto* board = dynamic_cast<LeaderboardLayer*>(main->getChildByTag(wallet::kLeaderboardBarHolderTag));
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->getName(), LeaderboardLayer::kLayerName);
    ASSERT_NE(table(), nullptr);
    // Eight local rivals and three extra rows, with nobody logged in.
    EXPECT_EQ(table()->getNumberOfCells(), 11);
    // Done goes back to the main menu.
    board->doneCallback(nullptr);
    th::advance(1.5f);
    // The cast gives null both when nothing lies under that tag and when another kind of node
    // does, so the check holds whatever the main menu keeps there.
    EXPECT_EQ(dynamic_cast<LeaderboardLayer*>(Director::getInstance()->getRunningScene()->getChildByTag(kMainLayerTag)
                                                  ->getChildByTag(wallet::kLeaderboardBarHolderTag)),
              nullptr);
}
