/*
 * Draws the part of a sprite that matches a percentage, either as a bar or as a sweep around a
 * midpoint. draw() lays out the visible shape as convex polygons in the sprite's own space, clips
 * them to the quad the sprite really covers, and sends them to the renderer as one triangle list.
 * The setters clamp their input to valid ranges and note a visual change, and visit() first copies
 * the sprite's content size.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530717958f;

// Any non-finite value becomes 0, positive infinity included.
float clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

// Sutherland-Hodgman: the part of a convex polygon inside an axis-aligned rectangle.
std::vector<Vec2> clipToRect(std::vector<Vec2> poly, const Rect& r) {
    // Walks the edges a to b, keeping a if it is inside and adding the crossing point when the
    // ends lie on different sides. That condition also keeps the divisors in atX and atY from
    // being zero. Clipping the edge (0,0) to (10,0) at x = 4 gives t = 0.4 and the point (4,0).
    auto clipEdge = [](const std::vector<Vec2>& in, auto inside, auto cross) {
        std::vector<Vec2> out;
        for (size_t i = 0; i < in.size(); ++i) {
            const Vec2& a = in[i];
            const Vec2& b = in[(i + 1) % in.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) out.push_back(a);
            if (ia != ib) out.push_back(cross(a, b));
        }
        return out;
    };
    auto atX = [](float x) {
        return [x](Vec2 a, Vec2 b) { float t = (x - a.x) / (b.x - a.x); return Vec2(x, a.y + (b.y - a.y) * t); };
    };
    auto atY = [](float y) {
        return [y](Vec2 a, Vec2 b) { float t = (y - a.y) / (b.y - a.y); return Vec2(a.x + (b.x - a.x) * t, y); };
    };
    const float x0 = r.getMinX(), x1 = r.getMaxX(), y0 = r.getMinY(), y1 = r.getMaxY();
    poly = clipEdge(poly, [x0](Vec2 p) { return p.x >= x0; }, atX(x0));
    if (poly.empty()) return poly;
    poly = clipEdge(poly, [x1](Vec2 p) { return p.x <= x1; }, atX(x1));
    if (poly.empty()) return poly;
    poly = clipEdge(poly, [y0](Vec2 p) { return p.y >= y0; }, atY(y0));
    if (poly.empty()) return poly;
    return clipEdge(poly, [y1](Vec2 p) { return p.y <= y1; }, atY(y1));
}

}  // namespace

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto p = makeRef<ProgressTimer>();
    p->init();
    p->setSprite(sprite);
    return p;
}

bool ProgressTimer::init() {
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    noteVisualChange();
    // Null does not clear the sprite; the current one stays.
    if (!sprite) return;
    _sprite = sprite;
    syncContentSize();
}

void ProgressTimer::setPercentage(float percentage) {
    if (percentage != _percentage) noteVisualChange();
    _percentage = std::isfinite(percentage) ? std::clamp(percentage, 0.f, 100.f) : 0.f;
}

void ProgressTimer::setMidpoint(const Vec2& m) {
    noteVisualChange();
    _midpoint = {clamp01(m.x), clamp01(m.y)};
}

void ProgressTimer::setBarChangeRate(const Vec2& r) {
    noteVisualChange();
    _barChangeRate = {clamp01(r.x), clamp01(r.y)};
}

void ProgressTimer::syncContentSize() {
    if (_sprite && !(_sprite->getContentSize() == _contentSize)) setContentSize(_sprite->getContentSize());
}

void ProgressTimer::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                          Color3B parentColor) {
    // The sprite's size may have changed since the last visit, so it is copied before Node::visit
    // works with this node's own size.
    syncContentSize();
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) {
    if (!_sprite || !_sprite->getSpriteFrame() || opacity == 0 || _percentage <= 0) return;
    if (!renderer.producesPixels()) return;
    const Size size = _sprite->getContentSize();
    const Rect quad = _sprite->getVertexRect();
    // Written as negated comparisons so that NaN sizes are rejected too.
    if (!(size.width > 0) || !(size.height > 0) || !(quad.size.width > 0) || !(quad.size.height > 0)) return;

    const Color3B sc = _sprite->getColor();
    // Channels are multiplied as fractions of 255, so 128 tinted by 128 gives 64.
    const Color4B c(Color3B(uint8_t(color.r * sc.r / 255), uint8_t(color.g * sc.g / 255), uint8_t(color.b * sc.b / 255)),
                    uint8_t(opacity * _sprite->getOpacity() / 255));
    if (c.a == 0) return;

    // The sprite's quad in its own space gives the texture coordinates of any point in it.
    Vertex corners[4];
    _sprite->buildQuad(AffineTransform::identity(), c, corners);
    // Mixes the corner texture coordinates, first along x on the bottom edge (corners 0 to 1) and
    // the top edge (2 to 3), then between the two along y.
    auto vertexAt = [&](Vec2 p) -> Vertex {
        float fx = (p.x - quad.getMinX()) / quad.size.width, fy = (p.y - quad.getMinY()) / quad.size.height;
        Vec2 bottom = corners[0].uv + (corners[1].uv - corners[0].uv) * fx;
        Vec2 top = corners[2].uv + (corners[3].uv - corners[2].uv) * fx;
        return {world.apply(p), bottom + (top - bottom) * fy, c};
    };

    const float f = _percentage / 100.f;
    // When the quad covers the whole content area, clipping would change nothing, as the polygons
    // stay inside that area.
    const bool untrimmed = quad.getMinX() <= 0 && quad.getMinY() <= 0 && quad.getMaxX() >= size.width &&
                           quad.getMaxY() >= size.height;
    std::vector<Vertex> verts;
    std::vector<uint16_t> idx;
    // Adds a convex polygon (in the sprite's space) as a fan, clipped to the drawn quad.
    auto addPolygon = [&](std::vector<Vec2> poly) {
        if (!untrimmed) poly = clipToRect(std::move(poly), quad);
        if (poly.size() < 3) return;
        // Indices count from the start of the shared vertex list, so each polygon is offset by
        // what was added before it. Four points give the triangles 0,1,2 and 0,2,3.
        const uint16_t base = uint16_t(verts.size());
        for (const Vec2& p : poly) verts.push_back(vertexAt(p));
        for (size_t i = 1; i + 1 < poly.size(); ++i) {
            idx.push_back(base);
            idx.push_back(uint16_t(base + i));
            idx.push_back(uint16_t(base + i + 1));
        }
    };

    const float W = size.width, H = size.height;
    if (_type == Type::Bar) {
        const Vec2 m = _reverse ? Vec2(1 - _midpoint.x, 1 - _midpoint.y) : _midpoint;
        // A rate of 0 keeps an axis at full length and a rate of 1 scales it with the percentage.
        // The bar grows outwards from m: at 25 percent, with x rate 1 and width 200, a midpoint of
        // 0 covers x from 0 to 50, and 0.5 covers 75 to 125.
        const float sx = (1 - _barChangeRate.x) + f * _barChangeRate.x;
        const float sy = (1 - _barChangeRate.y) + f * _barChangeRate.y;
        const float x0 = (m.x - m.x * sx) * W, x1 = (m.x + (1 - m.x) * sx) * W;
        const float y0 = (m.y - m.y * sy) * H, y1 = (m.y + (1 - m.y) * sy) * H;
        if (x1 - x0 <= 0 || y1 - y0 <= 0) return;
        addPolygon({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}});
    } else if (f >= 1) {
        addPolygon({{0, 0}, {W, 0}, {W, H}, {0, H}});
    } else {
        const Vec2 m(_midpoint.x * W, _midpoint.y * H);
        // Mirroring x turns the clockwise sweep into a counter-clockwise one.
        const float sign = _reverse ? -1.f : 1.f;
        // Direction at a sweep angle from 12 o'clock, and the sweep angle of a direction.
        auto dir = [&](float a) { return Vec2(sign * std::sin(a), std::cos(a)); };
        auto angleOf = [&](Vec2 d) {
            // With x as the first argument, atan2 measures from straight up. Its negative results
            // are moved into the upper half of the circle, so 9 o'clock becomes 3*pi/2 instead of
            // -pi/2.
            float a = std::atan2(sign * d.x, d.y);
            return a < 0 ? a + kTwoPi : a;
        };
        // Finds where a ray from the midpoint leaves the rectangle, taking the nearest side it
        // heads towards. Nearly zero components are skipped to avoid dividing by them.
        auto hit = [&](Vec2 d) {
            float t = 1e30f;
            if (d.x > 1e-7f) t = std::min(t, (W - m.x) / d.x);
            if (d.x < -1e-7f) t = std::min(t, -m.x / d.x);
            if (d.y > 1e-7f) t = std::min(t, (H - m.y) / d.y);
            if (d.y < -1e-7f) t = std::min(t, -m.y / d.y);
            return m + d * std::max(t, 0.f);
        };
        const float sweep = f * kTwoPi;
        struct Corner { float angle; Vec2 p; };
        std::vector<Corner> passed;
        for (Vec2 p : {Vec2(0, 0), Vec2(W, 0), Vec2(W, H), Vec2(0, H)}) {
            Vec2 d = p - m;
            // A corner lying on the midpoint has no direction.
            if (d.length() < 1e-5f) continue;
            float a = angleOf(d);
            if (a > 1e-6f && a < sweep) passed.push_back({a, p});
        }
        std::sort(passed.begin(), passed.end(), [](const Corner& a, const Corner& b) { return a.angle < b.angle; });
        // The rim runs from the 12 o'clock hit through the passed corners, in sweep order, to the
        // hit at the end angle. On a square with a centred midpoint, 25 percent gives top middle,
        // top right and right middle, hence two triangles.
        std::vector<Vec2> rim{hit(dir(0))};
        for (const Corner& k : passed) rim.push_back(k.p);
        rim.push_back(hit(dir(sweep)));
        // Triangles are added one by one because the whole shape can be concave beyond half a
        // turn, while the fan and the clipping need convex input.
        for (size_t i = 0; i + 1 < rim.size(); ++i) addPolygon({m, rim[i], rim[i + 1]});
    }
    if (idx.empty()) return;

    Triangles t;
    t.texture = _sprite->getTexture();
    t.blend = _sprite->getBlendFunc();
    t.grey = _sprite->isGrey();
    // These point into local vectors, so they are valid only until draw() returns.
    t.vertices = verts.data();
    t.vertexCount = int(verts.size());
    t.indices = idx.data();
    t.indexCount = int(idx.size());
    renderer.drawTriangles(t);
}

}  // namespace engine
