/*
 * Opens a window, or a hidden or surface-only substitute for one, puts an SdlRenderer on it, and
 * passes events in and finished frames out. Opening fills the object step by step and records what
 * it acquired, so that a failure part way can return null and leave the destructor to undo just
 * that much. Polling refreshes the input mapping before it translates anything, because window
 * size and pixel size can change between calls.
 */
#include "sdl/SdlWindow.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_hints.h>

#include "engine/Redraw.h"

namespace engine::sdl {

namespace {

// Call this straight after the SDL call that failed, since a later one may replace the text
// SDL_GetError() returns. A null `error` is accepted.
void fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + SDL_GetError();
}

// SDL reports a null driver name while video is not running, which counts as no match.
bool currentDriverIs(const char* name) {
    const char* d = SDL_GetCurrentVideoDriver();
    return d && std::strcmp(d, name) == 0;
}

}  // namespace

// The width is fixed and the height follows the frame's shape: a 500x1000 frame gets a height of
// twice kDesignWidth.
Size SdlWindow::designSizeFor(int frameWidth, int frameHeight) {
    if (frameWidth <= 0 || frameHeight <= 0) return {kDesignWidth, 1136};
    return {kDesignWidth, kDesignWidth * float(frameHeight) / float(frameWidth)};
}

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowConfig& config, std::string* error) {
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->_offscreen = config.offscreen;
    // Both sides must be positive or neither is taken. Each is capped on its own, so capping one
    // side changes the proportions.
    if (config.frameWidth > 0 && config.frameHeight > 0) {
        w->_frameWidth = std::min(config.frameWidth, kMaxFrameSide);
        w->_frameHeight = std::min(config.frameHeight, kMaxFrameSide);
    }

    if (config.offscreen) {
        // The hint must win over an SDL_VIDEODRIVER from the environment (a CI box may
        // point it at a display); once video is up it has done its job.
        bool ok = false;
        // Once video is running the hint comes too late, so the running driver is joined only if
        // it is already the offscreen one. SDL counts these inits, and the destructor's quit
        // balances this one.
        if (SDL_WasInit(SDL_INIT_VIDEO)) {
            ok = currentDriverIs("offscreen") && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
        } else {
            SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
            ok = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
            SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        }
        if (ok) {
            w->_videoInit = true;
            w->_window = SDL_CreateWindow(config.title.c_str(), 0, 0, w->_frameWidth, w->_frameHeight,
                                          SDL_WINDOW_HIDDEN);
            // Without this SDL would push every frame through a GL texture (and start a
            // GL driver with its threads) just to keep a picture nobody sees.
            SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_OVERRIDE);
            if (w->_window) w->_sdlRenderer = SDL_CreateRenderer(w->_window, -1, SDL_RENDERER_SOFTWARE);
            SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
        }
        if (!w->_sdlRenderer) {
            // No offscreen driver here: draw on a surface of our own.
            if (w->_window) SDL_DestroyWindow(w->_window);
            // Cleared so that the destructor does not destroy it again and the input mapping falls
            // back to a scale of 1.
            w->_window = nullptr;
            if (SDL_InitSubSystem(SDL_INIT_EVENTS) == 0) w->_eventsInit = true;
            w->_surface = SDL_CreateRGBSurfaceWithFormat(0, w->_frameWidth, w->_frameHeight, 32,
                                                         SDL_PIXELFORMAT_ARGB8888);
            if (!w->_surface) {
                fail(error, "cannot make the offscreen surface");
                return nullptr;
            }
            w->_sdlRenderer = SDL_CreateSoftwareRenderer(w->_surface);
            if (!w->_sdlRenderer) {
                fail(error, "cannot make the software renderer");
                return nullptr;
            }
        }
    } else {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            fail(error, "cannot start SDL video");
            return nullptr;
        }
        w->_videoInit = true;
        // Fit the frame on the screen, leaving room for the window decorations.
        float scale = 1;
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
            // The tighter side decides. With 1440x848 usable, an 800x1600 frame gives min(1.8,
            // 800/1600) = 0.5 and a 400x800 window. A usable height of 48 or less leaves the scale
            // at 1.
            float room = std::min(float(usable.w) / w->_frameWidth, float(usable.h - 48) / w->_frameHeight);
            if (room > 0 && room < 1) scale = room;
        }
        int ww = std::max(1, int(std::lround(w->_frameWidth * scale)));
        int wh = std::max(1, int(std::lround(w->_frameHeight * scale)));
        w->_window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!w->_window) {
            fail(error, "cannot open the window");
            return nullptr;
        }
        Uint32 flags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
        if (config.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
        w->_sdlRenderer = SDL_CreateRenderer(w->_window, -1, flags);
        if (!w->_sdlRenderer) w->_sdlRenderer = SDL_CreateRenderer(w->_window, -1, SDL_RENDERER_SOFTWARE);
        if (!w->_sdlRenderer) {
            fail(error, "cannot make a renderer");
            return nullptr;
        }
    }
    w->_renderer = std::make_unique<SdlRenderer>(w->_sdlRenderer);
    // Must come before the input mapping, which takes its letterbox from this design size.
    w->_renderer->setDesignSize(w->designSize());
    w->updateInputMapping();
    return w;
}

