/*
 * Simulates the wheel in a Box2D world, where pegs on a braked disc knock against a hanging
 * pointer, and turns the motion into events for a screen. spin() resets the flags of a spin and
 * pushes the wheel; step() then has to be called repeatedly to advance the world, judge ticks,
 * shape the slowing down and settle the sector. contactEnded() comes in from the contact listener
 * and leaves an angle for step() to compare.
 */
#include "screens/WheelSpin.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_revolute_joint.h>

#include <cmath>
#include <numbers>

#include "screens/WheelRules.h"

namespace wheel {

namespace {
constexpr float kDegrees = 180.0f / std::numbers::pi_v<float>;
constexpr float kPegRadius = 7.8f;        // times the scale
constexpr float kPegPhone = 0.26f;
constexpr float kPegTablet = 0.55f;
constexpr float kPointerDip = 0.12f;      // how far the pointer's tip reaches into the pegs' ring
constexpr float kPointerTip = 1.6f;       // from the pointer's origin, times the scale
constexpr float kPointerHead = 1.2f;      // the pivot, above the origin, times the scale
}  // namespace

WheelSpin::WheelSpin(const Setup& setup) : _world(std::make_unique<b2World>(b2Vec2(0, -10))) {
    _tabletClass = setup.tabletClass;
    _world->SetContactListener(setup.listener);
    build(setup);
    // Degrees clockwise become radians counter-clockwise, the reverse of rotation(), so a resting
    // angle of 90 reads back as 90.
    _wheel->SetTransform(_wheel->GetPosition(), -setup.restingAngle / kDegrees);
}

WheelSpin::~WheelSpin() = default;

void WheelSpin::build(const Setup& setup) {
    const float s = setup.scale;
    // The wheel: a disc and ten pegs on the sector borders.
    b2BodyDef wheelDef;
    wheelDef.type = b2_dynamicBody;
    wheelDef.position = setup.centre;
    _wheel = _world->CreateBody(&wheelDef);
    b2CircleShape disc;
    disc.m_radius = 2.5f;
    b2FixtureDef discFixture;
    discFixture.shape = &disc;
    discFixture.friction = 1.0f / s;
    discFixture.restitution = 1.0f;
    discFixture.density = 1.0f / s;
    _wheel->CreateFixture(&discFixture);
    const float pegRadius = setup.tabletClass ? kPegTablet : kPegPhone;
    for (int k = 0; k < kSectors; ++k) {
        // The 90 puts the first peg straight above the centre, where the pointer hangs; the others
        // follow counter-clockwise every 36 degrees, on the sector borders.
        const float a = (90.0f + float(k * kSectorDegrees)) / kDegrees;
        b2CircleShape peg;
        peg.m_radius = pegRadius;
        peg.m_p.Set(std::cos(a) * kPegRadius * s, std::sin(a) * kPegRadius * s);
        b2FixtureDef pegFixture;
        pegFixture.shape = &peg;
        pegFixture.friction = 0.5f;
        pegFixture.restitution = 0.0f;
        _wheel->CreateFixture(&pegFixture);
    }
    // The hub, and the hinge whose motor at speed 0 brakes the wheel.
    b2BodyDef hubDef;
    hubDef.position = setup.centre;
    b2Body* hub = _world->CreateBody(&hubDef);
    b2CircleShape hubShape;
    hubShape.m_radius = 1.0f;
    hub->CreateFixture(&hubShape, 0);
    b2RevoluteJointDef hinge;
    hinge.Initialize(hub, _wheel, setup.centre);
    hinge.enableMotor = true;
    hinge.motorSpeed = 0;
    hinge.maxMotorTorque = 100;
    _world->CreateJoint(&hinge);

    // The pointer hangs from its pivot with its tip just inside the pegs' ring.
    const float tip = kPegRadius * s + pegRadius - kPointerDip * s;
    const b2Vec2 origin = setup.centre + b2Vec2(0, tip + kPointerTip * s);
    b2BodyDef pointerDef;
    pointerDef.type = b2_dynamicBody;
    // The wheel is a dynamic body too, and Box2D checks fast motion between two dynamic bodies
    // continuously only if one is a bullet. Without this a quick peg could jump past the pointer.
    pointerDef.bullet = true;
    pointerDef.position = origin;
    pointerDef.angularDamping = 10;
    pointerDef.gravityScale = setup.tabletClass ? 480.0f : 80.0f;
    _pointer = _world->CreateBody(&pointerDef);
    // The lowest corner lies kPointerTip below the origin, the same distance by which the origin
    // was raised above the tip.
    b2Vec2 kite[4] = {{-0.75f * s, 1.2f * s}, {0, 1.7f * s}, {0.75f * s, 1.2f * s}, {0, -kPointerTip * s}};
    b2PolygonShape pointerShape;
    pointerShape.Set(kite, 4);
    b2FixtureDef pointerFixture;
    pointerFixture.shape = &pointerShape;
    pointerFixture.friction = 0.5f / s;
    pointerFixture.restitution = 0;
    pointerFixture.density = 0.23f / s;
    _pointer->CreateFixture(&pointerFixture);

    const b2Vec2 pivotAt = origin + b2Vec2(0, kPointerHead * s);
    _pivotHeight = pivotAt.y - setup.centre.y;
    b2BodyDef pivotDef;
    pivotDef.position = pivotAt;
    b2Body* pivot = _world->CreateBody(&pivotDef);
    b2CircleShape pivotShape;
    pivotShape.m_radius = 0.1f;
    b2FixtureDef pivotFixture;
    pivotFixture.shape = &pivotShape;
    pivotFixture.isSensor = true;  // the pin's head lies over it; they never collide
    pivot->CreateFixture(&pivotFixture);
    b2RevoluteJointDef swing;
    swing.Initialize(pivot, _pointer, pivotAt);
    swing.enableLimit = true;
    swing.lowerAngle = -10.0f / kDegrees;
    swing.upperAngle = 10.0f / kDegrees;
    _world->CreateJoint(&swing);
}

float WheelSpin::rotation() const { return -_wheel->GetAngle() * kDegrees; }
float WheelSpin::angularVelocity() const { return _wheel->GetAngularVelocity(); }

// The sector and resting angle of the spin before stay readable until the wheel gets slow again.
// The impulse is positive, so the body turns counter-clockwise and rotation() falls.
void WheelSpin::spin(uint32_t random32) {
    _finalPhaseSeen = false;
    _spinTimeRecorded = false;
    _contactEnded = false;
    _phase = Phase::Spinning;
    // A wheel at rest may have been put to sleep by Box2D.
    _wheel->SetAwake(true);
    _wheel->ApplyAngularImpulse(spinImpulse(random32, _tabletClass), true);
}

void WheelSpin::contactEnded() {
    _contactEnded = true;
    _contactAngle = _wheel->GetAngle() * kDegrees;
}

WheelSpin::StepEvents WheelSpin::step() {
    StepEvents events;
    // The contact listener is called from inside this call, so an angle noted there is judged in
    // the same step.
    _world->Step(kTimeStep, kVelocityIterations, kPositionIterations);
    if (_contactEnded) {
        const float angle = _wheel->GetAngle() * kDegrees;
        // A tick needs the wheel to move on by more than 2 degrees after the contact. If it ended
        // at 100, then 102.5 ticks, 99 drops it as a fall back, and 101 keeps waiting.
        if (angle > _contactAngle + 2) {
            events.tick = true;
            _contactEnded = false;
        } else if (angle < _contactAngle) {
            _contactEnded = false;
        }
    }
    // Ticks are reported in any phase; what follows belongs to a running spin.
    if (_phase != Phase::Spinning) return events;
    const float w = _wheel->GetAngularVelocity();
    if (std::fabs(w) < 1) {
        if (std::fabs(w) < 0.0005f) {
            // The prize is the sector under the pointer where the wheel rests now.
            if (w == 0) _restingAngle = std::fmod(rotation(), 360.0f);
            _sector = sectorFromRotation(wholeDegrees(rotation()));
            _phase = Phase::Stopped;
            events.stopped = true;
        } else {
            _sector = sectorFromRotation(wholeDegrees(rotation()));
            // Takes another 1% off per step on top of the hinge's brake, while the sector is
            // worked out anew.
            _wheel->SetAngularVelocity(w * 0.99f);
        }
        if (!_finalPhaseSeen) {
            _finalPhaseSeen = true;
            events.finalPhase = true;
        }
    } else if (std::fabs(w) < 10) {
        _wheel->SetAngularVelocity(w * 1.0062f);  // the slow phase lasts longer
    }
    // Stands outside the branches above, so even a spin that stops at once still reports it.
    if (std::fabs(w) < 7.5f && !_spinTimeRecorded) {
        _spinTimeRecorded = true;
        events.recordSpinTime = true;
    }
    return events;
}

}  // namespace wheel
