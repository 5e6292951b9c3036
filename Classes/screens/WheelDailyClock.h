#pragma once
// The wheel's view of the day: whether today's free spin is still there, the time now, and
// the date text a spin is recorded with. Until the controller keeps the server's time these
// answer from this device's clock, with the same new-day rule (a later year, month or day
// of month than the stored date); switching to the server time is this file alone.
#include <ctime>
#include <functional>
#include <string>

namespace wheel_clock {

// The daily test on "kWheelSpinnedKey" / "kWheelSpinCurrentTimeKey": a new day clears the
// flag; a date never stored counts as today (so the first visit offers the free spin).
bool isDailySpinAvailable();
// A time is known (the server's, once the controller has it).
bool isTimeKnown();
// Starts a fresh time check (nothing to do on the device's clock).
void requestTime();
// The time now, broken down.
std::tm now();
// The date text the spin is stored with ("Sun, 06 Nov 1994 08:49:37 GMT").
std::string dateText(const std::tm& time);

// Tests set the clock; an empty function gives the device's clock back.
void setClockForTesting(std::function<std::tm()> clock);

}  // namespace wheel_clock
