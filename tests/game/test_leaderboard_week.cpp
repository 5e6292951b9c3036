// The weekly tournament of the local social-gaming service: the week's end, the fresh
// boards after it and the prizes of the player's place.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "GameFixture.h"
#include "engine/FileUtils.h"
#include "ktplay/KTPlayC.h"
#include "ktplay/LocalSocialData.h"
#include "ktplay/LocalSocialService.h"
#include "social/LeaderboardRules.h"

using namespace ktplay;

// Weekdays count from Sunday as 0, so 5 is Friday and the week runs through the whole of that day:
// its end is Saturday 00:00 UTC, two days of 86400 seconds after this Thursday midnight.
TEST(LocalTournament, TheWeekEndsAtMidnightAfterTheDeadlineWeekday) {
    // 2026-01-01 00:00 UTC was a Thursday.
    const int64_t thursday = 1767225600;
    EXPECT_EQ(LocalSocialData::nextWeekEnd(thursday, 5), thursday + 2 * 86400);          // Saturday 00:00
    // Friday 01:00 is already the deadline day but not yet its end, so the answer is the same
    // Saturday as from Thursday.
    EXPECT_EQ(LocalSocialData::nextWeekEnd(thursday + 86400 + 3600, 5), thursday + 2 * 86400);
    // A moment exactly on the end belongs to the new week: the result lies strictly after the
    // given time, seven days on. Were it equal, a week closed at that instant would be due again
    // at once.
    EXPECT_EQ(LocalSocialData::nextWeekEnd(thursday + 2 * 86400, 5), thursday + 9 * 86400);  // the next one
    EXPECT_EQ(LocalSocialData::nextWeekEnd(thursday, 4), thursday + 86400);
    // Out-of-range weekdays wrap by seven: 12 gives 5, the same Friday.
    EXPECT_EQ(LocalSocialData::nextWeekEnd(thursday, 12), thursday + 2 * 86400);  // kept to a weekday
}

TEST(LocalTournament, AFinishedWeekStartsTheBoardsAfreshAndGivesThePlayersPlaces) {
    const int64_t thursday = 1767225600;
    LocalSocialData d = LocalSocialData::seeded();
    // With no week running there is nothing to close, so the first call just sets an end and
    // returns no places.
    EXPECT_TRUE(d.closeWeekIfDue(thursday, 5).empty());  // starts the first week
    EXPECT_EQ(d.weekEnds(), thursday + 2 * 86400);
    d.logIn("me", "Me");
    ASSERT_TRUE(d.reportScore(kClassicLeaderboardId, 30000));
    // 30000 points rank third among the seeded scores; the same 3 must come back when the week
    // closes.
    EXPECT_EQ(d.playerRank(kClassicLeaderboardId), 3);
    EXPECT_TRUE(d.closeWeekIfDue(thursday + 86400, 5).empty());  // not over yet
    // The time equals the stored end, and that already counts as over. The result maps a board to
    // the player's place, and only the Classic board is in it because the player reported no score
    // elsewhere.
    const auto places = d.closeWeekIfDue(thursday + 2 * 86400, 5);
    EXPECT_EQ(places, (std::map<std::string, int64_t>{{kClassicLeaderboardId, 3}}));
    // Rank 0 means the player has no place on the board, which is refilled with eight entries for
    // the new week.
    EXPECT_EQ(d.playerRank(kClassicLeaderboardId), 0);
    EXPECT_EQ(d.board(kClassicLeaderboardId).size(), 8u);
    EXPECT_EQ(d.weekEnds(), thursday + 9 * 86400);
    // The week's end is kept in the file.
    auto again = LocalSocialData::fromJson(d.toJson());
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->weekEnds(), d.weekEnds());
    // A negative week's end makes the parser refuse the whole text instead of repairing the one
    // field.
    EXPECT_FALSE(LocalSocialData::fromJson(R"({"version": 1, "account": {"userId": "", "nickname": "", "loggedIn": false},
        "nextOrder": 1, "weekEnds": -5, "boards": {}})").has_value());
}

