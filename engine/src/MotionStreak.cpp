/*
 * Draws a fading ribbon along the path a node is moved over. setPosition appends points to a
 * queue, update ages them and drops expired ones from the front, and visit builds two vertices per
 * remaining point and submits a single triangle list. Points are kept in the parent's space, like
 * the node's position, so visit maps them with parentTransform and not with the node's own
 * transform. Ageing by update runs between onEnter and onExit.
 */
#include "engine/MotionStreak.h"

#include <algorithm>
#include <cmath>

#include "engine/TextureCache.h"

namespace engine {

namespace {
// NaN, infinite and negative values fall back to def: 0 in initStreak, the current width in
// setStroke.
float cleanNonNegative(float v, float def) { return std::isfinite(v) && v >= 0 ? v : def; }
}  // namespace

RefPtr<MotionStreak> MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                          const std::string& textureFile) {
    RefPtr<Texture2D> tex = textureFile.empty() ? nullptr : TextureCache::getInstance()->addImage(textureFile);
    return create(fadeSeconds, minSegment, strokeWidth, color, tex);
}

RefPtr<MotionStreak> MotionStreak::create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                          const RefPtr<Texture2D>& texture) {
    auto s = makeRef<MotionStreak>();
    s->init();
    s->initStreak(fadeSeconds, minSegment, strokeWidth, color);
    s->_texture = texture;
    return s;
}

bool MotionStreak::initStreak(float fade, float minSegment, float stroke, const Color3B& color) {
    _fade = cleanNonNegative(fade, 0);
    _minSegment = cleanNonNegative(minSegment, 0);
    _stroke = cleanNonNegative(stroke, 0);
    setColor(color);
    return true;
}

void MotionStreak::setStroke(float width) { _stroke = cleanNonNegative(width, _stroke); }

void MotionStreak::reset() {
    noteVisualChange();
    _points.clear();
}

void MotionStreak::setPosition(const Vec2& p) {
    Node::setPosition(p);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
    // The 1e-4 floor drops repeated positions even when _minSegment is 0. With a minimum of 5 and
    // the last point at (0, 0), (3, 0) is skipped and (3, 4), exactly 5 away, is kept.
    if (!_points.empty() && _points.back().pos.distance(p) < std::max(_minSegment, 1e-4f)) return;
    _points.push_back({p, 0});
    if (_points.size() > kMaxPoints) _points.pop_front();
}

void MotionStreak::fade(float dt) {
    if (!(dt > 0)) return;
    // Points are queued by arrival and age equally, so the oldest is at the front and popping
    // there is enough. A fade of 0 drops them all.
    for (Point& pt : _points) pt.age += dt;
    while (!_points.empty() && !(_points.front().age < _fade)) _points.pop_front();
}

void MotionStreak::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void MotionStreak::onExit() {
    unscheduleUpdate();
    Node::onExit();
}

void MotionStreak::update(float dt) {
    // Tested before fade, which may empty the queue: the frame that loses the last points needs a
    // redraw too.
    if (!_points.empty()) noteVisualChange();
    fade(dt);
}

void MotionStreak::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                         Color3B parentColor) {
    if (!_visible) return;
    const size_t n = _points.size();
    const uint8_t opacity = uint8_t(_opacity * parentOpacity / 255);
    // One point has no direction, and _fade and n - 1 are divisors below.
    if (n >= 2 && opacity > 0 && _stroke > 0 && _fade > 0 && renderer.producesPixels()) {
        const Color3B color(uint8_t(_color.r * parentColor.r / 255), uint8_t(_color.g * parentColor.g / 255),
                            uint8_t(_color.b * parentColor.b / 255));
        _vertices.resize(n * 2);
        const float half = _stroke / 2;
        // Used where a point's two neighbours coincide, as when the path doubles back: the
        // previous normal carries on, or straight up at the start.
        Vec2 lastNormal(0, half);
        for (size_t i = 0; i < n; ++i) {
            // The ribbon's direction at a point: from its neighbour behind to its neighbour ahead.
            const Vec2 a = _points[i == 0 ? 0 : i - 1].pos;
            const Vec2 b = _points[i + 1 < n ? i + 1 : n - 1].pos;
            Vec2 d = b - a;
            const float len = d.length();
            Vec2 normal = lastNormal;
            // A quarter turn of the unit direction, scaled to half the width: d = (10, 0) with a
            // stroke of 4 gives (0, 2).
            if (len > 1e-6f) normal = Vec2(-d.y / len, d.x / len) * half;
            lastNormal = normal;
            // With a fade of 2 s, an age of 0.5 s gives 0.75, so opacity 200 becomes 150.
            const float life = std::clamp(1.f - _points[i].age / _fade, 0.f, 1.f);
            const Color4B c(color, uint8_t(opacity * life + 0.5f));
            const float v = float(i) / float(n - 1);
            const Vec2 p = _points[i].pos;
            _vertices[i * 2] = {parentTransform.apply(p + normal), {0, v}, c};
            _vertices[i * 2 + 1] = {parentTransform.apply(p - normal), {1, v}, c};
        }
        _indices.clear();
        for (size_t i = 0; i + 1 < n; ++i) {
            // Segment 1 yields 2, 3, 4 and 4, 3, 5. Indices of 16 bits reach 65536 vertices, so
            // kMaxPoints must not exceed 32768.
            const uint16_t k = uint16_t(i * 2);
            const uint16_t q[6] = {k, uint16_t(k + 1), uint16_t(k + 2), uint16_t(k + 2), uint16_t(k + 1), uint16_t(k + 3)};
            _indices.insert(_indices.end(), q, q + 6);
        }
        Triangles t;
        t.texture = _texture.get();
        t.blend = _blend;
        t.vertices = _vertices.data();
        t.vertexCount = int(_vertices.size());
        t.indices = _indices.data();
        t.indexCount = int(_indices.size());
        renderer.drawTriangles(t);
    }
    // Called last, so the node's own drawing and its children are submitted after the ribbon.
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
}

}  // namespace engine
