/*
 * Draws a picture stretched to the node's size in nine patches, so that corners keep their size,
 * edges stretch one way and the centre both ways. The requested cap insets are kept as given, and
 * resolveInsets() turns them into usable ones whenever the frame or the request changes. draw()
 * cuts the picture along those insets, places the cuts in the node and sends a 4 by 4 vertex grid
 * as one batch of triangles.
 */
#include "engine/Scale9Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
float finiteOr(float v, float def) { return std::isfinite(v) ? v : def; }
}  // namespace

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame, const Rect& capInsets) {
    if (!frame) return nullptr;
    auto s = makeRef<Scale9Sprite>();
    s->init();
    // Stored before setSpriteFrame(), which resolves them against the new frame's size.
    s->_requestedInsets = capInsets;
    s->setSpriteFrame(frame);
    s->setContentSize(s->getOriginalSize());
    return s;
}

RefPtr<Scale9Sprite> Scale9Sprite::createWithSpriteFrameName(const std::string& name, const Rect& capInsets) {
    RefPtr<SpriteFrame> f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    return createWithSpriteFrame(f, capInsets);
}

RefPtr<Scale9Sprite> Scale9Sprite::create(const std::string& file, const Rect& capInsets) {
    return createWithSpriteFrame(SpriteFrame::createWithTexture(TextureCache::getInstance()->addImage(file)), capInsets);
}

bool Scale9Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void Scale9Sprite::setSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    noteVisualChange();
    if (!frame) return;
    _frame = frame;
    resolveInsets();
}

void Scale9Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

void Scale9Sprite::setCapInsets(const Rect& insets) {
    noteVisualChange();
    _requestedInsets = insets;
    resolveInsets();
}

Size Scale9Sprite::getOriginalSize() const { return _frame ? _frame->getRect().size : Size(); }

void Scale9Sprite::setContentSize(const Size& size) {
    // NaN and infinity become 0 here and negative sides are raised to 0 below, so Node gets
    // finite, non-negative sizes.
    Size s(finiteOr(size.width, 0), finiteOr(size.height, 0));
    Node::setContentSize(Size(std::max(s.width, 0.f), std::max(s.height, 0.f)));
}

// The insets rectangle is the stretchable centre, measured from the picture's top-left. A
// non-finite request, or one of zero width and height, falls back to equal thirds: a 30 by 60
// picture gets (10, 20, 10, 20).
void Scale9Sprite::resolveInsets() {
    const Size pic = getOriginalSize();
    const Rect& r = _requestedInsets;
    const bool usable = std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
                        std::isfinite(r.size.height) && !(r.size.width == 0 && r.size.height == 0);
    if (!usable) {
        _insets = Rect(pic.width / 3, pic.height / 3, pic.width / 3, pic.height / 3);
        return;
    }
    float x = std::clamp(r.origin.x, 0.f, pic.width);
    float y = std::clamp(r.origin.y, 0.f, pic.height);
    // The size is limited by what remains after the origin: x 25 and width 10 in a picture 30 wide
    // leave a width of 5.
    float w = std::clamp(r.size.width, 0.f, pic.width - x);
    float h = std::clamp(r.size.height, 0.f, pic.height - y);
    _insets = Rect(x, y, w, h);
}

void Scale9Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) {
    if (!_frame || opacity == 0 || !renderer.producesPixels()) return;
    const Texture2D* tex = _frame->getTexture();
    const Rect& fr = _frame->getRect();
    const float picW = fr.size.width, picH = fr.size.height;
    if (!(picW > 0) || !(picH > 0)) return;

    // Cuts across the picture, from its left and from its top.
    const float px[4] = {0, _insets.getMinX(), _insets.getMaxX(), picW};
    const float py[4] = {0, _insets.getMinY(), _insets.getMaxY(), picH};

    // Where the cuts land in the node: corners keep their size unless they do not fit.
    const float w = _contentSize.width, h = _contentSize.height;
    const float left = px[1], right = picW - px[2], top = py[1], bottom = picH - py[2];
    // Caps wider than the node shrink in proportion: 12 + 8 in a node 10 wide gives fx = 0.5, so
    // the caps become 6 and 4 and the centre column has no width.
    const float fx = (left + right > w && left + right > 0) ? w / (left + right) : 1.f;
    const float fy = (top + bottom > h && top + bottom > 0) ? h / (top + bottom) : 1.f;
    const float lx[4] = {0, left * fx, w - right * fx, w};
    // Row 0 is the picture's top, and node y grows upwards, so it lands at h.
    const float ly[4] = {h, h - top * fy, bottom * fy, 0};

    const float tw = tex ? float(tex->getPixelsWide()) : 0.f, th = tex ? float(tex->getPixelsHigh()) : 0.f;
    auto uvAt = [&](float x, float y) -> Vec2 {
        if (!(tw > 0) || !(th > 0)) return {x / picW, y / picH};
        // A rotated region is stored turned a quarter clockwise: the picture's top-left
        // corner sits at the region's top-right.
        Vec2 t = _frame->isRotated() ? Vec2(fr.origin.x + (picH - y), fr.origin.y + x)
                                     : Vec2(fr.origin.x + x, fr.origin.y + y);
        return {t.x / tw, t.y / th};
    };

    const Color4B c(color, opacity);
    Vertex v[16];
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) v[j * 4 + i] = {world.apply({lx[i], ly[j]}), uvAt(px[i], py[j]), c};

    // Nine cells of two triangles each need 9 * 6 = 54 indices.
    uint16_t idx[54];
    int n = 0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // In the centre cell, j = 1 and i = 1, the corners are 5, 6, 9 and 10.
            const uint16_t tl = uint16_t(j * 4 + i), tr = uint16_t(tl + 1), bl = uint16_t(tl + 4), br = uint16_t(tl + 5);
            const uint16_t quad[6] = {bl, br, tl, tl, br, tr};
            for (uint16_t q : quad) idx[n++] = q;
        }

    Triangles t;
    t.texture = tex;
    t.blend = _blend;
    t.grey = _grey;
    t.vertices = v;
    t.vertexCount = 16;
    t.indices = idx;
    t.indexCount = n;
    renderer.drawTriangles(t);
}

}  // namespace engine
