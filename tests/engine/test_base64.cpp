#include <gtest/gtest.h>

#include <random>

#include "engine/Base64.h"

using engine::base64Decode;
using engine::base64Encode;

namespace {

struct Vector {
    const char* plain;
    const char* encoded;
};

// The standard test vectors, covering every padding case.
const Vector kVectors[] = {
    {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
    {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"123", "MTIz"},
};

}  // namespace

TEST(Base64, EncodesAndDecodesStandardVectors) {
    for (const auto& v : kVectors) {
        SCOPED_TRACE(v.plain);
        EXPECT_EQ(base64Encode(v.plain), v.encoded);
        auto decoded = base64Decode(v.encoded);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), v.plain);
    }
}

TEST(Base64, RoundTripsEveryByteValueAtEveryLength) {
    std::mt19937 rng(7);
    for (size_t len = 0; len < 70; ++len) {
        std::vector<uint8_t> bytes(len);
        for (auto& b : bytes) b = static_cast<uint8_t>(rng());
        if (len >= 2) bytes[0] = 0, bytes[1] = 255;
        std::string text = base64Encode(bytes.data(), bytes.size());
        EXPECT_EQ(text.size() % 4, 0u);
        auto back = base64Decode(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, bytes);
    }
}

TEST(Base64, RejectsAnythingButTheCanonicalSpelling) {
    const char* bad[] = {
        "Zg",        // length not a multiple of 4
        "Zg=",       //
        "Zm9vY",     //
        "Z===",      // too much padding
        "====",      //
        "=Zg=",      // padding at the front
        "Zg=a",      // data after padding
        "Zg==Zg==",  // padding in the middle
        "Zm9v====",  //
        "Zh==",      // non-zero bits after the last byte
        "Zm9=",      //
        "Zm-v",      // URL-safe alphabet is not accepted
        "Zm_v",      //
        "Zm9v\n",    // whitespace is not skipped
        "Zm 9",      //
        "Zm9\x80",   // high byte
    };
    for (const char* text : bad) {
        EXPECT_FALSE(base64Decode(text).has_value()) << text;
    }
    EXPECT_FALSE(base64Decode(std::string_view("Zm\0v", 4)).has_value());
}
