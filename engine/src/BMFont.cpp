/*
 * Reads the text form of a bitmap font description and lays UTF-8 text out with it as textured
 * quads. Layout decodes the bytes to code points, wraps them by calling back for widths made of
 * advances and kerning, then walks each line with a pen to place glyphs. Configurations are kept
 * in one process-wide cache, and a font that can't be loaded is replaced by fixed-advance metrics,
 * so a lookup still yields a usable configuration. The cache takes no lock, so the calls that
 * touch it must not overlap between threads.
 */
#include "engine/BMFont.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

// ------------------------------------------------------------------ UTF-8 ----

namespace utf8 {

// Malformed input never fails the call: each broken sequence becomes one U+FFFD and decoding goes
// on after it. The bytes E2 82 41 give U+FFFD and then 'A', because 41 is no continuation byte and
// is read again as a lead.
std::u32string decode(std::string_view s) {
    std::u32string out;
    // Each step consumes at least one byte, so the byte count is an upper bound for the code
    // points.
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    size_t n = s.size(), i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            out.push_back(c);
            ++i;
            continue;
        }
        int len = 0;
        char32_t cp = 0, min = 0;
        // min is the smallest code point that needs this many bytes. It catches overlong forms
        // that the lead byte alone doesn't show: E0 80 80 yields 0, which is below 0x800.
        if (c >= 0xC2 && c <= 0xDF) { len = 2; cp = c & 0x1F; min = 0x80; }
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; cp = c & 0x0F; min = 0x800; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; cp = c & 0x07; min = 0x10000; }
        if (len == 0) {  // stray continuation byte, overlong lead or 0xF5..0xFF
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        size_t j = 1;
        // Leaves j at the number of bytes that belong to the sequence, stopping early at the end
        // of the input or at a byte that isn't 10xxxxxx.
        for (; j < size_t(len) && i + j < n && (p[i + j] & 0xC0) == 0x80; ++j) cp = (cp << 6) | (p[i + j] & 0x3F);
        if (j < size_t(len) || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            i += j;  // resume at the byte that broke the sequence
            continue;
        }
        out.push_back(cp);
        i += size_t(len);
    }
    return out;
}

void append(std::string& out, char32_t cp) {
    // Surrogates and values past U+10FFFF have no UTF-8 form, so they are replaced to keep the
    // output well formed.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out.push_back(char(cp));
    } else if (cp < 0x800) {
        // The lead byte carries the top bits and each following byte six more: U+00E9 gives C3
        // (0xC0 | 3) and A9 (0x80 | 0x29).
        out.push_back(char(0xC0 | (cp >> 6)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(char(0xE0 | (cp >> 12)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (cp >> 18)));
        out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(char(0x80 | (cp & 0x3F)));
    }
}

std::string encode(std::u32string_view text) {
    std::string out;
    // Exact for ASCII and only a lower bound otherwise; the string grows as longer sequences are
    // added.
    out.reserve(text.size());
    for (char32_t cp : text) append(out, cp);
    return out;
}

}  // namespace utf8

// ------------------------------------------------------------ line breaks ----

namespace text {

// Blocks of East Asian scripts and full-width forms, where a line may break beside a character
// without a space. wrapParagraph tests the characters on both sides of a possible break.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x3FFFF);
}

// Closing punctuation, small kana and similar marks that must not start a line. This only vetoes
// breaks between letters; a break at a space ignores it.
bool noBreakBefore(char32_t c) {
    static constexpr std::u32string_view kClosers =
        U"!),.:;?]}\u00BB\u2019\u201D\u2026\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017\u3019\u301B"
        U"\u3041\u3043\u3045\u3047\u3049\u3063\u3083\u3085\u3087\u308E\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3"
        U"\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6\u30FB\u30FC\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D"
        U"\uFF5D\uFF60\uFF63";
    return kClosers.find(c) != std::u32string_view::npos;
}

// The counterpart for opening brackets and quotes, which must not be left at the end of a line.
bool noBreakAfter(char32_t c) {
    static constexpr std::u32string_view kOpeners =
        U"([{\u00AB\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u3018\u301A\uFF08\uFF3B\uFF5B\uFF5F\uFF62";
    return kOpeners.find(c) != std::u32string_view::npos;
}

