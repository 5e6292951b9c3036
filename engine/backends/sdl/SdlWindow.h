#pragma once
// The desktop window: the 640-wide design area at the device frame size the host asks for
// (scaled down to fit the screen when too big), resizable, with vsync. In offscreen mode
// nothing appears: SDL's "offscreen" video driver with the software renderer, or, where
// that driver cannot be had, a plain surface with the software renderer.
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include "sdl/InputEvent.h"
#include "sdl/SdlInput.h"
#include "sdl/SdlRenderer.h"

namespace engine::sdl {

struct WindowConfig {
    std::string title;
    int frameWidth = 640;    // the device frame the game sees
    int frameHeight = 1136;
    bool offscreen = false;
    bool vsync = true;
};

class SdlWindow {
public:
    static constexpr float kDesignWidth = 640;
    static constexpr int kMaxFrameSide = 8192;

    // Null on failure, with the reason in *error when given.
    static std::unique_ptr<SdlWindow> open(const WindowConfig& config, std::string* error = nullptr);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // 640 wide, as tall as the frame's aspect asks.
    static Size designSizeFor(int frameWidth, int frameHeight);

    SdlRenderer& renderer() { return *_renderer; }
    bool isOffscreen() const { return _offscreen; }
    int frameWidth() const { return _frameWidth; }
    int frameHeight() const { return _frameHeight; }
    Size designSize() const { return designSizeFor(_frameWidth, _frameHeight); }
    // Output size in pixels.
    int pixelWidth() const;
    int pixelHeight() const;
    SDL_Window* sdlWindow() const { return _window; }  // null when drawing on a plain surface

    // Drains SDL's queue; appends what the game cares about to *out.
    void pollEvents(std::vector<InputEvent>* out);
    // Shows the frame (waits for vsync when on). Take screenshots before this.
    void present();
    // Frames shown so far.
    uint64_t presentedFrames() const { return _presented; }
    // Blocks until an event is queued or the time is up (it stays queued for pollEvents).
    void waitForEvent(double seconds);
    // Ends a waitForEvent early; any thread may call it.
    static void wake();
    // Seconds between two refreshes of the display the window is on (1/60 when unknown).
    double refreshInterval() const;

private:
    SdlWindow() = default;
    void updateInputMapping();

    bool _offscreen = false;
    bool _videoInit = false;
    bool _eventsInit = false;
    int _frameWidth = 640, _frameHeight = 1136;
    SDL_Window* _window = nullptr;
    SDL_Surface* _surface = nullptr;
    SDL_Renderer* _sdlRenderer = nullptr;
    uint64_t _presented = 0;
    std::unique_ptr<SdlRenderer> _renderer;
    InputTranslator _input;
};

}  // namespace engine::sdl
