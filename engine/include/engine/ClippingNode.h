#pragma once
// Shows its children only where the stencil has pixels (or only where it has none, when
// inverted). The stencil is a node, usually a sprite, that shapes the mask and is never
// shown itself; its own visible flag is ignored. It follows the clipping node's transform
// and runs its actions while the clipping node is on the stage.
//
// Alpha threshold: content shows where the stencil's alpha is above it (0 keeps every
// pixel the stencil covers with any alpha at all). 1, the default, means no alpha test:
// wherever the stencil drew counts. Without a stencil the children draw unmasked.
//
// Drawing goes through Renderer::beginStencil / beginMaskedContent / endMask.
#include "engine/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static RefPtr<ClippingNode> create();
    static RefPtr<ClippingNode> create(Node* stencil);
    ~ClippingNode() override;

    void setStencil(Node* stencil);
    Node* getStencil() const { return _stencil.get(); }
    // Clamped to 0..1; NaN reads as 1.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { if (inverted != _inverted) noteVisualChange(); _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
               Color3B parentColor) override;
    const char* getDescription() const override { return "ClippingNode"; }

private:
    RefPtr<Node> _stencil;
    float _alphaThreshold = 1;
    bool _inverted = false;
};

}  // namespace engine
