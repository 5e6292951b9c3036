/*
 * Measures and draws text through SDL_ttf. Layout picks a font for each character from a chain of
 * files, wraps the text, splits lines into runs of one font and works out the content and image
 * sizes. Measuring returns the size from that layout; rendering starts from the same layout,
 * gathers the runs in one coverage mask and colors text and shadow from it, so the two agree. Open
 * fonts and the host's font lists sit in one shared state. If no font opens, fixed metrics still
 * give a size and the image stays transparent.
 */
#include "engine/SystemFont.h"

#include <unistd.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Failed opens take up entries too, since openFont remembers them.
constexpr int kMaxOpenFonts = 48;
constexpr int kMaxPixelSize = 512;

struct OpenFont {
    std::string path;
    int size;
    bool bold;
    TTF_Font* font;  // null: the file would not open at this size
};

struct State {
    bool ttfTried = false;
    bool ttfOk = false;
    bool ownsTtf = false;  // we called TTF_Init, so we call TTF_Quit
    // Stays true after releaseSystemFonts, so the exit handler is registered only once however
    // often the library is started again.
    bool exitHook = false;
    std::vector<std::string> regular, bold;  // the host's font files
    std::vector<OpenFont> fonts;
};

// Never destroyed: fonts are closed by releaseSystemFonts (also run at exit).
State& state() {
    static State* s = new State();
    return *s;
}

// Every TTF_Font pointer handed out by openFont is dead after this and has to be fetched again.
void closeAll() {
    for (auto& f : state().fonts)
        if (f.font) TTF_CloseFont(f.font);
    state().fonts.clear();
}

void atExit() { releaseSystemFonts(); }

// Tries once and remembers the outcome, failure included, until releaseSystemFonts clears
// ttfTried.
bool ensureTtf() {
    State& s = state();
    if (!s.ttfTried) {
        s.ttfTried = true;
        // Someone else has already started SDL_ttf; ownsTtf stays false so that releasing our
        // fonts does not shut it down for them.
        if (TTF_WasInit() > 0) {
            s.ttfOk = true;
        } else {
            s.ttfOk = s.ownsTtf = TTF_Init() == 0;
            if (!s.ttfOk) logError("SystemFont", "TTF_Init failed: %s", TTF_GetError());
        }
        if (!s.exitHook) {
            s.exitHook = true;
            std::atexit(atExit);
        }
    }
    return s.ttfOk;
}

bool readable(const std::string& path) { return !path.empty() && ::access(path.c_str(), R_OK) == 0; }

bool namesFontFile(const std::string& name) {
    size_t dot = name.find_last_of('.');
    if (dot == std::string::npos) return false;
    std::string ext = name.substr(dot);
    // The cast matters: std::tolower is undefined for negative values, which a plain char can hold
    // for non-ASCII bytes.
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".ttf" || ext == ".ttc" || ext == ".otf";
}

