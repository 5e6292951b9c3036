#pragma once
// Shows part of a sprite as a progress display.
//
// - Bar: a sub-rectangle that grows from the midpoint. The bar change rate says which
//   axes grow: (1, 0) grows horizontally and keeps the full height; with the midpoint at
//   (0, y) the bar fills from the left edge, at (1, y) from the right.
//   Reverse direction mirrors the midpoint (the bar fills from the other side).
// - Radial: a sector around the midpoint that sweeps clockwise from 12 o'clock (counter-
//   clockwise when reversed). Angles are true angles on the screen, so 25 % is a quarter
//   turn whatever the sprite's proportions.
//
// Midpoint and geometry are in the sprite's picture (its content size, 0..1 on each
// axis); a trimmed frame shows only where it has pixels. The shape is worked out at draw
// time from the sprite's current frame, so changing the sprite's frame changes what the
// timer shows. Colour and opacity are the sprite's own times the timer's.
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace engine {

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Null when sprite is null.
    static RefPtr<ProgressTimer> create(Sprite* sprite);
    bool init() override;

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }

    void setType(Type type) { if (type != _type) noteVisualChange(); _type = type; }
    Type getType() const { return _type; }
    // Clamped to 0..100; NaN reads as 0.
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }
    // Each axis clamped to 0..1.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    // Each axis clamped to 0..1.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }
    void setReverseDirection(bool reverse) { if (reverse != _reverse) noteVisualChange(); _reverse = reverse; }
    bool isReverseDirection() const { return _reverse; }

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override;
    const char* getDescription() const override { return "ProgressTimer"; }

private:
    void syncContentSize();

    RefPtr<Sprite> _sprite;
    Type _type = Type::Radial;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1, 1};
    bool _reverse = false;
};

}  // namespace engine
