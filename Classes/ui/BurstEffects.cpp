// Halo bursts and coloured stars.
#include <algorithm>

#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ParticleSystem.h"
#include "ui/EffectRandom.h"
#include "ui/UtilityEffects.h"

using namespace engine;
using effect_random::between;

namespace UtilityTool {

namespace {

// Closes the action sequence of one sprite. Without a call-back the sprite removes itself; with
// one, the call-back runs once for every sprite, not once per effect, and has to remove the sprite
// it is given.
RefPtr<FiniteTimeAction> finish(const NodeCallback& onEnd) {
    NodeCallback end = onEnd ? onEnd : NodeCallback([](Node* n) { n->removeFromParent(); });
    return CallFuncN::create([end](Node* n) { end(n); });
}

constexpr int kHaloRays = 18;
constexpr int kHaloStars = 10;

}  // namespace

void createBoomHaloEffect(Node* node, float particleScale, const Vec2& position, const NodeCallback& onEnd) {
    if (!node) return;
    const int depth = effect_tags::kBoomHaloDepth;
    // Rays and stars measure their distances by this width; 200 stands in when the halo picture is
    // missing.
    float haloWidth = 200;
    // 1. The halo.
    if (RefPtr<Sprite> halo = Sprite::createWithSpriteFrameName("YellowHaloEffect.png")) {
        haloWidth = halo->getContentSize().width;
        halo->setPosition(position);
        halo->setScale(0);
        // Pops up to 0.7, then grows to full size while fading. The fade outlasts the growth by
        // 0.1 s, so the end call-back comes after 0.55 s.
        halo->runAction(Sequence::create(ScaleTo::create(0.15f, 0.7f),
                                         Spawn::create(ScaleTo::create(0.3f, 1.0f), FadeOut::create(0.4f)),
                                         finish(onEnd)));
        node->addChild(halo.get(), depth);
    }
    // 2. Sparkles.
    RefPtr<ParticleSystem> particles = ParticleSystem::create("BonusStarChangeColorParticle.plist");
    particles->setPosition(position);
    particles->setScale(particleScale);
    // The sparkles remove themselves when they run out and never reach onEnd.
    particles->setAutoRemoveOnFinish(true);
    node->addChild(particles.get(), depth);
    // 3. Rays flying out.
    for (int i = 0; i < kHaloRays; ++i) {
        RefPtr<Sprite> ray = Sprite::createWithSpriteFrameName("BoomingLine.png");
        // Each turn asks for the same picture, so once it is missing the rest of the loop has
        // nothing to do.
        if (!ray) break;
        // Steps of at least 20 degrees take 18 rays round the circle. Each ray draws its own step
        // and side, so the spread loosens as i grows: ray 0 points straight up, ray 5 lies 100 to
        // 112.5 degrees to either side.
        const float angle = float(i) * between(20.0f, 22.5f) * effect_random::sign();
        const Vec2 dir = effect_random::heading(angle);
        const float distance = haloWidth / 3 + between(0, 20);
        // Anchored at the foot, the ray turns about the burst point and stretches outwards from
        // it.
        ray->setAnchorPoint({0.5f, 0.0f});
        ray->setPosition(position);
        ray->setRotation(angle);
        // Gives 201 to 255, which just fits the byte.
        ray->setOpacity(static_cast<uint8_t>(201 + engine::arc4random() % 55));
        ray->setScale(0);
        ray->runAction(Sequence::create(DelayTime::create(between(0, 0.1f)),
                                        Spawn::create(MoveBy::create(0.2f, dir * distance),
                                                      ScaleTo::create(0.2f, between(0.25f, 0.5f), between(0.8f, 1.3f))),
                                        FadeOut::create(0.25f), finish(onEnd)));
        node->addChild(ray.get(), depth);
    }
    // 4. Small stars from a ring.
    for (int i = 0; i < kHaloStars; ++i) {
        RefPtr<Sprite> star = Sprite::createWithSpriteFrameName("ShareMenuStarSmall.png");
        if (!star) break;
        const float angle = float(i) * between(36.0f, 38.5f) * effect_random::sign();
        const Vec2 dir = effect_random::heading(angle);
        // A halo 200 wide puts the stars 70 to 100 from the centre. The clamp stops a very small
        // halo from giving a negative radius, which would throw the stars to the opposite side.
        const float ring = std::max(0.0f, haloWidth / 2 - between(0, 30));
        star->setPosition(position + dir * ring);
        star->setRotation(angle);
        star->setScale(0.1f);
        const float size = between(0.3f, 0.5f);
        // Both moves aim at absolute points on the star's own heading: from a ring of 100 it
        // drifts to 120 while growing, then to 130 while fading.
        star->runAction(Sequence::create(
            DelayTime::create(between(0, 0.2f)),
            Spawn::create(MoveTo::create(0.25f, position + dir * (ring * 1.2f)), ScaleTo::create(0.25f, size)),
            Spawn::create(FadeOut::create(0.2f), MoveTo::create(0.2f, position + dir * (ring * 1.3f))), finish(onEnd)));
        node->addChild(star.get(), depth);
    }
}

void createExplodedColorfulStar(Node* node, const Vec2& position, float radius, int depth, const NodeCallback& onEnd,
                                int rays, int stars) {
    if (!node) return;
    // 1. Rays, evenly spread.
    for (int i = 0; i < rays; ++i) {
        RefPtr<Sprite> ray = Sprite::createWithSpriteFrameName("ShineLineAtom.png");
        if (!ray) break;
        ray->setAnchorPoint({0.5f, 0.0f});
        ray->setPosition(position);
        // With 12 rays they stand 30 degrees apart, each at most 2.5 degrees off. With no rays the
        // loop does not run, so the division never sees a zero.
        ray->setRotation(360.0f / float(rays) * float(i) + between(0, 2.5f));
        // Full width but no height: the ray then grows in length alone, to between half and all of
        // 0.6.
        ray->setScale(0.6f, 0.0f);
        ray->runAction(Sequence::create(
            DelayTime::create(between(0, 0.2f)), ScaleTo::create(0.21f, 0.6f, 0.6f * between(0.5f, 1.0f)),
            Spawn::create(ScaleTo::create(0.14f, 0.0f), FadeOut::create(0.3f)), finish(onEnd)));
        node->addChild(ray.get(), depth);
    }
    // 2. The shine circle.
    if (RefPtr<Sprite> circle = Sprite::createWithSpriteFrameName("ExlpodedShineCircle.png")) {
        circle->setPosition(position);
        circle->setScale(0);
        circle->runAction(Sequence::create(DelayTime::create(0.1f), ScaleTo::create(0.36f, 0.6f),
                                           Spawn::create(ScaleTo::create(0.24f, 1.0f), FadeOut::create(0.24f)),
                                           finish(onEnd)));
        node->addChild(circle.get(), depth);
    }
    // 3. Coloured stars flying out to the radius.
    for (int i = 0; i < stars; ++i) {
        RefPtr<Sprite> star = Sprite::createWithSpriteFrameName("BlankRoundStar.png");
        if (!star) break;
        // The modulus has to match the number of colours in the table.
        star->setColor(effect_random::kExplodedStarColors[engine::arc4random() % 5]);
        star->setScale(between(0.3f, 0.4f));
        star->setPosition(position);
        // Hidden until its delay is over, so the waiting stars do not show as a clump in the
        // centre.
        star->setVisible(false);
        // The heading has length 1, so each star stops exactly on the circle of the given radius,
        // at a random angle.
        const Vec2 to = position + effect_random::heading(between(0, 360)) * radius;
        // The star has shrunk away after 0.15 s, but the turn takes 0.5 s and the end call-back
        // waits for it: at most 1.15 s after the start.
        star->runAction(Sequence::create(DelayTime::create(between(0, 0.3f)), Show::create(), MoveTo::create(0.35f, to),
                                         Spawn::create(ScaleTo::create(0.15f, 0.0f), RotateBy::create(0.5f, 90)),
                                         finish(onEnd)));
        node->addChild(star.get(), depth);
    }
}

void createJumpColorfulStar(Node* node, const Vec2& position, float spread, int count, int depth,
                            const NodeCallback& onEnd) {
    if (!node) return;
    for (int i = 0; i < count; ++i) {
        RefPtr<Sprite> star = Sprite::createWithSpriteFrameName("BlankRoundStar.png");
        if (!star) break;
        star->setColor(effect_random::kJumpStarColors[engine::arc4random() % 5]);
        star->setScale(0.65f);
        star->setPosition(position);
        // The landing points fill a square with sides of twice the spread, centred on the start.
        const Vec2 to = position + Vec2(between(-spread, spread), between(-spread, spread));
        // A spread of 100 gives jumps 70 to 110 high.
        const float height = spread / 2 + between(20, 60);
        // The fade takes twice as long as the jump: the star lands half faded at 1.1 s, then fades
        // out where it lies, and the end call-back comes at 2.2 s.
        star->runAction(Sequence::create(Spawn::create(EaseIn::create(JumpTo::create(1.1f, to, height, 1), 0.9f),
                                                       ScaleTo::create(0.88f, 0.65f * 0.2f), FadeOut::create(2.2f)),
                                         finish(onEnd)));
        node->addChild(star.get(), depth);
    }
}

}  // namespace UtilityTool
