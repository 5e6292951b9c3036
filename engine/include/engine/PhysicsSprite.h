#pragma once
// A sprite that follows a Box2D body: each time it is drawn it takes the body's position
// (at the pixels-per-metre ratio, 32 by default, from the physics origin in the parent's
// space) and its angle (Box2D turns counter-clockwise in radians; nodes turn clockwise in
// degrees). Setting the sprite's position or rotation moves the body.
//
// The body belongs to its world: clear it (setB2Body(nullptr)) before destroying the body
// or the world.
#include <string>

#include "engine/Sprite.h"

class b2Body;

namespace engine {

class PhysicsSprite : public Sprite {
public:
    static constexpr float kPixelsPerMeter = 32;

    static RefPtr<PhysicsSprite> create();
    // Null when the picture or frame is missing, like Sprite.
    static RefPtr<PhysicsSprite> create(const std::string& file);
    static RefPtr<PhysicsSprite> createWithSpriteFrameName(const std::string& name);
    static RefPtr<PhysicsSprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame);
    static RefPtr<PhysicsSprite> createWithTexture(const RefPtr<Texture2D>& texture);

    void setB2Body(b2Body* body);
    b2Body* getB2Body() const { return _body; }
    // Ratios that are not finite and positive are ignored.
    void setPTMRatio(float pixelsPerMeter);
    float getPTMRatio() const { return _ptm; }
    // Where the physics world's origin lies in the parent's space.
    void setPhysicsOrigin(const Vec2& origin) { _origin = origin; }
    const Vec2& getPhysicsOrigin() const { return _origin; }
    // Keep the sprite's own rotation and follow only the body's position.
    void setIgnoreBodyRotation(bool ignore) { _ignoreRotation = ignore; }
    bool isIgnoreBodyRotation() const { return _ignoreRotation; }

    // Takes the body's position and angle now (visit does it too).
    void syncFromBody();

    void setPosition(const Vec2& p) override;
    using Node::setPosition;
    void setRotation(float degrees) override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;
    const char* getDescription() const override { return "PhysicsSprite"; }

private:
    b2Body* _body = nullptr;
    float _ptm = kPixelsPerMeter;
    Vec2 _origin;
    bool _ignoreRotation = false;
};

}  // namespace engine
