// The small JSON reader under the game's own files.
#include <gtest/gtest.h>

#include "engine/Json.h"

using namespace engine;

TEST(Json, NumbersStayTextUntilReadAsAType) {
    auto doc = parseJson(R"({"big": 3000000000, "neg": -2147483648, "real": 0e400, "exp": 1E2, "frac": -0.5})");
    ASSERT_TRUE(doc);
    const JsonValue& big = *doc->find("big");
    EXPECT_EQ(big.text, "3000000000");
    // 3000000000 is above INT32_MAX (2147483647), so the 32-bit read gives nothing instead of a
    // wrapped value, while the 64-bit read succeeds.
    EXPECT_FALSE(jsonInt32(big));
    EXPECT_EQ(jsonInt64(big), 3000000000);
    EXPECT_EQ(jsonInt32(*doc->find("neg")), INT32_MIN);
    EXPECT_EQ(jsonDouble(*doc->find("real")), 0.0);
    // 1E2 is worth 100, but text with an exponent does not count as an integer, so the 32-bit read
    // refuses it and the double read accepts it.
    EXPECT_FALSE(jsonIsIntegerText(*doc->find("exp")));
    EXPECT_FALSE(jsonInt32(*doc->find("exp")));
    EXPECT_EQ(jsonDouble(*doc->find("exp")), 100.0);
    EXPECT_EQ(jsonDouble(*doc->find("frac")), -0.5);
    // 1e400 is beyond the largest double, about 1.8e308; 0e400 above is zero whatever its
    // exponent.
    EXPECT_FALSE(jsonDouble(*parseJson("1e400")));
    EXPECT_FALSE(jsonInt64(*parseJson("99999999999999999999")));
    EXPECT_EQ(jsonInt32(*parseJson("\xEF\xBB\xBF 7")), 7);  // after a byte order mark
}

TEST(Json, StringsDecodeEscapesAndWriteBack) {
    // The raw literal ends at the opening quote of the fourth string. The rest is an ordinary
    // literal, so that \xff becomes one real byte 0xFF and not four characters.
    auto doc = parseJson(R"(["a\"b\\c\/\b\f\n\r\t", "\u00e9\u263A\ud83d\ude00", "\u0000x", ")"
                         "raw \xff bytes\"]");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->items[0].text, "a\"b\\c/\b\f\n\r\t");
    EXPECT_EQ(doc->items[1].text, "\xC3\xA9\xE2\x98\xBA\xF0\x9F\x98\x80");
    // The explicit length keeps the leading zero byte, which would otherwise end the string at
    // once.
    EXPECT_EQ(doc->items[2].text, std::string("\0x", 2));
    EXPECT_EQ(doc->items[3].text, "raw \xff bytes");
    for (const JsonValue& item : doc->items) {
        std::string written;
        appendJsonString(written, item.text);
        auto back = parseJson(written);
        ASSERT_TRUE(back) << written;
        EXPECT_EQ(back->text, item.text);
    }
}

TEST(Json, RefusalsSayWhere) {
    struct Case {
        const char* text;
        const char* where;
    } cases[] = {
        {"", "line 1, column 1: "},
        {"{\"a\": 1,\n \"b\": 01}", "line 2, column 8: "},
        {"{\"a\": [1, 2}", "line 1, column 12: "},
        {"[1] [2]", "line 1, column 5: "},
        {"\"\\ud800x\"", "line 1, column 8: "},
        {"\"tab\there\"", "line 1, column 5: "},
        {"{\"a\": tru}", "line 1, column 7: "},
        {"[-]", "line 1, column 3: "},
        {"[1.]", "line 1, column 4: "},
        {"[1e+]", "line 1, column 5: "},
        {"{1: 2}", "line 1, column 2: "},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parseJson(c.text, &error)) << c.text;
        // rfind from position 0 matches only at the start, so the wording after the position is
        // free. Columns count from 1: in "[1.]" the bracket at column 4 stands where a digit is
        // due.
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.text << " gave " << error;
    }
    // Nesting is bounded, so a damaged file cannot exhaust the stack.
    std::string deep = std::string(kJsonMaxDepth + 1, '[') + std::string(kJsonMaxDepth + 1, ']');
    EXPECT_FALSE(parseJson(deep));
    // Dropping one bracket at each end leaves exactly kJsonMaxDepth levels, which must still be
    // accepted.
    EXPECT_TRUE(parseJson(deep.substr(1, deep.size() - 2)));
}
