#pragma once
// Turns SDL events into InputEvents: the left mouse button is the finger, Esc (or the
// Android back key) is the back key, and window pixels go through the letterbox into
// design units.
#include <SDL2/SDL_events.h>

#include "sdl/InputEvent.h"
#include "sdl/Letterbox.h"

namespace engine::sdl {

class InputTranslator {
public:
    // `screen` maps design units to output pixels; mouse positions come in window
    // coordinates, which differ from output pixels on high-density screens.
    void setMapping(const Letterbox& screen, float pixelsPerPointX = 1, float pixelsPerPointY = 1);

    // Fills *out and returns true when the event means something to the game.
    bool translate(const SDL_Event& event, InputEvent* out);

    bool fingerDown() const { return _down; }
    // Forgets a finger that is down (no event is produced).
    void reset() { _down = false; }

private:
    Vec2 toDesign(int windowX, int windowY) const;

    Letterbox _screen = Letterbox::fit(Size(640, 1136), 640, 1136);
    float _ppx = 1, _ppy = 1;
    bool _down = false;
};

}  // namespace engine::sdl
