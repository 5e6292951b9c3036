// Darkening, grey drawing and masked pictures.
#include "app/UtilityScreen.h"
#include "engine/ClippingNode.h"
#include "engine/Scale9Sprite.h"
#include "ui/BFDoubleSprite.h"
#include "ui/UtilityEffects.h"

using namespace engine;

namespace UtilityTool {

// A lightType of 1 shifts the colour by amount; other values restore the base colour. The base is
// the sprite's own for a BFDoubleSprite and white for other nodes.
void darkSprite(Node* node, int lightType, int amount) {
    if (!node) return;
    Color3B base = Color3B::white();
    if (auto* doubled = dynamic_cast<BFDoubleSprite*>(node)) base = doubled->getBaseColor();
    if (lightType != 1) {
        node->setColor(base);
        return;
    }
    auto shift = [amount](uint8_t channel) {
        // An amount of -60 takes 255 to 195. The remainder of a negative sum is negative in C++,
        // so 256 is added to bring it back into 0 to 255.
        return static_cast<uint8_t>(((int(channel) + amount) % 256 + 256) % 256);
    };
    // Computed from the base, not from the current colour, so for a BFDoubleSprite repeated calls
    // do not add up.
    node->setColor(Color3B(shift(base.r), shift(base.g), shift(base.b)));
}

// Null and nodes of other types are left alone.
void graySprite(Node* sprite) {
    if (auto* s = dynamic_cast<Sprite*>(sprite))
        s->setGrey(true);
    else if (auto* nine = dynamic_cast<Scale9Sprite*>(sprite))
        nine->setGrey(true);
}

// Builds a chain of clip, holder and content under the parent, with the mask as the clip's
// stencil. It returns the mask, not the clip. When the mask frame is missing the result is null,
// yet the clip and content are still added.
Sprite* handleMaskNode(const Vec2& position, Node* parent, int depth, int tag, const std::string& maskFrame,
                       ScaleSpriteTypes kind, bool maskIsDoubleSprite, Node* content, int contentDepth, int contentTag,
                       bool inverted) {
    if (!parent) return nullptr;
    RefPtr<Sprite> mask = maskIsDoubleSprite ? RefPtr<Sprite>(BFDoubleSprite::createWithSpriteFrameName(maskFrame, 2))
                                             : Sprite::createWithSpriteFrameName(maskFrame);
    RefPtr<ClippingNode> clip = ClippingNode::create();
    if (mask) clip->setStencil(mask.get());
    clip->setAlphaThreshold(0);
    clip->setInverted(inverted);
    clip->setPosition(position);
    parent->addChild(clip.get(), depth, tag);
    RefPtr<Node> holder = Node::create();
    clip->addChild(holder.get(), 1, effect_tags::kMaskHolder);
    if (content) {
        // The content is moved from its old parent without cleanup, which keeps its running
        // actions.
        if (content->getParent()) content->removeFromParentAndCleanup(false);
        content->setPosition(0, 0);
        // These two kinds keep the scale the content came with; the others replace it with a ratio
        // worked out from its unscaled size.
        if (kind != kScaleSpriteOriginal && kind != kScaleSpriteUnscaled)
            content->setScale(getScaleRatioBySize(content->getContentSize(), kind));
        holder->addChild(content, contentDepth, contentTag);
    }
    return mask.get();
}

}  // namespace UtilityTool