class LocalTournamentService : public GameTest {};

TEST_F(LocalTournamentService, ThePrizesOfThePlaceArriveAsRewards) {
    start();
    const int64_t thursday = 1767225600;
    const std::string path = (dataDir / "ktplay_local.json").string();
    {
        // The file is written before the service is built on the same path, so the service begins
        // with a running week that ends on Saturday and a player who already has a combo score.
        LocalSocialData d = LocalSocialData::seeded();
        d.closeWeekIfDue(thursday, 5);
        d.logIn("me", "Me");
        d.reportScore(kComboLeaderboardId, 99999);
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(d.toJson(), path));
    }
    std::vector<std::pair<std::string, int64_t>> rewards;
    KTPlayC::setDidDispatchRewardsCallback([&](const KTRewardItemC* items, int count) {
        for (int i = 0; i < count; ++i) rewards.push_back({items[i].name, items[i].value});
    });
    auto service = std::make_unique<LocalSocialService>(path);
    // The scope takes the service over, so a plain pointer is kept for the calls that the general
    // interface lacks.
    LocalSocialService* local = service.get();
    ScopedSocialService scope(std::move(service));
    // The clock lambda holds this variable by reference; assigning to it later moves the service's
    // time.
    int64_t now = thursday + 86400;
    LocalSocialService::TournamentPrizes prizes;
    // The prize list is indexed from 0, so index 0 belongs to the first place, which 99999 points
    // reach.
    prizes[kComboLeaderboardId][0] = {{"Coins_Golden", 10}, {"Combo_Reverse", 5}};
    local->setTournament(5, prizes, [&now] { return now; });
    engine::testing::stepFrames(1);
    EXPECT_TRUE(rewards.empty());
    now = thursday + 2 * 86400 + 60;
    // A leaderboard request made a minute after the end is what closes the week here. Its own
    // answer does not matter, and the rewards are looked at one frame later.
    local->globalLeaderboard(kComboLeaderboardId, 0, 20, [](bool, const char*, const KTLeaderboardPaginatorC*, const KTErrorC*) {});
    engine::testing::stepFrames(1);
    EXPECT_EQ(rewards, (std::vector<std::pair<std::string, int64_t>>{{"Coins_Golden", 10}, {"Combo_Reverse", 5}}));
    EXPECT_EQ(local->data().playerRank(kComboLeaderboardId), 0);
    // Paid once: the next request in the same week pays nothing.
    local->globalLeaderboard(kComboLeaderboardId, 0, 20, [](bool, const char*, const KTLeaderboardPaginatorC*, const KTErrorC*) {});
    engine::testing::stepFrames(1);
    EXPECT_EQ(rewards.size(), 2u);
}

TEST(LocalTournament, PrizesBecomeRewardNamesOfTheirMode) {
    using leaderboard_rules::Prize;
    // The first number picks the kind and the second the item within the mode, so 1, 0 is a rocket
    // in Classic but names nothing in Combo. Unknown items such as 77 and unknown kinds such as 4
    // give an empty name.
    EXPECT_EQ(leaderboard_rules::rewardNameOf(kGameModeClassic, Prize{1, 0, 1}), "Classic_Rocket");
    EXPECT_EQ(leaderboard_rules::rewardNameOf(kGameModeCombo, Prize{1, 2, 1}), "Combo_Reverse");
    EXPECT_EQ(leaderboard_rules::rewardNameOf(kGameModeCombo, Prize{1, 0, 1}), "");
    EXPECT_EQ(leaderboard_rules::rewardNameOf(kGameModeClassic, Prize{1, 77, 1}), "");
    EXPECT_EQ(leaderboard_rules::rewardNameOf(kGameModeClassic, Prize{3, 0, 1}), "Coins_Silver");
    EXPECT_EQ(leaderboard_rules::rewardNameOf(kGameModeClassic, Prize{4, 0, 1}), "");
}
