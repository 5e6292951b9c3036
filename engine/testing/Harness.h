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

// The tree as JSON (class, tag, z, position, world, size, visible, opacity, frame,
// text, children), with stable number formatting.
std::string dumpTree(const Node* root);
std::string dumpRunningScene();

// Keeps every triangle drawn, for tests that look at what a node puts on the screen.
class RecordingRenderer : public Renderer {
public:
    struct Draw {
        const Texture2D* texture;
        BlendFunc blend;
        bool grey;
        std::vector<Vertex> vertices;  // expanded triangle list
        std::vector<Rect> clips;       // clip stack at the time
    };
    void beginFrame(const Size&, Color4B) override { draws.clear(); }
    void drawTriangles(const Triangles& t) override;
    void pushClipRect(const Rect& r) override { _clips.push_back(r); }
    void popClipRect() override { if (!_clips.empty()) _clips.pop_back(); }
    bool producesPixels() const override { return true; }
    std::vector<Draw> draws;

private:
    std::vector<Rect> _clips;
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
