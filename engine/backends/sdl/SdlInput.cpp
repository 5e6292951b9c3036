/*
 * Turns raw SDL events into InputEvents, with _down remembering whether the one finger is on the
 * screen. setMapping() stores the letterbox and the pixel density that translate() relies on for
 * positions, so it has to be called again when the output changes size.
 */
#include "sdl/SdlInput.h"

#include <cmath>

namespace engine::sdl {

void InputTranslator::setMapping(const Letterbox& screen, float pixelsPerPointX, float pixelsPerPointY) {
    _screen = screen;
    // A zero, negative or non-finite density counts as 1, so positions stay finite.
    _ppx = (pixelsPerPointX > 0 && std::isfinite(pixelsPerPointX)) ? pixelsPerPointX : 1;
    _ppy = (pixelsPerPointY > 0 && std::isfinite(pixelsPerPointY)) ? pixelsPerPointY : 1;
}

Vec2 InputTranslator::toDesign(int windowX, int windowY) const {
    // The middle of the pixel under the pointer.
    Vec2 px{(windowX + 0.5f) * _ppx, (windowY + 0.5f) * _ppy};
    return _screen.toDesign(px);
}

bool InputTranslator::translate(const SDL_Event& e, InputEvent* out) {
    InputEvent ev;
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        // A press while the finger is already down is ignored.
        if (e.button.button != SDL_BUTTON_LEFT || _down) return false;
        _down = true;
        ev.kind = InputEvent::TouchBegan;
        ev.position = toDesign(e.button.x, e.button.y);
        break;
    case SDL_MOUSEMOTION:
        // Hovering without the button held is no touch.
        if (!_down) return false;
        ev.kind = InputEvent::TouchMoved;
        ev.position = toDesign(e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT || !_down) return false;
        _down = false;
        ev.kind = InputEvent::TouchEnded;
        ev.position = toDesign(e.button.x, e.button.y);
        break;
    case SDL_KEYDOWN:
        // Holding the key down gives one BackKey, not a stream of them.
        if (e.key.repeat) return false;
        if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) return false;
        ev.kind = InputEvent::BackKey;
        break;
    case SDL_QUIT:
        ev.kind = InputEvent::Quit;
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            ev.kind = InputEvent::Resized;
            // SDL gives window coordinates here; with a density of 2, a width of 640 becomes 1280
            // pixels.
            ev.width = int(std::lround(e.window.data1 * _ppx));
            ev.height = int(std::lround(e.window.data2 * _ppy));
            break;
        }
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && _down) {
            // The button may come up where we never hear of it.
            _down = false;
            ev.kind = InputEvent::TouchCancelled;
            break;
        }
        return false;
    default:
        return false;
    }
    *out = ev;
    return true;
}

}  // namespace engine::sdl
