/*
 * The public factories all go through make, which settles the factor before the first frame is
 * applied. From then on setVertexRect enlarges the quad and the content size of each frame the
 * engine hands over, so the node's own scale stays free for callers.
 */
#include "ui/BFDoubleSprite.h"

#include <cmath>

#include "engine/Application.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

using namespace engine;

namespace {
bool onTabletPlatform() {
    Application* app = Application::getInstance();
    return app && app->getTargetPlatform() == Platform::iPad;
}
}  // namespace

RefPtr<BFDoubleSprite> BFDoubleSprite::make(const RefPtr<SpriteFrame>& frame, float factor) {
    if (!frame) return nullptr;
    auto s = makeRef<BFDoubleSprite>();
    // A zero, negative, infinite or NaN factor becomes 1, which leaves the sprite plain.
    s->_factor = std::isfinite(factor) && factor > 0 ? factor : 1.0f;
    // Must be settled before initWithSpriteFrame, because the first frame already passes through
    // setVertexRect, which reads both fields.
    s->_doubled = onTabletPlatform() && s->_factor != 1.0f;
    s->initWithSpriteFrame(frame);
    s->_baseColor = s->getColor();
    s->_baseScale = s->getScale();
    return s;
}

RefPtr<BFDoubleSprite> BFDoubleSprite::create(const std::string& file, float factor) {
    RefPtr<Texture2D> texture = TextureCache::getInstance()->addImage(file);
    return make(SpriteFrame::createWithTexture(texture), factor);
}

RefPtr<BFDoubleSprite> BFDoubleSprite::create(const std::string& file, const Rect& rect, float factor) {
    RefPtr<Texture2D> texture = TextureCache::getInstance()->addImage(file);
    if (!texture) return nullptr;
    return make(SpriteFrame::create(texture, rect), factor);
}

RefPtr<BFDoubleSprite> BFDoubleSprite::createWithSpriteFrameName(const std::string& frame, float factor) {
    RefPtr<BFDoubleSprite> s = make(SpriteFrameCache::getInstance()->getSpriteFrameByName(frame), factor);
    if (s) s->_frameName = frame;  // the frame's name, for the tree dump
    return s;
}

void BFDoubleSprite::setVertexRect(const Rect& rect) {
    if (!_doubled) {
        Sprite::setVertexRect(rect);
        return;
    }
    // Every new frame (also from an animation) passes here after its content size was set.
    Sprite::setVertexRect(
        Rect(rect.origin.x * _factor, rect.origin.y * _factor, rect.size.width * _factor, rect.size.height * _factor));
    // With factor 2, a frame whose original size is 100 x 60 gives a content size of 200 x 120, so
    // anchors and layout match the enlarged picture.
    if (_frame) {
        const Size& original = _frame->getOriginalSize();
        Node::setContentSize(Size(original.width * _factor, original.height * _factor));
    }
}
