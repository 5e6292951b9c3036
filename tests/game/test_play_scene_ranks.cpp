// The player box and the rank of the Classic screen, with a scripted social-gaming
// service that answers when the test says.
#include <climits>
#include <filesystem>

#include "engine/NotificationCenter.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "ktplay/ScriptedSocialService.h"
#include "test_play_scene_fixture.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
using namespace engine::testing;
using Pages = std::vector<ktplay::ScriptedSocialService::PageRequest>;

// Runs the Classic screen against a scripted social service in place of a real one. The screen's
// page requests collect in the service's list, and a test answers them by index when it chooses,
// so answers can come late, fail or arrive after the screen has gone.
class PlaySceneRanksTest : public PlaySceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        // The scope owns the service. The plain pointer taken from it below is for scripting only
        // and is good just as long as the scope lives.
        scope = std::make_unique<ktplay::ScopedSocialService>(std::make_unique<ktplay::ScriptedSocialService>());
        service = static_cast<ktplay::ScriptedSocialService*>(scope->get());
    }
    // The order matters: the scene goes first, then the fixture's own parts, and the scope last,
    // so that a service is still in place while the screen is being torn down.
    void TearDown() override {
        scene.reset();
        PlaySceneTest::TearDown();
        scope.reset();
    }

    // Has to run before the screen is created for the player to count as logged in from the start.
    void logIn() {
        KTUserC me;
        me.userId = "u1";
        me.nickname = "Mira";
        me.headerUrl = "http://pictures.example/u1";
        service->account = me;
    }
    // The Classic screen with a logged-in player.
    void startLoggedIn() {
        logIn();
        startScene(kClickModeSingle);
    }

    // Answers page request i; a global page carries the player's place.
    void answerGlobal(size_t i, int64_t myRank) {
        KTLeaderboardPaginatorC page;
        page.leaderboardId = "Classic_Leaderboard";
        page.myRank = myRank;
        // One blank row keeps the page from being empty; the place itself is carried by myRank.
        page.users.resize(1);
        service->answerPage(i, true, page);
        stepFrames(2);
    }
    // The scores are passed as text, so a test can send values that are not numbers. An empty list
    // gives a page without rows.
    void answerFriends(size_t i, std::vector<std::string> scores) {
        KTLeaderboardPaginatorC page;
        page.leaderboardId = "Classic_Leaderboard";
        for (auto& s : scores) {
            KTUserC row;
            row.score = s;
            page.users.push_back(row);
        }
        service->answerPage(i, true, page);
        stepFrames(2);
    }
    // Each request asks for a single row. The start tells the requests apart: 0 for the player's
    // place, -1 on the friends board for the best score, and the new place for the player below.
    static void expectPage(const ktplay::ScriptedSocialService::PageRequest& r, bool friends, int start) {
        EXPECT_EQ(r.friends, friends);
        EXPECT_EQ(r.leaderboardId, "Classic_Leaderboard");
        EXPECT_EQ(r.startIndex, start);
        EXPECT_EQ(r.count, 1);
    }
    // Leaves for an empty scene; the Classic screen is gone when this returns.
    void leaveScreen() {
        Director::getInstance()->replaceScene(Scene::create().get());
        // The fixture's own reference has to go too, or it would keep the old screen alive.
        scene.reset();
        // Pointed into the scene that is now gone.
        play = nullptr;
        stepFrames(2);
    }
    std::string rankText() const { return play->getRankLabel()->getString(); }

    std::unique_ptr<ktplay::ScopedSocialService> scope;
    ktplay::ScriptedSocialService* service = nullptr;
};

TEST_F(PlaySceneRanksTest, ALoggedInPlayerIsAskedForTheirPlaceAndTheirBest) {
    startLoggedIn();
    // The order is fixed and the other tests rely on it: request 0 asks for the place and request
    // 1 for the best score.
    ASSERT_EQ(service->pages.size(), 2u);
    expectPage(service->pages[0], false, 0);
    expectPage(service->pages[1], true, -1);
    ASSERT_NE(play->getRankLabel(), nullptr);
    // The badge stays blank until an answer comes.
    EXPECT_EQ(rankText(), "");
}

