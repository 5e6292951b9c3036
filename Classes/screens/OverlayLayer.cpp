/*
 * Pauses a host screen's touches and loads a sprite sheet in attachToHost, and undoes both in
 * onExit. The _holdsHost flag pairs one pause with one resume, so releaseHost can be called early
 * and again on exit without a second effect. Pictures come by name from the shared frame cache, so
 * a subclass has to attach before it builds anything from its sheet.
 */
#include "screens/OverlayLayer.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "sound/GameSoundManager.h"

using namespace engine;

void OverlayLayer::attachToHost(Node* host, const std::string& sheet, const std::string& texture) {
    _host = host;
    _sheet = sheet;
    _texture = texture;
    _visibleSize = Director::getInstance()->getVisibleSize();
    if (host) {
        Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(host, true);
        _holdsHost = true;
    }
    // Loaded even when there is no host; only the touches depend on one.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet, texture);
}

void OverlayLayer::releaseHost() {
    if (!_holdsHost) return;
    _holdsHost = false;
    // The host is held weakly, so one that is already gone is skipped.
    if (Node* host = _host.get()) Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(host, true);
}

void OverlayLayer::menuTouchBeginHandle(int tag) {
    (void)tag;
    GameSoundManager::getInstance()->playEffectEx(soundPubSourceGroup[4]);
}

void OverlayLayer::onExit() {
    Layer::onExit();
    // Taken off the stage with the screen under it: that screen gets its touches back too,
    // should it ever run again.
    releaseHost();
    if (_sheet.empty()) return;
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(_sheet);
    TextureCache::getInstance()->removeTextureForKey(_texture);
}

namespace overlay {

bool hasFrame(const std::string& name) { return SpriteFrameCache::getInstance()->getSpriteFrameByName(name) != nullptr; }

RefPtr<Sprite> frameSprite(const std::string& name) {
    if (RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(name)) return s;
    return Sprite::create();
}

}  // namespace overlay