namespace {

// Greedy wrapping of one paragraph [b, e) into lines no wider than maxWidth.
void wrapParagraph(std::u32string_view t, size_t b, size_t e, float maxWidth,
                   const std::function<float(size_t, size_t)>& width, std::vector<LineSpan>* lines) {
    // Without a width limit the paragraph stays whole. An empty one still gives an empty span, so
    // a blank line keeps its place in the layout.
    if (maxWidth <= 0 || b == e) {
        lines->push_back({b, e});
        return;
    }
    size_t ls = b;
    while (ls < e) {
        // The two differ by the spaces swallowed at the break: in "ab  cd" the line ends at 2 and
        // the next one begins at 4.
        size_t breakEnd = ls, breakNext = ls;  // the last break so far: line ends at breakEnd
        bool haveBreak = false;
        size_t i = ls;
        for (; i < e; ++i) {
            char32_t cp = t[i];
            if (cp == U' ') {
                // Only the first space after a word sets the line's end, so spaces at a wrap
                // belong to neither line. Leading spaces set no break, which would otherwise
                // produce an empty line.
                if (i > ls && t[i - 1] != U' ') {
                    breakEnd = i;
                    haveBreak = true;
                }
                if (haveBreak) breakNext = i + 1;
                continue;  // spaces never push a line over
            }
            // Recorded before the width test, so that a character that overflows can itself move
            // to the next line. After a space nothing is needed, as the space has already set a
            // break.
            if (i > ls && t[i - 1] != U' ' && (breaksAnywhere(cp) || breaksAnywhere(t[i - 1])) &&
                !noBreakBefore(cp) && !noBreakAfter(t[i - 1])) {
                breakEnd = breakNext = i;
                haveBreak = true;
            }
            // The first character is never tested, so a line takes at least one character even if
            // that is wider than maxWidth. Without this the outer loop would not advance.
            if (i > ls && width(ls, i + 1) > maxWidth) break;
        }
        if (i >= e) {
            // The rest fits. Spaces at the end of the paragraph stay in the span, unlike those at
            // a wrap.
            lines->push_back({ls, e});
            return;
        }
        if (haveBreak) {
            lines->push_back({ls, breakEnd});
            ls = breakNext;
        } else {
            lines->push_back({ls, i});  // one word wider than the line: break between letters
            ls = i;
        }
        while (ls < e && t[ls] == U' ') ++ls;
    }
}

}  // namespace

