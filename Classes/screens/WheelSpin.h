#pragma once
// The lucky wheel's physics: a Box2D world with the wheel on a braked hinge, ten pegs on
// its rim and a swinging pointer above it, stepped once per drawn frame. The model knows no
// engine nodes; the wheel screen draws it (a PhysicsSprite follows wheelBody()) and acts on
// what each step reports.
//
// Angles of the wheel are measured counter-clockwise from the pointer (see WheelRules.h);
// rotation() is the clockwise rotation of the wheel's node, in degrees.
#include <box2d/b2_world.h>

#include <cstdint>
#include <memory>

namespace wheel {

class WheelSpin {
public:
    static constexpr float kTimeStep = 1.0f / 60.0f;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;

    struct Setup {
        b2Vec2 centre{0, 0};  // metres
        float scale = 1;      // 2 on tablet-class screens
        bool tabletClass = false;
        float restingAngle = 0;  // degrees, the node's rotation at the start
        b2ContactListener* listener = nullptr;  // gets the world's contacts
    };
    enum class Phase { Idle, Spinning, Stopped };
    struct StepEvents {
        bool tick = false;             // a peg passed the pointer: the contact sound
        bool finalPhase = false;       // the wheel got slow (once a spin): the you-win sound
        bool recordSpinTime = false;   // once a spin: check the server time, store the date
        bool stopped = false;          // the wheel came to rest: show the prize
    };

    explicit WheelSpin(const Setup& setup);
    ~WheelSpin();
    WheelSpin(const WheelSpin&) = delete;
    WheelSpin& operator=(const WheelSpin&) = delete;

    // Clears the flags of a spin and gives the wheel its angular impulse.
    void spin(uint32_t random32);
    StepEvents step();
    // A pointer contact ended (the world's listener calls it): remember the wheel's angle.
    void contactEnded();

    Phase phase() const { return _phase; }
    // Back to idle after the prize was shown (the wheel keeps its place).
    void setIdle() { _phase = Phase::Idle; }
    float rotation() const;
    // The sector (1..10) under the pointer, as last set while stopping.
    int sector() const { return _sector; }
    // Rotation mod 360 when the wheel stopped with no speed at all.
    float restingAngle() const { return _restingAngle; }
    float angularVelocity() const;

    b2World* world() const { return _world.get(); }
    b2Body* wheelBody() const { return _wheel; }
    b2Body* pointerBody() const { return _pointer; }
    // Where the pointer's pivot sits above the centre, in metres.
    float pointerPivotHeight() const { return _pivotHeight; }

private:
    void build(const Setup& setup);

    std::unique_ptr<b2World> _world;
    b2Body* _wheel = nullptr;
    b2Body* _pointer = nullptr;
    float _pivotHeight = 0;
    Phase _phase = Phase::Idle;
    int _sector = 1;
    float _restingAngle = 0;
    bool _tabletClass = false;
    bool _finalPhaseSeen = false;
    bool _spinTimeRecorded = false;
    bool _contactEnded = false;
    float _contactAngle = 0;  // the body's angle in degrees when the contact ended
};

}  // namespace wheel
