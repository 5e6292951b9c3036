#pragma once
// Scene change with a fade through a colour (black in this game). The outgoing scene is
// drawn until half time, then the incoming one; both keep running their timers and
// actions during the fade, and touches are off. At the end: old scene exit, new scene
// enter-finished, old scene cleanup.
#include "engine/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return _in.get(); }
    Scene* getOutScene() const { return _out.get(); }
    float getDuration() const { return _duration; }
    // Set by the director when the transition starts.
    void setOutScene(Scene* out) { _out = out; }
    void onEnter() override;
    void update(float dt) override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer& r, const AffineTransform& t, uint8_t o, Color3B c) override;
    const char* getDescription() const override { return "TransitionScene"; }

protected:
    bool initWithDuration(float duration, Scene* in);
    void finish();
    virtual void drawOverlay(Renderer& r, float progress) {}
    RefPtr<Scene> _in, _out;
    float _duration = 0;
    float _elapsed = 0;
    bool _finished = false;
};

class TransitionFade : public TransitionScene {
public:
    static RefPtr<TransitionFade> create(float duration, Scene* scene, const Color3B& color = Color3B::black());
    const char* getDescription() const override { return "TransitionFade"; }

protected:
    void drawOverlay(Renderer& r, float progress) override;
    Color3B _color;
};

}  // namespace engine
