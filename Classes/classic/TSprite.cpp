/*
 * Builds Classic star sprites from frames in the shared sprite frame cache and forms the frame
 * name that goes with a colour.
 */
#include "classic/TSprite.h"

#include <cstdio>

#include "classic/ClassicBoard.h"
#include "engine/SpriteFrameCache.h"

using namespace engine;

RefPtr<TSprite> TSprite::createWithSpriteFrameName(const std::string& frameName) {
    RefPtr<SpriteFrame> frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName);
    if (!frame) return nullptr;
    RefPtr<TSprite> star = makeRef<TSprite>();
    star->initWithSpriteFrame(frame);
    star->setSpriteFrame(frameName);
    return star;
}

std::string TSprite::frameNameForColor(int color) {
    if (!classic::isStarColor(color)) return {};
    char name[16];
    // The check above keeps the number to one digit, so "Star5.png" with its end mark takes 10 of
    // the 16 bytes.
    std::snprintf(name, sizeof name, "Star%d.png", color);
    return name;
}
