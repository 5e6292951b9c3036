/*
 * Draws a node's content through a mask shaped by a second node, the stencil. The stencil is held
 * apart from the children, so lifecycle calls are passed on to it here, and setStencil makes up
 * for them when the node is already running. Drawing has a fixed order: stencil, masked content,
 * end of mask.
 */
#include "engine/ClippingNode.h"

#include <algorithm>
#include <cmath>

#include "engine/Renderer.h"

namespace engine {

RefPtr<ClippingNode> ClippingNode::create() {
    auto c = makeRef<ClippingNode>();
    c->init();
    return c;
}

RefPtr<ClippingNode> ClippingNode::create(Node* stencil) {
    auto c = create();
    c->setStencil(stencil);
    return c;
}

ClippingNode::~ClippingNode() = default;

void ClippingNode::setStencil(Node* stencil) {
    // A node that was its own stencil would visit itself without end.
    if (stencil == _stencil.get() || stencil == this) return;
    noteVisualChange();
    // Keeps the old stencil alive for the exit calls after _stencil has been replaced.
    RefPtr<Node> old = _stencil;
    _stencil = stencil;
    if (_running) {
        if (old && old->isRunning()) {
            old->onExitTransitionDidStart();
            old->onExit();
        }
        if (_stencil && !_stencil->isRunning()) {
            _stencil->onEnter();
            _stencil->onEnterTransitionDidFinish();
        }
    }
}

void ClippingNode::setAlphaThreshold(float threshold) {
    noteVisualChange();
    // clamp returns NaN unchanged, so it is handled first.
    _alphaThreshold = std::isnan(threshold) ? 1.f : std::clamp(threshold, 0.f, 1.f);
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (_stencil && !_stencil->isRunning()) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    // The stencil leaves before its owner, the reverse of onEnter.
    if (_stencil && _stencil->isRunning()) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

void ClippingNode::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                         Color3B parentColor) {
    if (!_visible) return;
    if (!_stencil) {
        Node::visit(renderer, parentTransform, parentOpacity, parentColor);
        return;
    }
    // The stencil is placed in this node's space and needs its full transform, whereas Node::visit
    // takes the parent's, as this method does.
    const AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    renderer.beginStencil();
    // The stencil shapes the mask whatever its visible flag says, and at full strength:
    // fading the clipping node fades its content, not the shape.
    const bool hidden = !_stencil->isVisible();
    if (hidden) setVisibleWhileDrawing(_stencil.get(), true);
    // Holds the stencil through its visit, so the flag is reset on the same node even if _stencil
    // changes meanwhile.
    RefPtr<Node> stencil = _stencil;
    stencil->visit(renderer, world, 255, Color3B::white());
    if (hidden) setVisibleWhileDrawing(stencil.get(), false);
    renderer.beginMaskedContent(_alphaThreshold, _inverted);
    Node::visit(renderer, parentTransform, parentOpacity, parentColor);
    renderer.endMask();
}

}  // namespace engine