// The order is the priority: the file the caller named, the bundled font, then the host's fonts. A
// name such as "Helvetica" has no font extension and adds no candidate of its own. Unreadable
// paths and repeats are dropped.
std::vector<std::string> chainPaths(const std::string& fontName, bool bold) {
    std::vector<std::string> candidates;
    if (namesFontFile(fontName)) candidates.push_back(FileUtils::getInstance()->fullPathForFilename(fontName));
    candidates.push_back(
        FileUtils::getInstance()->fullPathForFilename(bold ? "fonts/SystemFont-Bold.ttf" : "fonts/SystemFont.ttf"));
    const auto& host = bold ? state().bold : state().regular;
    candidates.insert(candidates.end(), host.begin(), host.end());
    std::vector<std::string> out;
    for (auto& c : candidates)
        if (readable(c) && std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
    return out;
}

// Looks for the same path, size and weight among the open fonts first. A null entry is a hit as
// well, so a file that will not open is not retried or warned about on each layout.
TTF_Font* openFont(const std::string& path, int size, bool bold) {
    State& s = state();
    for (const auto& f : s.fonts)
        if (f.size == size && f.bold == bold && f.path == path) return f.font;
    if (int(s.fonts.size()) >= kMaxOpenFonts) closeAll();
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (font && bold) {
        const char* style = TTF_FontFaceStyleName(font);
        // Emboldens only a face that does not call itself bold; a real bold face would otherwise
        // be thickened twice.
        if (!style || !std::strstr(style, "Bold")) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    }
    if (!font) logWarning("SystemFont", "cannot open %s: %s", path.c_str(), TTF_GetError());
    s.fonts.push_back({path, size, bold, font});
    return font;
}

// Case matters: "Helvetica-Bold" matches, "helvetica-bold" does not.
bool isBoldName(const std::string& name) { return name.find("Bold") != std::string::npos; }

int pixelSize(float points) {
    // Written as a negation so that NaN lands here too. Past this point 12.5 becomes 13, and 0.3
    // rounds to 0 and is raised to 1.
    if (!(points > 0)) return 1;
    return std::clamp(int(std::lround(points)), 1, kMaxPixelSize);
}

// Zero stands for "no box on this axis" in layoutText; NaN, infinite and negative sizes all end up
// there.
float sanitize(float v) { return std::isfinite(v) && v > 0 ? std::min(v, float(Image::kMaxDimension)) : 0.0f; }

// ------------------------------------------------------------------ layout ----

struct Run {
    int font;  // index into Layout::fonts
    std::string utf8;
    int x;  // from the line's start
    int width;
};

struct Line {
    std::vector<Run> runs;
    int width = 0;
};

// Holds borrowed font pointers from the shared cache, so it is only good until closeAll runs. When
// fixed is set, fonts is empty and a run's font index must not be used.
struct Layout {
    bool fixed = false;
    std::vector<TTF_Font*> fonts;
    std::vector<Line> lines;
    int lineHeight = 0, ascent = 0;
    Size content;
    int imageW = 0, imageH = 0;
    int areaX = 0, areaY = 0, areaW = 0, areaH = 0;  // where the text is aligned (pixels, y down)
    float shadowDx = 0, shadowDy = 0;                // pixels, y down
};

std::u32string cleanText(const std::string& utf8Text) {
    std::u32string in = utf8::decode(utf8Text), out;
    out.reserve(in.size());
    for (char32_t c : in) {
        // Tabs are turned into spaces before the control character test, which would drop them.
        // Newlines survive for wrapping: "a\tb\r\n" becomes "a b\n".
        if (c == U'\t') c = U' ';
        if ((c < 0x20 && c != U'\n') || c == 0x7F) continue;
        out.push_back(c);
    }
    return out;
}

Layout layoutText(const SystemTextSpec& spec) {
    Layout L;
    const int px = pixelSize(spec.fontSize);
    const bool bold = isBoldName(spec.fontName);
    if (ensureTtf()) {
        for (const auto& path : chainPaths(spec.fontName, bold))
            if (TTF_Font* f = openFont(path, px, bold)) L.fonts.push_back(f);
    }
    L.fixed = L.fonts.empty();

    const std::u32string text = cleanText(spec.text);
    // Index 0 is the default, so a character that no font in the chain provides stays with the
    // first font.
    std::vector<int> fontOf(text.size(), 0);
    std::vector<bool> used(L.fonts.size(), false);
    if (!L.fixed) {
        // The first font always counts, so text made only of spaces still gets a line height.
        used[0] = true;
        for (size_t i = 0; i < text.size(); ++i) {
            // Spaces stay with the first font. Two words found only in font 1 therefore make three
            // runs: font 1, font 0 for the space, font 1.
            if (text[i] == U'\n' || text[i] == U' ') continue;
            for (size_t f = 0; f < L.fonts.size(); ++f) {
                if (TTF_GlyphIsProvided32(L.fonts[f], Uint32(text[i]))) {
                    fontOf[i] = int(f);
                    break;
                }
            }
            used[size_t(fontOf[i])] = true;
        }
    }

    // Splits [b, e) into runs of one font each and measures them.
    auto buildRuns = [&](size_t b, size_t e, std::vector<Run>* runs) {
        // Returns the total width; with a null runs pointer it only measures, which is how
        // wrapping calls it. Wrapping and the final lines thus use the same widths.
        int x = 0;
        size_t i = b;
        while (i < e) {
            size_t j = i + 1;
            while (j < e && fontOf[j] == fontOf[i]) ++j;
            Run r{fontOf[i], utf8::encode(std::u32string_view(text).substr(i, j - i)), x, 0};
            if (L.fixed) {
                // Without a font, characters that can break anywhere count as a full em and others
                // as half, rounded up: at 15 pixels, "ab" is 8 + 8 = 16 wide.
                for (size_t k = i; k < j; ++k) r.width += text::breaksAnywhere(text[k]) ? px : (px + 1) / 2;
            } else {
                int w = 0, h = 0;
                // A run that cannot be measured keeps width 0, and renderSystemText skips it.
                if (TTF_SizeUTF8(L.fonts[size_t(r.font)], r.utf8.c_str(), &w, &h) == 0) r.width = w;
            }
            x += r.width;
            if (runs) runs->push_back(std::move(r));
            i = j;
        }
        return x;
    };

    const float boxW = sanitize(spec.dimensions.width), boxH = sanitize(spec.dimensions.height);
    auto width = [&](size_t b, size_t e) { return float(buildRuns(b, e, nullptr)); };
    for (const auto& span : text::wrapLines(text, boxW, width)) {
        Line line;
        line.width = buildRuns(span.begin, span.end, &line.runs);
        L.lines.push_back(std::move(line));
    }

    if (L.fixed) {
        L.lineHeight = int(std::lround(px * 1.2f));
        L.ascent = int(std::lround(px * 0.95f));
    } else {
        // Only fonts that some character uses can raise the line, so an unused fallback does not
        // spread the lines apart. SDL_ttf reports descent as a negative number, hence the sign
        // change.
        int ascent = 0, descent = 0;
        for (size_t f = 0; f < L.fonts.size(); ++f) {
            if (!used[f]) continue;
            ascent = std::max(ascent, TTF_FontAscent(L.fonts[f]));
            descent = std::max(descent, -TTF_FontDescent(L.fonts[f]));
        }
        L.ascent = ascent;
        L.lineHeight = std::max(TTF_FontLineSkip(L.fonts[0]), ascent + descent);
    }

    int widest = 0;
    for (const auto& line : L.lines) widest = std::max(widest, line.width);
    const int blockH = int(L.lines.size()) * L.lineHeight;

    if (spec.shadow) {
        // The offset is limited to 64 pixels each way and its y is flipped, as image rows run
        // downward: (2, -3) becomes dx 2, dy 3 and pads 2 on the right and 3 at the bottom.
        L.shadowDx = std::isfinite(spec.shadowOffset.x) ? std::clamp(spec.shadowOffset.x, -64.0f, 64.0f) : 0;
        L.shadowDy = std::isfinite(spec.shadowOffset.y) ? -std::clamp(spec.shadowOffset.y, -64.0f, 64.0f) : 0;
    }
    const int padL = L.shadowDx < 0 ? int(std::ceil(-L.shadowDx)) : 0;
    const int padR = L.shadowDx > 0 ? int(std::ceil(L.shadowDx)) : 0;
    const int padT = L.shadowDy < 0 ? int(std::ceil(-L.shadowDy)) : 0;
    const int padB = L.shadowDy > 0 ? int(std::ceil(L.shadowDy)) : 0;

    float contentW, contentH;
    // A given box width is the content width as it stands, with no extra room for the shadow.
    // Otherwise padding is added: a widest line of 100 with dx -2 starts at x = 2 in content 102
    // wide. Height works the same way.
    if (boxW > 0) {
        contentW = boxW;
        L.areaW = int(std::ceil(boxW));
    } else {
        L.areaX = widest > 0 ? padL : 0;
        L.areaW = widest;
        contentW = widest > 0 ? float(widest + padL + padR) : 0;
    }
    if (boxH > 0) {
        contentH = boxH;
        L.areaH = int(std::ceil(boxH));
    } else {
        L.areaY = blockH > 0 ? padT : 0;
        L.areaH = blockH;
        contentH = blockH > 0 ? float(blockH + padT + padB) : 0;
    }
    L.content = Size(contentW, contentH);
    // Only the image is capped here; the content size keeps its full value.
    L.imageW = std::min(int(std::ceil(contentW)), Image::kMaxDimension);
    L.imageH = std::min(int(std::ceil(contentH)), Image::kMaxDimension);
    // If either side is empty, both become 0, which renderSystemText takes as nothing to draw.
    if (L.imageW <= 0 || L.imageH <= 0) L.imageW = L.imageH = 0;
    return L;
}

// Coverage of a blended white run into an 8-bit mask, keeping the larger value.
void blitCoverage(SDL_Surface* surf, int x0, int y0, std::vector<uint8_t>& mask, int w, int h) {
    if (!surf || surf->format->BytesPerPixel != 4) return;
    if (SDL_MUSTLOCK(surf) && SDL_LockSurface(surf) != 0) return;
    const Uint32 amask = surf->format->Amask;
    const int ashift = surf->format->Ashift;
    for (int sy = 0; sy < surf->h; ++sy) {
        int y = y0 + sy;
        if (y < 0 || y >= h) continue;
        // Pitch counts bytes, so the row address is worked out on a byte pointer before the cast
        // to pixels.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const uint8_t*>(surf->pixels) + sy * surf->pitch);
        for (int sx = 0; sx < surf->w; ++sx) {
            int x = x0 + sx;
            if (x < 0 || x >= w) continue;
            uint8_t a = amask ? uint8_t((row[sx] & amask) >> ashift) : 255;
            uint8_t& m = mask[size_t(y) * w + x];
            // Run boxes can overlap. Overwriting would let the empty part of one box erase its
            // neighbor, and adding could pass 255.
            if (a > m) m = a;
        }
    }
    if (SDL_MUSTLOCK(surf)) SDL_UnlockSurface(surf);
}

// The mask sampled at a fractional position (bilinear; outside is empty).
float sampleMask(const std::vector<uint8_t>& mask, int w, int h, float x, float y) {
    // Floor, not truncation, keeps positions left of the mask right: x = -0.25 gives x0 = -1 and
    // fx = 0.75, so column 0 counts for three quarters.
    int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    float fx = x - x0, fy = y - y0;
    auto at = [&](int xx, int yy) -> float {
        return (xx < 0 || yy < 0 || xx >= w || yy >= h) ? 0.0f : float(mask[size_t(yy) * w + xx]);
    };
    float top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
    float bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
    return top * (1 - fy) + bottom * fy;
}

}  // namespace

