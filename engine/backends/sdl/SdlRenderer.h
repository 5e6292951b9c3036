#pragma once
// The renderer that puts the engine's triangles on an SDL_Renderer: the accelerated one in
// a window, or the software one on a plain surface (headless runs and tests, no video
// subsystem needed).
//
// - Triangles go through SDL_RenderGeometry; consecutive draws that share texture, blend
//   mode and clip are batched into one call.
// - Textures upload lazily, cached by Texture2D id, re-uploaded when the version moves on,
//   and dropped some frames after their Texture2D died. Grey draws use a cached greyscale
//   copy.
// - Masks draw the stencil and the content into two offscreen layers and combine them
//   (keep content where stencil alpha > threshold, or the opposite when inverted): with
//   blend modes where the renderer has custom ones, else on the CPU;
//   a threshold of 1 or more means "no alpha test": wherever the stencil drew counts.
//   Masks nest inside masked content; a mask begun inside a stencil is not applied.
// - Targets draw into a texture of the given pixel size and read it back on endTarget.
// - Partial redraw (for a window): a frame is first recorded, compared with the frame
//   before, and only the rectangle where they differ is drawn again, into a canvas that
//   keeps the picture and is then copied to the screen. A frame equal to the last one
//   draws nothing at all (lastFrameChanged() tells the window whether to present).
//
// Pixels handed out (endTarget, readPixels) are RGBA with straight alpha, rows top down.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL2/SDL_render.h>

#include "engine/Ref.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"
#include "sdl/GlCanvasCopy.h"
#include "sdl/Letterbox.h"

namespace engine::sdl {

class SdlRenderer : public Renderer {
public:
    // Largest side of an offscreen target; bigger requests are clamped.
    static constexpr int kMaxTargetSide = 4096;
    // Frames between sweeps of the uploads of dead textures.
    static constexpr int kSweepInterval = 1;

    // Does not take ownership of `renderer`, which must outlive this object.
    explicit SdlRenderer(SDL_Renderer* renderer);
    ~SdlRenderer() override;
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    void beginFrame(const Size& designSize, Color4B clear) override;
    void endFrame() override;
    void drawTriangles(const Triangles& t) override;

    void pushClipRect(const Rect& worldRect) override;
    void popClipRect() override;

    void beginStencil() override;
    void beginMaskedContent(float alphaThreshold, bool inverted) override;
    void endMask() override;

    void beginTarget(int pixelsWide, int pixelsHigh, Vec2 origin) override;
    Image endTarget() override;

    bool producesPixels() const override { return _r != nullptr; }

    // On: draws only where a frame differs from the last one. Where the screen keeps its
    // picture between presents (SDL's software renderer, a GL driver that rasterises on
    // the CPU) that is drawn straight onto it; elsewhere into a canvas copied to the screen.
    void setPartialRedraw(bool on);
    // Tests: draw through the canvas even where the screen keeps its picture.
    void setScreenKeepsPicture(bool keeps) { _screenKeepsPicture = keeps; _forceFull = true; }
    // Whether the last frame put new pixels on the screen (always, without partial redraw).
    bool lastFrameChanged() const { return _frameChanged; }
    // The next frame is drawn whole (the window lost what it showed).
    void invalidate() { _forceFull = true; }

    // The screen as drawn so far this frame (call before presenting).
    Image readPixels();
    // readPixels() written as a PNG (or JPEG for .jpg names).
    bool saveScreenshot(const std::string& path);

    // The design area used until the next beginFrame; input mapping reads it too.
    void setDesignSize(Size designSize);
    Size designSize() const { return _designSize; }
    // The letterbox of the screen for the current output size and design size.
    Letterbox screenMapping() const;

    SDL_Renderer* sdlRenderer() const { return _r; }
    bool isSoftware() const { return _software; }
    bool supportsCustomBlend() const { return _customBlend; }

    // Counters for tests and benchmarks.
    struct Stats {
        uint64_t geometryCalls = 0;  // SDL_RenderGeometry calls made
        uint64_t uploads = 0;        // texture uploads (grey copies included)
        uint64_t pixelsRedrawn = 0;  // canvas pixels drawn again by partial redraws
    };
    const Stats& stats() const { return _stats; }
    size_t cachedTextureCount() const { return _textures.size(); }
    // Drops the uploads of textures that died (also runs every kSweepInterval frames).
    void collectGarbage();

private:
    struct TextureEntry {
        WeakPtr<Texture2D> owner;
        uint64_t version = 0;
        SDL_Texture* normal = nullptr;
        SDL_Texture* grey = nullptr;
        bool failed = false;      // this version cannot be uploaded; do not retry
        bool greyFailed = false;
    };

    struct Batch {
        SDL_Texture* texture = nullptr;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Rect clip{};
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };

    struct Bounds {
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        void add(float x, float y) {
            x0 = x < x0 ? x : x0; y0 = y < y0 ? y : y0;
            x1 = x > x1 ? x : x1; y1 = y > y1 ? y : y1;
        }
        void add(const Bounds& o) { if (o.x0 <= o.x1) { add(o.x0, o.y0); add(o.x1, o.y1); } }
        bool empty() const { return x0 > x1; }
    };

