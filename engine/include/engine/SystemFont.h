#pragma once
// Text drawn with the system font, through SDL2_ttf (no window or video needed).
//
// Font names map onto a chain of font files, tried character by character:
//   - a font file named by the font name itself ("fonts/Foo.ttf") when FileUtils finds it;
//   - a bundled "fonts/SystemFont.ttf" (or "fonts/SystemFont-Bold.ttf") when present;
//   - the font files of the platform, which the host passes in (setSystemFontChain).
// Names containing "Bold" ("Helvetica-Bold") take the bold chain; fallback fonts
// without a bold face are emboldened. Every other name ("Helvetica") takes the regular
// chain. A character no font has is drawn with the first font (its missing-glyph box).
//
// Sizes are in points, one point per design unit and per pixel. When no font file can
// be opened, text is measured with fixed metrics (half the size per character, the whole
// size for CJK, lines of 1.2 times the size) and the picture stays transparent.
//
// Main thread only.
#include <string>
#include <vector>

#include "engine/BMFont.h"
#include "engine/Geometry.h"
#include "engine/Image.h"

namespace engine {

struct SystemTextSpec {
    std::string text;  // UTF-8; '\n' starts a new line
    std::string fontName = "Helvetica";
    float fontSize = 16;
    // 0 x 0: the picture fits the text. With a width, lines wrap to it and are aligned
    // within it; with a height, the text block is aligned vertically within it (text
    // beyond the box is cut off). A zero height with a width fits the wrapped text.
    Size dimensions;
    TextHAlignment hAlign = TextHAlignment::Left;
    TextVAlignment vAlign = TextVAlignment::Top;
    Color4B color = {255, 255, 255, 255};
    // A copy of the text in shadowColor (its alpha is the shadow's opacity) drawn under
    // it, moved by shadowOffset (design units, y up: (1.5, -1.5) is right and down).
    // When the picture fits the text, it grows to hold the shadow.
    bool shadow = false;
    Vec2 shadowOffset = {1.5f, -1.5f};
    Color4B shadowColor = {0, 0, 0, 255};
};

struct SystemTextImage {
    Image image;          // straight alpha, the content size rounded up to whole pixels
    Size contentSize;     // design units
    int lineCount = 0;
    bool fixedMetrics = false;  // no font could be opened
};

SystemTextImage renderSystemText(const SystemTextSpec& spec);
// The content size renderSystemText would give, without drawing.
Size measureSystemText(const SystemTextSpec& spec);

// True when some font of the chain has a glyph for the character.
bool systemFontHasGlyph(char32_t cp, bool bold = false);
// The font files of the chain that exist, in the order they are tried.
std::vector<std::string> systemFontChain(bool bold = false);
// The platform's font files, tried in order after the named and the bundled font; none
// until the host sets them. Files that are missing are skipped. Closes the open fonts.
void setSystemFontChain(std::vector<std::string> regular, std::vector<std::string> bold);
// Closes every open font file (they reopen on demand).
void releaseSystemFonts();

}  // namespace engine
