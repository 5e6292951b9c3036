// The small rules of the remote configuration: query values, peer addresses, slices,
// exact-type JSON readers, picture headers and the purchase tables.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include <rapidjson/document.h>

#include "app/PurchaseTables.h"
#include "app/RemoteConfigRules.h"
#include "app/RemoteImage.h"

namespace rc = remote_config;

// Letters, digits and the marks - . _ ~ stay as they are. Any other byte becomes % and two
// upper-case hex digits. A space is %20 and not +, and a character of three UTF-8 bytes becomes
// three escapes.
TEST(RemoteConfigRules, PercentEncodingKeepsUnreservedCharactersOnly) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Glintra", "Glintra"},
        {"1.0.3-beta_2~x", "1.0.3-beta_2~x"},
        {"My Store&x=1", "My%20Store%26x%3D1"},
        {"Linux 6.1.0-18-amd64", "Linux%206.1.0-18-amd64"},
        {"a#b?c/d+e%f", "a%23b%3Fc%2Fd%2Be%25f"},
        {"\xe4\xb8\xad", "%E4%B8%AD"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(rc::percentEncode(c.in), c.out) << c.in;
}

TEST(RemoteConfigRules, QueryHasTheFixedKeysAndEncodedValues) {
    // The values stand in the order in which the keys appear in the query, from os to channel.
    // Swapping two of them would still compile.
    rc::QueryValues v{"Linux", "Linux 6.1", "PC", "en", "Glintra", "0.1.0", "My Store&x=1"};
    // The & and = inside the channel are escaped, so they cannot start another parameter. With
    // false the channel key is left out altogether, not sent empty.
    EXPECT_EQ(rc::buildQuery(v, true),
              "?os=Linux&osVer=Linux%206.1&device=PC&lan=en&app=Glintra&appVer=0.1.0&channel=My%20Store%26x%3D1");
    EXPECT_EQ(rc::buildQuery(v, false), "?os=Linux&osVer=Linux%206.1&device=PC&lan=en&app=Glintra&appVer=0.1.0");
}

TEST(RemoteConfigRules, AddressChecks) {
    const struct {
        const char* url;
        bool web, loopbackHttp, peer, devPeer;
    } cases[] = {
        {"https://config.glintra.app/x.php", true, false, true, true},
        {"HTTPS://Config.glintra.app/", true, false, true, true},
        {"http://config.glintra.app/", true, false, false, false},
        {"http://127.0.0.1:8123/", true, true, false, true},
        {"http://localhost/", true, true, false, true},
        {"http://[::1]:99/a", true, true, false, true},
        {"http://127.0.0.1.evil.com/", true, false, false, false},
        {"http://user@127.0.0.1/", true, false, false, false},
        {"ftp://h/x?u=http://y", false, false, false, false},
        {"file:///x#https://", false, false, false, false},
        {"https:// spaced.example/", true, false, false, false},
        {"", false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rc::isWebAddress(c.url), c.web) << c.url;
        EXPECT_EQ(rc::isLoopbackHttp(c.url), c.loopbackHttp) << c.url;
        EXPECT_EQ(rc::isTrustedPeerAddress(c.url, false), c.peer) << c.url;
        EXPECT_EQ(rc::isTrustedPeerAddress(c.url, true), c.devPeer) << c.url;
    }
}

TEST(RemoteConfigRules, SlicesOfShortTextsAreEmpty) {
    EXPECT_EQ(rc::slice("1120", 0, 1), "1");
    EXPECT_EQ(rc::slice("1120", 2, 4), "20");
    // The third argument is a length and not an end position: three characters from position 1
    // give "050". A length that runs past the end is cut, as in the "1120" case above.
    EXPECT_EQ(rc::slice("1050", 1, 3), "050");
    EXPECT_EQ(rc::slice("112000", 2, 4), "2000");
    // A start at the end of the text gives an empty slice instead of an exception, so callers can
    // cut up short server values without checking their length first.
    EXPECT_EQ(rc::slice("1", 1, 1), "");
    EXPECT_EQ(rc::slice("", 0, 1), "");
    EXPECT_EQ(rc::slice("255128000", 6, 3), "000");
    EXPECT_EQ(rc::lastPathComponent("https://h/a/b/icon.png"), "icon.png");
    // A backslash separates parts just like a slash, and a text without either comes back whole.
    EXPECT_EQ(rc::lastPathComponent("c:\\x\\y.png"), "y.png");
    EXPECT_EQ(rc::lastPathComponent("plain"), "plain");
}

TEST(RemoteConfigRules, ReadersCheckPresenceAndExactType) {
    rapidjson::Document doc;
    ASSERT_TRUE(rc::parseObject(R"({"i": 20, "s": "20", "big": 1e12, "frac": 3.5, "whole": 20.0,
                                    "i64": 3000000000, "neg": -2147483648, "t": true, "n": null,
                                    "o": {"a": 1}, "a": [1, 2], "p": 4.99})",
                                &doc));
    EXPECT_EQ(rc::readInt(doc, "i"), 20);
    // 20.0 is accepted because its value is whole and fits an int. It is the value that counts
    // here, not the way it is written.
    EXPECT_EQ(rc::readInt(doc, "whole"), 20);
    EXPECT_EQ(rc::readInt(doc, "neg"), std::numeric_limits<int>::min());
    // The failures have different reasons: 1e12 and 3000000000 are too large for an int, 3.5 is
    // not whole, and the others are of another type or absent. None of them is rounded, clamped or
    // read as 0.
    for (const char* bad : {"s", "big", "frac", "i64", "t", "n", "o", "a", "missing"})
        EXPECT_FALSE(rc::readInt(doc, bad)) << bad;
    EXPECT_EQ(rc::readText(doc, "s"), "20");
    // Texts and numbers are not converted into each other, in either direction.
    EXPECT_FALSE(rc::readText(doc, "i"));
    EXPECT_DOUBLE_EQ(*rc::readNumber(doc, "p"), 4.99);
    // readNumber takes integers as well, so a price written as 20 is as good as one written as
    // 20.0.
    EXPECT_DOUBLE_EQ(*rc::readNumber(doc, "i"), 20.0);
    EXPECT_FALSE(rc::readNumber(doc, "s"));
    EXPECT_NE(rc::readObject(doc, "o"), nullptr);
    EXPECT_EQ(rc::readObject(doc, "a"), nullptr);
    EXPECT_NE(rc::readArray(doc, "a"), nullptr);
    EXPECT_EQ(rc::readArray(doc, "o"), nullptr);
}

