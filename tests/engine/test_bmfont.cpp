/*
 * Checks the bitmap font parser, the text layout built on it and the UTF-8 conversion. Several
 * tests share one small font parsed from memory and compare the layout with widths and positions
 * worked out by hand from its advances; others feed damaged or oversized descriptions to the
 * parser and lay out text with whatever comes back. The fixture near the end writes the same font
 * to a temporary folder to cover loading through FileUtils, the cache and the fallback font. The
 * cache and the resource root outlive a single test, so the fixture purges the one and restores
 * the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/BMFont.h"
#include "engine/FileUtils.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Advances: A 10, B 12, V 10, space 5, 中 20, full-width comma 20; kerning A-V -3.
const char* kFont =
    "info face=\"Test Font\" size=20 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\r\n"
    "common lineHeight=20 base=16 scaleW=64 scaleH=64 pages=1 packed=0\r\n"
    "page id=0 file=\"test.png\"\r\n"
    "chars count=6\r\n"
    "char id=65    x=1  y=2 width=8  height=12 xoffset=1 yoffset=2  xadvance=10 page=0 chnl=15\r\n"
    "char id=66    x=10 y=2 width=9  height=12 xoffset=0 yoffset=2  xadvance=12 page=0 chnl=15\r\n"
    "char id=86    x=20 y=2 width=8  height=12 xoffset=1 yoffset=2  xadvance=10 page=0 chnl=15\r\n"
    "char id=32    x=0  y=0 width=0  height=0  xoffset=0 yoffset=0  xadvance=5  page=0 chnl=15\r\n"
    "char id=20013 x=30 y=2 width=18 height=18 xoffset=1 yoffset=1  xadvance=20 page=0 chnl=15\r\n"
    "char id=65292 x=50 y=2 width=6  height=6  xoffset=2 yoffset=12 xadvance=20 page=0 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=86 amount=-3\r\n";

RefPtr<BMFontConfiguration> testFont() {
    static RefPtr<BMFontConfiguration> font = BMFontConfiguration::parse(kFont, "/fonts");
    return font;
}

// Finds the nth quad of a code point, counting from 0. The && stops before nth-- for other
// characters, so only matches are counted: in "AV B\nB", nth = 1 gives the B of the second line.
// The result points into l.quads, so the layout must outlive it, and it is null when there are too
// few matches.
const GlyphQuad* quadFor(const BMFontLayout& l, char32_t cp, int nth = 0) {
    for (const auto& q : l.quads)
        if (q.codepoint == cp && nth-- == 0) return &q;
    return nullptr;
}

}  // namespace

TEST(BMFontTest, ParsesTheTextFormat) {
    auto f = testFont();
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->isFallback());
    EXPECT_EQ(f->getFace(), "Test Font");
    EXPECT_EQ(f->getFontSize(), 20);
    EXPECT_EQ(f->getLineHeight(), 20);
    EXPECT_EQ(f->getBase(), 16);
    EXPECT_EQ(f->getScaleW(), 64);
    ASSERT_EQ(f->getPagePaths().size(), 1u);
    EXPECT_EQ(f->getPagePaths()[0], "/fonts/test.png");
    EXPECT_EQ(f->getGlyphCount(), 6u);
    const BMFontGlyph* zhong = f->getGlyph(U'中');
    ASSERT_TRUE(zhong);
    EXPECT_EQ(zhong->rect, Rect(30, 2, 18, 18));
    EXPECT_EQ(zhong->xAdvance, 20);
    EXPECT_EQ(f->getKerning(U'A', U'V'), -3);
    // Kerning belongs to an ordered pair; a pair the file does not list gives 0.
    EXPECT_EQ(f->getKerning(U'V', U'A'), 0);
}

// A maxWidth of 0 turns wrapping off. At 50, "AB AB AB" fits two words, 22 + 5 + 22 = 49, while a
// third would need 76 and moves down. In the row with the full-width comma, two CJK glyphs take 40
// of 45 and the comma would make 60; as it may not start a line, it takes the glyph before it
// along, giving 20 and 40.
TEST(BMFontTest, LineWidthsAndBreaks) {
    struct Case {
        const char* text;
        float maxWidth;
        std::vector<float> lines;
    };
    const Case cases[] = {
        {"AB", 0, {22}},
        {"AV", 0, {17}},  // kerning pulls V in
        {"VA", 0, {20}},  // and only in that order
        {"A B", 0, {27}},
        {"AB ", 0, {27}},  // typed trailing spaces count
        {"A\nBB", 0, {10, 24}},
        {"A\n\nB", 0, {10, 0, 12}},
        {"AxB", 0, {22}},               // no glyph for x: nothing, no room
        {"A\xFF\xC3" "B", 0, {22}},     // broken UTF-8 likewise
        {"AB AB AB", 50, {49, 22}},
        {"AB AB AB", 30, {22, 22, 22}},
        {"AB   AB", 30, {22, 22}},      // the spaces at a break vanish
        {"ABABABAB", 30, {22, 22, 22, 22}},  // a word wider than the line breaks between letters
        {"AB AB", 1000, {49}},
        {"中中中中", 45, {40, 40}},
        {"中中，", 45, {20, 40}},        // the comma does not start a line
        {"AB中AB", 40, {22, 20, 22}},   // breaks on both sides of CJK
        {"A\nAB AB", 30, {10, 22, 22}},
    };
    auto f = testFont();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        BMFontLayout l = layoutBMFontText(*f, c.text, TextHAlignment::Left, c.maxWidth);
        EXPECT_EQ(l.lineWidths, c.lines);
        float widest = 0;
        for (float w : c.lines) widest = std::max(widest, w);
        // The box is as wide as the widest line, and an empty line still takes its full height:
        // "A\n\nB" measures 12 by 60.
        EXPECT_EQ(l.contentSize, Size(widest, 20.0f * c.lines.size()));
    }
    // Empty text has no lines at all, unlike the blank line between two newlines.
    BMFontLayout empty = layoutBMFontText(*f, "");
    EXPECT_EQ(empty.lineCount(), 0);
    EXPECT_EQ(empty.contentSize, Size(0, 0));
    EXPECT_TRUE(empty.quads.empty());
}

TEST(BMFontTest, QuadsArePlacedFromTheGlyphMetrics) {
    auto f = testFont();
    BMFontLayout l = layoutBMFontText(*f, "AV B\nB", TextHAlignment::Left, 0, 4);
    ASSERT_EQ(l.quads.size(), 4u);  // the space has no quad
    EXPECT_EQ(l.contentSize, Size(34, 44));  // 10 - 3 + 10 + 5 + 12; two lines and the spacing
    const GlyphQuad* a = quadFor(l, U'A');
    ASSERT_TRUE(a);
    // Top line's top edge is y = 44; the glyph hangs 2 below it and is 12 high.
    EXPECT_EQ(a->rect, Rect(1, 30, 8, 12));
    // The texture rectangle keeps the x and y of the char line as written, while the quad's own
    // rectangle above is measured upwards from the bottom of the text.
    EXPECT_EQ(a->texRect, Rect(1, 2, 8, 12));
    EXPECT_EQ(a->page, 0);
    EXPECT_EQ(a->line, 0);
    EXPECT_EQ(quadFor(l, U'V')->rect.origin.x, 8);   // pen 10, kerning -3, offset 1
    EXPECT_EQ(quadFor(l, U'B')->rect.origin.x, 22);  // 10 - 3 + 10 + 5
    const GlyphQuad* b2 = quadFor(l, U'B', 1);
    ASSERT_TRUE(b2);
    EXPECT_EQ(b2->line, 1);
    EXPECT_EQ(b2->rect, Rect(0, 6, 9, 12));  // second line's top is 44 - 20 - 4
}

TEST(BMFontTest, AlignmentShiftsShorterLinesWithinTheWidest) {
    // aX and bX are the expected left edges of the A and of the first B. "BB" is the widest line
    // at 24, so it has no slack to share out and stays at 0 under each alignment.
    struct Case {
        TextHAlignment align;
        float aX, bX;
    };
    auto f = testFont();
    for (const Case& c : {Case{TextHAlignment::Left, 1, 0}, Case{TextHAlignment::Center, 8, 0},
                          Case{TextHAlignment::Right, 15, 0}}) {
        SCOPED_TRACE(int(c.align));
        BMFontLayout l = layoutBMFontText(*f, "A\nBB", c.align);
        EXPECT_EQ(l.contentSize.width, 24);
        EXPECT_EQ(quadFor(l, U'A')->rect.origin.x, c.aX);  // (24 - 10) * 0, 0.5, 1 plus xoffset 1
        EXPECT_EQ(quadFor(l, U'B')->rect.origin.x, c.bX);
    }
}

// Each row must either be refused or give a font whose values stay in range. A font that parses is
// then used for a layout, because a bad value could also do its harm there.
TEST(BMFontTest, DamagedFilesNeverCrashAndAreClamped) {
    struct Case {
        const char* name;
        std::string text;
        bool parses;
    };
    std::string garbage;
    // Garbage that is the same on each run. 251 is prime and does not divide 7919, so the bytes go
    // through all the values 0 to 250, zero included, before they repeat.
    for (int i = 0; i < 3000; ++i) garbage.push_back(char((i * 7919) % 251));
    const Case cases[] = {
        {"empty", "", false},
        {"garbage", garbage, false},
        {"binary format", std::string("BMF\x03\x01\x00\x00\x00", 8), false},
        {"negative sizes", "common lineHeight=-5 base=3\nchar id=65 width=-4 height=-9 xadvance=7", true},
        {"huge counts", "chars count=999999999\nkernings count=2147483647\ncommon lineHeight=10", true},
        {"bad ids", "common lineHeight=10\nchar id=-1 xadvance=3\nchar id=99999999 xadvance=3\nchar xadvance=3",
         true},
        {"overflowing numbers", "common lineHeight=99999999999999999999999 pages=1000000", true},
        {"bad pages", "common lineHeight=10 pages=2\npage id=5000 file=x.png\npage id=1 file=\"unterminated", true},
        {"non-numbers", "info face=\"a\" size=abc\ncommon lineHeight=x12\nchar id=66 xadvance=zz", true},
        {"missing page", "common lineHeight=10 pages=1\nchar id=65 width=4 height=4 xadvance=5 page=7", true},
        {"bare words", "common lineHeight 10 = = x=\nchar id=65=66 xadvance", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = BMFontConfiguration::parse(c.text);
        ASSERT_EQ(bool(f), c.parses);
        if (!f) continue;
        // This also has to hold for the rows that give a negative, overflowing or non-numeric line
        // height, or none that can be read.
        EXPECT_GT(f->getLineHeight(), 0);
        EXPECT_LE(f->getLineHeight(), BMFontConfiguration::kMaxCoordinate);
        EXPECT_LE(f->getPagePaths().size(), size_t(BMFontConfiguration::kMaxPages));
        for (char32_t cp : {U'A', U'B'}) {
            // A damaged char line may leave no glyph behind, so null is accepted and only glyphs
            // that exist are checked.
            if (const BMFontGlyph* g = f->getGlyph(cp)) {
                EXPECT_GE(g->rect.size.width, 0);
                EXPECT_GE(g->rect.size.height, 0);
            }
        }
        // A limit of 7 is narrower than an ordinary letter, so the text has to break even where a
        // line holds one glyph, while the newline, centring and extra spacing are exercised as
        // well.
        BMFontLayout l = layoutBMFontText(*f, "AB BA\nAB", TextHAlignment::Center, 7, 2);
        EXPECT_GE(l.contentSize.width, 0);
        EXPECT_TRUE(std::isfinite(l.contentSize.height));
    }
    // A page id without a page picture: the glyph still advances but draws nothing.
    auto f = BMFontConfiguration::parse(cases[9].text);
    // Index 9 is the "missing page" row, so a row inserted above it would shift this check to
    // another case. Its glyph names page 7 although the font has one page; two advances of 5 still
    // give a width of 10.
    BMFontLayout l = layoutBMFontText(*f, "AA");
    EXPECT_EQ(l.contentSize.width, 10);
    EXPECT_TRUE(l.quads.empty());
    // Wild layout parameters.
    l = layoutBMFontText(*testFont(), "AB AB", TextHAlignment::Right, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity());
    // A NaN limit has to behave like no limit: 22 + 5 + 22 stays on one line. Only the widths are
    // compared, since the infinite line spacing has no bearing on them.
    EXPECT_EQ(l.lineWidths, (std::vector<float>{49}));
}

TEST(BMFontTest, GlyphCountIsCapped) {
    std::string text = "common lineHeight=10\n";
    const size_t many = BMFontConfiguration::kMaxGlyphs + 500;
    // The ids start at 1 and are all different, so the count can only stop short because of the
    // cap and not because later lines replace earlier glyphs.
    for (size_t i = 0; i < many; ++i) text += "char id=" + std::to_string(i + 1) + " xadvance=1\n";
    auto f = BMFontConfiguration::parse(text);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getGlyphCount(), BMFontConfiguration::kMaxGlyphs);
}

TEST(BMFontTest, MissingSpaceGlyphStillSeparatesWords) {
    auto f = BMFontConfiguration::parse("common lineHeight=40\nchar id=65 width=4 height=4 xadvance=10");
    ASSERT_TRUE(f);
    // The font has no glyph for the space, which gets 40 / 4 = 10, so the line is 10 + 10 + 10.
    EXPECT_EQ(layoutBMFontText(*f, "A A").contentSize.width, 30);  // a quarter of the line height
    // With a limit of 15 the second A no longer fits after the first, so the missing space must
    // also count as a place to break.
    EXPECT_EQ(layoutBMFontText(*f, "A A", TextHAlignment::Left, 15).lineCount(), 2);
}

// The rows fix how many replacement characters a bad sequence yields. A sequence cut short gives
// one for all its bytes, as do the surrogate and the value beyond Unicode, while the overlong pair
// gives one per byte. The byte that interrupts a sequence is not swallowed: the A after the cut
// one is still decoded.
TEST(BMFontTest, Utf8DecodingReplacesMalformedSequences) {
    struct Case {
        const char* name;
        std::string bytes;
        std::u32string expected;
    };
    const char32_t R = 0xFFFD;
    // Some literals are split after a hex escape, as in "\xFF" "b", because b is a hex digit and
    // would otherwise be read as part of the escape.
    const Case cases[] = {
        {"ascii and latin", "h\xC3\xA9!", U"hé!"},
        {"cjk", "\xE4\xB8\xAD", U"中"},
        {"astral", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"bad lead", "a\xFF" "b", {U'a', R, U'b'}},
        {"overlong", "\xC0\xAF", {R, R}},
        {"cut short", "\xE4\xB8", {R}},
        {"cut by ascii", "\xE4\xB8" "A", {R, U'A'}},
        {"surrogate", "\xED\xA0\x80", {R}},
        {"beyond unicode", "\xF4\x90\x80\x80", {R}},
        {"stray continuation", "\x80" "x", {R, U'x'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8::decode(c.bytes), c.expected);
    }
    // The text holds sequences of one, two, three and four bytes, so the round trip covers each
    // UTF-8 length.
    const std::string mixed = "Zug \xD0\x96 \xE4\xB8\xAD \xF0\x9F\x98\x80";
    EXPECT_EQ(utf8::encode(utf8::decode(mixed)), mixed);
}

// Gives each test its own resource root with fonts/Score.fnt in it. The page picture is never
// written, so loading a font must not depend on the picture being there.
class BMFontFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "glintra-bmfont-XXXXXX").string();
        // mkdtemp overwrites the X characters in place, which is why it gets the string's own
        // writable buffer.
        dir = mkdtemp(tmpl.data());
        fs::create_directories(dir / "fonts");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a test loads it.
        std::ofstream(dir / "fonts" / "Score.fnt") << kFont;
        auto* fu = FileUtils::getInstance();
        savedRoot = fu->getResourceRoot();
        fu->setResourceRoot(dir.string());
        // Fonts cached by an earlier test, fallbacks included, would otherwise be handed out
        // without touching the new folder.
        BMFontConfiguration::purgeCache();
    }
    void TearDown() override {
        BMFontConfiguration::purgeCache();
        FileUtils::getInstance()->setResourceRoot(savedRoot);
        fs::remove_all(dir);
    }
    fs::path dir;
    std::string savedRoot;
};

TEST_F(BMFontFileTest, LoadsThroughFileUtilsAndCachesByPath) {
    auto byName = BMFontConfiguration::getOrLoad("fonts/Score.fnt");
    ASSERT_TRUE(byName);
    EXPECT_FALSE(byName->isFallback());
    EXPECT_EQ(fs::path(byName->getPagePaths().at(0)), dir / "fonts" / "test.png");
    // The relative name and the absolute path lead to the same object, so the cache goes by the
    // resolved path and not by the spelling.
    EXPECT_EQ(BMFontConfiguration::getOrLoad((dir / "fonts" / "Score.fnt").string()).get(), byName.get());

    BMFontConfiguration::removeFromCache("fonts/Score.fnt");
    // byName still holds the old font, so its address cannot be reused and a different pointer
    // proves that the file was loaded again.
    EXPECT_NE(BMFontConfiguration::getOrLoad("fonts/Score.fnt").get(), byName.get());
}

TEST_F(BMFontFileTest, MissingFileFallsBackToFixedAdvances) {
    auto f = BMFontConfiguration::getOrLoad("fonts/Absent.fnt");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isFallback());
    // The fallback is cached too: a second request for the missing file returns the same object.
    EXPECT_EQ(BMFontConfiguration::getOrLoad("fonts/Absent.fnt").get(), f.get());
    BMFontLayout l = layoutBMFontText(*f, "12345");
    // The fallback advances 16 per character with a line height of 32, so five digits measure 80
    // by 32.
    EXPECT_EQ(l.contentSize, Size(5 * 16, 32));
    EXPECT_TRUE(l.quads.empty());
    // Three digits take 48 of the 60 allowed; both groups together need at least 96, so the text
    // breaks at the space.
    EXPECT_EQ(layoutBMFontText(*f, "123 456", TextHAlignment::Center, 60).lineCount(), 2);

    // A file that exists but cannot be parsed must end in the fallback as well, not in a null
    // font.
    std::ofstream(dir / "fonts" / "Broken.fnt") << "\x01\x02 this is not a font";
    EXPECT_TRUE(BMFontConfiguration::getOrLoad("fonts/Broken.fnt")->isFallback());
}
