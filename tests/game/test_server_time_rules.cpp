// The date rules: the HTTP date both ways under any locale, calendar arithmetic, the Date
// header, the new-day test and the tournament countdown.
#include <gtest/gtest.h>

#include <clocale>
#include <ctime>
#include <string>

#include "app/ServerTimeRules.h"

namespace st = server_time;

namespace {
// Takes a calendar year and month and converts them to std::tm's counts from 1900 and from 0.
// Nothing is range-checked, so month 13 becomes tm_mon 12, and tm_wday stays 0 whatever the date.
std::tm date(int y, int mon, int d, int h = 0, int mi = 0, int s = 0) {
    std::tm t{};
    t.tm_year = y - 1900;
    t.tm_mon = mon - 1;
    t.tm_mday = d;
    t.tm_hour = h;
    t.tm_min = mi;
    t.tm_sec = s;
    return t;
}

// Switches LC_TIME for one test when the locale is installed.
struct TimeLocale {
    std::string old;
    bool active = false;
    explicit TimeLocale(const char* name) {
        // A null name asks for the current locale without changing it. The answer is copied into a
        // string because a later setlocale call may overwrite the buffer.
        old = std::setlocale(LC_TIME, nullptr);
        // When the locale is not installed, setlocale returns null and leaves the one in force as
        // it was.
        active = std::setlocale(LC_TIME, name) != nullptr;
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT.
    ~TimeLocale() { std::setlocale(LC_TIME, old.c_str()); }
};
}  // namespace

TEST(HttpDate, ParsesTheLayoutAndRejectsEverythingElse) {
    std::tm t{};
    ASSERT_TRUE(st::parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT", &t));
    EXPECT_EQ(t.tm_year, 94);
    EXPECT_EQ(t.tm_mon, 10);
    EXPECT_EQ(t.tm_mday, 6);
    EXPECT_EQ(t.tm_hour, 8);
    EXPECT_EQ(t.tm_min, 49);
    EXPECT_EQ(t.tm_sec, 37);
    EXPECT_EQ(t.tm_wday, 0);
    // Names match in any case, 2024 has a 29 February, and second 60 is accepted as a leap second.
    EXPECT_TRUE(st::parseHttpDate("thu, 29 feb 2024 23:59:60 GMT", &t));
    // Near misses, most of them wrong in a single place: 2023 is no leap year, 1969 lies before
    // the epoch, and a one-digit day breaks the fixed layout.
    for (const char* bad : {"Sun, 32 Nov 1994 08:49:37 GMT", "Fri, 29 Feb 2023 08:49:37 GMT",
                            "Sun, 06 Nov 1994 24:00:00 GMT", "Sun, 06 Nov 1994 08:60:37 GMT",
                            "Sun, 06 Nov 1969 08:49:37 GMT", "Sun, 06 Nov 99999999 08:49:37 GMT",
                            "Dim, 06 nov. 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 UTC",
                            "Sun, 06 Nov 1994 08:49:37", "Sunday, 06-Nov-94 08:49:37 GMT", "",
                            "Sun, 00 Nov 1994 08:49:37 GMT", "Sun, 6 Nov 1994 08:49:37 GMT"})
        EXPECT_FALSE(st::parseHttpDate(bad, &t)) << bad;
}

TEST(HttpDate, RoundTripsUnderForeignLocales) {
    for (const char* name : {"fr_FR.UTF-8", "zh_CN.UTF-8", "C"}) {
        // Lives for one pass of the loop, so the next name starts from the original locale.
        // Parsing and formatting must use English names here, whatever LC_TIME says.
        TimeLocale locale(name);
        std::tm t{};
        ASSERT_TRUE(st::parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT", &t)) << name;
        EXPECT_EQ(st::formatHttpDate(t), "Sun, 06 Nov 1994 08:49:37 GMT") << name;
    }
    // The weekday is computed from the date, whatever the fields said.
    EXPECT_EQ(st::formatHttpDate(date(2024, 2, 29, 20, 0, 0)), "Thu, 29 Feb 2024 20:00:00 GMT");
    // date() leaves tm_wday at 0, which would read Sunday; the expected Sat shows that the field
    // is not used.
    EXPECT_EQ(st::formatHttpDate(date(2000, 1, 1)), "Sat, 01 Jan 2000 00:00:00 GMT");
}

TEST(HttpDate, TimegmAndItsInverse) {
    // 2147483648 is the first second that no longer fits a signed 32-bit value, and the last row
    // is the final second of year 9999.
    const struct {
        std::tm t;
        int64_t seconds;
    } cases[] = {
        {date(1970, 1, 1), 0},
        {date(1994, 11, 6, 8, 49, 37), 784111777},
        {date(2024, 2, 29, 12), 1709208000},
        {date(2038, 1, 19, 3, 14, 8), 2147483648LL},
        {date(9999, 12, 31, 23, 59, 59), 253402300799LL},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(st::internal_timegm(&c.t), c.seconds);
        std::tm back{};
        // The same rows are run backwards, so both directions are held to one table.
        ASSERT_TRUE(st::utcFromSeconds(c.seconds, &back));
        EXPECT_EQ(back.tm_year, c.t.tm_year);
        EXPECT_EQ(back.tm_mon, c.t.tm_mon);
        EXPECT_EQ(back.tm_mday, c.t.tm_mday);
        EXPECT_EQ(back.tm_hour, c.t.tm_hour);
        EXPECT_EQ(back.tm_sec, c.t.tm_sec);
    }
    std::tm month13 = date(2023, 13, 1);  // month 12 moves a whole year
    // Month 13 of 2023 is 1 January 2024. From there to noon on 29 February are 31 + 28 = 59 days
    // and 12 hours, which are taken off the third row's value.
    EXPECT_EQ(st::internal_timegm(&month13), st::internal_timegm(&cases[2].t) - 59 * 86400 - 12 * 3600);
    std::tm out{};
    // The inverse covers 1970 to 9999: one second before or after that range is refused.
    EXPECT_FALSE(st::utcFromSeconds(-1, &out));
    EXPECT_FALSE(st::utcFromSeconds(253402300800LL, &out));
}

TEST(HttpDate, HeaderNamesMatchInAnyCase) {
    // Two headers match and the first one wins. X-Date-Copy contains the name but must not match,
    // and the spaces around the value are trimmed.
    const std::string block =
        "HTTP/1.1 200 OK\r\nX-Date-Copy: no\r\nContent-Type: text/plain\r\ndate:   Sun, 06 Nov 1994 08:49:37 GMT  \r\n"
        "Date: Mon, 07 Nov 1994 08:49:37 GMT\r\n\r\n";
    EXPECT_EQ(st::headerValue(block, "Date"), "Sun, 06 Nov 1994 08:49:37 GMT");
    // A tab ends the value, so the b after it is dropped.
    EXPECT_EQ(st::headerValue("HTTP/1.1 200 OK\r\nDATE: a\tb\r\n\r\n", "Date"), "a");
    EXPECT_EQ(st::headerValue("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", "Date"), "");
    EXPECT_EQ(st::headerValue("", "Date"), "");
    // A line with no colon is not a header, even when its text equals the name.
    EXPECT_EQ(st::headerValue("Date", "Date"), "");
}

TEST(NewDay, ComparesYearMonthAndDayInOrder) {
    // The first field that differs decides, from year to month to day. December 1 to January 31 of
    // the same year has a larger day but an earlier month, so it is no new day. A zeroed std::tm
    // as now means that the time is unknown.
    const struct {
        std::tm saved, now;
        bool newDay;
    } cases[] = {
        {date(2024, 1, 31, 23), date(2024, 2, 1, 0), true},
        {date(2023, 12, 31, 22), date(2024, 1, 1, 1), true},
        {date(2024, 3, 1, 1), date(2024, 2, 29, 20), false},  // now before the saved date
        {date(2024, 12, 1), date(2024, 1, 31), false},
        {date(2024, 2, 28, 23), date(2024, 2, 29, 0), true},
        {date(2024, 5, 5, 0), date(2024, 5, 5, 23, 59), false},
        {date(2024, 5, 5), std::tm{}, false},  // no time known
    };
    for (const auto& c : cases)
        EXPECT_EQ(st::isNewDay(c.saved, c.now), c.newDay) << st::formatHttpDate(c.saved) << " -> " << st::formatHttpDate(c.now);
}

TEST(TournamentCountdown, DaysHoursAndMinutesToTheDeadline) {
    // Days are (deadline - weekday) modulo 7, plus 1: Monday to Friday gives 4 + 1 = 5, Saturday
    // to Friday 6 + 1 = 7. On the deadline day itself it is 23 - hour, and in its last hour 60 -
    // minute, so 23:45 gives 15. Keys end in 1 for a single unit and 2 for more; with chinese set
    // there is one form and no digit.
    const struct {
        int deadline, weekday, hour, minute;
        bool chinese;
        const char* key;
        int number;
    } cases[] = {
        {5, 1, 10, 0, false, "LeaderboardTip1_day2", 5},    // Monday
        {5, 6, 10, 0, false, "LeaderboardTip1_day2", 7},    // Saturday
        {5, 5, 22, 10, false, "LeaderboardTip1_hour1", 1},  // Friday 22:10
        {5, 5, 23, 45, false, "LeaderboardTip1_minute2", 15},
        {5, 5, 23, 59, false, "LeaderboardTip1_minute1", 1},
        {5, 4, 0, 0, false, "LeaderboardTip1_day2", 2},
        {0, 6, 0, 0, false, "LeaderboardTip1_day2", 2},     // Sunday deadline, on Saturday
        {6, 6, 0, 0, false, "LeaderboardTip1_hour2", 23},
        {5, 1, 10, 0, true, "LeaderboardTip1_day", 5},
        {5, 5, 22, 10, true, "LeaderboardTip1_hour", 1},
        {5, 5, 23, 45, true, "LeaderboardTip1_minute", 15},
    };
    for (const auto& c : cases) {
        const st::Countdown got = st::tournamentCountdown(c.deadline, c.weekday, c.hour, c.minute, c.chinese);
        EXPECT_EQ(got.key, c.key) << c.deadline << " " << c.weekday << " " << c.hour;
        EXPECT_EQ(got.number, c.number) << c.deadline << " " << c.weekday << " " << c.hour;
    }
}
