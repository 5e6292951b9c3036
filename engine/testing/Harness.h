#pragma once
// Test harness: a fixed 1/60 s clock, taps at points or on nodes found by tag path,
// and the node-tree dump used by scripted runs and tests.
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Node.h"
#include "engine/Renderer.h"

namespace engine::testing {

constexpr float kFrameTime = 1.0f / 60.0f;

// Runs n frames of exactly 1/60 s.
void stepFrames(int n);
// Runs frames of 1/60 s until `seconds` have passed (rounded to whole frames).
void advance(float seconds);

// A touch down and up at a design-space point, with one frame in between.
void tap(const Vec2& point);
// Touch down, moves to each point, touch up, one frame per step.
void drag(const std::vector<Vec2>& points);
// Taps the centre of the node found by tag path; false when no such node is on screen.
bool tapTag(const std::string& path);

// "T1/T2/...": each tag is searched depth-first among the descendants of the node the
// previous tag found, starting from `root` (the running scene when null).
Node* findByTagPath(const std::string& path, Node* root = nullptr);
Node* findByTag(Node* root, int tag);
// Every descendant of root (depth first, drawing order) whose class is T.
template <class T>
std::vector<T*> findAll(Node* root);

// The world-space centre of a node's content.
Vec2 worldCentre(const Node* node);
// The node's content box in world design units, with its scale and its parents' applied.
Rect worldBox(const Node* node);

// The tree as JSON (class, tag, z, position, world, size, box, visible, opacity, frame,
// text, children), with stable number formatting.
std::string dumpTree(const Node* root);
std::string dumpRunningScene();

// Keeps every triangle drawn, for tests that look at what a node puts on the screen,
// and the order of clips, masks and offscreen targets around them.
class RecordingRenderer : public Renderer {
public:
    struct Draw {
        const Texture2D* texture;
        BlendFunc blend;
        bool grey;
        std::vector<Vertex> vertices;  // expanded triangle list
        std::vector<Rect> clips;       // clip stack at the time
        bool stencil = false;          // drawn into a mask's stencil, not onto the screen
        int maskDepth = 0;             // masks whose content phase is open
        int targetDepth = 0;           // offscreen targets open
    };
    struct Event {
        enum Kind { DrawCall, PushClip, PopClip, BeginStencil, BeginMaskedContent, EndMask, BeginTarget, EndTarget };
        Kind kind = DrawCall;
        size_t draw = 0;              // DrawCall: index in draws
        Rect rect;                    // PushClip
        float alphaThreshold = 0;     // BeginMaskedContent
        bool inverted = false;        // BeginMaskedContent
        int width = 0, height = 0;    // BeginTarget
        Vec2 origin;                  // BeginTarget
    };
    void beginFrame(const Size&, Color4B) override { draws.clear(); events.clear(); }
    void drawTriangles(const Triangles& t) override;
    void pushClipRect(const Rect& r) override;
    void popClipRect() override;
    void beginStencil() override;
    void beginMaskedContent(float alphaThreshold, bool inverted) override;
    void endMask() override;
    void beginTarget(int pixelsWide, int pixelsHigh, Vec2 origin) override;
    Image endTarget() override;
    bool producesPixels() const override { return true; }
    // Clears what was recorded (between phases of a test).
    void clear() { draws.clear(); events.clear(); }
    // The kinds of the events in order, for checking a sequence at a glance.
    std::vector<Event::Kind> eventKinds() const;
    std::vector<Draw> draws;
    std::vector<Event> events;

private:
    std::vector<Rect> _clips;
    std::vector<bool> _maskInContent;  // one per open mask: false while its stencil draws
};

// Tears down the director, caches and singletons between tests.
void resetEngine();

// ---- template ----
template <class T>
void collectAll(Node* n, std::vector<T*>& out) {
    for (auto& c : n->getChildren()) {
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        collectAll(c.get(), out);
    }
}
template <class T>
std::vector<T*> findAll(Node* root) {
    std::vector<T*> out;
    if (root) collectAll(root, out);
    return out;
}

}  // namespace engine::testing
