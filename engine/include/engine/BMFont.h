#pragma once
// Bitmap fonts in the BMFont text format (".fnt"), and laying text out with them.
//
// The layout is a pure function of the configuration and the text, so label sizes can
// be checked without a renderer. Coordinates of the result are label-local: y up, the
// origin at the bottom-left corner of the content box. Texture rectangles are in page
// pixels (y down, as in the picture).
//
// Characters the font lacks draw nothing and take no room (a digits-only font shows
// "+12" as "12"). The one exception is the space: when the font has no glyph for it,
// it advances a quarter of the line height, so words stay apart and wrapping works.
// Malformed UTF-8 turns into U+FFFD, which follows the same rule.
//
// When a .fnt file is missing or unreadable, getOrLoad hands out a fallback
// configuration: every character advances half the line height, nothing is drawn.
// Headless runs without the art therefore still measure text.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };
enum class TextVAlignment { Top, Center, Bottom };

namespace utf8 {
// Code points of a UTF-8 text. Each malformed sequence (bad lead byte, missing or
// unexpected continuation, overlong form, surrogate, beyond U+10FFFF) yields one U+FFFD.
std::u32string decode(std::string_view text);
std::string encode(std::u32string_view text);
void append(std::string& out, char32_t cp);
}  // namespace utf8

namespace text {
// Scripts written without spaces (CJK ideographs, kana, hangul, full-width forms):
// a line may break before or after any of them.
bool breaksAnywhere(char32_t cp);
// Closing punctuation that must not start a line, and opening punctuation that must
// not end one.
bool noBreakBefore(char32_t cp);
bool noBreakAfter(char32_t cp);

struct LineSpan {
    size_t begin = 0, end = 0;  // code points [begin, end) of the text; no '\n' inside
};
// Splits text into lines: every '\n' ends one. With maxWidth > 0, lines are also
// wrapped greedily so that width(begin, end) <= maxWidth: at spaces (the spaces at
// a break belong to neither line), around CJK characters, and between letters when a
// single word is wider than maxWidth. A line always holds at least one character, so a
// character wider than maxWidth gets a line of its own. Empty text gives no lines.
std::vector<LineSpan> wrapLines(std::u32string_view text, float maxWidth,
                                const std::function<float(size_t begin, size_t end)>& width);
}  // namespace text

struct BMFontGlyph {
    char32_t id = 0;
    Rect rect;  // in the page picture, pixels, y down
    float xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

class BMFontConfiguration : public Ref {
public:
    // Limits for damaged or hostile files; anything beyond them is ignored.
    static constexpr size_t kMaxGlyphs = 65536;
    static constexpr size_t kMaxKernings = 262144;
    static constexpr int kMaxPages = 64;
    static constexpr int kMaxCoordinate = 16384;

    // Parses the text of a .fnt file. Page file names are joined to `folder` (the
    // .fnt file's folder) unless they are absolute. Null when the text holds neither
    // a "common" line nor any "char" line.
    static RefPtr<BMFontConfiguration> parse(std::string_view text, const std::string& folder = {});
    // The configuration of a .fnt file found through FileUtils (or a full path), cached
    // by its full path. A missing or unparseable file gives the fallback configuration
    // (also cached, under the name), never null.
    static RefPtr<BMFontConfiguration> getOrLoad(const std::string& fntName);
    static RefPtr<BMFontConfiguration> createFallback(float lineHeight = 32);
    static void removeFromCache(const std::string& fntName);
    static void purgeCache();

    bool isFallback() const { return _fallback; }
    const std::string& getFace() const { return _face; }
    int getFontSize() const { return _size; }
    float getLineHeight() const { return _lineHeight; }
    float getBase() const { return _base; }
    int getScaleW() const { return _scaleW; }
    int getScaleH() const { return _scaleH; }
    // Full paths of the page pictures by page id; "" for an id without a page line.
    const std::vector<std::string>& getPagePaths() const { return _pages; }

    const BMFontGlyph* getGlyph(char32_t id) const;
    size_t getGlyphCount() const { return _glyphs.size(); }
    float getKerning(char32_t first, char32_t second) const;
    size_t getKerningCount() const { return _kernings.size(); }
    // How far the pen moves for a character (see the rules at the top).
    float advanceFor(char32_t cp) const;

private:
    BMFontConfiguration() = default;

    bool _fallback = false;
    std::string _face;
    int _size = 0;
    float _lineHeight = 0, _base = 0;
    int _scaleW = 0, _scaleH = 0;
    std::vector<std::string> _pages;
    std::unordered_map<char32_t, BMFontGlyph> _glyphs;
    std::unordered_map<uint64_t, float> _kernings;
};

struct GlyphQuad {
    Rect rect;     // label-local units, y up
    Rect texRect;  // page pixels, y down
    int page = 0;
    char32_t codepoint = 0;
    int line = 0;
};

struct BMFontLayout {
    std::vector<GlyphQuad> quads;
    Size contentSize;
    std::vector<float> lineWidths;  // one per line, top line first
    int lineCount() const { return int(lineWidths.size()); }
};

// Lays out text in lines: '\n' starts a new line. With maxLineWidth > 0, lines wrap at
// spaces (the spaces at the break are dropped), and anywhere around CJK characters; a
// word wider than the whole line breaks between letters. The content width is the
// widest line and each line is aligned within it. The content height is
// lines * lineHeight + (lines - 1) * lineSpacing. Empty text has size 0 x 0.
BMFontLayout layoutBMFontText(const BMFontConfiguration& config, std::string_view utf8Text,
                              TextHAlignment hAlign = TextHAlignment::Left, float maxLineWidth = 0,
                              float lineSpacing = 0);

}  // namespace engine