// Returns index ranges into text; width(b, e) must measure the characters in [b, e). Every newline
// ends a paragraph and is in no span, so "a\n" gives {0, 1} and an empty {2, 2}, while empty text
// gives no lines at all.
std::vector<LineSpan> wrapLines(std::u32string_view text, float maxWidth,
                                const std::function<float(size_t, size_t)>& width) {
    std::vector<LineSpan> lines;
    if (text.empty()) return lines;
    // The negated comparison also catches NaN. Zero, negative, NaN and infinite widths all end up
    // as 0, which means no wrapping.
    if (!(maxWidth > 0) || !std::isfinite(maxWidth)) maxWidth = 0;
    size_t start = 0;
    for (;;) {
        size_t nl = text.find(U'\n', start);
        size_t end = nl == std::u32string_view::npos ? text.size() : nl;
        wrapParagraph(text, start, end, maxWidth, width, &lines);
        if (nl == std::u32string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace text

// ------------------------------------------------------------------ parser ----

namespace {

// Both views point into the text being parsed and are valid only as long as it is.
struct Field {
    std::string_view key, value;
};

// "tag key=value key="quoted value" ..."; unknown or malformed pieces are skipped.
std::string_view splitLine(std::string_view line, std::vector<Field>* fields) {
    // The caller passes the same vector for every line, so its storage is reused. From "char id=65
    // x=2" the result is the tag "char" with the fields id=65 and x=2.
    fields->clear();
    size_t i = 0, n = line.size();
    auto skipSpace = [&] { while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i; };
    skipSpace();
    size_t tagStart = i;
    while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
    std::string_view tag = line.substr(tagStart, i - tagStart);
    while (i < n) {
        skipSpace();
        size_t keyStart = i;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
        std::string_view key = line.substr(keyStart, i - keyStart);
        if (i >= n || line[i] != '=') continue;  // a bare word: ignore it
        ++i;
        std::string_view value;
        if (i < n && line[i] == '"') {
            size_t close = line.find('"', i + 1);
            // An unclosed quote takes the rest of the line as its value.
            if (close == std::string_view::npos) close = n;
            value = line.substr(i + 1, close - i - 1);
            i = close < n ? close + 1 : n;
        } else {
            size_t valueStart = i;
            while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
            value = line.substr(valueStart, i - valueStart);
        }
        if (!key.empty()) fields->push_back({key, value});
    }
    return tag;
}

// The first match wins when a key is repeated. The pointer lasts until the vector is refilled for
// the next line.
const Field* findField(const std::vector<Field>& fields, std::string_view key) {
    for (const auto& f : fields)
        if (f.key == key) return &f;
    return nullptr;
}

// An integer field clamped to [lo, hi]; `fallback` when absent or not a number.
long long intField(const std::vector<Field>& fields, std::string_view key, long long fallback, long long lo,
                   long long hi) {
    const Field* f = findField(fields, key);
    if (!f) return fallback;
    std::string_view v = f->value;
    // from_chars accepts a minus sign but no plus sign.
    if (!v.empty() && v.front() == '+') v.remove_prefix(1);
    long long out = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), out);
    // A number too long for long long goes to the bound on its side, just as a merely large one
    // would after clamping.
    if (ec == std::errc::result_out_of_range) {
        out = (!v.empty() && v.front() == '-') ? lo : hi;
    } else if (ec != std::errc() || ptr == v.data()) {
        return fallback;
    }
    // Characters after the number are ignored, so "12.5" reads as 12. The fallback is returned as
    // given and not clamped.
    return std::clamp(out, lo, hi);
}

// An absolute name is kept as it is, and an empty one stays empty instead of turning into the bare
// folder.
std::string joinPath(const std::string& folder, std::string_view file) {
    if (file.empty()) return {};
    if (file.front() == '/' || folder.empty()) return std::string(file);
    return folder.back() == '/' ? folder + std::string(file) : folder + "/" + std::string(file);
}

// The order counts: (A, V) and (V, A) get different keys, as the first code point fills the upper
// 32 bits.
uint64_t pairKey(char32_t a, char32_t b) { return (uint64_t(a) << 32) | uint64_t(b); }

// A function-local static is built on first use, so callers don't depend on the order in which
// globals are initialised.
std::unordered_map<std::string, RefPtr<BMFontConfiguration>>& configCache() {
    static std::unordered_map<std::string, RefPtr<BMFontConfiguration>> cache;
    return cache;
}

// 16 MiB; getOrLoad treats a larger file like one it can't read.
constexpr size_t kMaxFntBytes = size_t(16) << 20;

}  // namespace

// Reads line by line, with lines in any order and unknown tags skipped. Null comes back only if
// there was neither a common line nor an accepted char line; other gaps are filled with defaults
// at the end. Relative page names are resolved against folder.
RefPtr<BMFontConfiguration> BMFontConfiguration::parse(std::string_view text, const std::string& folder) {
    RefPtr<BMFontConfiguration> cfg(new BMFontConfiguration());
    const long long C = kMaxCoordinate;
    bool sawCommon = false, sawChar = false;
    int declaredPages = 0;
    std::vector<Field> fields;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view tag = splitLine(line, &fields);

        if (tag == "info") {
            if (const Field* f = findField(fields, "face")) cfg->_face = std::string(f->value);
            // A negative size is accepted and kept by its magnitude.
            cfg->_size = int(std::llabs(intField(fields, "size", 0, -C, C)));
        } else if (tag == "common") {
            sawCommon = true;
            cfg->_lineHeight = float(intField(fields, "lineHeight", 0, 0, C));
            cfg->_base = float(intField(fields, "base", 0, 0, C));
            cfg->_scaleW = int(intField(fields, "scaleW", 0, 0, C));
            cfg->_scaleH = int(intField(fields, "scaleH", 0, 0, C));
            declaredPages = int(intField(fields, "pages", 0, 0, kMaxPages));
        } else if (tag == "page") {
            // The upper bound is one past the last valid id, so an oversized id is rejected below
            // instead of being clamped onto a real page.
            long long id = intField(fields, "id", -1, -1, kMaxPages);
            const Field* file = findField(fields, "file");
            if (id < 0 || id >= kMaxPages || !file) continue;
            // Pages may come in any order. The index is the page id, and ids not seen yet hold
            // empty paths.
            if (cfg->_pages.size() <= size_t(id)) cfg->_pages.resize(size_t(id) + 1);
            cfg->_pages[size_t(id)] = joinPath(folder, file->value);
        } else if (tag == "char") {
            // Clamping to 0x110000 keeps a too large id recognisable: 2000000 is dropped and
            // doesn't overwrite U+10FFFF.
            long long id = intField(fields, "id", -1, -1, 0x110000);
            if (id < 0 || id > 0x10FFFF) continue;
            // Once the table is full, new ids are dropped, but a known id may still be redefined.
            // The last line for an id wins.
            if (cfg->_glyphs.size() >= kMaxGlyphs && !cfg->_glyphs.count(char32_t(id))) continue;
            sawChar = true;
            BMFontGlyph g;
            g.id = char32_t(id);
            g.rect = Rect(float(intField(fields, "x", 0, 0, C)), float(intField(fields, "y", 0, 0, C)),
                          float(intField(fields, "width", 0, 0, C)), float(intField(fields, "height", 0, 0, C)));
            g.xOffset = float(intField(fields, "xoffset", 0, -C, C));
            g.yOffset = float(intField(fields, "yoffset", 0, -C, C));
            g.xAdvance = float(intField(fields, "xadvance", 0, -C, C));
            g.page = int(intField(fields, "page", 0, -1, kMaxPages));
            cfg->_glyphs[g.id] = g;
        } else if (tag == "kerning") {
            long long a = intField(fields, "first", -1, -1, 0x110000);
            long long b = intField(fields, "second", -1, -1, 0x110000);
            if (a < 0 || b < 0 || a > 0x10FFFF || b > 0x10FFFF) continue;
            float amount = float(intField(fields, "amount", 0, -C, C));
            uint64_t key = pairKey(char32_t(a), char32_t(b));
            if (cfg->_kernings.size() >= kMaxKernings && !cfg->_kernings.count(key)) continue;
            // A zero needs no entry, since getKerning returns 0 for a pair it doesn't find.
            if (amount != 0) cfg->_kernings[key] = amount;
        }
    }
    if (!sawCommon && !sawChar) return nullptr;

    // Pages that were declared but never named get empty paths, so the page count covers them.
    if (cfg->_pages.size() < size_t(declaredPages)) cfg->_pages.resize(size_t(declaredPages));
    if (cfg->_lineHeight <= 0) {
        // No usable line height: take the tallest glyph box, then the point size.
        float tallest = 0;
        // yOffset runs down from the top of the line, so a glyph with offset 4 and height 20
        // reaches 24 below it.
        for (const auto& [id, g] : cfg->_glyphs) tallest = std::max(tallest, g.yOffset + g.rect.size.height);
        cfg->_lineHeight = tallest > 0 ? tallest : (cfg->_size > 0 ? float(cfg->_size) : 32.0f);
    }
    // Keeps the baseline within the line: above 0 and at most the line height.
    if (cfg->_base <= 0 || cfg->_base > cfg->_lineHeight) cfg->_base = cfg->_lineHeight;
    return cfg;
}