Size measureSystemText(const SystemTextSpec& spec) { return layoutText(spec).content; }

SystemTextImage renderSystemText(const SystemTextSpec& spec) {
    Layout L = layoutText(spec);
    SystemTextImage out;
    out.contentSize = L.content;
    out.lineCount = int(L.lines.size());
    out.fixedMetrics = L.fixed;
    if (L.imageW <= 0 || L.imageH <= 0) return out;
    const int W = L.imageW, H = L.imageH;
    const Color4B c = spec.color;
    // Every pixel starts with the text color at alpha 0. Without a shadow only alpha is left to
    // write, and soft edges keep the text color.
    out.image = Image::blank(W, H, (uint32_t(c.r) << 24) | (uint32_t(c.g) << 16) | (uint32_t(c.b) << 8));
    if (L.fixed) return out;

    std::vector<uint8_t> mask(size_t(W) * H, 0);
    const int blockH = int(L.lines.size()) * L.lineHeight;
    int blockTop = L.areaY;
    // The offset may be negative: a block of 60 in an area of 40 starts 10 above it, and
    // blitCoverage clips what falls outside the image.
    if (spec.vAlign == TextVAlignment::Center) blockTop += (L.areaH - blockH) / 2;
    else if (spec.vAlign == TextVAlignment::Bottom) blockTop += L.areaH - blockH;
    const SDL_Color white{255, 255, 255, 255};
    for (size_t li = 0; li < L.lines.size(); ++li) {
        const Line& line = L.lines[li];
        int lineX = L.areaX;
        if (spec.hAlign == TextHAlignment::Center) lineX += (L.areaW - line.width) / 2;
        else if (spec.hAlign == TextHAlignment::Right) lineX += L.areaW - line.width;
        // All runs of a line share one baseline. Each is then raised by its own font's ascent, so
        // mixed fonts line up.
        const int baseline = blockTop + int(li) * L.lineHeight + L.ascent;
        if (baseline - L.lineHeight > H || baseline + L.lineHeight < 0) continue;
        for (const Run& run : line.runs) {
            if (run.width <= 0) continue;
            TTF_Font* font = L.fonts[size_t(run.font)];
            // Drawn in white because only the alpha is read; the real colors are applied per pixel
            // below.
            SDL_Surface* surf = TTF_RenderUTF8_Blended(font, run.utf8.c_str(), white);
            if (!surf) continue;
            blitCoverage(surf, lineX + run.x, baseline - TTF_FontAscent(font), mask, W, H);
            SDL_FreeSurface(surf);
        }
    }

    const bool shadow = spec.shadow && spec.shadowColor.a > 0;
    const Color4B sc = spec.shadowColor;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            float ta = mask[size_t(y) * W + x] / 255.0f * (c.a / 255.0f);
            uint8_t* p = out.image.at(x, y);
            if (!shadow) {
                p[3] = uint8_t(std::lround(ta * 255));
                continue;
            }
            // Looks back by the shadow's offset: with dx 2 and dy 3, pixel (10, 10) reads the mask
            // at (8, 7).
            float sa = sampleMask(mask, W, H, x - L.shadowDx, y - L.shadowDy) / 255.0f * (sc.a / 255.0f);
            // Text over shadow. With both at 0.5, a is 0.75 and the shadow's share sw is 0.25, so
            // the color is two thirds text and one third shadow. Dividing by a keeps the stored
            // color free of alpha, and the zero check guards that division.
            float a = ta + sa * (1 - ta);
            if (a <= 0) continue;
            float sw = sa * (1 - ta);
            p[0] = uint8_t(std::lround((c.r * ta + sc.r * sw) / a));
            p[1] = uint8_t(std::lround((c.g * ta + sc.g * sw) / a));
            p[2] = uint8_t(std::lround((c.b * ta + sc.b * sw) / a));
            p[3] = uint8_t(std::lround(a * 255));
        }
    }
    return out;
}