TEST(RemoteConfigRules, OnlyAWholeObjectIsADocument) {
    rapidjson::Document doc;
    // These are valid JSON of another kind, an empty body, a cut object, and an object with
    // something after its end. Each must be refused as a whole.
    for (const char* bad : {"[]", "5", "\"x\"", "", "{\"a\": 1", "{\"a\": 1}}", "null"})
        EXPECT_FALSE(rc::parseObject(bad, &doc)) << bad;
    // Only the body's bytes are read: the buffer need not end in a NUL.
    const std::string longer = "{\"a\":1}{\"b\":2}";
    // The first seven characters are exactly {"a":1}. The parser must stop there although the
    // buffer goes on, and with six characters it must miss the closing brace although the brace is
    // next in memory.
    EXPECT_TRUE(rc::parseObject(std::string_view(longer).substr(0, 7), &doc));
    EXPECT_FALSE(rc::parseObject(std::string_view(longer).substr(0, 6), &doc));
    EXPECT_TRUE(rc::parseObject("{}", &doc));
}

namespace {
// Makes only the start of a PNG: signature, chunk length, the IHDR name and the two dimensions, 24
// bytes in all. There is no pixel data, so a reader that tried to decode it would fail.
std::vector<uint8_t> pngHeader(uint32_t w, uint32_t h) {
    std::vector<uint8_t> d = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // Each value is written highest byte first, so 60000 becomes 00 00 EA 60.
    for (uint32_t v : {w, h})
        for (int s = 24; s >= 0; s -= 8) d.push_back(uint8_t(v >> s));
    return d;
}
}  // namespace

TEST(RemoteImageRules, DimensionsComeFromTheHeaderAlone) {
    int w = 0, h = 0;
    std::vector<uint8_t> png = pngHeader(60000, 60000);
    ASSERT_TRUE(remote_image::readDimensions(png.data(), png.size(), &w, &h));
    EXPECT_EQ(w, 60000);
    EXPECT_EQ(h, 60000);
    // Twenty bytes hold the width but stop before the height.
    EXPECT_FALSE(remote_image::readDimensions(png.data(), 20, &w, &h));  // cut inside IHDR
    // A JPEG with an APP0 segment, then the frame header: height 300, width 500.
    const std::vector<uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xC0, 0x00, 0x11,
                                       0x08, 0x01, 0x2C, 0x01, 0xF4, 0x03};
    // The segment length 00 04 includes its own two bytes, so the reader skips to FF C0 at offset
    // 8. The frame header gives the height first: 01 2C is 300, then 01 F4 is 500.
    ASSERT_TRUE(remote_image::readDimensions(jpeg.data(), jpeg.size(), &w, &h));
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 300);
    // Ten bytes end right after the FF C0 marker, before any dimension.
    EXPECT_FALSE(remote_image::readDimensions(jpeg.data(), 10, &w, &h));
    const uint8_t text[] = "GIF89a......";
    EXPECT_FALSE(remote_image::readDimensions(text, sizeof text, &w, &h));
}

TEST(PurchaseTables, BuiltInPacksAndGroups) {
    namespace pt = purchase_tables;
    // The first argument picks the currency, 0 for silver and 1 for golden; the second is the
    // index of the pack.
    const pt::Entry silver2 = pt::builtInCoinPack(0, 2);
    EXPECT_EQ(silver2.coins, 6000);
    EXPECT_EQ(silver2.savePercent, 20);
    EXPECT_FLOAT_EQ(silver2.priceCN, 30);
    EXPECT_FLOAT_EQ(silver2.priceEN, 4.99f);
    EXPECT_EQ(pt::builtInCoinPack(1, 3).coins, 180);
    // An index past the end gives an entry with product number 0 instead of reading beyond the
    // table. The same holds for an unknown currency, so 0 can never be a real product.
    EXPECT_EQ(pt::builtInCoinPack(1, 4).productNumber, 0);
    EXPECT_EQ(pt::builtInCoinPack(2, 0).productNumber, 0);
    // Classic has three groups, numbered 1 to 3. Combo goes on from there, which is why its index
    // 3 is product 7.
    EXPECT_EQ(pt::builtInPropsGroup(0, 2).productNumber, 3);
    EXPECT_FLOAT_EQ(pt::builtInPropsGroup(0, 2).priceCN, 68);
    EXPECT_EQ(pt::builtInPropsGroup(1, 3).productNumber, 7);
    EXPECT_EQ(pt::builtInPropsGroup(0, 3).productNumber, 0);
    // The second argument is the product number and not the index. Golden packs have the plain
    // "buycoins" name, silver ones "buysilvercoins".
    EXPECT_EQ(pt::coinPackProductId(1, 2), "com.brightfen.glintra.buycoins2");
    EXPECT_EQ(pt::coinPackProductId(0, 2), "com.brightfen.glintra.buysilvercoins2");
    EXPECT_EQ(pt::propsGroupProductId(1, 5), "com.brightfen.glintra.buypropsgroup_1_5");
}
