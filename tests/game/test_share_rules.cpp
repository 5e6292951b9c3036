// The share platforms, the shop's free-coin items and the checks of remote share texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "social/ShareRules.h"

using namespace share_rules;

TEST(SharePlatforms, NumbersAndIndexesGoBothWaysAndUnknownOnesPayNothing) {
    // The two arrays run in parallel by platform index. Index 3, for example, is the code FB, the
    // number 11 and the text name ShareText4, because the text names count from 1.
    const char* codes[] = {"SW", "QW", "WF", "FB", "TW", "QQ", "QZ", "WC"};
    const int numbers[] = {0, 16, 1, 11, 12, 3, 4, 2};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(UtilityTool::getValidSocialId(codes[i]), i);
        EXPECT_EQ(UtilityTool::getUMPlatformID(i), numbers[i]);
        EXPECT_EQ(UtilityTool::getSelfPlatformID(numbers[i]), i);
        EXPECT_EQ(UtilityTool::getSelfPlatformName(numbers[i]), "ShareText" + std::to_string(i + 1));
    }
    // A success reported for a number not in the table must not pay the first platform.
    for (int unknown : {99, -1, 5, 17}) {
        // 5 and 17 lie just beyond the numbers 4 and 16 that are in use, and -1 is also the value
        // that stands for no platform.
        EXPECT_EQ(UtilityTool::getSelfPlatformID(unknown), -1) << unknown;
        EXPECT_EQ(UtilityTool::getSelfPlatformName(unknown), "") << unknown;
    }
    // Codes are case-sensitive.
    EXPECT_EQ(UtilityTool::getValidSocialId("fb"), -1);
    // 8 is the first index past the table.
    EXPECT_EQ(UtilityTool::getUMPlatformID(8), -1);
    EXPECT_EQ(UtilityTool::getUMPlatformID(-1), -1);
}

TEST(SharePlatforms, NetworkListSkipsUnknownCodesAndReadsSixAtMost) {
    EXPECT_EQ(UtilityTool::parseShareNetworkList("SWXXFB"), (std::vector<int>{0, 3}));
    // Eight valid codes are given. Reading stops after six, so QZ and WC are left out.
    EXPECT_EQ(UtilityTool::parseShareNetworkList("SWQWWFFBTWQQQZWC"), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(UtilityTool::parseShareNetworkList("FBT"), (std::vector<int>{3}));  // a half code is not read
    EXPECT_TRUE(UtilityTool::parseShareNetworkList("").empty());
}

TEST(FreeCoinItems, ParsesOnlyATextOfExactlySevenTimesTheCount) {
    // Each item takes seven characters: two for the platform, one for the currency and four for
    // the count. FB10050 is FB, currency 1 and 0050, so 50 gold coins.
    const std::vector<FreeCoinItem> items = parseFreeCoinItems("FB10050TW00200XX11000", 3);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].platform, 3);
    EXPECT_EQ(items[0].currency, kCurrencyGolden);
    EXPECT_EQ(items[0].count, 50);
    EXPECT_EQ(items[1].platform, 4);
    EXPECT_EQ(items[1].currency, kCurrencySilver);
    EXPECT_EQ(items[1].count, 200);
    // An unknown code keeps its place in the list, so the number of items still equals the count
    // asked for.
    EXPECT_EQ(items[2].platform, -1);  // skipped by the shop

    struct Case {
        const char* group;
        int64_t count;
    };
    // Each row must give an empty list. 7 x 400000000 is 2800000000, above the 32-bit limit of
    // 2147483647, so the length test must hold for counts whose product wraps.
    const Case none[] = {
        {"FB10050TW00200XX110", 3},     // 20 characters for three items
        {"FB10050", 0},
        {"FB10050", -1},
        {"FB10050", 400000000},         // 7 x N overflows 32 bits
        {"FB10050", int64_t(1) << 61},  // and 64 bits
        {"", 0},
    };
    for (const Case& c : none) EXPECT_TRUE(parseFreeCoinItems(c.group, c.count).empty()) << c.group << " x " << c.count;
}

TEST(FreeCoinItems, AnyCurrencyDigitButZeroIsGoldenAndABrokenCountPaysNothing) {
    EXPECT_EQ(parseFreeCoinItems("FB51000", 1).front().currency, kCurrencyGolden);
    EXPECT_EQ(parseFreeCoinItems("FB51000", 1).front().count, 1000);
    EXPECT_EQ(freeCoinIconName(parseFreeCoinItems("FB51000", 1).front().currency), "FreeCoinsIcon1.png");
    EXPECT_EQ(freeCoinIconName(kCurrencySilver), "FreeCoinsIcon0.png");
    EXPECT_EQ(parseFreeCoinItems("FB00000", 1).front().count, 0);
    // The four count characters are "-500". A sign makes the count 0, so no negative amount comes
    // out.
    EXPECT_EQ(parseFreeCoinItems("FB0-500", 1).front().count, 0);
}

TEST(RemoteShareTexts, UsedOnlyWithExactlyTheExpectedConversions) {
    const std::string fallback = "I scored %d in %s";
    struct Case {
        const char* remote;
        // One letter for each argument in the order the game passes them: d for a whole number, s
        // for a text. As the table shows, %i passes for d, and %% is plain text that uses up no
        // argument.
        const char* expected;
        // False means that the fallback must come back unchanged, whatever is wrong with the
        // remote text.
        bool used;
    };
    const Case cases[] = {
        {"%s got %d", "sd", true},
        {"100%% sure: %s got %d", "sd", true},
        {"%s got %i", "sd", true},
        {"%d points in %s", "ds", true},
        {"%s%s%s%n", "sd", false},
        {"100%", "sd", false},
        {"%d", "sd", false},
        {"%d got %s", "sd", false},  // wrong order
        {"%s got %d%", "sd", false},
        {"%s got %ld", "sd", false},
        {"", "sd", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkedShareFormat(c.remote, c.expected, fallback), c.used ? std::string(c.remote) : fallback) << c.remote;
}

TEST(ShopCountUp, StepAndIncrementFollowTheAmount) {
    // 50 / (0.7 x 60) is about 1.2 and 1000 / (1.0 x 60) about 16.7. Both results agree with the
    // amount spread over 60 frames a second and cut to a whole number.
    EXPECT_EQ(coinCountStep(50, 0.7f), 1);
    EXPECT_EQ(coinCountStep(1000, 1.0f), 16);
    EXPECT_EQ(coinCountIncrement(15, 16, 1 / 60.0f), 1);  // below 20: one at a time
    // A frame of 1/60 second advances by the full step.
    EXPECT_EQ(coinCountIncrement(1000, 16, 1 / 60.0f), 16);
    EXPECT_EQ(coinCountIncrement(1000, 16, 0.0f), 1);  // never stalls
    // The number of flying coins is chosen by currency alone; no amount is passed in.
    EXPECT_EQ(coinFlightFor(kCurrencyGolden).coins, 2);
    EXPECT_EQ(coinFlightFor(kCurrencySilver).coins, 10);
}
