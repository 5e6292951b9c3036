// The magic circle behind a winning star.
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ParticleSystem.h"
#include "ui/EffectRandom.h"
#include "ui/UtilityEffects.h"

using namespace engine;
using effect_random::between;

namespace UtilityTool {

namespace {
// Multiplied into the picture of about half the rays, so the fan mixes two colours.
constexpr Color3B kRayTint(255, 226, 120);

// Builds the last step of a sequence. A caller's callback replaces the removal, so it must take
// the node off the stage itself.
RefPtr<FiniteTimeAction> finish(const NodeCallback& onEnd) {
    NodeCallback end = onEnd ? onEnd : NodeCallback([](Node* n) { n->removeFromParent(); });
    return CallFuncN::create([end](Node* n) { end(n); });
}
}  // namespace

// Adds the stars, one circle and a fan of rays as siblings on the parent, each tagged so that
// removeMagicCircle can find them. The delay holds back the circle and the rays, not the stars.
// onEnd runs once for the circle and once for each ray, with that sprite as its argument.
void createMagicCircle(const std::string& circleFrame, const std::string& rayFrame, float duration, float delay,
                       const Vec2& position, Node* parent, kScreenResolutionTypes resolutionType,
                       const NodeCallback& onEnd, int depth) {
    if (!parent) return;
    RefPtr<ParticleSystem> stars = ParticleSystem::create("GameWinStarParticle.plist");
    stars->setPosition(position);
    stars->setScale(resolutionType == kScreenResolutionPad ? 1.6f : 1.0f);
    stars->setAutoRemoveOnFinish(true);
    parent->addChild(stars.get(), depth, effect_tags::kMagicCircleParticle);

    if (RefPtr<Sprite> circle = Sprite::createWithSpriteFrameName(circleFrame)) {
        circle->setPosition(position);
        circle->setScale(0);
        // With duration 1 the circle grows to 1.5 in 0.6 s, then to 2.0 while fading for 0.2 s. It
        // is therefore gone after 0.8 of the duration, counted from the end of the delay.
        circle->runAction(Sequence::create(
            DelayTime::create(delay), ScaleTo::create(0.6f * duration, 1.5f),
            Spawn::create(ScaleTo::create(0.2f * duration, 2.0f), FadeOut::create(0.2f * duration)), finish(onEnd)));
        parent->addChild(circle.get(), depth, effect_tags::kMagicCircle);
    }
    for (int i = 0; i < effect_tags::kMagicCircleRays; ++i) {
        RefPtr<Sprite> ray = Sprite::createWithSpriteFrameName(rayFrame);
        if (!ray) break;
        // Anchored at its foot, a ray turns about the centre and grows outwards from it.
        ray->setAnchorPoint({0.5f, 0.0f});
        ray->setPosition(position);
        ray->setRotation(between(0, 360));
        if (engine::arc4random() % 2) ray->setColor(kRayTint);
        ray->setScale(0);
        // Each ray lives 0.57 s whatever the duration, after up to 0.3 s of random extra delay.
        // The last step narrows it to nothing while it still lengthens.
        ray->runAction(Sequence::create(DelayTime::create(delay + between(0, 0.3f)), ScaleTo::create(0.25f, 0.2f, 0.8f),
                                        ScaleTo::create(0.22f, 0.8f, 1.0f), ScaleTo::create(0.1f, 0.0f, 1.5f),
                                        finish(onEnd)));
        parent->addChild(ray.get(), depth, effect_tags::kMagicCircleFirstRay + i);
    }
}

void removeMagicCircle(Node* parent) {
    if (!parent) return;
    auto removeAll = [parent](int tag) {
        // Circles started twice on one parent share tags, so the search repeats until none is
        // left. Stopping the actions first means onEnd is not called for a removed sprite.
        while (Node* n = parent->getChildByTag(tag)) {
            n->stopAllActions();
            n->removeFromParent();
        }
    };
    removeAll(effect_tags::kMagicCircleParticle);
    removeAll(effect_tags::kMagicCircle);
    for (int i = 0; i < effect_tags::kMagicCircleRays; ++i) removeAll(effect_tags::kMagicCircleFirstRay + i);
}

}  // namespace UtilityTool