// Has no glyphs, so text laid out with it takes up space but produces no quads. A line height of
// 32 gives a base of 26 and, through advanceFor, 16 per character.
RefPtr<BMFontConfiguration> BMFontConfiguration::createFallback(float lineHeight) {
    RefPtr<BMFontConfiguration> cfg(new BMFontConfiguration());
    // Written as a negated range so that NaN also falls back to 32.
    if (!(lineHeight > 0 && lineHeight < kMaxCoordinate)) lineHeight = 32;
    cfg->_fallback = true;
    cfg->_face = "fallback";
    cfg->_size = int(lineHeight);
    cfg->_lineHeight = lineHeight;
    cfg->_base = std::round(lineHeight * 0.8f);
    return cfg;
}

RefPtr<BMFontConfiguration> BMFontConfiguration::getOrLoad(const std::string& fntName) {
    auto& cache = configCache();
    std::string path = fntName.empty() ? std::string()
                       : fntName.front() == '/' ? fntName
                                                : FileUtils::getInstance()->fullPathForFilename(fntName);
    // The resolved path is the key, so different names for one file share an entry. A name that
    // can't be resolved serves as its own key.
    const std::string& key = path.empty() ? fntName : path;
    auto hit = cache.find(key);
    if (hit != cache.end()) return hit->second;

    RefPtr<BMFontConfiguration> cfg;
    if (!path.empty()) {
        std::vector<uint8_t> bytes = FileUtils::getInstance()->getDataFromFile(path);
        if (!bytes.empty() && bytes.size() <= kMaxFntBytes) {
            size_t slash = path.find_last_of('/');
            std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
            cfg = parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), folder);
        }
    }
    if (!cfg) {
        logWarning("BMFont", "cannot load \"%s\", using fixed-advance metrics", fntName.c_str());
        cfg = createFallback();
    }
    // The fallback is cached too, so a missing font is looked for and logged once, until its entry
    // is removed.
    cache[key] = cfg;
    return cfg;
}