// The names passed on are not font files, so only the weight affects the chain. Fonts are opened
// at 16 pixels and stay in the shared cache.
bool systemFontHasGlyph(char32_t cp, bool bold) {
    if (!ensureTtf()) return false;
    for (const auto& path : chainPaths(bold ? "Helvetica-Bold" : "Helvetica", bold)) {
        TTF_Font* f = openFont(path, 16, bold);
        if (f && TTF_GlyphIsProvided32(f, Uint32(cp))) return true;
    }
    return false;
}

std::vector<std::string> systemFontChain(bool bold) {
    return chainPaths(bold ? "Helvetica-Bold" : "Helvetica", bold);
}

// Replaces both lists and closes the open fonts; the next layout opens what it needs from the new
// chain.
void setSystemFontChain(std::vector<std::string> regular, std::vector<std::string> bold) {
    closeAll();
    state().regular = std::move(regular);
    state().bold = std::move(bold);
}

void releaseSystemFonts() {
    State& s = state();
    // Fonts have to be closed while SDL_ttf is still running, so this comes before TTF_Quit. The
    // font lists are kept, and the cleared flags let the next use start the library again.
    closeAll();
    if (s.ownsTtf && TTF_WasInit() > 0) TTF_Quit();
    s.ttfTried = s.ttfOk = s.ownsTtf = false;
}

}  // namespace engine
