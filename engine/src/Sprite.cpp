/*
 * Draws textured quads and steps them through frames over time. A sprite frame describes a region
 * of a texture, perhaps trimmed or stored rotated; setSpriteFrame() takes the node's size and the
 * quad's rectangle from it, and draw() turns that rectangle into four vertices through
 * buildQuad(). The other ways to set a picture look up a frame or wrap the texture in one and end
 * in the same method. The animation action picks a frame from its progress and hands it to the
 * sprite it runs on.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/Animation.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

// ---- SpriteFrame ----

RefPtr<SpriteFrame> SpriteFrame::create(const RefPtr<Texture2D>& texture, const Rect& rect, bool rotated,
                                        const Vec2& offset, const Size& originalSize) {
    auto f = makeRef<SpriteFrame>();
    f->_texture = texture;
    f->_rect = rect;
    f->_rotated = rotated;
    f->_offset = offset;
    // Without a usable original size the region counts as untrimmed.
    f->_originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    return f;
}

RefPtr<SpriteFrame> SpriteFrame::createWithTexture(const RefPtr<Texture2D>& texture) {
    if (!texture) return nullptr;
    return create(texture, Rect(Vec2(), texture->getContentSize()));
}

// ---- Sprite ----

RefPtr<Sprite> Sprite::create() {
    auto s = makeRef<Sprite>();
    s->init();
    return s;
}

bool Sprite::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

RefPtr<Sprite> Sprite::create(const std::string& file) {
    RefPtr<Texture2D> tex = TextureCache::getInstance()->addImage(file);
    if (!tex) return nullptr;
    return createWithTexture(tex);
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    RefPtr<SpriteFrame> f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) return nullptr;
    auto s = createWithSpriteFrame(f);
    // Set last, because setSpriteFrame() has just stored the frame's own name.
    s->_frameName = name;
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    if (!frame) return nullptr;
    auto s = makeRef<Sprite>();
    s->initWithSpriteFrame(frame);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture) {
    return createWithSpriteFrame(SpriteFrame::createWithTexture(texture));
}

RefPtr<Sprite> Sprite::createWithTexture(const RefPtr<Texture2D>& texture, const Rect& rect) {
    if (!texture) return nullptr;
    return createWithSpriteFrame(SpriteFrame::create(texture, rect));
}

bool Sprite::initWithSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    init();
    setSpriteFrame(frame);
    return true;
}

void Sprite::setSpriteFrame(const RefPtr<SpriteFrame>& frame) {
    // A null frame leaves the current picture in place.
    if (!frame) return;
    if (frame != _frame) noteVisualChange();
    _frame = frame;
    _frameName = frame->getName();
    const Size& orig = frame->getOriginalSize();
    const Rect& r = frame->getRect();
    setContentSize(orig);
    // The trimmed region sits at its offset from the centre of the original picture.
    float x = (orig.width - r.size.width) / 2 + frame->getOffset().x;
    float y = (orig.height - r.size.height) / 2 + frame->getOffset().y;
    setVertexRect(Rect(x, y, r.size.width, r.size.height));
}

void Sprite::setSpriteFrame(const std::string& name) {
    RefPtr<SpriteFrame> f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!f) return;
    setSpriteFrame(f);
    _frameName = name;
}

// The new frame spans the whole texture, so the node's size becomes the texture's content size.
void Sprite::setTexture(const RefPtr<Texture2D>& texture) {
    if (!texture) return;
    noteVisualChange();
    setSpriteFrame(SpriteFrame::createWithTexture(texture));
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    noteVisualChange();
    // Keeps the current texture and only picks another region; a sprite without a texture keeps
    // its frame.
    RefPtr<Texture2D> tex = _frame ? _frame->getTextureRef() : nullptr;
    if (!tex) return;
    setSpriteFrame(SpriteFrame::create(tex, rect, rotated, Vec2(), untrimmedSize));
}

void Sprite::buildQuad(const AffineTransform& world, Color4B color, Vertex out[4]) const {
    const Rect& q = _vertexRect;
    const Vec2 corners[4] = {{q.getMinX(), q.getMinY()}, {q.getMaxX(), q.getMinY()},
                             {q.getMinX(), q.getMaxY()}, {q.getMaxX(), q.getMaxY()}};
    // Texture coordinates of the region: left, right, top, bottom (v grows downwards).
    float l = 0, r = 1, t = 0, b = 1;
    bool rotated = false;
    if (_frame && _frame->getTexture()) {
        const Texture2D* tex = _frame->getTexture();
        float tw = float(tex->getPixelsWide()), th = float(tex->getPixelsHigh());
        const Rect& fr = _frame->getRect();
        rotated = _frame->isRotated();
        // The frame's rectangle holds the picture's upright size, so a rotated one fills swapped
        // sides in the texture: 40 by 20 takes up 20 by 40 there.
        float w = rotated ? fr.size.height : fr.size.width;
        float h = rotated ? fr.size.width : fr.size.height;
        if (tw > 0 && th > 0) {
            l = fr.origin.x / tw;
            r = (fr.origin.x + w) / tw;
            t = fr.origin.y / th;
            b = (fr.origin.y + h) / th;
        }
    }
    // (u, v) for bottom-left, bottom-right, top-left, top-right of the picture.
    Vec2 uv[4];
    if (!rotated) {
        uv[0] = {l, b}; uv[1] = {r, b}; uv[2] = {l, t}; uv[3] = {r, t};
    } else {
        // Stored turned a quarter clockwise: the picture's top-left is the region's top-right.
        uv[0] = {l, t}; uv[1] = {l, b}; uv[2] = {r, t}; uv[3] = {r, b};
    }
    // Mirrors by swapping texture coordinates; the corners stay where they are, so winding and
    // position do not change.
    if (_flipX) { std::swap(uv[0], uv[1]); std::swap(uv[2], uv[3]); }
    if (_flipY) { std::swap(uv[0], uv[2]); std::swap(uv[1], uv[3]); }
    for (int i = 0; i < 4; ++i) out[i] = {world.apply(corners[i]), uv[i], color};
}

void Sprite::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) {
    if (!_frame || opacity == 0) return;
    Vertex v[4];
    buildQuad(world, Color4B(color, opacity), v);
    static const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    Triangles t;
    t.texture = _frame->getTexture();
    t.blend = _blend;
    t.grey = _grey;
    // Points at this call's stack, so drawTriangles() has to read the vertices before it returns.
    t.vertices = v;
    t.vertexCount = 4;
    t.indices = idx;
    t.indexCount = 6;
    renderer.drawTriangles(t);
}

// ---- Animation ----

RefPtr<Animation> Animation::createWithSpriteFrames(std::vector<RefPtr<SpriteFrame>> frames, float delayPerUnit,
                                                    unsigned int loops) {
    auto a = makeRef<Animation>();
    // Null frames are dropped, so the list may end up shorter than the input, or empty.
    for (auto& f : frames)
        if (f) a->_frames.push_back(f);
    // Negative and NaN delays fail the comparison and become 0.
    a->_delay = delayPerUnit > 0 ? delayPerUnit : 0;
    a->_loops = loops;
    return a;
}

RefPtr<Animate> Animate::create(const RefPtr<Animation>& animation) {
    if (!animation) return nullptr;
    return RefPtr<Animate>(new Animate(animation));
}

// The duration is taken once, here; the frames and loop count are read again in each update().
Animate::Animate(const RefPtr<Animation>& a) : ActionInterval(a->getDuration()), _animation(a) {}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // No index matches -1, so the first update() sets its frame even when that is frame 0.
    _current = -1;
    auto* s = dynamic_cast<Sprite*>(target);
    _original = s ? RefPtr<SpriteFrame>(s->getSpriteFrame()) : nullptr;
}

void Animate::update(float t) {
    auto* s = dynamic_cast<Sprite*>(_target);
    const auto& frames = _animation->getFrames();
    if (!s || frames.empty()) return;
    const unsigned loops = std::max(1u, _animation->getLoops());
    const size_t n = frames.size();
    // With 4 frames and 2 loops, t = 0.3 gives pos 0.6 and index int(0.6 * 4) = 2.
    float pos = t * loops;
    float inLoop = pos - std::floor(pos);
    // At the end pos is a whole number and its fraction 0, which would show the first frame again;
    // 1 selects the last one through the min() below.
    if (t >= 1.0f) inLoop = 1.0f;
    int idx = std::min<int>(int(n) - 1, int(inLoop * n));
    if (idx != _current) {
        _current = idx;
        s->setSpriteFrame(frames[size_t(idx)]);
    }
}

void Animate::stop() {
    // Comes before ActionInterval::stop(), since it depends on _stopped and _target.
    if (_animation->getRestoreOriginalFrame() && _original && !_stopped)
        if (auto* s = dynamic_cast<Sprite*>(_target)) s->setSpriteFrame(_original);
    ActionInterval::stop();
}

}  // namespace engine
