/*
 * Fixes the clock and the zone offset through the engine's overrides and checks the local dates
 * that result.
 */
#include <gtest/gtest.h>

#include "engine/Clock.h"

using namespace engine;

TEST(Clock, InjectedZoneAndTimeGiveTheLocalDate) {
    setCurrentTimeOverride(1767196800);  // 2025-12-31 16:00:00 UTC
    setLocalTimeZoneOffset(8 * 3600);
    std::tm t = localTime(currentTime());
    EXPECT_EQ(t.tm_year + 1900, 2026);  // already New Year's Day in UTC+8
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_mday, 1);
    EXPECT_EQ(t.tm_hour, 0);
    setLocalTimeZoneOffset(-5 * 3600);
    t = localTime(currentTime());
    EXPECT_EQ(t.tm_mday, 31);
    // 16:00 UTC minus five hours is 11:00, still on the 31st.
    EXPECT_EQ(t.tm_hour, 11);
    // The overrides outlast the test, so both are cleared.
    setLocalTimeZoneOffset(std::nullopt);
    setCurrentTimeOverride(std::nullopt);
    EXPECT_GT(currentTime(), 1767196800);
}
