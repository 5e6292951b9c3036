/*
 * Shows text as a scene node, either as glyph quads cut from bitmap font pages or as one picture
 * of the whole text made with a system font. The create call fixes the choice in _bmfont, and both
 * layout and drawing branch on it. Changes that can alter the size go through relayout(), which
 * updates the content size at once. The system font picture is made later, in draw(), and kept in
 * _rendered until a change drops it.
 */
#include "engine/Label.h"

#include <cmath>

#include "engine/Renderer.h"
#include "engine/SystemFont.h"
#include "engine/TextureCache.h"

namespace engine {

RefPtr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text, TextHAlignment hAlign,
                                      float maxLineWidth) {
    auto l = makeRef<Label>();
    l->setAnchorPoint({0.5f, 0.5f});
    l->setCascadeOpacityEnabled(true);
    l->setCascadeColorEnabled(true);
    l->_bmfont = true;
    l->_font = fntFile;
    l->_text = text;
    l->_hAlign = hAlign;
    l->_maxLineWidth = maxLineWidth;
    // A missing font still measures, with fixed advances.
    l->_config = BMFontConfiguration::getOrLoad(fntFile);
    if (!l->_config) l->_config = BMFontConfiguration::createFallback();
    // An empty path still takes a null entry, so that an index into _pages matches the page number
    // stored in each glyph quad.
    for (const std::string& page : l->_config->getPagePaths())
        l->_pages.push_back(page.empty() ? nullptr : TextureCache::getInstance()->addImage(page));
    // Has to come last: layoutBMFont() dereferences _config and reads the fields set above.
    l->relayout();
    return l;
}

RefPtr<Label> Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                          const Size& dimensions, TextHAlignment hAlign, TextVAlignment vAlign) {
    auto l = makeRef<Label>();
    l->setAnchorPoint({0.5f, 0.5f});
    l->setCascadeOpacityEnabled(true);
    l->setCascadeColorEnabled(true);
    l->_text = text;
    l->_font = font;
    // NaN fails the > 0 test and infinity fails isfinite, so both end up as 16, like zero and
    // negative sizes.
    l->_fontSize = fontSize > 0 && std::isfinite(fontSize) ? fontSize : 16;
    l->_dimensions = dimensions;
    l->_hAlign = hAlign;
    l->_vAlign = vAlign;
    l->relayout();
    return l;
}

// Setting the same text again costs nothing: the layout and any finished picture are kept.
void Label::setString(const std::string& text) {
    if (text == _text) return;
    _text = text;
    relayout();
}

void Label::setMaxLineWidth(float w) {
    _maxLineWidth = w;
    relayout();
}

void Label::setAlignment(TextHAlignment h) {
    _hAlign = h;
    relayout();
}

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    _hAlign = h;
    _vAlign = v;
    relayout();
}

// With a bitmap font the width doubles as the line limit, replacing an earlier setMaxLineWidth().
void Label::setDimensions(float width, float height) {
    _dimensions = {width, height};
    if (_bmfont) _maxLineWidth = width;
    relayout();
}

// Written as !(size > 0) so that NaN is refused too. A bad size leaves the current one in place,
// whereas creation falls back to 16.
void Label::setSystemFontSize(float size) {
    if (!(size > 0) || !std::isfinite(size)) return;
    _fontSize = size;
    relayout();
}

// The text colour is part of the system font picture, so the picture is dropped, but no new
// measurement is made. The node's own colour is separate and reaches draw() as a tint, which needs
// no new picture.
void Label::setTextColor(const Color4B& c) {
    _textColor = c;
    _rendered.reset();
    noteVisualChange();
}

void Label::enableShadow(const Color4B& color, const Size& offset) {
    _shadow = true;
    _shadowColor = color;
    _shadowOffset = offset;
    _rendered.reset();
    noteVisualChange();
}

void Label::disableShadow() {
    _shadow = false;
    _rendered.reset();
    noteVisualChange();
}

// Runs immediately rather than at the next frame, so a caller can read the new content size right
// after a setter.
void Label::relayout() {
    noteVisualChange();
    if (_bmfont) layoutBMFont();
    else layoutSystemFont();
}

// Each positive dimension replaces the measured one on its own axis: text measuring 120 x 30 with
// dimensions 200 x 0 gets a 200 x 30 box. The glyph quads keep the places the layout gave them.
void Label::layoutBMFont() {
    _layout = layoutBMFontText(*_config, _text, _hAlign, _maxLineWidth);
    Size size = _layout.contentSize;
    if (_dimensions.width > 0) size.width = _dimensions.width;
    if (_dimensions.height > 0) size.height = _dimensions.height;
    setContentSize(size);
}