    // Something drawn into instead of the screen: an offscreen target or a mask.
    struct Layer {
        enum Kind { Target, Mask } kind = Target;
        // What was current before this layer began, restored when it ends.
        Letterbox savedMapping;
        std::vector<SDL_Rect> savedClips;
        int savedWidth = 0, savedHeight = 0;
        // Target
        SDL_Texture* texture = nullptr;   // null: a zero-size target, draws are dropped
        int width = 0, height = 0;
        // Mask
        enum Phase { Stencil, Content } phase = Stencil;
        bool passThrough = false;         // cannot mask here: stencil dropped, content drawn as is
        float threshold = 1;
        bool inverted = false;
        SDL_Texture* stencil = nullptr;
        SDL_Texture* content = nullptr;
        std::vector<Batch> stencilDraws;  // replayed once the threshold is known
        Bounds stencilBounds, contentBounds;
    };

    // A frame as recorded for partial redraw: the draws and masks put on the screen.
    struct Command {
        enum Kind { Draw, BeginStencil, BeginContent, EndMask } kind = Draw;
        SDL_Texture* texture = nullptr;
        uint64_t textureId = 0, textureVersion = 0;
        SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
        SDL_Rect clip{};
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
        Bounds bounds;            // of the vertices, in pixels
        float threshold = 1;      // BeginContent
        bool inverted = false;    // BeginContent
        bool operator==(const Command& o) const;
    };

    // Partial redraw
    bool recording() const;
    void record(Command c);
    void finishPartialFrame();
    // Where this frame differs from the last one; false when nowhere.
    bool dirtyRects(std::vector<SDL_Rect>* out) const;
    void replay(const SDL_Rect& dirty);
    void replayDraw(const Command& c, const SDL_Rect& dirty);

    // Texture cache
    SDL_Texture* textureFor(const Texture2D* texture, bool grey);
    SDL_Texture* upload(const Image& image, bool grey);
    SDL_Texture* whiteTexture();
    void retire(SDL_Texture* texture);
    void destroyRetired();

    // Drawing
    // Appends the triangles in pixels to v/idx; false when none survived.
    bool convert(const Triangles& t, std::vector<SDL_Vertex>& v, std::vector<int>& idx) const;
    SDL_BlendMode blendModeFor(BlendFunc f) const;
    void flush();
    void submit(SDL_Texture* texture, SDL_BlendMode blend, const std::vector<SDL_Vertex>& v,
                const std::vector<int>& idx);
    bool dropping() const;
    const Layer* drawLayer() const;
    Layer* drawLayer();

    // Surfaces and layers
    SDL_Texture* currentSdlTarget() const;
    void applyTarget();
    void applyClip();
    SDL_Rect surfaceRect() const { return {0, 0, _surfaceWidth, _surfaceHeight}; }
    SDL_Texture* acquireLayer(int w, int h);
    void releaseLayer(SDL_Texture* t);
    void clearCurrent(Color4B c);
    void popLayer();
    void finishMask(Layer& layer);
    // The mask by blending the layers (no read-back); false when the blend modes it
    // needs are missing (nothing drawn then).
    bool finishMaskByBlending(Layer& layer, const SDL_Rect& rect);
    bool readRect(SDL_Texture* target, const SDL_Rect& r, std::vector<uint8_t>* rgba);
    void unwindLayers();
    Bounds* trackingBounds();

    SDL_Renderer* _r;
    bool _software = false;
    bool _customBlend = false;
    bool _targetsSupported = false;
    uint32_t _textureFormat = SDL_PIXELFORMAT_ARGB8888;
    int _maxTextureWidth = 16384, _maxTextureHeight = 16384;

    Size _designSize{640, 1136};
    Letterbox _mapping;                 // of the surface being drawn on
    int _surfaceWidth = 0, _surfaceHeight = 0;
    std::vector<SDL_Rect> _clips;       // [0] is the whole drawable area
    std::vector<Layer> _layers;

    Batch _batch;
    bool _haveBatchState = false;

    std::unordered_map<uint64_t, TextureEntry> _textures;
    std::vector<SDL_Texture*> _retired;
    std::vector<SDL_Texture*> _freeLayers;
    SDL_Texture* _white = nullptr;      // 1x1, for untextured draws in other modes than alpha blending
    SDL_Texture* _composite = nullptr;  // mask results on their way to the parent surface
    int _compositeWidth = 0, _compositeHeight = 0;

    uint64_t _frame = 0;
    Stats _stats;

    bool _partial = false;
    bool _inFrame = false;
    bool _replaying = false;
    bool _forceFull = true;
    bool _frameChanged = false;
    bool _screenKeepsPicture = false;
    Color4B _clearColor;
    SDL_Texture* _canvas = nullptr;     // the picture partial redraws draw into
    int _canvasWidth = 0, _canvasHeight = 0;
    std::vector<Command> _recorded, _previous;
    std::unique_ptr<GlCanvasCopy> _glCopy;
};

}  // namespace engine::sdl
