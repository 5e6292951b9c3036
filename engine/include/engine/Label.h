#pragma once
// Text nodes: bitmap-font labels (BMFont ".fnt" files) and system-font labels (TTF,
// with a font chain that covers Latin, Cyrillic and CJK text). Labels cascade their
// opacity and colour to their children. The content size comes from real glyph metrics.
#include <string>
#include <vector>

#include "engine/BMFont.h"
#include "engine/Node.h"
#include "engine/Texture.h"

namespace engine {

class Label : public Node {
public:
    static RefPtr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                          TextHAlignment hAlign = TextHAlignment::Left, float maxLineWidth = 0);
    // dimensions 0 x 0: the label fits its text; otherwise the text is wrapped to the
    // width and aligned inside the box.
    static RefPtr<Label> createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                              const Size& dimensions = Size(),
                                              TextHAlignment hAlign = TextHAlignment::Left,
                                              TextVAlignment vAlign = TextVAlignment::Top);

    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setMaxLineWidth(float w);
    float getMaxLineWidth() const { return _maxLineWidth; }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    TextHAlignment getHorizontalAlignment() const { return _hAlign; }
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return _dimensions; }
    void setSystemFontSize(float size);
    float getSystemFontSize() const { return _fontSize; }
    const std::string& getFontName() const { return _font; }
    bool isBMFont() const { return _bmfont; }
    // System-font text colour (bitmap fonts keep their own colours; use setColor to tint).
    void setTextColor(const Color4B& c);
    // An offset copy of the text behind it (system fonts).
    void enableShadow(const Color4B& color = {0, 0, 0, 128}, const Size& offset = {2, -2});
    void disableShadow();

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override;
    const char* getDescription() const override { return "Label"; }
    const BMFontLayout& getLayout() const { return _layout; }

private:
    void relayout();
    void layoutBMFont();
    void layoutSystemFont();

    bool _bmfont = false;
    std::string _text;
    std::string _font;
    float _fontSize = 0;
    float _maxLineWidth = 0;
    Size _dimensions;
    TextHAlignment _hAlign = TextHAlignment::Left;
    TextVAlignment _vAlign = TextVAlignment::Top;
    Color4B _textColor{255, 255, 255, 255};
    bool _shadow = false;
    Color4B _shadowColor;
    Size _shadowOffset;

    RefPtr<BMFontConfiguration> _config;
    BMFontLayout _layout;
    std::vector<RefPtr<Texture2D>> _pages;
    RefPtr<Texture2D> _rendered;  // system-font text
};

}  // namespace engine
