/*
 * Exercises text rendering and measuring with fonts supplied by the host: glyph coverage by
 * script, line breaks, alignment, colour, shadow, odd input and the fallback without fonts. The
 * tests build a request with spec(), render it and judge the image by the box of visible pixels
 * that inkOf() finds, so no exact glyph shapes are compared. The font chain is global state: SetUp
 * installs it before each test and TearDown empties it, and a test that swaps the chain affects
 * every render after that point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/SystemFont.h"

using namespace engine;

namespace {

// The bounding box of the pixels with noticeable ink, in image pixels (y down).
struct Ink {
    // The minimums start above any pixel index and the maximums at -1, so the first pixel counted
    // sets all four. While count is 0 the box means nothing, so check count before relying on the
    // bounds.
    int count = 0;
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    // The bounds are inclusive pixel indices: columns 10 to 13 give 11.5.
    float midX() const { return (minX + maxX) / 2.0f; }
    float midY() const { return (minY + maxY) / 2.0f; }
};

// Looks at the alpha byte alone, whatever the colour. The default threshold skips faint
// antialiased edges; a threshold of 1 counts every pixel that is not fully transparent, which is
// how the tests prove an image blank.
Ink inkOf(const Image& img, uint8_t threshold = 96) {
    Ink ink;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (img.at(x, y)[3] >= threshold) {
                ++ink.count;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
            }
    return ink;
}

SystemTextSpec spec(std::string text, float size = 27, std::string font = "Helvetica-Bold") {
    SystemTextSpec s;
    s.text = std::move(text);
    s.fontSize = size;
    s.fontName = std::move(font);
    return s;
}

}  // namespace

// The engine knows no font files of its own: the tests hand it this machine's, as the
// desktop program does.
class SystemFontTest : public ::testing::Test {
protected:
    // The first list serves regular text and the second bold. Both end in the same CJK files, so
    // only the leading file differs by weight. The coverage and width tests need these files to
    // exist on the machine.
    static void useMachineFonts() {
        const std::string dir = "/usr/share/fonts/truetype/";
        const std::string cjk[] = {dir + "droid/DroidSansFallbackFull.ttf", dir + "wqy/wqy-microhei.ttc"};
        setSystemFontChain({dir + "dejavu/DejaVuSans.ttf", cjk[0], cjk[1]},
                           {dir + "dejavu/DejaVuSans-Bold.ttf", cjk[0], cjk[1]});
    }
    void SetUp() override { useMachineFonts(); }
    // The chain outlives the fixture, so it is emptied here rather than left for whatever runs
    // next in the process.
    void TearDown() override { setSystemFontChain({}, {}); }
};

TEST_F(SystemFontTest, EveryScriptIsCoveredByTheChain) {
    struct Case {
        const char* script;
        const char* text;
    };
    const Case cases[] = {
        {"latin", "Hello, Zürich! 0123"},
        {"cyrillic", "Привет, мир"},
        {"chinese", "你好世界，连击"},
        {"japanese", "こんにちは、カタカナ"},
        {"korean", "안녕하세요"},
    };
    for (const char* font : {"Helvetica", "Helvetica-Bold"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(font) + " " + c.script);
            // The glyph lookup takes a bold flag while rendering takes a font name, so the flag is
            // derived from the name to make both ask for the same weight.
            const bool bold = std::string(font).find("Bold") != std::string::npos;
            for (char32_t cp : utf8::decode(c.text)) {
                if (cp == U' ') continue;
                EXPECT_TRUE(systemFontHasGlyph(cp, bold)) << "U+" << std::hex << uint32_t(cp);
            }
            SystemTextImage out = renderSystemText(spec(c.text, 27, font));
            EXPECT_FALSE(out.fixedMetrics);
            EXPECT_EQ(out.lineCount, 1);
            ASSERT_FALSE(out.image.empty());
            // The image is the content size rounded up to whole pixels: a width of 123.4 needs 124
            // columns.
            EXPECT_EQ(out.image.width, int(std::ceil(out.contentSize.width)));
            EXPECT_EQ(out.image.height, int(std::ceil(out.contentSize.height)));
            // Real glyphs, not a row of missing-glyph boxes: ink over a good part of the line.
            Ink ink = inkOf(out.image);
            EXPECT_GT(ink.count, 40);
            EXPECT_GT(ink.maxX - ink.minX, out.image.width / 2);
        }
    }
}

TEST_F(SystemFontTest, MeasureMatchesRenderAndBoldIsWider) {
    for (const char* text : {"Play again", "连击 Combo", "A\nlonger line"}) {
        SCOPED_TRACE(text);
        SystemTextSpec s = spec(text, 31);
        // Compared exactly, without a tolerance, so a layout made from the measured size fits the
        // rendered image. The texts cover one line, mixed scripts and an explicit line break.
        EXPECT_EQ(measureSystemText(s), renderSystemText(s).contentSize);
    }
    Size regular = measureSystemText(spec("Leaderboard", 32, "Helvetica"));
    Size bold = measureSystemText(spec("Leaderboard", 32, "Helvetica-Bold"));
    EXPECT_GT(bold.width, regular.width);
    EXPECT_GT(measureSystemText(spec("Leaderboard", 54)).width, bold.width);
    SystemTextImage two = renderSystemText(spec("one\ntwo"));
    EXPECT_EQ(two.lineCount, 2);
    EXPECT_NEAR(two.contentSize.height, 2 * renderSystemText(spec("one")).contentSize.height, 0.5);
}

TEST_F(SystemFontTest, WrappingIntoABoxMakesMoreLines) {
    const std::string latin = "Collect three stars in a row to open the next chapter of the journey";
    const std::string cjk = "连续消除三颗星星即可开启下一个章节的旅程";
    // The Chinese sentence has no spaces, so it can only wrap between characters, while the Latin
    // one can wrap at words.
    for (const std::string& text : {latin, cjk}) {
        SCOPED_TRACE(text);
        SystemTextSpec s = spec(text, 27);
        SystemTextImage wide = renderSystemText(s);
        // A height of 0 leaves that side open: the width wraps the text and the height follows
        // from the number of lines.
        s.dimensions = Size(200, 0);
        SystemTextImage boxed = renderSystemText(s);
        EXPECT_EQ(wide.lineCount, 1);
        EXPECT_GE(boxed.lineCount, 3);
        // The content takes the full box width, even where the longest line is shorter.
        EXPECT_EQ(boxed.contentSize.width, 200);
        EXPECT_NEAR(boxed.contentSize.height, boxed.lineCount * wide.contentSize.height, 0.5);
        Ink ink = inkOf(boxed.image);
        EXPECT_LT(ink.maxX, 200);
        EXPECT_GT(ink.maxY, boxed.image.height * 2 / 3);  // the last line has ink too
    }
}

TEST_F(SystemFontTest, AlignmentMovesTheInkWithinTheBox) {
    const Size box(400, 200);
    float xs[3], ys[3];
    const TextHAlignment hs[] = {TextHAlignment::Left, TextHAlignment::Center, TextHAlignment::Right};
    const TextVAlignment vs[] = {TextVAlignment::Top, TextVAlignment::Center, TextVAlignment::Bottom};
    // Walks the diagonal of the alignment pairs: left with top, centre with centre, right with
    // bottom. One render per step thus checks both axes.
    for (int i = 0; i < 3; ++i) {
        SystemTextSpec s = spec("Rate us", 27);
        s.dimensions = box;
        s.hAlign = hs[i];
        s.vAlign = vs[i];
        SystemTextImage out = renderSystemText(s);
        ASSERT_EQ(out.image.width, 400);
        ASSERT_EQ(out.image.height, 200);
        EXPECT_EQ(out.contentSize, box);
        Ink ink = inkOf(out.image);
        ASSERT_GT(ink.count, 0);
        xs[i] = ink.midX();
        ys[i] = ink.midY();
        if (i == 0) {
            EXPECT_LT(ink.minX, 5);
            EXPECT_LT(ink.minY, 15);
        }
        if (i == 2) {
            // The last column is 399 and the last row 199. The vertical margin is wider because
            // "Rate us" has no descenders, which leaves the space below the baseline empty.
            EXPECT_GT(ink.maxX, 394);
            EXPECT_GT(ink.maxY, 170);
        }
    }
    EXPECT_LT(xs[0], xs[1]);
    EXPECT_LT(xs[1], xs[2]);
    EXPECT_NEAR(xs[1], 200, 4);
    EXPECT_LT(ys[0], ys[1]);
    EXPECT_LT(ys[1], ys[2]);
    EXPECT_NEAR(ys[1], 100, 8);
}

TEST_F(SystemFontTest, ColourAndShadow) {
    SystemTextSpec s = spec("Banner", 32);
    s.color = {13, 52, 56, 255};
    SystemTextImage plain = renderSystemText(s);
    // Every pixel with any alpha must carry the exact text colour, so soft edges live in the alpha
    // byte alone. Premultiplied colour would fail: at half alpha the red 13 would be stored as
    // about 7.
    bool allColoured = true;
    for (size_t i = 0; i < plain.image.pixels.size(); i += 4)
        if (plain.image.pixels[i + 3] > 0)
            allColoured &= plain.image.pixels[i] == 13 && plain.image.pixels[i + 1] == 52 && plain.image.pixels[i + 2] == 56;
    EXPECT_TRUE(allColoured);

    s.color = {255, 255, 255, 255};
    s.shadow = true;  // (1.5, -1.5): right and down
    SystemTextImage shadowed = renderSystemText(s);
    // The offset of 1.5 adds 2 whole pixels to each side length.
    EXPECT_EQ(shadowed.contentSize, Size(plain.contentSize.width + 2, plain.contentSize.height + 2));
    // Dark opaque pixels, reaching further right and down than the white strokes.
    Ink white, dark;
    for (int y = 0; y < shadowed.image.height; ++y)
        for (int x = 0; x < shadowed.image.width; ++x) {
            const uint8_t* p = shadowed.image.at(x, y);
            // Sorts nearly opaque pixels by their red byte: above 200 is a stroke, below 60 is
            // shadow. Blends of the two and faint edges belong to neither and are skipped.
            Ink* ink = p[3] > 200 && p[0] > 200 ? &white : p[3] > 200 && p[0] < 60 ? &dark : nullptr;
            if (!ink) continue;
            ++ink->count;
            ink->minX = std::min(ink->minX, x), ink->maxX = std::max(ink->maxX, x);
            ink->minY = std::min(ink->minY, y), ink->maxY = std::max(ink->maxY, y);
        }
    EXPECT_GT(dark.count, 20);
    EXPECT_GT(white.count, 20);
    EXPECT_GT(dark.maxX, white.maxX);
    EXPECT_GT(dark.maxY, white.maxY);
    // The shadow is the strokes' shape moved right, so its left edge must start later too; a
    // shadow merely grown in all directions would fail here.
    EXPECT_GT(dark.minX, white.minX);
}

TEST_F(SystemFontTest, OddInputsGiveQuietResults) {
    SystemTextImage empty = renderSystemText(spec(""));
    EXPECT_TRUE(empty.image.empty());
    EXPECT_EQ(empty.contentSize, Size(0, 0));

    // With a box, empty text still gives an image of the box's size, fully transparent; without
    // one there is no image at all.
    SystemTextSpec boxed = spec("");
    boxed.dimensions = Size(50, 20);
    SystemTextImage blankBox = renderSystemText(boxed);
    EXPECT_EQ(blankBox.image.width, 50);
    EXPECT_EQ(inkOf(blankBox.image, 1).count, 0);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The bytes FF and FE never occur in valid UTF-8. Together with control characters, a NaN
    // size, an unusable box and an extreme shadow offset, they must still lead to an image of
    // finite width.
    SystemTextSpec odd = spec("odd \xFF\xFE input\t\x01 ok", nan);
    odd.dimensions = Size(-10, nan);
    odd.shadow = true;
    odd.shadowOffset = Vec2(nan, 1e30f);
    SystemTextImage out = renderSystemText(odd);
    EXPECT_FALSE(out.image.empty());
    EXPECT_TRUE(std::isfinite(out.contentSize.width));

    SystemTextSpec huge = spec("big box", 1e6f);
    huge.dimensions = Size(1e9f, 30);
    out = renderSystemText(huge);
    // Only the oversized width is cut to the limit; the reasonable height of 30 is kept.
    EXPECT_LE(out.image.width, Image::kMaxDimension);
    EXPECT_EQ(out.image.height, 30);
}

TEST_F(SystemFontTest, WithoutFontFilesMetricsAreFixed) {
    // Files that cannot be opened do not stay in the chain, so it reads back as empty.
    setSystemFontChain({"/nonexistent/font.ttf"}, {"/nonexistent/font-bold.ttf"});
    EXPECT_TRUE(systemFontChain(false).empty());
    SystemTextImage out = renderSystemText(spec("abc 中", 20));
    EXPECT_TRUE(out.fixedMetrics);
    EXPECT_EQ(out.contentSize, Size(4 * 10 + 20, 24));  // half the size a character, CJK the whole size
    EXPECT_EQ(inkOf(out.image, 1).count, 0);
    SystemTextSpec boxed = spec("abc abc abc", 20);
    boxed.dimensions = Size(80, 0);
    // Each character is 10 wide here: "abc abc" takes 70 and fits into 80, while all eleven
    // characters would take 110, so the third word moves to a second line.
    EXPECT_EQ(renderSystemText(boxed).lineCount, 2);
    EXPECT_FALSE(systemFontHasGlyph(U'a'));
    setSystemFontChain({}, {});  // a host that passed no fonts
    EXPECT_TRUE(systemFontChain(false).empty());
    EXPECT_TRUE(renderSystemText(spec("abc", 20)).fixedMetrics);
    // Putting the fonts back takes effect on the next render, so nothing from the fixed-metrics
    // state may linger.
    useMachineFonts();
    EXPECT_FALSE(renderSystemText(spec("abc", 20)).fixedMetrics);
}
