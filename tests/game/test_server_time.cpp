// The server time: the Date header of replies, the three time sources, the daily features
// and the tournament countdown.
#include "RemoteConfigFixture.h"
#include "app/ServerTimeRules.h"
#include "app/UtilityRemote.h"
#include "engine/NotificationCenter.h"

using engine::testing::FakeHttpReply;

namespace {
const char* kSunday = "Sun, 06 Nov 1994 08:49:37 GMT";
std::string dateHeader(const std::string& date) { return "Date: " + date; }
}  // namespace

// Collects the value of the SwitchState notifications in states, so a test can check both how many
// came and what they said.
class ServerTimeTest : public RemoteConfigTest {
protected:
    std::vector<int> states;
    // A bare object that serves as the key under which the callback is added and removed.
    engine::RefPtr<engine::Ref> observer = engine::makeRef<engine::Ref>();
    void SetUp() override {
        RemoteConfigTest::SetUp();
        // Added before the test body calls launch(), so notifications sent from then on are
        // recorded.
        engine::NotificationCenter::getInstance()->addObserver(
            observer.get(), [this](engine::Ref* o) { states.push_back(static_cast<engine::Integer*>(o)->value); }, "SwitchState");
    }
    void TearDown() override {
        // The callback captures this, so it has to go before the fixture does.
        engine::NotificationCenter::getInstance()->removeObserver(observer.get(), "SwitchState");
        RemoteConfigTest::TearDown();
    }
    // formatHttpDate appends GMT whatever zone the fields are in, so this text shows the kept
    // fields and not necessarily UTC.
    std::string timeText() { return server_time::formatHttpDate(*app->getCurrentTime(false)); }
};

TEST_F(ServerTimeTest, ADateHeaderIsKeptInLocalTime) {
    engine::setLocalTimeZoneOffset(8 * 3600);
    launch();
    ASSERT_TRUE(app->checkAndSaveServerTime(kSunday));
    const std::tm* t = app->getCurrentTime(false);
    // 08:49 UTC plus 8 hours is 16:49 on the same day, so day and weekday do not move.
    EXPECT_EQ(t->tm_hour, 16);
    EXPECT_EQ(t->tm_mday, 6);
    EXPECT_EQ(t->tm_wday, 0);
    EXPECT_EQ(app->_serverDateText, "Sun, 06 Nov 1994 16:49:37 GMT");  // says GMT, holds local time
    // This setting alters just the text; the checks below still read 16 o'clock from the kept
    // time.
    s()->setBoolForKey(settings::kKeepServerTimeBugKey, true);
    ASSERT_TRUE(app->checkAndSaveServerTime(kSunday));
    EXPECT_EQ(app->_serverDateText, kSunday);
    // The tournament asks in UTC when the service region says so.
    s()->setBoolForKey(settings::kUsingKTPlayUSServerKey, true);
    // Passing true lets the region setting decide: 8 is the UTC hour, 16 the local one.
    EXPECT_EQ(app->getCurrentTime(true)->tm_hour, 8);
    s()->setBoolForKey(settings::kUsingKTPlayUSServerKey, false);
    EXPECT_EQ(app->getCurrentTime(true)->tm_hour, 16);
}

TEST_F(ServerTimeTest, UnusableDatesLeaveTheTimeAlone) {
    launch();
    ASSERT_TRUE(app->checkAndSaveServerTime("Mon, 15 Jan 2024 10:00:00 GMT"));
    // January is month 0 in std::tm, so a month of 0 must not be taken for a missing time.
    EXPECT_FALSE(app->isCurrentTimeBlank());  // January counts
    for (const char* bad : {"Sun, 06 Nov 99999999 08:49:37 GMT", "Sun, 32 Nov 1994 08:49:37 GMT", "", "garbage"})
        EXPECT_FALSE(app->checkAndSaveServerTime(bad)) << bad;
    EXPECT_FALSE(app->checkAndSaveServerTime(nullptr));
    // Neither the bad strings nor the null pointer replaced the time set at the start.
    EXPECT_EQ(timeText(), "Mon, 15 Jan 2024 10:00:00 GMT");
}

