#pragma once
// Scenes, layers and colour layers. A layer fills the visible area and positions its
// bottom-left corner, whatever its anchor.
#include "engine/Node.h"

namespace engine {

class Scene : public Node {
public:
    static RefPtr<Scene> create();
    bool init() override;
    const char* getDescription() const override { return "Scene"; }
};

class Layer : public Node {
public:
    static RefPtr<Layer> create();
    bool init() override;
    const char* getDescription() const override { return "Layer"; }
};

// A solid rectangle: dimming layers, panels.
class LayerColor : public Layer {
public:
    static RefPtr<LayerColor> create(const Color4B& color);
    static RefPtr<LayerColor> create(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color, float width, float height);
    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override;
    void setBlendFunc(BlendFunc b) { noteVisualChange(); _blend = b; }
    const char* getDescription() const override { return "LayerColor"; }

private:
    BlendFunc _blend;
};

}  // namespace engine
