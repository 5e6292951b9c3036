/*
 * Copies an SDL render target straight to the window's framebuffer with an OpenAL-free path of raw
 * OpenGL calls beneath SDL's own renderer. The constructor decides once whether this is possible;
 * if not, _gl stays null and copy returns false. Otherwise copy flushes SDL's queued draws, finds
 * the GL texture behind the canvas, attaches it to a private framebuffer and blits from there. SDL
 * goes on using the same context, so the framebuffer bindings and scissor test are put back
 * afterwards.
 */
#include "sdl/GlCanvasCopy.h"

#include <cstring>
#include <initializer_list>

#include <SDL2/SDL_opengl.h>
#include <SDL2/SDL_video.h>

namespace engine::sdl {

// OpenGL entry points looked up at run time through SDL. The table is of use only when load()
// returns true, as a single missing function makes it fail.
struct GlCanvasCopy::Gl {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer = nullptr;
    void (*getIntegerv)(GLenum, GLint*) = nullptr;
    GLboolean (*isEnabled)(GLenum) = nullptr;
    void (*enable)(GLenum) = nullptr;
    void (*disable)(GLenum) = nullptr;
    GLenum (*getError)() = nullptr;

    bool load() {
        auto get = [](const char* name) { return SDL_GL_GetProcAddress(name); };
        genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(get("glGenFramebuffers"));
        deleteFramebuffers = reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(get("glDeleteFramebuffers"));
        bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(get("glBindFramebuffer"));
        framebufferTexture2D = reinterpret_cast<PFNGLFRAMEBUFFERTEXTURE2DPROC>(get("glFramebufferTexture2D"));
        checkFramebufferStatus = reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(get("glCheckFramebufferStatus"));
        blitFramebuffer = reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(get("glBlitFramebuffer"));
        getIntegerv = reinterpret_cast<void (*)(GLenum, GLint*)>(get("glGetIntegerv"));
        getError = reinterpret_cast<GLenum (*)()>(get("glGetError"));
        isEnabled = reinterpret_cast<GLboolean (*)(GLenum)>(get("glIsEnabled"));
        enable = reinterpret_cast<void (*)(GLenum)>(get("glEnable"));
        disable = reinterpret_cast<void (*)(GLenum)>(get("glDisable"));
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && framebufferTexture2D &&
               checkFramebufferStatus && blitFramebuffer && getIntegerv && getError && isEnabled && enable && disable;
    }
};

// Other SDL backends have no OpenGL context to work with, so any renderer not named "opengl"
// leaves the object inactive.
GlCanvasCopy::GlCanvasCopy(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strcmp(info.name, "opengl") != 0)
        return;
    auto* gl = new Gl();
    if (!gl->load()) {
        delete gl;
        return;
    }
    // Set only after the whole table has loaded, so a non-null _gl means that its pointers can be
    // called and _r is set.
    _r = renderer;
    _gl = gl;
    using GetString = const GLubyte* (*)(GLenum);
    if (auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"))) {
        SDL_RenderFlush(renderer);  // makes the renderer's context current
        const char* name = reinterpret_cast<const char*>(getString(GL_RENDERER));
        // A substring match, because the driver's string can carry more text around the name. The
        // result is only recorded here; it does not turn copying off.
        for (const char* soft : {"llvmpipe", "softpipe", "swrast"})
            if (name && std::strstr(name, soft)) _softwareRasteriser = true;
    }
}

// The renderer must still exist here if copy ever made the framebuffer, since deleting it goes
// through the renderer's context.
GlCanvasCopy::~GlCanvasCopy() {
    if (_gl && _fbo) {
        SDL_RenderFlush(_r);
        _gl->deleteFramebuffers(1, &_fbo);
    }
    delete _gl;
}

bool GlCanvasCopy::copy(SDL_Texture* canvas, int w, int h) {
    if (!_gl || !canvas || w <= 0 || h <= 0) return false;
    SDL_RenderFlush(_r);  // SDL's queued draws go first; its own state stays as it was
    // Made on first use and kept for later calls.
    if (!_fbo) _gl->genFramebuffers(1, &_fbo);
    if (!_fbo) return false;
    // Remembered before anything is rebound; SDL may have a render target of its own bound.
    GLint drawFbo = 0, readFbo = 0, texture = 0;
    _gl->getIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawFbo);
    _gl->getIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFbo);
    float tw = 0, th = 0;
    // SDL does not hand out the texture's GL name, so it is bound through SDL and the name read
    // back from the binding. The failure returns here come before any framebuffer is rebound, so
    // they have nothing to restore.
    if (SDL_GL_BindTexture(canvas, &tw, &th) != 0) return false;
    _gl->getIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    SDL_GL_UnbindTexture(canvas);
    if (!texture) return false;
    _gl->bindFramebuffer(GL_READ_FRAMEBUFFER, _fbo);
    // Attached anew on every call, as the canvas may be a different texture each time.
    _gl->framebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, GLuint(texture), 0);
    const bool ok = _gl->checkFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (ok) {
        // Framebuffer 0 is the window's own.
        _gl->bindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The blit obeys the scissor SDL left on from its last clipped draw.
        const bool scissor = _gl->isEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        if (scissor) _gl->disable(GL_SCISSOR_TEST);
        // SDL keeps a target's rows top down, the window's bottom up: flip while copying.
        _gl->blitFramebuffer(0, 0, w, h, 0, h, w, 0, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        if (scissor) _gl->enable(GL_SCISSOR_TEST);
    }
    // Runs for an incomplete framebuffer too, because the read binding has changed by then.
    _gl->bindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFbo));
    _gl->bindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawFbo));
    return ok && _gl->getError() == GL_NO_ERROR;
}

}  // namespace engine::sdl