TEST_F(PlaySceneRanksTest, ALoggedOutPlayerAsksNothingAndTheBoxOpensTheLoginView) {
    startScene(kClickModeSingle);
    EXPECT_TRUE(service->pages.empty());
    ASSERT_NE(play->getPlayerBox(), nullptr);
    EXPECT_EQ(rankText(), "");
    tap(worldCentre(play->getPlayerBox()));
    EXPECT_EQ(service->loginViews, std::vector<bool>{true});

    // Logging in there fills the box and asks for the place.
    KTUserC me;
    me.nickname = "Mira";
    // The answer to the login has to do what creation does for a logged-in player: fill the player
    // record and send the same two requests.
    service->answerLogin(0, true, me);
    stepFrames(2);
    ASSERT_NE(PlayScene::_currentPlayerInfo, nullptr);
    EXPECT_EQ(PlayScene::_currentPlayerInfo->nickname, "Mira");
    ASSERT_EQ(service->pages.size(), 2u);
    answerGlobal(0, 42);
    EXPECT_EQ(rankText(), "42");
}

TEST_F(PlaySceneRanksTest, TheBadgeWritesThePlaceInWholeUnits) {
    startLoggedIn();
    struct Case {
        int64_t rank;
        const char* text;
        float scale;
    };
    // Whole units are kept and the rest is cut off: 1234 gives 1K+ and 12345 gives 12K+. The unit
    // after M starts at a thousand million and is written T. The scale goes by the length of the
    // text: 999, 1K+ and 5T+ all have three characters and share 0.85.
    const Case cases[] = {{7, "7", 1.0f},          {999, "999", 0.85f},        {1234, "1K+", 0.85f},
                          {12345, "12K+", 0.63f},   {123456789, "123M+", 0.55f}, {5000000000LL, "5T+", 0.85f}};
    for (const Case& c : cases) {
        // Emptied so that index 0 is again the request for the place.
        service->pages.clear();
        play->updateRankLabel(nullptr);
        ASSERT_EQ(service->pages.size(), 2u);
        answerGlobal(0, c.rank);
        EXPECT_EQ(rankText(), c.text) << c.rank;
        EXPECT_FLOAT_EQ(play->getRankLabel()->getScale(), c.scale) << c.rank;
        // The player record keeps the full number, even 5000000000, which the stored setting
        // cannot hold.
        EXPECT_EQ(PlayScene::_currentPlayerInfo->rank, c.rank);
    }
    // A place beyond an int is kept as the largest one.
    EXPECT_EQ(storedInt(settings::kLastRankAtClassicKey), INT_MAX);
}

TEST_F(PlaySceneRanksTest, AFailedOrEmptyAnswerLeavesBadgeAndRanksAlone) {
    db()->setIntegerForKey(settings::kLastRankAtClassicKey, 300);
    startLoggedIn();
    service->answerPage(0, false);
    stepFrames(2);
    // Answers the same request once more, now with a success that carries place 0, which must
    // count as no place.
    answerGlobal(0, 0);  // no place on the board
    EXPECT_EQ(rankText(), "");
    EXPECT_EQ(storedInt(settings::kLastRankAtClassicKey), 300);
    // Neither answer may set off a further request.
    EXPECT_EQ(service->pages.size(), 2u);
}

