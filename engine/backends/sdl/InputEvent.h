#pragma once
// Input as the rest of the program sees it, whatever delivered it. The desktop mouse is
// one finger (touch id 0); positions are in design units, origin bottom-left.
#include "engine/Geometry.h"

namespace engine::sdl {

struct InputEvent {
    enum Kind { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, BackKey, Quit, Resized };

    Kind kind = Quit;
    int touchId = 0;
    Vec2 position;     // touches: where, in design units
    int width = 0;     // Resized: the new output size in pixels
    int height = 0;
};

}  // namespace engine::sdl
