/*
 * Converts between HTTP date text, broken-down UTC times and seconds since 1970 with its own
 * calendar arithmetic, and derives day changes and countdown texts. Day counting rests on
 * daysBeforeYear and daysInMonth: internal_timegm adds them up, formatHttpDate calls it to find
 * the weekday, and utcFromSeconds walks years and months the other way. A reply's date text can go
 * from headerValue to parseHttpDate and on to isNewDay. No mutable state is kept, so no call
 * depends on an earlier one.
 */
#include "app/ServerTimeRules.h"

#include <cctype>
#include <cstdio>

namespace server_time {

namespace {

// Sunday comes first as in tm_wday, and January first in kMonths as in tm_mon, so a table index is
// also the field value.
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int64_t year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 1 && isLeap(year) ? 29 : days[month];
}

// Days from 0001-01-01 to the first of January of `year`.
int64_t daysBeforeYear(int64_t year) {
    // For 1970, y is 1969: 718685 + 492 - 19 + 4 = 719162, the offset internal_timegm subtracts.
    const int64_t y = year - 1;
    return y * 365 + y / 4 - y / 100 + y / 400;
}

int nameIndex(std::string_view text, const char* const* names, int count) {
    if (text.size() != 3) return -1;
    for (int i = 0; i < count; ++i) {
        bool same = true;
        // tolower is defined for unsigned char values, so bytes above 127 are cast first; the
        // length test keeps text[c] in range.
        for (int c = 0; c < 3; ++c)
            if (std::tolower(static_cast<unsigned char>(text[c])) != std::tolower(static_cast<unsigned char>(names[i][c])))
                same = false;
        if (same) return i;
    }
    return -1;
}

// Exactly `digits` decimal digits at text[pos]; -1 otherwise.
int number(std::string_view text, size_t pos, size_t digits) {
    if (pos + digits > text.size()) return -1;
    int v = 0;
    for (size_t i = 0; i < digits; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

bool parseHttpDate(std::string_view t, std::tm* out) {
    // "Www, DD Mmm YYYY HH:MM:SS GMT"
    if (t.size() != 29 || t[3] != ',' || t[4] != ' ' || t[7] != ' ' || t[11] != ' ' || t[16] != ' ' ||
        t[19] != ':' || t[22] != ':' || t[25] != ' ' || t.substr(26) != "GMT")
        return false;
    // The layout test fixed the length at 29, so these offsets exist. A piece that does not parse
    // becomes -1 and is rejected below before *out is touched.
    const int wday = nameIndex(t.substr(0, 3), kDays, 7);
    const int mon = nameIndex(t.substr(8, 3), kMonths, 12);
    const int day = number(t, 5, 2), year = number(t, 12, 4);
    const int hour = number(t, 17, 2), min = number(t, 20, 2), sec = number(t, 23, 2);
    // mon is tested before daysInMonth uses it as an index. Four digits cap the year at 9999, and
    // second 60 admits a leap second.
    if (wday < 0 || mon < 0 || year < 1970 || day < 1 || day > daysInMonth(year, mon) || hour < 0 || hour > 23 ||
        min < 0 || min > 59 || sec < 0 || sec > 60)
        return false;
    *out = std::tm{};
    out->tm_year = year - 1900;
    out->tm_mon = mon;
    out->tm_mday = day;
    out->tm_hour = hour;
    out->tm_min = min;
    out->tm_sec = sec;
    out->tm_wday = wday;
    return true;
}

std::string formatHttpDate(const std::tm& time) {
    const int64_t year = int64_t(time.tm_year) + 1900;
    const int mon = time.tm_mon >= 0 && time.tm_mon < 12 ? time.tm_mon : 0;
    std::tm day{};
    day.tm_year = time.tm_year;
    day.tm_mon = mon;
    day.tm_mday = time.tm_mday;
    // Only the date was copied, so the seconds are a whole multiple of 86400 and the division is
    // exact before 1970 too.
    const int64_t days = internal_timegm(&day) / 86400;
    // Adding 7 lifts a negative remainder. For 1994-11-06 days is 9075: 9075 % 7 = 3 and (3 + 7 +
    // 4) % 7 = 0, Sunday.
    const int wday = int(((days % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s, %02d %s %04lld %02d:%02d:%02d GMT", kDays[wday], time.tm_mday, kMonths[mon],
                  static_cast<long long>(year), time.tm_hour, time.tm_min, time.tm_sec);
    return buf;
}

int64_t internal_timegm(const std::tm* t) {
    int64_t year = int64_t(t->tm_year) + 1900;
    int64_t mon = t->tm_mon;
    // Month 14 becomes March of the next year. Month -1 leaves quotient 0 and remainder -1, which
    // the branch below turns into December of the year before.
    year += mon / 12;
    mon %= 12;
    if (mon < 0) {
        mon += 12;
        --year;
    }
    int64_t days = daysBeforeYear(year);
    for (int m = 0; m < mon; ++m) days += daysInMonth(year, m);
    days += t->tm_mday - 1;
    days -= 719162;  // 0001-01-01 to 1970-01-01
    return days * 86400 + int64_t(t->tm_hour) * 3600 + int64_t(t->tm_min) * 60 + t->tm_sec;
}

bool utcFromSeconds(int64_t seconds, std::tm* out) {
    constexpr int64_t kLast = 253402300799;  // 9999-12-31 23:59:59
    if (seconds < 0 || seconds > kLast) return false;
    int64_t days = seconds / 86400;
    const int64_t rest = seconds % 86400;
    *out = std::tm{};
    out->tm_wday = int((days + 4) % 7);
    // Whole years, then whole months, are taken off; the post-increment charges the length of the
    // unit being left.
    int64_t year = 1970;
    while (days >= (isLeap(year) ? 366 : 365)) days -= isLeap(year++) ? 366 : 365;
    out->tm_yday = int(days);
    int mon = 0;
    while (days >= daysInMonth(year, mon)) days -= daysInMonth(year, mon++);
    out->tm_year = int(year - 1900);
    out->tm_mon = mon;
    out->tm_mday = int(days) + 1;
    out->tm_hour = int(rest / 3600);
    out->tm_min = int(rest / 60 % 60);
    out->tm_sec = int(rest % 60);
    return true;
}

std::string headerValue(std::string_view block, std::string_view name) {
    while (!block.empty()) {
        const size_t end = block.find('\n');
        std::string_view line = block.substr(0, end);
        block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
        const size_t colon = line.find(':');
        // Equal lengths make name[i] valid below. Splitting at the first colon keeps a time such
        // as 08:49:37 whole in the value.
        if (colon == std::string_view::npos || colon != name.size()) continue;
        bool same = true;
        for (size_t i = 0; i < colon; ++i)
            if (std::tolower(static_cast<unsigned char>(line[i])) != std::tolower(static_cast<unsigned char>(name[i])))
                same = false;
        if (!same) continue;
        std::string_view v = line.substr(colon + 1);
        v = v.substr(0, v.find_first_of("\r\n\t"));
        while (!v.empty() && v.front() == ' ') v.remove_prefix(1);
        while (!v.empty() && v.back() == ' ') v.remove_suffix(1);
        return std::string(v);
    }
    return {};
}

bool isNewDay(const std::tm& saved, const std::tm& now) {
    // The first differing field decides, so a clock set back to an earlier date gives false.
    if (now.tm_year != saved.tm_year) return now.tm_year > saved.tm_year;
    if (now.tm_mon != saved.tm_mon) return now.tm_mon > saved.tm_mon;
    return now.tm_mday > saved.tm_mday;
}

Countdown tournamentCountdown(int deadlineDay, int weekday, int hour, int minute, bool chinese) {
    Countdown c;
    std::string base;
    if (weekday < deadlineDay) {
        base = "LeaderboardTip1_day";
        // The deadline day itself is counted: deadlineDay 5 and weekday 3 give 3.
        c.number = deadlineDay - weekday + 1;
    } else if (weekday > deadlineDay) {
        base = "LeaderboardTip1_day";
        // Aims at next week's deadline: with deadlineDay 0, weekday 1 gives 7 and weekday 6 gives
        // 2.
        c.number = deadlineDay + 8 - weekday;
    } else if (hour < 23) {
        base = "LeaderboardTip1_hour";
        c.number = 23 - hour;
    } else {
        base = "LeaderboardTip1_minute";
        c.number = 60 - minute;
    }
    // Suffix 1 selects the singular text and 2 the plural; the Chinese key has neither.
    c.key = chinese ? base : base + (c.number == 1 ? "1" : "2");
    return c;
}

}  // namespace server_time