// At creation a moved place is taken as it is: the offset is cleared and the best asked
// again; after a report the gain is worked out.
TEST_F(PlaySceneRanksTest, AMovedPlaceAtCreationIsTakenWithoutAGain) {
    db()->setIntegerForKey(settings::kLastRankAtClassicKey, 80);
    db()->setIntegerForKey(settings::kRankOffsetAtClassicKey, 12);
    db()->setIntegerForKey(settings::kRankUpOffsetNumberKey, 12);
    startLoggedIn();
    // The place went from 80 to 50, but no gain of 30 may be stored: the offset goes to 0 and the
    // up offset keeps its 12.
    answerGlobal(0, 50);
    EXPECT_EQ(storedInt(settings::kLastRankAtClassicKey), 50);
    EXPECT_EQ(storedInt(settings::kRankOffsetAtClassicKey), 0);
    EXPECT_EQ(storedInt(settings::kRankUpOffsetNumberKey), 12);
    ASSERT_EQ(service->pages.size(), 3u);
    expectPage(service->pages[2], true, -1);

    // The same place again asks nothing more.
    service->pages.clear();
    play->updateRankLabel(nullptr);
    answerGlobal(0, 50);
    // Just the two requests of the update itself, without the third that a moved place brings.
    EXPECT_EQ(service->pages.size(), 2u);
}

TEST_F(PlaySceneRanksTest, AfterAReportAGainIsStoredAndThePlayerBelowAsked) {
    struct Case {
        int last, now;
        int offset, upOffset, storedLast;
        // Whether a gain is followed by a third request, for the player who is now just below.
        bool asksBelow;
    };
    // The gain is the last place minus the new one, so 80 - 50 = 30. A last place of 0 means there
    // was none yet and gives -1 and 0. Both offsets are set to 9 before each case, so a 9 here
    // means that they were left alone.
    const Case cases[] = {
        {0, 50, -1, 0, 50, true},     // the first place ever
        {80, 50, 30, 30, 50, true},   // thirty places up
        {50, 50, 9, 9, 50, false},    // no change
        {40, 50, 9, 9, 40, false},    // a place lost is not told
    };
    startLoggedIn();
    int downAnswers = 0;
    GameHooks::shared().rankDownUserCallback = [&](bool, const char*, const KTLeaderboardPaginatorC*, const KTErrorC*) {
        ++downAnswers;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.last << " -> " << c.now);
        db()->setIntegerForKey(settings::kLastRankAtClassicKey, c.last);
        db()->setIntegerForKey(settings::kRankOffsetAtClassicKey, 9);
        db()->setIntegerForKey(settings::kRankUpOffsetNumberKey, 9);
        service->pages.clear();
        // This notification stands for a score that has been reported. It leads to the same two
        // requests as creation, but the answer is then checked for a gain.
        NotificationCenter::getInstance()->postNotification("LeaderboardUpdateRankLabel", Integer::create(1).get());
        ASSERT_EQ(service->pages.size(), 2u);
        answerGlobal(0, c.now);
        EXPECT_EQ(storedInt(settings::kRankOffsetAtClassicKey), c.offset);
        EXPECT_EQ(storedInt(settings::kRankUpOffsetNumberKey), c.upOffset);
        EXPECT_EQ(storedInt(settings::kLastRankAtClassicKey), c.storedLast);
        // The badge shows the new place even when it got worse, while the stored last place stays
        // at 40 in that case.
        EXPECT_EQ(rankText(), "50");
        ASSERT_EQ(service->pages.size(), c.asksBelow ? 3u : 2u);
        if (c.asksBelow) {
            // The start counts from 0, so index 50 is place 51, the one right below the player.
            expectPage(service->pages[2], false, 50);
            const int before = downAnswers;
            answerGlobal(2, 51);
            EXPECT_EQ(downAnswers, before + 1);
        }
    }
}

TEST_F(PlaySceneRanksTest, TheFriendsBoardBestReplacesTheLocalOneOnlyWhenItIsAWholeScore) {
    // Refused are a blank, letters, digits with a tail, a number too big for an int, a negative
    // one, and a page with two rows or none. A valid 800 replaces the local 1500 although it is
    // lower, so the friends board wins over the larger value.
    const std::pair<std::vector<std::string>, int> cases[] = {
        {{""}, 1500},           {{"abc"}, 1500},        {{"12x"}, 1500},
        {{"99999999999"}, 1500}, {{"-20"}, 1500},        {{"3000", "2000"}, 1500},
        {{}, 1500},             {{"3000"}, 3000},        {{"800"}, 800},
    };
    startLoggedIn();
    for (const auto& [scores, best] : cases) {
        SCOPED_TRACE(scores.empty() ? std::string("no rows") : scores.front());
        // Set again for each case, so a score accepted in one does not carry over into the next.
        db()->setIntegerForKey(settings::kHighestScoreAtClassicKey, 1500);
        play->updateHighScoreElement(Integer::create(1500).get());
        service->pages.clear();
        play->updateRankLabel(nullptr);
        answerFriends(1, scores);
        EXPECT_EQ(storedInt(settings::kHighestScoreAtClassicKey), best);
    }
}

