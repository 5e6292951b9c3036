/*
 * Checks how property list XML becomes a tree of values, and how that tree answers when it is
 * read. Most tests hand a text to parsePlist and then walk the result with keys, indexes and typed
 * getters, each of which may carry a default. Bad input has to come back as an invalid value with
 * a reason in the error string, so the tests look at both. One sample sheet serves the reading
 * test, the defaults test and the random damage test, so editing it affects all three. The
 * geometry strings found in such sheets and loading from disk are checked at the end.
 */
#include <gtest/gtest.h>

#include <random>

#include "engine/Plist.h"

using engine::PlistValue;
using engine::parsePlist;
using Type = PlistValue::Type;

namespace {

// A sprite sheet as packers write it, with a few extras of every supported kind.
const char kSheet[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<!-- written by the sheet packer -->
<plist version="1.0">
    <dict>
        <key>frames</key>
        <dict>
            <key>star_red.png</key>
            <dict>
                <key>frame</key>
                <string>{{2,2},{64,64}}</string>
                <key>offset</key>
                <string>{0,-1}</string>
                <key>rotated</key>
                <false/>
                <key>sourceSize</key>
                <string>{64,66}</string>
            </dict>
            <key>button &amp; glow.png</key>
            <dict>
                <key>frame</key>
                <string>{{68,2},{120,40}}</string>
                <key>rotated</key>
                <true/>
            </dict>
        </dict>
        <key>metadata</key>
        <dict>
            <key>format</key>
            <integer>2</integer>
            <key>textureFileName</key>
            <string>sheet.pvr.ccz</string>
            <key>size</key>
            <string>{256,128}</string>
        </dict>
        <key>extras</key>
        <array>
            <integer>-42</integer>
            <integer>0x1F</integer>
            <real>2.5e-1</real>
            <real> 3 </real>
            <string>&lt;a href=&quot;x&quot;&gt; it&apos;s &#233;&#x4E2D;</string>
            <string><![CDATA[raw <b>&amp;</b>]]></string>
            <string/>
            <date>2024-03-01T12:00:00Z</date>
            <data>
                SGVsbG8s
                IHdvcmxk
            </data>
            <array/>
            <dict/>
            <!-- a comment between items -->
            <true></true>
        </array>
    </dict>
</plist>
)";

}  // namespace

TEST(Plist, ReadsEveryValueKindInFileOrder) {
    std::string error;
    PlistValue root = parsePlist(kSheet, &error);
    ASSERT_TRUE(root.isDict()) << error;
    // Keys come back in the order of the file, not sorted: sorting would put "extras" first.
    EXPECT_EQ(root.keys(), (std::vector<std::string>{"frames", "metadata", "extras"}));

    const PlistValue& frames = root["frames"];
    ASSERT_TRUE(frames.isDict());
    EXPECT_EQ(frames.keys(), (std::vector<std::string>{"star_red.png", "button & glow.png"}));
    EXPECT_EQ(frames["star_red.png"]["frame"].asString(), "{{2,2},{64,64}}");
    EXPECT_EQ(frames["star_red.png"]["rotated"].type(), Type::Bool);
    // The default is the opposite of the stored value, so a getter that merely fell back to it
    // would be caught.
    EXPECT_FALSE(frames["star_red.png"]["rotated"].asBool(true));
    EXPECT_TRUE(frames["button & glow.png"]["rotated"].asBool());
    EXPECT_EQ(root["metadata"]["format"].asInt(), 2);
    EXPECT_EQ(root["metadata"]["textureFileName"].asString(), "sheet.pvr.ccz");

    const PlistValue& x = root["extras"];
    ASSERT_TRUE(x.isArray());
    // The comment before the last item must not take a slot, or the final true would not be at
    // index 11.
    ASSERT_EQ(x.size(), 12u);
    EXPECT_EQ(x[0].type(), Type::Integer);
    EXPECT_EQ(x[0].asInt(), -42);
    EXPECT_EQ(x[1].asInt(), 31);
    EXPECT_EQ(x[2].type(), Type::Real);
    EXPECT_DOUBLE_EQ(x[2].asDouble(), 0.25);
    EXPECT_DOUBLE_EQ(x[3].asDouble(), 3.0);
    // The numeric references come out as UTF-8: 233 is U+00E9, bytes C3 A9, and 4E2D is the three
    // bytes E4 B8 AD.
    EXPECT_EQ(x[4].asString(), "<a href=\"x\"> it's \xC3\xA9\xE4\xB8\xAD");
    // Entities are not decoded inside CDATA, so the ampersand reference stays as five characters.
    EXPECT_EQ(x[5].asString(), "raw <b>&amp;</b>");
    EXPECT_EQ(x[6].type(), Type::String);
    // An empty string is a real value, so the default must not replace it.
    EXPECT_EQ(x[6].asString("default"), "");
    EXPECT_EQ(x[7].type(), Type::Date);
    EXPECT_EQ(x[7].asString(), "2024-03-01T12:00:00Z");
    EXPECT_EQ(x[8].type(), Type::Data);
    // The base64 text is split over two indented lines; the white space within it must be skipped
    // before decoding.
    EXPECT_EQ(std::string(x[8].asData().begin(), x[8].asData().end()), "Hello, world");
    EXPECT_TRUE(x[9].isArray());
    EXPECT_EQ(x[9].size(), 0u);
    EXPECT_TRUE(x[10].isDict());
    EXPECT_TRUE(x[11].asBool());
    EXPECT_EQ(x[12].type(), Type::Invalid);  // out of range
}