TEST_F(ServerTimeTest, TheSourcesAreAskedInTurnUntilOneHasADate) {
    serve = [](auto& h) {
        // The first source answers without a date, which moves the search on to the second. That
        // one has a lower-case header name and a 404 status, and both are accepted.
        h.on(build_config::kTimeBackSever[0], FakeHttpReply::http(200, "", "Server: x"));
        h.on(build_config::kTimeBackSever[1], FakeHttpReply::http(404, "", "date: Tue, 02 Jan 2024 03:04:05 GMT"));
        h.on(build_config::kTimeBackSever[2], FakeHttpReply::http(200, "", "Date: Wed, 03 Jan 2024 03:04:05 GMT"));
    };
    launch();
    pump();
    EXPECT_EQ(timeText(), "Tue, 02 Jan 2024 03:04:05 GMT");  // a 404 still carries the time
    EXPECT_EQ(http->countRequests(build_config::kTimeBackSever[2]), 0u);
    // One notification for the whole search, not one per source asked.
    EXPECT_EQ(states, std::vector<int>{1});
    EXPECT_EQ(app->_serverTimeState, 1);
}

TEST_F(ServerTimeTest, ThreeSourcesWithoutADateFinishWithNoTime) {
    serve = [](auto& h) {
        for (const char* source : build_config::kTimeBackSever) h.on(source, FakeHttpReply::http(200, "", "Server: x"));
    };
    launch();
    pump();
    for (const char* source : build_config::kTimeBackSever) EXPECT_EQ(http->countRequests(source), 1u) << source;
    // State 1 says that the search ended with the sources answering, not that a time is known;
    // callers still have to ask isCurrentTimeBlank().
    EXPECT_EQ(states, std::vector<int>{1});
    EXPECT_TRUE(app->isCurrentTimeBlank());
}

TEST_F(ServerTimeTest, NoConnectionIsStateTwoAndAForegroundCheckClearsTheTime) {
    launch();
    pump();
    // No replies are set up here, so the requests find no connection.
    EXPECT_EQ(states, std::vector<int>{2});
    ASSERT_TRUE(app->checkAndSaveServerTime(kSunday));
    app->applicationWillEnterForeground();
    EXPECT_TRUE(app->isCurrentTimeBlank());
    // A non-empty date text is therefore no proof that the current time is known.
    EXPECT_EQ(app->_serverDateText, "Sun, 06 Nov 1994 08:49:37 GMT");  // the text stays
}

TEST_F(ServerTimeTest, ConfigurationRepliesSetTheTimeWhateverTheirStatus) {
    serve = [](auto& h) { h.on("velmora.php?", FakeHttpReply::http(500, "oops", dateHeader(kSunday))); };
    launch();
    pump();
    EXPECT_EQ(timeText(), kSunday);
    // The date is taken from the header of the 500 reply while its body is not accepted as
    // configuration.
    EXPECT_FALSE(app->_isConfigDataReceived);
}

