#pragma once
// Hands the window's input to the engine's touch dispatcher, in order.
#include <vector>

#include "engine/EventDispatcher.h"
#include "sdl/InputEvent.h"

namespace engine::sdl {

// False when the input asks to quit (what follows the quit is not delivered).
bool deliverInput(const std::vector<InputEvent>& input, EventDispatcher& events);

}  // namespace engine::sdl
