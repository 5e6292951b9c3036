/*
 * Checks that a coin count survives being written as decimal text in Base64 and read back.
 * Decoding has no error result: damaged text gives the number its readable bytes still start with,
 * or 0, and values beyond the int range are clamped to its ends. The tables therefore pin an exact
 * count for each kind of damage.
 */
#include <gtest/gtest.h>

#include <climits>

#include "app/CoinCodec.h"

using namespace coins;

TEST(CoinCodec, EncodesTheDecimalTextInStandardBase64) {
    EXPECT_EQ(encodeCoinCount(2), "Mg==");
    EXPECT_EQ(encodeCoinCount(0), "MA==");
    EXPECT_EQ(encodeCoinCount(150), "MTUw");
    EXPECT_EQ(encodeCoinCount(-7), "LTc=");
}

TEST(CoinCodec, RoundTrip) {
    for (int count : {0, 1, 2, 9, 10, 99, 150, 12345, 999999, -1, -7, INT_MAX, INT_MIN}) {
        EXPECT_EQ(decodeCoinCount(encodeCoinCount(count)), count) << count;
    }
}

TEST(CoinCodec, DamagedTextReadsTheDigitsBeforeTheDamage) {
    struct Case {
        const char* stored;
        int count;
    };
    // Four characters carry three bytes, so "MTIz" is "123". A foreign character, a blank or a
    // stray "=" right after it ends the reading there, which is why those rows give 123 and not
    // 12345.
    const Case cases[] = {
        {"", 0},             // missing key
        {"!!!!", 0},         // nothing readable
        {"====", 0},
        {"MTIzNDU=", 12345},
        {"MTIzNDU", 12345},  // padding lost
        {"MTIzNDV=", 12345}, // stray bits after the last byte
        {"MTIz!NDU=", 123},  // foreign character
        {"MTIz=NDU=", 123},  // "=" in the middle
        {"MTIzN", 123},      // a single leftover character holds no byte
        {"MTIz NDU=", 123},  // a blank is outside the alphabet too
        {"YWJj", 0},         // "abc": no digits
        {"MTJhYmM=", 12},    // "12abc"
        {"ICA0Mg==", 42},    // "  42"
        {"OTk5OTk5OTk5OTk=", INT_MAX},  // "99999999999"
    };
    for (const Case& c : cases) EXPECT_EQ(decodeCoinCount(c.stored), c.count) << c.stored;
}

TEST(CoinCodec, DecimalReadingLikeTheCLibraryButClamped) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"12abc", 12},   {"abc", 0},  {"-7", -7},   {"+5", 5},      {" \t42", 42},
        {"", 0},         {"-", 0},    {"--1", 0},   {"4 2", 4},     {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},    {"2147483647", INT_MAX},      {"-2147483648", INT_MIN},
        {"2147483648", INT_MAX},      {"00000000000000000000000012", 12},
    };
    // Reading stops at the first character that cannot continue the number, so "4 2" is 4 and
    // "--1" is 0.
    for (const Case& c : cases) EXPECT_EQ(decimalTextToInt(c.text), c.value) << c.text;
}