// Tries the name as given first, which matches absolute paths and unresolved names, and then the
// resolved path. Only the cache's own reference is dropped.
void BMFontConfiguration::removeFromCache(const std::string& fntName) {
    auto& cache = configCache();
    if (cache.erase(fntName)) return;
    std::string path = FileUtils::getInstance()->fullPathForFilename(fntName);
    if (!path.empty()) cache.erase(path);
}

void BMFontConfiguration::purgeCache() { configCache().clear(); }

const BMFontGlyph* BMFontConfiguration::getGlyph(char32_t id) const {
    auto it = _glyphs.find(id);
    return it == _glyphs.end() ? nullptr : &it->second;
}

float BMFontConfiguration::getKerning(char32_t first, char32_t second) const {
    if (_kernings.empty()) return 0;
    auto it = _kernings.find(pairKey(first, second));
    return it == _kernings.end() ? 0 : it->second;
}

float BMFontConfiguration::advanceFor(char32_t cp) const {
    if (_fallback) return _lineHeight / 2;
    if (const BMFontGlyph* g = getGlyph(cp)) return g->xAdvance;
    // A font without a space glyph still separates words, by 8 at a line height of 32. Other
    // missing characters take no width.
    return cp == U' ' ? _lineHeight / 4 : 0;
}

// ------------------------------------------------------------------ layout ----

BMFontLayout layoutBMFontText(const BMFontConfiguration& config, std::string_view utf8Text, TextHAlignment hAlign,
                              float maxLineWidth, float lineSpacing) {
    BMFontLayout out;
    if (utf8Text.empty()) return out;
    std::u32string text = utf8::decode(utf8Text);
    // Must happen before wrapping, because the spans index into this string. Line ends written as
    // "\r\n" then count as one break.
    std::erase(text, U'\r');
    if (!std::isfinite(lineSpacing)) lineSpacing = 0;

    // Serves both wrapping and alignment, and must add up advances and kerning just as the pen
    // does below. Kerning applies only inside the range, so the first character of a line gets
    // none.
    auto width = [&](size_t b, size_t e) {
        float w = 0;
        for (size_t i = b; i < e; ++i) {
            if (i > b) w += config.getKerning(text[i - 1], text[i]);
            w += config.advanceFor(text[i]);
        }
        return w;
    };
    std::vector<text::LineSpan> lines = text::wrapLines(text, maxLineWidth, width);

    float widest = 0;
    out.lineWidths.reserve(lines.size());
    for (const auto& l : lines) {
        // Negative advances or kerning can pull the sum below zero, which would distort the
        // alignment.
        float w = std::max(0.0f, width(l.begin, l.end));
        out.lineWidths.push_back(w);
        widest = std::max(widest, w);
    }
    const float lh = config.getLineHeight();
    const int n = int(lines.size());
    // n lines have n - 1 gaps: two lines of 32 with a spacing of 4 make 68. A strongly negative
    // spacing is cut off at 0.
    const float height = std::max(0.0f, n * lh + (n - 1) * lineSpacing);
    out.contentSize = Size(widest, height);

    // The share of a line's free width that goes to its left: a line of 60 in a width of 100
    // starts at 20 when centred and at 40 when right-aligned.
    const float align = hAlign == TextHAlignment::Center ? 0.5f : hAlign == TextHAlignment::Right ? 1.0f : 0.0f;
    const int pageCount = int(config.getPagePaths().size());
    for (int li = 0; li < n; ++li) {
        const text::LineSpan& l = lines[size_t(li)];
        float pen = (widest - out.lineWidths[size_t(li)]) * align;
        // y grows upwards, so the first line starts at the full height. With the height of 68
        // above, the second line's top is at 32.
        float top = height - li * (lh + lineSpacing);
        for (size_t i = l.begin; i < l.end; ++i) {
            float k = i > l.begin ? config.getKerning(text[i - 1], text[i]) : 0;
            pen += k;
            const BMFontGlyph* g = config.getGlyph(text[i]);
            // A glyph with an empty box, as a space often has, or with a page the font doesn't
            // have makes no quad, but still moves the pen.
            if (g && g->rect.size.width > 0 && g->rect.size.height > 0 && g->page >= 0 && g->page < pageCount) {
                GlyphQuad q;
                q.rect = Rect(pen + g->xOffset, top - g->yOffset - g->rect.size.height, g->rect.size.width,
                              g->rect.size.height);
                q.texRect = g->rect;
                q.page = g->page;
                q.codepoint = text[i];
                q.line = li;
                out.quads.push_back(q);
            }
            pen += config.advanceFor(text[i]);
        }
    }
    return out;
}

}  // namespace engine
