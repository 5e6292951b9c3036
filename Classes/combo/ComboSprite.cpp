/*
 * Builds star sprites from cached frames and enlarges them on the iPad. The factory fixes the
 * scale and the platform flag, and both size overrides then read them whenever the sprite is given
 * a size. Elsewhere sizes pass through unchanged.
 */
#include "combo/ComboSprite.h"

#include "engine/Application.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

RefPtr<ComboSprite> ComboSprite::createWithSpriteFrameName(const std::string& frameName, float scaleFactor) {
    RefPtr<SpriteFrame> frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return nullptr;
    RefPtr<ComboSprite> star = makeRef<ComboSprite>();
    // The scale and the flag must be set before initWithSpriteFrame, so that sizes set during it
    // are already enlarged. A scale of zero or less becomes 1.
    star->scaleFactor = scaleFactor > 0 ? scaleFactor : 1.0f;
    Application* app = Application::getInstance();
    star->_enlarged = app && app->getTargetPlatform() == Platform::iPad;
    star->initWithSpriteFrame(frame);
    star->_frameName = frameName;
    star->baseTint = star->getColor();
    return star;
}

std::string ComboSprite::frameNameForColor(int color, bool grey) {
    const char* name = combo::comboStarFrameName(color, grey);
    return name ? name : "";
}

void ComboSprite::setContentSize(const Size& size) {
    Sprite::setContentSize(_enlarged ? Size(size.width * scaleFactor, size.height * scaleFactor) : size);
}

void ComboSprite::setVertexRect(const Rect& rect) {
    if (!_enlarged) {
        Sprite::setVertexRect(rect);
        return;
    }
    Sprite::setVertexRect(Rect(rect.origin.x, rect.origin.y, rect.size.width * scaleFactor, rect.size.height * scaleFactor));
}
