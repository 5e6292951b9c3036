#pragma once
// A textured ribbon along the path the node has moved through, fading out behind it.
//
// Each setPosition that moves the node at least the minimum segment from the last point
// adds a point to the path (in the parent's space); points fade from the colour's full
// strength to nothing over the fade time and are then dropped. The ribbon is the stroke
// width wide; the texture runs across it (u from one edge to the other) and along it
// (v from the tail to the head).
//
// The owner moves the streak every frame (for example from an update that follows a
// flying sprite) and stops when the flight ends; the tail keeps fading on its own.
#include <deque>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

namespace engine {

class MotionStreak : public Node {
public:
    // The most points a ribbon keeps; the oldest go first.
    static constexpr size_t kMaxPoints = 2048;

    // The texture is a picture file found through the search paths; a missing file gives
    // an untextured ribbon in the colour.
    static RefPtr<MotionStreak> create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                       const std::string& textureFile);
    static RefPtr<MotionStreak> create(float fadeSeconds, float minSegment, float strokeWidth, const Color3B& color,
                                       const RefPtr<Texture2D>& texture);

    void setPosition(const Vec2& p) override;
    using Node::setPosition;

    // Drops the path; the next move starts a new ribbon.
    void reset();
    void setTexture(const RefPtr<Texture2D>& texture) { _texture = texture; }
    Texture2D* getTexture() const { return _texture.get(); }
    void setBlendFunc(const BlendFunc& b) { _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    void setStroke(float width);
    float getStroke() const { return _stroke; }
    float getFadeTime() const { return _fade; }
    float getMinSegment() const { return _minSegment; }
    size_t getPointCount() const { return _points.size(); }

    // Ages the points by dt seconds; update(dt) calls it while on the stage.
    void fade(float dt);

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;
    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;
    const char* getDescription() const override { return "MotionStreak"; }

private:
    bool initStreak(float fade, float minSegment, float stroke, const Color3B& color);

    struct Point {
        Vec2 pos;   // in the parent's space
        float age;  // seconds since it was added
    };
    std::deque<Point> _points;
    RefPtr<Texture2D> _texture;
    BlendFunc _blend;
    float _fade = 0.3f;
    float _minSegment = 1;
    float _stroke = 1;
    std::vector<Vertex> _vertices;
    std::vector<uint16_t> _indices;
};

}  // namespace engine
