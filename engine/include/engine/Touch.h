#pragma once
// A finger on the screen, in design units with the origin at the bottom-left.
#include "engine/Geometry.h"
#include "engine/Ref.h"

namespace engine {

class Touch : public Ref {
public:
    Touch(int id, Vec2 location) : _id(id), _location(location), _previous(location), _start(location) {}
    int getId() const { return _id; }
    Vec2 getLocation() const { return _location; }
    Vec2 getPreviousLocation() const { return _previous; }
    Vec2 getStartLocation() const { return _start; }
    Vec2 getDelta() const { return _location - _previous; }
    void moveTo(Vec2 p) { _previous = _location; _location = p; }

private:
    int _id;
    Vec2 _location, _previous, _start;
};

// Placeholder for the event argument of touch call-backs.
class Event {
public:
    void stopPropagation() { _stopped = true; }
    bool isStopped() const { return _stopped; }

private:
    bool _stopped = false;
};

}  // namespace engine