TEST(Plist, MissingEntriesReadAsDefaults) {
    PlistValue root = parsePlist(kSheet);
    EXPECT_FALSE(root["nothing"].isValid());
    // Looking up a key or an index in an invalid value gives another invalid value, so callers can
    // chain lookups without checking each step.
    EXPECT_FALSE(root["nothing"]["deeper"][3].isValid());
    EXPECT_EQ(root.find("nothing"), nullptr);
    EXPECT_EQ(root["nothing"].asInt(7), 7);
    // A dict has no text form, so the getter falls back to the default although the entry exists.
    EXPECT_EQ(root["metadata"].asString("dict"), "dict");
    EXPECT_EQ(root["frames"][0].type(), Type::Invalid);  // a dict is not indexed by position
}

TEST(Plist, NumbersConvertLeniently) {
    PlistValue v = parsePlist(R"(<plist><array>
        <string>12</string><string> 2.75 </string><real>-3.9</real><integer>5</integer>
        <string>YES</string><string>0</string><string>abc</string><true/>
    </array></plist>)");
    ASSERT_TRUE(v.isArray());
    EXPECT_EQ(v[0].asInt(), 12);
    EXPECT_FLOAT_EQ(v[1].asFloat(), 2.75f);
    // Conversion to int drops the fraction towards zero: 2.75 gives 2, and -3.9 below gives -3
    // rather than -4.
    EXPECT_EQ(v[1].asInt(), 2);
    EXPECT_EQ(v[2].asInt(), -3);
    EXPECT_DOUBLE_EQ(v[3].asDouble(), 5.0);
    EXPECT_EQ(v[3].asString(), "5");
    EXPECT_TRUE(v[4].asBool());
    EXPECT_FALSE(v[5].asBool(true));
    // Text that is no number gives the caller's default, not zero.
    EXPECT_EQ(v[6].asInt(-1), -1);
    EXPECT_EQ(v[7].asInt(), 1);
}

TEST(Plist, LargeDictsFindEveryKeyAndRepeatedKeysReplaceInPlace) {
    std::string xml = "<plist><dict>";
    for (int i = 0; i < 40; ++i)
        xml += "<key>k" + std::to_string(i) + "</key><integer>" + std::to_string(i) + "</integer>";
    // The 41st entry repeats k3 with another type. The size must stay 40 and k3 must keep position
    // 3 while its value changes from an integer to a string.
    xml += "<key>k3</key><string>again</string></dict></plist>";
    PlistValue d = parsePlist(xml);
    ASSERT_TRUE(d.isDict());
    ASSERT_EQ(d.size(), 40u);
    for (int i = 0; i < 40; ++i) {
        if (i == 3) continue;
        // With -1 as the default, a lost k0 cannot pass for its stored 0.
        EXPECT_EQ(d["k" + std::to_string(i)].asInt(-1), i);
    }
    EXPECT_EQ(d.keys()[3], "k3");
    EXPECT_EQ(d["k3"].asString(), "again");
    EXPECT_FALSE(d.contains("k40"));
}

TEST(Plist, RootWithoutPlistElementAndAByteOrderMark) {
    PlistValue v = parsePlist("\xEF\xBB\xBF<dict><key>a</key><integer>1</integer></dict>");
    ASSERT_TRUE(v.isDict());
    EXPECT_EQ(v["a"].asInt(), 1);
    // The quoted > inside the entity declaration must not be taken for the end of the declaration
    // or of the DOCTYPE.
    v = parsePlist(R"(<!DOCTYPE plist [ <!ENTITY x "y>z"> ]><plist><string>ok</string></plist>)");
    EXPECT_EQ(v.asString(), "ok");
}

