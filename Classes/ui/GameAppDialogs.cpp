// The controller's share of the toolkit: the remove-self end call-back of notes and
// effects, and the fireworks of the new-record form, the main menu and the end dialogs.
#include <array>
#include <cstdio>

#include "app/GameApp.h"
#include "classic/ClassicBoard.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "sound/GameSoundManager.h"

using namespace engine;

namespace {

constexpr int kFireworksBursts = 5;
constexpr int kFireworksParticleTag = 2000;
// Marks the pending bursts among the parent's actions.
constexpr int kFireworksActionTag = 0xF1BE;

// Seconds before a burst goes off; a drawn index picks the entry.
constexpr std::array<float, 8> kBurstDelays = {0, 0.25f, 0.55f, 0.9f, 1.0f, 1.5f, 1.9f, 2.35f};

struct BurstPlace {
    float x;       // points
    float height;  // fraction of the visible height
};
// The x values are used as they stand, while the heights follow the screen. Both tables need eight
// entries, because one index range serves both.
constexpr std::array<BurstPlace, 8> kPhonePlaces = {
    {{110, 0.80f}, {320, 0.86f}, {530, 0.79f}, {200, 0.66f}, {450, 0.68f}, {90, 0.55f}, {550, 0.57f}, {320, 0.72f}}};
constexpr std::array<BurstPlace, 8> kPadPlaces = {
    {{130, 0.78f}, {320, 0.84f}, {510, 0.77f}, {210, 0.62f}, {430, 0.64f}, {120, 0.50f}, {520, 0.52f}, {320, 0.68f}}};

}  // namespace

void GameApp::actionOverThenRemoveSelf(Node* node) {
    // Each piece of a note or an effect calls this once; a second call for a piece that
    // is already gone does nothing.
    if (node && node->getParent()) node->removeFromParentAndCleanup(true);
}

// Draws a place and a delay for each burst independently and queues the bursts as actions on the
// parent. Since the parent runs them, it is also the node each burst is later drawn on, and
// safeRemoveFireworks can find them there.
void GameApp::createFireworksEffect(Node* ignoredNode, Node* parent) {
    (void)ignoredNode;
    if (!parent) return;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("EffectRes.plist", "EffectRes.pvr.ccz");
    const std::vector<int> places =
        classic::createRandomNumberInArray(kFireworksBursts, 8, [] { return engine::arc4random(); });
    const std::vector<int> delays = classic::createRandomNumberInArray(
        kFireworksBursts, 8, [] { return static_cast<uint32_t>(engine::lrand48()); });
    // Also bounded by the drawn lists, so a short list means fewer bursts and not a read past its
    // end.
    for (int i = 0; i < kFireworksBursts && i < int(places.size()) && i < int(delays.size()); ++i) {
        const int place = places[size_t(i)];
        // The delay goes through two tables: if delays[i] is 6, the burst waits 1.9 s.
        RefPtr<Action> burst =
            Sequence::create(DelayTime::create(kBurstDelays[size_t(delays[size_t(i)])]),
                             CallFuncN::create([this, place, i](Node* n) { fireFireworks(n, place, i); }));
        // The bursts share one tag, which is how the pending ones are told apart from the parent's
        // other actions.
        burst->setTag(kFireworksActionTag);
        parent->runAction(burst);
    }
}

// Sets off one burst when its delay is over: a flash, a sound and a spray of sparks. The place
// chooses the position, the burst number only the tag of the sparks.
void GameApp::fireFireworks(Node* parent, int place, int burst) {
    if (!parent || place < 0 || place >= 8) return;
    const bool pad = _screenResolutionType == kScreenResolutionPad;
    const BurstPlace& p = (pad ? kPadPlaces : kPhonePlaces)[size_t(place)];
    // Place 1 on a phone with a visible height of 1000 lies at (320, 860).
    const Vec2 at(p.x, Director::getInstance()->getVisibleSize().height * p.height);
    const float size = pad ? 2.0f : 1.0f;
    // One of 0.8, 0.9, 1.0 or 1.1, shared by flash and sparks so that their sizes agree.
    const float f = 0.8f + 0.1f * float(engine::arc4random() % 4);
    char name[32];
    std::snprintf(name, sizeof name, "FireworksEffect%d.png", int(engine::arc4random() % 5) + 1);
    // If the picture is missing, the burst still has its sound and sparks.
    if (RefPtr<Sprite> flash = Sprite::createWithSpriteFrameName(name)) {
        flash->setPosition(at);
        flash->setScale(0.1f * size);
        // With f at 1.0 on the tablet the flash grows from 0.2 to 2, then to 2.4 while it fades.
        flash->runAction(Sequence::create(ScaleTo::create(0.3f, f * size),
                                          Spawn::create(ScaleTo::create(0.5f, 1.2f * f * size), FadeOut::create(0.5f)),
                                          RemoveSelf::create()));
        parent->addChild(flash.get(), 3);
    }
    std::snprintf(name, sizeof name, "FireworksSound%d.caf.OGG", int(engine::arc4random() % 3) + 1);
    GameSoundManager::getInstance()->playEffectEx(name, false, 1.0f, 0.0f, 1.0f);
    RefPtr<ParticleSystem> sparks = ParticleSystem::create("FireworksEnding.plist");
    sparks->setPosition(at);
    sparks->setScale(f * size);
    sparks->setAutoRemoveOnFinish(true);
    // A second round of fireworks on the same parent uses the same tags; sparks left from the
    // earlier round go first, so each tag stands for one spray.
    parent->removeChildByTag(kFireworksParticleTag + burst);
    parent->addChild(sparks.get(), 2, kFireworksParticleTag + burst);
}

// Cancels the bursts still waiting and removes the sparks already flying. It loops because several
// actions share the tag and each call stops one.
void GameApp::safeRemoveFireworks(Node* parent) {
    if (!parent) return;
    // Only the pending bursts stop; the screen's own actions go on.
    while (parent->getActionByTag(kFireworksActionTag)) parent->stopActionByTag(kFireworksActionTag);
    // Flashes carry no tag and are not touched here; they remove themselves 0.8 s after they
    // appear.
    for (int i = 0; i < kFireworksBursts; ++i)
        while (parent->getChildByTag(kFireworksParticleTag + i)) parent->removeChildByTag(kFireworksParticleTag + i);
}