TEST_F(PlaySceneRanksTest, TheHighScoreLabelFollowsTheFriendsBoard) {
    db()->setIntegerForKey(settings::kHighestScoreAtClassicKey, 1500);
    startLoggedIn();
    // Stays at -1 as long as nothing is posted.
    int posted = -1;
    RefPtr<Integer> observer = Integer::create(0);
    NotificationCenter::getInstance()->addObserver(
        observer.get(), [&](Ref* o) { posted = dynamic_cast<Integer*>(o)->value; }, "LeaderboardUpdateHighScore");
    answerFriends(1, {"12x"});
    EXPECT_EQ(posted, -1);
    // The same request is answered again, this time with a valid score, so the refusal before must
    // not have spoiled it.
    answerFriends(1, {"4321"});
    EXPECT_EQ(posted, 4321);
    bool shown = false;
    // Looks through all labels for the text, so the test does not depend on where the label sits.
    for (Label* l : findAll<Label>(play->getBoardLayer()))
        if (l->getString() == "4321") shown = true;
    EXPECT_TRUE(shown);
    // The callback writes to a local variable, so it has to be removed before the test returns.
    NotificationCenter::getInstance()->removeAllObservers(observer.get());
}

// The answers may come after the screen has gone: the settings are still kept up to date,
// and nothing of the screen or its player record is touched.
TEST_F(PlaySceneRanksTest, AnswersAfterTheScreenLeftStillUpdateTheSettings) {
    db()->setIntegerForKey(settings::kLastRankAtClassicKey, 80);
    db()->setIntegerForKey(settings::kRankOffsetAtClassicKey, 5);
    db()->setIntegerForKey(settings::kHighestScoreAtClassicKey, 1500);
    startLoggedIn();
    ASSERT_NE(PlayScene::_currentPlayerInfo, nullptr);
    NotificationCenter::getInstance()->postNotification("LeaderboardUpdateRankLabel", Integer::create(1).get());
    // Requests 0 and 1 come from creation, 2 and 3 from the report. All four are still open when
    // the screen goes.
    ASSERT_EQ(service->pages.size(), 4u);
    leaveScreen();
    EXPECT_EQ(PlayScene::_currentPlayerInfo, nullptr);

    answerGlobal(0, 60);   // the place asked for at creation
    answerFriends(1, {"2500"});
    EXPECT_EQ(storedInt(settings::kLastRankAtClassicKey), 60);
    // The answer to creation's request takes 60 as it is, so the offset of 5 is cleared although
    // 80 to 60 would be a gain.
    EXPECT_EQ(storedInt(settings::kRankOffsetAtClassicKey), 0);
    EXPECT_EQ(storedInt(settings::kHighestScoreAtClassicKey), 2500);

    answerGlobal(2, 45);   // the place asked for after the report
    // 60 - 45 = 15: the gain is counted from the place the answer before has stored, not from the
    // 80 at the start.
    EXPECT_EQ(storedInt(settings::kRankOffsetAtClassicKey), 15);
    EXPECT_EQ(storedInt(settings::kRankUpOffsetNumberKey), 15);
    EXPECT_EQ(storedInt(settings::kLastRankAtClassicKey), 45);
    answerFriends(3, {"2600"});
    EXPECT_EQ(storedInt(settings::kHighestScoreAtClassicKey), 2600);
    EXPECT_EQ(PlayScene::_currentPlayerInfo, nullptr);

    // A login view that closes late changes no screen either.
    PlayScene::loginViewCallback(true, &*service->account, nullptr);
    stepFrames(1);
    EXPECT_EQ(PlayScene::_currentPlayerInfo, nullptr);
}