TEST(Plist, MalformedDocumentsGiveAnInvalidValueAndAReason) {
    // Each entry breaks one kind of rule: no root value, tags unclosed or crossed, a key without a
    // value, an unknown element, bad scalar content, or text outside the elements. The integer of
    // twenty nines does not fit in 64 bits, and the second data entry has seven base64 characters,
    // which is not a multiple of four.
    const char* bad[] = {
        "",
        "   ",
        "not xml",
        "<plist/>",
        "<plist></plist>",
        "<plist><dict>",
        "<plist><dict></dict>",
        "<plist><dict></array></plist>",
        "<plist><array><integer>1</integer></plist>",
        "<plist><dict><key>a</key></dict></plist>",
        "<plist><dict><string>a</string><string>b</string></dict></plist>",
        "<plist><key>a</key></plist>",
        "<plist><widget/></plist>",
        "<plist><integer>12a</integer></plist>",
        "<plist><integer></integer></plist>",
        "<plist><integer>99999999999999999999</integer></plist>",
        "<plist><real>1.2.3</real></plist>",
        "<plist><data>!!!!</data></plist>",
        "<plist><data>SGVsbG8</data></plist>",
        "<plist><string>a<b>c</b></string></plist>",
        "<plist><true>yes</true></plist>",
        "<plist><string>a</string></plist> trailing",
        "<plist><string>a</string><string>b</string></plist>",
        "<plist><!-- never closed <string>a</string></plist>",
        "<plist><string><![CDATA[open</string></plist>",
        "<plist><string attr=\"unterminated></string></plist>",
        "<!DOCTYPE plist [ <plist><string>a</string></plist>",
        "<plist><date>  </date></plist>",
        "text first <plist><string>a</string></plist>",
        "<plist><array>loose text<string>a</string></array></plist>",
        "<plist><dict><key>a</key><string>x</string><key>b</key></dict></plist>",
    };
    for (const char* text : bad) {
        std::string error;
        PlistValue v = parsePlist(text, &error);
        EXPECT_FALSE(v.isValid()) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// What artists' tools write: comments anywhere, CDATA, entities, character references,
// a DOCTYPE, Windows line ends and other encodings.
TEST(Plist, XmlAsToolsWriteIt) {
    const std::string utf8 = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<!-- written by a tool -->
<plist version="1.0">
<dict>
    <!-- a comment between entries -->
    <key>na&lt;me</key><string>a&amp;b &#x263A; &#233;<![CDATA[ <raw> & ]]>c<!-- inside -->d</string>
    <key>blank</key><string>  </string>
    <key>n</key><integer>
        42
    </integer>
</dict>
</plist>
)";
    // The same document runs twice, with LF and with CRLF line ends, and must read identically.
    for (const std::string& text : {utf8, std::string([&] {
             std::string crlf;
             for (char c : utf8) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
             return crlf;
         }())}) {
        std::string error;
        PlistValue v = parsePlist(text, &error);
        ASSERT_TRUE(v.isDict()) << error;
        // Text, references and CDATA join into one string. The spaces inside the CDATA stay, while
        // the comment vanishes and leaves c and d side by side.
        EXPECT_EQ(v["na<me"].asString(), "a&b \u263A \u00E9 <raw> & cd");
        // White space is content in a string but only padding around an integer, so the two spaces
        // stay here and the line breaks around 42 go.
        EXPECT_EQ(v["blank"].asString(), "  ");
        EXPECT_EQ(v["n"].asInt(), 42);
    }
    // UTF-16 with a byte order mark reads as the same UTF-8 text.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("<plist><string>\xC3\xA9t\xC3\xA9</string></plist>")) {
        // The accented letter is two bytes in UTF-8 but one unit in UTF-16. Its lead byte C3 is
        // dropped, and the A9 that follows becomes E9.
        if (static_cast<unsigned char>(c) == 0xC3) continue;
        unsigned u = static_cast<unsigned char>(c) == 0xA9 ? 0xE9 : static_cast<unsigned char>(c);
        // Low byte first, then a zero high byte, to match the little-endian mark FF FE. This works
        // because every character used is below 256.
        utf16 += char(u), utf16 += '\0';
    }
    EXPECT_EQ(parsePlist(utf16).asString(), "\xC3\xA9t\xC3\xA9");
    // References that XML does not define are kept as written rather than failing the sheet.
    EXPECT_EQ(parsePlist("<plist><string>&foo; &amp</string></plist>").asString(), "&foo; &amp");
}

TEST(Plist, ErrorsNameTheirLine) {
    struct Case {
        const char* xml;
        const char* line;
    } cases[] = {
        {"<plist>\n<dict>\n<key>a</key>\n<integer>12a</integer>\n</dict>\n</plist>", "line 4: "},
        {"<plist>\n<array>\n\n<string>a</string>\n</plist>", "line 5: "},
        {"<plist>\n<widget/>\n</plist>", "line 2: "},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parsePlist(c.xml, &error).isValid()) << c.xml;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(error.rfind(c.line, 0), 0u) << c.xml << " gave " << error;
    }
}