// Tears down in reverse: the SDL renderer goes before the surface or window it draws on, and the
// subsystems go last.
SdlWindow::~SdlWindow() {
    _renderer.reset();  // its textures go before the SDL renderer
    if (_sdlRenderer) SDL_DestroyRenderer(_sdlRenderer);
    if (_surface) SDL_FreeSurface(_surface);
    if (_window) SDL_DestroyWindow(_window);
    if (_videoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    if (_eventsInit) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

int SdlWindow::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_sdlRenderer, &w, &h);
    return w;
}

int SdlWindow::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_sdlRenderer, &w, &h);
    return h;
}

// On high-density screens the output has more pixels than the window has points: 1600 pixels
// across 800 points gives a factor of 2.
void SdlWindow::updateInputMapping() {
    int pw = 0, ph = 0;
    SDL_GetRendererOutputSize(_sdlRenderer, &pw, &ph);
    float ppx = 1, ppy = 1;
    if (_window) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(_window, &ww, &wh);
        if (ww > 0 && wh > 0 && pw > 0 && ph > 0) {
            ppx = float(pw) / ww;
            ppy = float(ph) / wh;
        }
    }
    _input.setMapping(_renderer->screenMapping(), ppx, ppy);
}

// Appends to `out` without clearing it; with a null `out` the queue is left untouched.
void SdlWindow::pollEvents(std::vector<InputEvent>* out) {
    if (!out) return;
    updateInputMapping();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // What the window showed may be gone (uncovered, resized, restored): draw it again.
        if (e.type == SDL_WINDOWEVENT && e.window.event != SDL_WINDOWEVENT_MOVED &&
            e.window.event != SDL_WINDOWEVENT_ENTER && e.window.event != SDL_WINDOWEVENT_LEAVE) {
            redraw::request();
            // Under partial redraw an unchanged frame draws nothing, so without this the lost
            // picture would not come back.
            _renderer->invalidate();
        }
        InputEvent ev;
        if (!_input.translate(e, &ev)) continue;
        if (ev.kind == InputEvent::Resized) {
            // The renderer has caught up by now; report pixels, not window points.
            updateInputMapping();
            ev.width = pixelWidth();
            ev.height = pixelHeight();
        }
        out->push_back(ev);
    }
}

void SdlWindow::present() {
    if (!_sdlRenderer) return;
    SDL_RenderPresent(_sdlRenderer);
    ++_presented;
}

void SdlWindow::waitForEvent(double seconds) {
    // Written as a negation so that NaN returns too.
    if (!(seconds > 0)) return;
    // The cap of 1000 seconds keeps the conversion to int in range; waits under a millisecond
    // become 0 and return at once.
    const int ms = int(std::min(seconds * 1000.0, 1e6));
    // Passing null leaves the event in the queue for pollEvents().
    if (ms > 0) SDL_WaitEventTimeout(nullptr, ms);
}

// The pushed event carries no data; its arrival is what ends a wait in waitForEvent().
void SdlWindow::wake() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

double SdlWindow::refreshInterval() const {
    SDL_DisplayMode mode{};
    const int display = _window ? SDL_GetWindowDisplayIndex(_window) : 0;
    // A failed display lookup falls back to display 0. SDL gives a rate of 0 when it is unknown,
    // so anything below 20 is taken as 60 Hz.
    if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) == 0 && mode.refresh_rate >= 20)
        return 1.0 / mode.refresh_rate;
    return 1.0 / 60;
}

}  // namespace engine::sdl