TEST_F(ServerTimeTest, DailyFeaturesComeBackOnANewDayOnly) {
    launch();
    // The two settings belong together: flag says that the feature has been used, when holds the
    // date that the present day is compared with.
    const char* flag = settings::kWheelSpinnedKey;
    const char* when = settings::kWheelSpinCurrentTimeKey;
    // Never used: today starts now and the feature is free.
    ASSERT_TRUE(app->checkAndSaveServerTime("Wed, 31 Jan 2024 10:00:00 GMT"));
    EXPECT_TRUE(UtilityTool::isCurrentValidTimeForDailyFeature(flag, when));
    // The query also writes: on first use it stores the current date, from which the next new day
    // is counted.
    EXPECT_EQ(text(when), "Wed, 31 Jan 2024 10:00:00 GMT");
    s()->setBoolForKey(flag, true);  // used
    EXPECT_FALSE(UtilityTool::isCurrentValidTimeForDailyFeature(flag, when));
    const struct {
        const char* saved;
        const char* now;
        bool available;
    } cases[] = {
        {"Wed, 31 Jan 2024 10:00:00 GMT", "Thu, 01 Feb 2024 00:00:01 GMT", true},
        {"Sun, 31 Dec 2023 23:00:00 GMT", "Mon, 01 Jan 2024 01:00:00 GMT", true},
        {"Fri, 01 Mar 2024 01:00:00 GMT", "Thu, 29 Feb 2024 20:00:00 GMT", false},
        {"Thu, 29 Feb 2024 01:00:00 GMT", "Thu, 29 Feb 2024 23:00:00 GMT", false},
    };
    for (const auto& c : cases) {
        // Set again for each row because a successful query clears it.
        s()->setBoolForKey(flag, true);
        s()->setStringForKey(when, c.saved);
        ASSERT_TRUE(app->checkAndSaveServerTime(c.now));
        EXPECT_EQ(UtilityTool::isCurrentValidTimeForDailyFeature(flag, when), c.available) << c.saved << " " << c.now;
        EXPECT_EQ(!s()->getBoolForKey(flag), c.available) << c.saved;
    }
    // No time known: no new day, and a used feature stays used.
    app->beginCheckServerTime(true);
    s()->setBoolForKey(flag, true);
    EXPECT_FALSE(UtilityTool::isCurrentValidTimeForDailyFeature(flag, when));
    s()->setBoolForKey(flag, false);
    // With no time known the flag alone decides, so an unused feature stays free.
    EXPECT_TRUE(UtilityTool::isCurrentValidTimeForDailyFeature(flag, when));
}

TEST_F(ServerTimeTest, NewDaysFollowTheDevicesZone) {
    // 23:30 UTC on the 31st is already the 1st at UTC+8.
    engine::setLocalTimeZoneOffset(8 * 3600);
    launch();
    s()->setStringForKey(settings::kDailyShareGetBonusTimeKey, "Wed, 31 Jan 2024 12:00:00 GMT");
    s()->setBoolForKey(settings::kDailyShareTodayGetKey, true);
    // 23:30 plus 8 hours is 07:30 on 1 February, a day after the saved date.
    ASSERT_TRUE(app->checkAndSaveServerTime("Wed, 31 Jan 2024 23:30:00 GMT"));
    EXPECT_TRUE(UtilityTool::isCurrentValidTimeForDailyFeature(settings::kDailyShareTodayGetKey,
                                                                settings::kDailyShareGetBonusTimeKey));
    engine::setLocalTimeZoneOffset(-5 * 3600);
    // The successful query above cleared the flag, so it is set again.
    s()->setBoolForKey(settings::kDailyShareTodayGetKey, true);
    // 03:00 less 5 hours is 22:00 on 31 January.
    ASSERT_TRUE(app->checkAndSaveServerTime("Thu, 01 Feb 2024 03:00:00 GMT"));  // still the 31st at UTC-5
    EXPECT_FALSE(UtilityTool::isCurrentValidTimeForDailyFeature(settings::kDailyShareTodayGetKey,
                                                                 settings::kDailyShareGetBonusTimeKey));
}

TEST_F(ServerTimeTest, CountdownTextsAreLocalised) {
    launch();
    // The arguments are weekday, hour and minute. Monday to Friday counts both ends, which makes 5
    // days.
    EXPECT_EQ(UtilityTool::getTimeIntervalFromWeekEnd(1, 9, 0), "5 days");
    // 23 - 22 leaves 1 hour; the minutes are dropped although 1 hour and 50 minutes remain.
    EXPECT_EQ(UtilityTool::getTimeIntervalFromWeekEnd(5, 22, 10), "1 hour");
    EXPECT_EQ(UtilityTool::getTimeIntervalFromWeekEnd(5, 23, 45), "15 minutes");
    s()->setIntegerForKey(settings::kWeeklyTouramentDeadDayKey, 0);
    // With the deadline on Sunday, Saturday and Sunday both count, so the text says 2 days a
    // little over 24 hours before the end.
    EXPECT_EQ(UtilityTool::getTimeIntervalFromWeekEnd(6, 23, 45), "2 days");
}
