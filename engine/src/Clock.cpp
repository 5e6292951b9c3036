/*
 * Supplies the current time and its local calendar fields, each with an optional process-wide
 * override.
 */
#include "engine/Clock.h"

namespace engine {

namespace {
std::optional<time_t> g_now;
std::optional<long> g_offset;
}  // namespace

time_t currentTime() { return g_now ? *g_now : std::time(nullptr); }

void setCurrentTimeOverride(std::optional<time_t> t) { g_now = t; }

std::tm localTime(time_t t) {
    std::tm out{};
    if (g_offset) {
        // Shifting first lets the UTC breakdown yield local fields: an offset of 3600 turns 00:00
        // into 01:00.
        time_t shifted = t + *g_offset;
        gmtime_r(&shifted, &out);
        out.tm_isdst = 0;
    } else {
        localtime_r(&t, &out);
    }
    return out;
}

void setLocalTimeZoneOffset(std::optional<long> secondsEastOfUtc) { g_offset = secondsEastOfUtc; }

}  // namespace engine
