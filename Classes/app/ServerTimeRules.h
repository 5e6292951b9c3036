#pragma once
// The date rules of the daily features: the HTTP date text (fixed English names, never
// the process locale), the Date header of a reply, calendar arithmetic in 64 bits, the
// new-day test and the tournament countdown.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace server_time {

// "Sun, 06 Nov 1994 08:49:37 GMT": weekday and month names in English (any letter case),
// day 1..last day of the month, year 1970..9999, hours 0..23, minutes 0..59, seconds 0..60.
// On success *out holds the fields as written (tm_wday from the text, tm_yday 0, no zone).
bool parseHttpDate(std::string_view text, std::tm* out);
// The same layout, 29 characters; the weekday is computed from the date.
std::string formatHttpDate(const std::tm& time);

// Seconds since 1970-01-01 00:00 UTC of a broken-down UTC time; the month may lie
// outside 0..11 and moves whole years.
int64_t internal_timegm(const std::tm* time);
// gmtime for years 1970..9999; false outside.
bool utcFromSeconds(int64_t seconds, std::tm* out);

// The value of the first header line whose name is `name` in any letter case, trimmed
// and cut at the first CR, LF or tab; empty when there is none.
std::string headerValue(std::string_view headerBlock, std::string_view name);

// A new day has begun when (year, month, day) of now comes after that of saved.
bool isNewDay(const std::tm& saved, const std::tm& now);

// The text key and number of the tournament countdown (see getTimeIntervalFromWeekEnd).
struct Countdown {
    std::string key;
    int number = 0;
};
Countdown tournamentCountdown(int deadlineDay, int weekday, int hour, int minute, bool chinese);

}  // namespace server_time
