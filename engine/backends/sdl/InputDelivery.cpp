/*
 * Walks the events in the order given and makes one dispatcher call for each touch or back key.
 * The first quit ends the walk, and its false result is how the caller learns of it.
 */
#include "sdl/InputDelivery.h"

namespace engine::sdl {

bool deliverInput(const std::vector<InputEvent>& input, EventDispatcher& events) {
    for (const InputEvent& e : input) {
        switch (e.kind) {
        case InputEvent::TouchBegan: events.touchBegan(e.touchId, e.position); break;
        case InputEvent::TouchMoved: events.touchMoved(e.touchId, e.position); break;
        case InputEvent::TouchEnded: events.touchEnded(e.touchId, e.position); break;
        case InputEvent::TouchCancelled: events.touchCancelled(e.touchId, e.position); break;
        case InputEvent::BackKey: events.backKey(); break;
        case InputEvent::Quit: return false;
        // A resize has no dispatcher call.
        case InputEvent::Resized: break;
        }
    }
    return true;
}

}  // namespace engine::sdl
