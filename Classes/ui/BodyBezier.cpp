/*
 * Lets the curve move the target, then turns it along the difference between the positions before
 * and after the step. A step of dx 1, dy 0 gives 90 degrees, facing right.
 */
#include "ui/BodyBezier.h"

#include <cmath>
#include <numbers>

#include "engine/Node.h"

using namespace engine;

RefPtr<BodyBezier> BodyBezier::create(float duration, const BezierConfig& config) {
    return RefPtr<BodyBezier>(new BodyBezier(duration, config));
}

void BodyBezier::update(float t) {
    if (!_target) return;
    const Vec2 before = _target->getPosition();
    BezierTo::update(t);
    const Vec2 after = _target->getPosition();
    const float dx = after.x - before.x, dy = after.y - before.y;
    // A step that did not move keeps the heading it had.
    if (dx == 0 && dy == 0) return;
    _target->setRotation(std::atan2(dx, dy) * 180.0f / std::numbers::pi_v<float>);
}
