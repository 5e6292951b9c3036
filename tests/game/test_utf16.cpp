// Texts crossing into Java: UTF-8 and UTF-16 both ways, and broken input made safe.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/Utf16.h"

TEST(Utf16, RoundTripsEveryPlane) {
    for (const char* text : {"", "Glintra", "Ünïcødé", "星のかけら", "Звезда", "\xF0\x9F\x8C\x9F two stars \xF0\x9F\x8C\x9F"}) {
        EXPECT_EQ(utf16::toUtf8(utf16::fromUtf8(text)), text) << text;
    }
    // A character beyond U+FFFF is one surrogate pair, not two halves of modified UTF-8.
    EXPECT_EQ(utf16::fromUtf8("\xF0\x9F\x8C\x9F"), std::u16string(u"\xD83C\xDF1F"));
    EXPECT_EQ(utf16::toUtf8(u"\xD83C\xDF1F"), "\xF0\x9F\x8C\x9F");
}

TEST(Utf16, BrokenInputBecomesTheReplacementCharacter) {
    const std::string r = "\xEF\xBF\xBD";
    const std::vector<std::pair<std::string, std::string>> utf8 = {
        {"a\xC3", "a" + r},                  // cut off
        {"\xC3(", r + "("},                  // bad continuation
        {"\xC0\x80", r + r},                 // over-long NUL
        {"\xED\xA0\x80", r + r + r},         // a surrogate written as UTF-8
        {"\xF4\x90\x80\x80", r + r + r + r}, // beyond U+10FFFF
        {"\xFF", r},
    };
    for (auto& [in, out] : utf8) EXPECT_EQ(utf16::toUtf8(utf16::fromUtf8(in)), out);
    EXPECT_EQ(utf16::toUtf8(u"a\xD83C"), "a" + r);    // lone high surrogate at the end
    EXPECT_EQ(utf16::toUtf8(u"\xDF1F" u"b"), r + "b");  // lone low surrogate
}