// Measuring and rendering both build their request here, so they work from the same inputs. A new
// text property has to be added in this one place and in both calls.
static SystemTextSpec specFor(const std::string& text, const std::string& font, float size, const Size& dims,
                              TextHAlignment h, TextVAlignment v, Color4B color, bool shadow, Size offset,
                              Color4B shadowColor) {
    SystemTextSpec s;
    s.text = text;
    s.fontName = font;
    s.fontSize = size;
    s.dimensions = dims;
    s.hAlign = h;
    s.vAlign = v;
    s.color = color;
    s.shadow = shadow;
    s.shadowOffset = {offset.width, offset.height};
    s.shadowColor = shadowColor;
    return s;
}

void Label::layoutSystemFont() {
    _rendered.reset();
    noteVisualChange();  // drawn again on the next frame that produces pixels
    Size measured = measureSystemText(specFor(_text, _font, _fontSize, _dimensions, _hAlign, _vAlign, _textColor,
                                              _shadow, _shadowOffset, _shadowColor));
    setContentSize(measured);
}

// Skips all work when nothing could be seen or the renderer makes no pixels; layout does not
// depend on this, so sizes are still right there.
void Label::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) {
    if (opacity == 0 || _text.empty() || !renderer.producesPixels()) return;
    // Corners are ordered bottom left, bottom right, top left, top right. The two triangles share
    // the edge between corners 1 and 2.
    static const uint16_t quadIdx[6] = {0, 1, 2, 2, 1, 3};
    const Color4B tint(color, opacity);
    if (!_bmfont) {
        // The first visible draw after a change pays for the rendering. An empty image is not
        // cached, so the next draw tries again.
        if (!_rendered) {
            SystemTextImage img = renderSystemText(specFor(_text, _font, _fontSize, _dimensions, _hAlign, _vAlign,
                                                           _textColor, _shadow, _shadowOffset, _shadowColor));
            if (img.image.empty()) return;
            _rendered = Texture2D::createWithImage(std::move(img.image));
        }
        const float w = float(_rendered->getPixelsWide()), h = float(_rendered->getPixelsHigh());
        // The picture covers the content box from its top-left corner.
        const float top = _contentSize.height;
        // Node y points up while texture v runs down from the top, hence v = 1 on the lower
        // corners. With a content height of 30 and a picture 32 high, the quad spans y from -2 to
        // 30.
        Vertex v[4] = {{world.apply({0, top - h}), {0, 1}, tint}, {world.apply({w, top - h}), {1, 1}, tint},
                       {world.apply({0, top}), {0, 0}, tint}, {world.apply({w, top}), {1, 0}, tint}};
        Triangles t;
        t.texture = _rendered.get();
        t.vertices = v;
        t.vertexCount = 4;
        t.indices = quadIdx;
        t.indexCount = 6;
        renderer.drawTriangles(t);
        return;
    }
    // One batch of glyph quads per font page.
    std::vector<Vertex> verts;
    std::vector<uint16_t> idx;
    for (size_t page = 0; page < _pages.size(); ++page) {
        const Texture2D* tex = _pages[page].get();
        // Also keeps the division by tw below away from zero.
        if (!tex || tex->getPixelsWide() == 0) continue;
        verts.clear();
        idx.clear();
        const float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
        for (const GlyphQuad& q : _layout.quads) {
            // Indices are 16 bits wide, so a batch stops at 65532 vertices, or 16383 glyphs;
            // further glyphs of that page are skipped.
            if (q.page != int(page) || verts.size() + 4 > 65535) continue;
            const Rect& r = q.rect;
            const Rect& tr = q.texRect;
            // Converts pixels on the page to the 0..1 range: a glyph at x 64, 32 wide, on a page
            // 256 wide gives l = 0.25 and rr = 0.375. The smaller y is the glyph's top.
            float l = tr.getMinX() / tw, rr = tr.getMaxX() / tw, t = tr.getMinY() / th, b = tr.getMaxY() / th;
            auto base = static_cast<uint16_t>(verts.size());
            verts.push_back({world.apply({r.getMinX(), r.getMinY()}), {l, b}, tint});
            verts.push_back({world.apply({r.getMaxX(), r.getMinY()}), {rr, b}, tint});
            verts.push_back({world.apply({r.getMinX(), r.getMaxY()}), {l, t}, tint});
            verts.push_back({world.apply({r.getMaxX(), r.getMaxY()}), {rr, t}, tint});
            for (uint16_t k : quadIdx) idx.push_back(uint16_t(base + k));
        }
        if (verts.empty()) continue;
        Triangles t;
        t.texture = tex;
        t.vertices = verts.data();
        t.vertexCount = int(verts.size());
        t.indices = idx.data();
        t.indexCount = int(idx.size());
        renderer.drawTriangles(t);
    }
}

}  // namespace engine
