#pragma once
// Wall-clock time for the game's daily features, with an injectable local time zone so
// that tests can play a device in any zone (UTC+8 for example).
#include <ctime>
#include <optional>

namespace engine {

// Seconds since the epoch, UTC.
time_t currentTime();
// Tests may freeze the clock; nullopt goes back to the real one.
void setCurrentTimeOverride(std::optional<time_t> t);

// Broken-down local time; a set offset (seconds east of UTC) replaces the device's zone.
std::tm localTime(time_t t);
void setLocalTimeZoneOffset(std::optional<long> secondsEastOfUtc);

}  // namespace engine