TEST(Plist, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    std::string xml = "<plist>";
    for (int i = 0; i < 100000; ++i) xml += "<array>";
    PlistValue v = parsePlist(xml);
    EXPECT_FALSE(v.isValid());

    // Depth 100 must still parse while 100000 is refused, so any nesting limit has to lie between
    // the two.
    std::string ok = "<plist>" ;
    for (int i = 0; i < 100; ++i) ok += "<array>";
    for (int i = 0; i < 100; ++i) ok += "</array>";
    ok += "</plist>";
    EXPECT_TRUE(parsePlist(ok).isArray());
}

namespace {

// Touches every part of a value, so that a broken tree would show under the sanitizers.
size_t walk(const PlistValue& v) {
    // The leading 1 makes the result positive even for an empty value, which the damage test below
    // relies on.
    size_t n = 1 + v.asString().size() + v.asData().size();
    (void)v.asDouble();
    (void)v.asInt();
    (void)v.asBool();
    for (size_t i = 0; i < v.keys().size(); ++i) n += v.keys()[i].size() + (v.find(v.keys()[i]) ? 1 : 0);
    for (const auto& item : v.items()) n += walk(item);
    return n;
}

}  // namespace

TEST(Plist, SurvivesTruncatedAndCorruptedInput) {
    const std::string sample = kSheet;
    // A fixed seed repeats the same damage on every run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    size_t valid = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = sample;
        // The round number modulo 3 picks the damage: 0 only truncates, 1 only overwrites bytes, 2
        // does both. The + 1 lets the cut fall at the full length, which leaves the text whole.
        if (round % 3 != 1) text.resize(rng() % (sample.size() + 1));
        if (round % 3 != 0) {
            int flips = 1 + int(rng() % 6);
            // Truncation can leave nothing, and the empty check then stops the loop before a
            // modulo by zero.
            for (int f = 0; f < flips && !text.empty(); ++f) text[rng() % text.size()] = char(rng());
        }
        PlistValue v = parsePlist(text);
        // A valid result is no failure here, since a changed byte inside a string can leave the
        // document well formed. What counts is that the tree can then be walked.
        if (v.isValid()) {
            ++valid;
            EXPECT_GT(walk(v), 0u);
        }
    }
    // The untouched document parses; most damaged ones do not.
    EXPECT_TRUE(parsePlist(sample).isValid());
    EXPECT_LT(valid, 3000u);
}

TEST(Plist, GeometryStrings) {
    EXPECT_EQ(engine::parseRectString("{{2,2},{64,64}}"), engine::Rect(2, 2, 64, 64));
    // Spaces are allowed around every brace, comma and number, and numbers may carry a sign or an
    // exponent: 3e1 is 30.
    EXPECT_EQ(engine::parseRectString(" { { 1.5 , -2 } , { 3e1 , +4 } } "), engine::Rect(1.5f, -2, 30, 4));
    EXPECT_EQ(engine::parseSizeString("{64,66}"), engine::Size(64, 66));
    EXPECT_EQ(engine::parseVec2String("{0,-1}"), engine::Vec2(0, -1));
    EXPECT_EQ(engine::parseVec2String("{ -0.5 ,0.25}"), engine::Vec2(-0.5f, 0.25f));

    // The whole text must match, so leftovers such as the x after the brace fail, and nan is
    // refused although some number parsers accept it.
    for (const char* bad : {"", "{}", "{1}", "{1,2", "1,2", "{1;2}", "{1,2}x", "{a,b}", "{nan,1}", "{1,,2}"}) {
        EXPECT_FALSE(engine::parseVec2String(bad).has_value()) << bad;
        EXPECT_FALSE(engine::parseSizeString(bad).has_value()) << bad;
    }
    // A flat pair is not a rectangle. The others lack a number, a comma or a brace, have one brace
    // too many, or hold an infinite value.
    for (const char* bad : {"{1,2}", "{{1,2},{3}}", "{{1,2}{3,4}}", "{{1,2},{3,4}", "{{1,2},{3,4}}}", "{{1,2},{3,inf}}"}) {
        EXPECT_FALSE(engine::parseRectString(bad).has_value()) << bad;
    }
}

TEST(Plist, LoadingAMissingFileIsInvalid) {
    std::string error;
    EXPECT_FALSE(engine::loadPlistFile("/nonexistent/folder/none.plist", &error).isValid());
    // The reason must say that the file was not found, so a wrong path can be told from a
    // malformed sheet.
    EXPECT_NE(error.find("not found"), std::string::npos);
}
