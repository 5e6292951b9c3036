// The rank badge's texts and sizes, and which best-score texts from the service count.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>
#include <string>

#include "classic/ClassicRanks.h"

TEST(ClassicRankText, PlacesAreWrittenInWholeUnits) {
    struct Case {
        int64_t rank;
        const char* text;
    };
    // Units are cut, not rounded: 1234 / 1000 gives 1K+, and 999999 stays 999K+ instead of
    // becoming 1M+. Zero and negative ranks give an empty text, and billions carry a T.
    const Case cases[] = {
        {0, ""},          {-7, ""},             {1, "1"},
        {999, "999"},     {1000, "1K+"},        {1234, "1K+"},
        {999999, "999K+"}, {1000000, "1M+"},    {25999999, "25M+"},
        {999999999, "999M+"}, {1000000000, "1T+"},
        // Places beyond the range of an int still read as their whole billions.
        {2147483648LL, "2T+"}, {5000000000LL, "5T+"}, {INT64_MAX, "9223372036T+"},
    };
    for (const Case& c : cases) EXPECT_EQ(classic::formatRankText(c.rank), c.text) << c.rank;
}

TEST(ClassicRankText, LongerTextsAreDrawnSmaller) {
    // The scale depends on the number of characters, suffix included: "1K+" has 3 and gets 0.85.
    // From 5 characters on it stays at 0.55, which also covers the 12 characters of the longest
    // text, "9223372036T+".
    const std::pair<size_t, float> cases[] = {{0, 1.0f}, {1, 1.0f},  {2, 1.0f},  {3, 0.85f},
                                              {4, 0.63f}, {5, 0.55f}, {12, 0.55f}};
    for (const auto& [length, scale] : cases) EXPECT_FLOAT_EQ(classic::rankLabelScale(length), scale) << length;
}

TEST(ClassicRankScoreText, OnlyAWholeIntDecimalIsAScore) {
    // Digits alone count, leading zeros included. One past INT_MAX gives no score instead of a
    // clamped one, and the longest row of nines exceeds 64 bits too, so reading into a wider
    // integer first would not be enough.
    const std::pair<const char*, std::optional<int>> cases[] = {
        {"0", 0},
        {"2020", 2020},
        {"007", 7},
        {"2147483647", INT_MAX},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12x", std::nullopt},
        {"x12", std::nullopt},
        {"99999999999", std::nullopt},
        {"2147483648", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {" 12", std::nullopt},
        {"12 ", std::nullopt},
        {"1.5", std::nullopt},
        {"99999999999999999999999999", std::nullopt},
    };
    for (const auto& [text, score] : cases) EXPECT_EQ(classic::readScoreText(text), score) << '"' << text << '"';
}

TEST(ClassicRankScoreText, AnEmbeddedNulEndsNothing) {
    using namespace std::string_literals;
    // The s suffix keeps the NUL inside the string. The 3 is added separately because "\03" would
    // be read as a single octal escape.
    EXPECT_EQ(classic::readScoreText("12\0"s + "3"), std::nullopt);
}

TEST(ClassicRankStored, PlacesBeyondAnIntAreKeptAsTheLargestInt) {
    // Out-of-range ranks are clamped to 0..INT_MAX, unlike score texts, which are refused.
    const std::pair<int64_t, int> cases[] = {{-3, 0}, {0, 0}, {5, 5}, {INT_MAX, INT_MAX}, {5000000000LL, INT_MAX}};
    for (const auto& [rank, stored] : cases) EXPECT_EQ(classic::storedRank(rank), stored) << rank;
}
