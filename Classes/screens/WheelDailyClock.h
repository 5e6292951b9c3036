#pragma once
// The wheel's view of the day, on the controller's server time: whether today's free spin
// is still there, the time now, and the date text a spin is recorded with.
#include <ctime>
#include <string>

namespace wheel_clock {

// The daily test on "kWheelSpinnedKey" / "kWheelSpinCurrentTimeKey": a new server day
// clears the flag; a date never stored counts as today (the first visit offers the spin).
bool isDailySpinAvailable();
// A server time is known.
bool isTimeKnown();
// Starts a fresh server-time check.
void requestTime();
// The server time now, broken down (blank while none is known).
std::tm now();
// The date text of a time ("Sun, 06 Nov 1994 08:49:37 GMT").
std::string dateText(const std::tm& time);
// The date a spin is recorded with: the last server date text, else the time now; empty
// while no time was ever known.
std::string lastDateText();

}  // namespace wheel_clock
