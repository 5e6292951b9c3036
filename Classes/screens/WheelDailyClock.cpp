#include "screens/WheelDailyClock.h"

#include <cstdio>
#include <cstring>

#include "app/SettingsKeys.h"
#include "engine/UserDefault.h"

namespace wheel_clock {

namespace {
std::function<std::tm()>& testClock() {
    static std::function<std::tm()> clock;
    return clock;
}
constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Day, month (0..11) and year of a stored date text; false when it is not one.
bool parseDate(const std::string& text, int& day, int& month, int& year) {
    char name[4] = {};
    if (std::sscanf(text.c_str(), "%*3s, %2d %3s %4d", &day, name, &year) != 3) return false;
    for (int m = 0; m < 12; ++m)
        if (std::strcmp(name, kMonths[m]) == 0) {
            month = m;
            return day >= 1 && day <= 31 && year >= 1970;
        }
    return false;
}
}  // namespace

std::tm now() {
    if (testClock()) return testClock()();
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

bool isTimeKnown() { return true; }

void requestTime() {}

std::string dateText(const std::tm& t) {
    char text[40];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d GMT", kDays[((t.tm_wday % 7) + 7) % 7],
                  t.tm_mday, kMonths[((t.tm_mon % 12) + 12) % 12], t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

bool isDailySpinAvailable() {
    engine::UserDefault* store = engine::UserDefault::getInstance();
    const std::tm today = now();
    int day = 0, month = 0, year = 0;
    if (!parseDate(store->getStringForKey(settings::kWheelSpinCurrentTimeKey), day, month, year)) {
        store->setStringForKey(settings::kWheelSpinCurrentTimeKey, dateText(today));
        store->flush();
    } else if (year < today.tm_year + 1900 || month < today.tm_mon || day < today.tm_mday) {
        if (store->getBoolForKey(settings::kWheelSpinnedKey)) {
            store->setBoolForKey(settings::kWheelSpinnedKey, false);
            store->flush();
        }
        return true;
    }
    return !store->getBoolForKey(settings::kWheelSpinnedKey);
}

void setClockForTesting(std::function<std::tm()> clock) { testClock() = std::move(clock); }

}  // namespace wheel_clock
