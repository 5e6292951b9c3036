#pragma once
// Copies a render-target texture to the window with one framebuffer blit when SDL draws
// through desktop OpenGL: a plain copy of pixels, where SDL_RenderCopy would shade every
// pixel of the window (a software GL driver spends most of a small frame on that).
#include <SDL2/SDL_render.h>

namespace engine::sdl {

class GlCanvasCopy {
public:
    // Null renderer or another driver than "opengl": copy() always says no.
    explicit GlCanvasCopy(SDL_Renderer* renderer);
    ~GlCanvasCopy();
    GlCanvasCopy(const GlCanvasCopy&) = delete;
    GlCanvasCopy& operator=(const GlCanvasCopy&) = delete;

    // True when the GL driver draws on the CPU (Mesa's llvmpipe, softpipe, swrast): its
    // back buffer is a picture in memory that a swap copies out and leaves as it was.
    bool isSoftwareRasteriser() const { return _softwareRasteriser; }

    // The whole of `canvas` (w x h, a target of this renderer) onto the screen; false
    // when it could not (then nothing was drawn). The screen must be the current target.
    bool copy(SDL_Texture* canvas, int w, int h);

private:
    struct Gl;
    SDL_Renderer* _r = nullptr;
    Gl* _gl = nullptr;
    unsigned int _fbo = 0;
    bool _softwareRasteriser = false;
};

}  // namespace engine::sdl
