#pragma once
// A move along an absolute cubic curve that also turns the node to face where it is going:
// rotation = atan2(dx, dy) in degrees, so 0 points up and clockwise is positive.
#include "engine/ActionInterval.h"

class BodyBezier : public engine::BezierTo {
public:
    static engine::RefPtr<BodyBezier> create(float duration, const engine::BezierConfig& config);
    void update(float t) override;
    engine::RefPtr<engine::Action> clone() const override { return create(_duration, _config); }

protected:
    BodyBezier(float duration, const engine::BezierConfig& config) : engine::BezierTo(duration, config) {}
};
