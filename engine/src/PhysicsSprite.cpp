/*
 * Keeps a sprite and a Box2D body in step. Each visit reads the body's transform, scales meters to
 * pixels by _ptm and adds _origin, so the body decides where the sprite is drawn. The position and
 * rotation setters go the other way and move the body as well as the node.
 */
#include "engine/PhysicsSprite.h"

#include <box2d/box2d.h>

#include <cmath>

#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

namespace engine {

namespace {
constexpr float kRadToDeg = 180.0f / 3.14159265358979f;

RefPtr<PhysicsSprite> withFrame(const RefPtr<SpriteFrame>& frame, const std::string& name = {}) {
    if (!frame) return nullptr;
    auto s = makeRef<PhysicsSprite>();
    s->initWithSpriteFrame(frame);
    if (!name.empty()) s->setSpriteFrame(name);
    return s;
}
}  // namespace

RefPtr<PhysicsSprite> PhysicsSprite::create() {
    auto s = makeRef<PhysicsSprite>();
    s->init();
    return s;
}

RefPtr<PhysicsSprite> PhysicsSprite::create(const std::string& file) {
    return withFrame(SpriteFrame::createWithTexture(TextureCache::getInstance()->addImage(file)));
}

RefPtr<PhysicsSprite> PhysicsSprite::createWithSpriteFrameName(const std::string& name) {
    return withFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name), name);
}

RefPtr<PhysicsSprite> PhysicsSprite::createWithSpriteFrame(const RefPtr<SpriteFrame>& frame) { return withFrame(frame); }

RefPtr<PhysicsSprite> PhysicsSprite::createWithTexture(const RefPtr<Texture2D>& texture) {
    return withFrame(SpriteFrame::createWithTexture(texture));
}

// Only the pointer is kept and visit() reads through it, so pass null before the body is
// destroyed. Null leaves the node where it last stood.
void PhysicsSprite::setB2Body(b2Body* body) {
    _body = body;
    syncFromBody();
}

// setPosition divides by the ratio, so zero, negative and non-finite values are ignored and the
// old ratio stays.
void PhysicsSprite::setPTMRatio(float pixelsPerMeter) {
    if (std::isfinite(pixelsPerMeter) && pixelsPerMeter > 0) _ptm = pixelsPerMeter;
}

void PhysicsSprite::syncFromBody() {
    if (!_body) return;
    const b2Vec2 p = _body->GetPosition();
    const Vec2 pos(_origin.x + p.x * _ptm, _origin.y + p.y * _ptm);
    // Calling the Node version skips the override below, which would write the position straight
    // back into the body.
    if (std::isfinite(pos.x) && std::isfinite(pos.y)) Node::setPosition(pos);
    if (!_ignoreRotation) {
        // Body angles are counter-clockwise radians, hence the sign change: pi/2 becomes -90
        // degrees.
        const float deg = -_body->GetAngle() * kRadToDeg;
        if (std::isfinite(deg)) Node::setRotation(deg);
    }
}

void PhysicsSprite::setPosition(const Vec2& p) {
    Node::setPosition(p);
    if (!_body || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    _body->SetTransform(b2Vec2((p.x - _origin.x) / _ptm, (p.y - _origin.y) / _ptm), _body->GetAngle());
}

void PhysicsSprite::setRotation(float degrees) {
    Node::setRotation(degrees);
    if (!_body || _ignoreRotation || !std::isfinite(degrees)) return;
    _body->SetTransform(_body->GetPosition(), -degrees / kRadToDeg);
}

void PhysicsSprite::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                          Color3B parentColor) {
    syncFromBody();
    Sprite::visit(renderer, parentTransform, parentOpacity, parentColor);
}

}  // namespace engine