// Coming back to the Classic screen builds the new one before the old one leaves: the old
// one's leaving must not take the new one's player record.
TEST_F(PlaySceneRanksTest, TheNextScreensPlayerRecordOutlivesThePreviousScreen) {
    startLoggedIn();
    // The new screen is built, with its player record, while the old one is still running.
    RefPtr<Scene> next = PlayScene::createScene(false);
    Director::getInstance()->replaceScene(next.get());
    scene = next;
    stepFrames(2);
    play = dynamic_cast<PlayScene*>(next->getChildByTag(kMainLayerTag));
    ASSERT_NE(play, nullptr);
    ASSERT_NE(PlayScene::_currentPlayerInfo, nullptr);
    // Two requests for each screen, so the new screen's request for the place has index 2.
    ASSERT_EQ(service->pages.size(), 4u);
    answerGlobal(2, 77);
    EXPECT_EQ(rankText(), "77");
    EXPECT_EQ(PlayScene::_currentPlayerInfo->rank, 77);
}

TEST_F(PlaySceneRanksTest, ThePictureComesFromTheSavedFileOnlyWhenItIsThere) {
    struct Case {
        // The file is expected only when the player is logged in, a name is stored and the file is
        // there. The other cases each leave out one of the three.
        bool loggedIn, nameStored, filePresent, fromFile;
    };
    const Case cases[] = {
        {true, true, true, true},
        {true, true, false, false},
        {true, false, true, false},
        {false, true, true, false},
    };
    const std::string saved = (dataDir / "PlayerIconFile.png").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.loggedIn << c.nameStored << c.filePresent);
        // Clears away the file that a case before may have left.
        std::filesystem::remove(saved);
        if (c.filePresent)
            std::filesystem::copy_file(std::string(GLINTRA_SOURCE_DIR) + "/Resources/normal/PlayerIconDefault.png", saved);
        db()->setStringForKey(settings::kPlayerIconSaveNameKey, c.nameStored ? "u1_80x80" : "");
        service->account.reset();
        if (c.loggedIn) logIn();
        if (!app) start();
        RefPtr<PlayScene> layer = PlayScene::createLayer(false);
        ASSERT_NE(layer, nullptr);
        Node* box = layer->getPlayerBox();
        ASSERT_NE(box, nullptr);
        auto* picture = dynamic_cast<Sprite*>(findByTag(box, PlayScene::kPlayerPictureTag));
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(picture->getTexture(), nullptr);
        // The saved file is a copy of the default picture, so the pixels cannot tell them apart;
        // the texture's key can, being the path of the file.
        const bool fromFile = picture->getTexture()->getKey() == saved;
        EXPECT_EQ(fromFile, c.fromFile) << picture->getTexture()->getKey();
        if (!c.fromFile) {
            EXPECT_EQ(picture->getSpriteFrameName(), "PlayerIconDefault.png");
        }
        EXPECT_EQ(PlayScene::_currentPlayerInfo->icon.get(), picture);
        // The layer is not put into a running scene, so no leaving will clear the static player
        // record. It is cleared here, before the next case builds its own.
        layer->removePlayerInfo();
    }
}

TEST_F(PlaySceneRanksTest, ThePauseButtonIsOnTheTopBarAndOpensTheOverlay) {
    startScene(kClickModeSingle);
    Node* bar = play->getBoardLayer()->getChildByTag(PlayScene::kTopBarTag);
    ASSERT_NE(bar, nullptr);
    // The menu and its button share the tag, so the path names it twice.
    Node* button = findByTagPath(std::to_string(PlayScene::kPauseButtonTag) + "/" +
                                     std::to_string(PlayScene::kPauseButtonTag),
                                 bar);
    ASSERT_NE(button, nullptr);
    tap(worldCentre(button));
    stepFrames(1);
    EXPECT_NE(play->getChildByTag(PlayScene::kPauseOverlayTag), nullptr);
}
