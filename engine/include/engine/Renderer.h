#pragma once
// The renderer interface that node drawing talks to. Nodes emit textured triangles in
// world (design) coordinates, already transformed; a backend turns them into pixels.
// The null renderer draws nothing; the recording renderer (engine/testing) keeps the
// triangles for tests; the SDL backend draws them with SDL_RenderGeometry.
#include <cstdint>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Image.h"

namespace engine {

class Texture2D;

struct Vertex {
    Vec2 pos;       // design units, world space (origin bottom-left, y up)
    Vec2 uv;        // texture coordinates 0..1, v = 0 at the top row of the image
    Color4B color;  // multiplied with the texel
};

struct Triangles {
    const Texture2D* texture = nullptr;  // null: a solid fill with the vertex colours
    BlendFunc blend;
    bool grey = false;                   // draw the texels as luminance (grey sprites)
    const Vertex* vertices = nullptr;
    int vertexCount = 0;
    const uint16_t* indices = nullptr;   // triangle list; null means 0,1,2, 3,4,5, ...
    int indexCount = 0;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    virtual void beginFrame(const Size& designSize, Color4B clear) {}
    virtual void endFrame() {}

    virtual void drawTriangles(const Triangles& t) = 0;

    // Scissor rectangle in world design units; nested clips intersect.
    virtual void pushClipRect(const Rect& worldRect) {}
    virtual void popClipRect() {}

    // Alpha mask: everything drawn between beginMask's content phase and endMask is kept
    // only where the stencil (drawn between beginStencil and beginMaskedContent) has
    // alpha > threshold, or the opposite when inverted.
    virtual void beginStencil() {}
    virtual void beginMaskedContent(float alphaThreshold, bool inverted) {}
    virtual void endMask() {}

    // Offscreen target: draws until endTarget go into an image of the given pixel size,
    // whose origin maps to `origin` in design units. endTarget returns the pixels (an
    // empty image when the backend cannot render).
    virtual void beginTarget(int pixelsWide, int pixelsHigh, Vec2 origin) { ++_targetDepth; }
    virtual Image endTarget();

    // True when draws produce pixels; nodes can skip expensive geometry otherwise.
    virtual bool producesPixels() const { return false; }

protected:
    int _targetDepth = 0;
};

// Draws nothing, but lets every node's draw hook run (physics steps in draw).
class NullRenderer : public Renderer {
public:
    void drawTriangles(const Triangles&) override {}
};

}  // namespace engine
