// The two bursts of the end of a game: the halo with its flying pieces around the star
// bomb, and the star burst when the bomb goes.
#include <cmath>

#include "combo/ComboScene.h"
#include "combo/ComboSceneNodes.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ParticleSystem.h"

using namespace engine;
using namespace combo_nodes;

namespace {
// One layer below the titles, so a text stays readable over the bursts.
constexpr int kEffectZ = kTitleZ - 1;
constexpr int kHappyPieces = 5;
constexpr int kBoomRays = 12;

// A picture that grows from `from` to `to` while it fades out, then goes.
void growAndFade(Node* parent, const char* frame, const Vec2& at, float from, float to, float seconds, int z) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(frame);
    if (!s) return;
    s->setPosition(at);
    s->setScale(from);
    parent->addChild(s.get(), z);
    s->runAction(Sequence::create(Spawn::create(ScaleTo::create(seconds, to), FadeOut::create(seconds)), RemoveSelf::create()));
}
}  // namespace

// Throws five different pieces outwards around the halo. Movement, turn, growth and fade all last
// 0.8 s, as long as the halo, so the whole burst ends together.
void comboScene::createHappyHoleEffect(const Vec2& at) {
    growAndFade(this, "HaloEffectAtCombo.png", at, 0.5f, 2.5f, 0.8f, kEffectZ);
    for (int i = 1; i <= kHappyPieces; ++i) {
        RefPtr<Sprite> piece = Sprite::createWithSpriteFrameName("HappyHole" + std::to_string(i) + ".png");
        // Each piece has its own picture, so a missing one is skipped and the rest still fly.
        if (!piece) continue;
        // Five pieces share the circle at 72 degrees apiece, shifted at random by up to 20. Piece
        // 1 flies at 52 to 92 degrees and piece 2 at 124 to 164, so neighbours never cross.
        const float angle = (i * 72.0f + drawBetween(-20, 20)) * 3.14159265f / 180.0f;
        const float reach = drawBetween(200, 300);
        piece->setPosition(at);
        piece->setScale(0.3f);
        addChild(piece.get(), kEffectZ);
        piece->runAction(Sequence::create(
            Spawn::create(MoveBy::create(0.8f, Vec2(std::cos(angle) * reach, std::sin(angle) * reach)),
                          RotateBy::create(0.8f, 360), ScaleTo::create(0.8f, 1.0f), FadeOut::create(0.8f)),
            RemoveSelf::create()));
    }
}

void comboScene::createStarBoomEffect(const Vec2& at) {
    growAndFade(this, "BoomTargetEffect.png", at, 0.2f, 1.5f, 0.4f, kEffectZ);
    growAndFade(this, "HaloEffectAtCombo.png", at, 0.5f, 3.0f, 0.5f, kEffectZ);
    for (int i = 0; i < kBoomRays; ++i) {
        RefPtr<Sprite> ray = Sprite::createWithSpriteFrameName("BoomingLine.png");
        // The rays share one picture: if it is missing for the first, it is missing for the rest.
        if (!ray) break;
        // Anchored at the lower end, a ray turns about the centre of the burst and grows outwards
        // from it.
        ray->setAnchorPoint({0.5f, 0.0f});
        ray->setPosition(at);
        // Twelve rays stand 30 degrees apart: 0, 30, 60 and so on up to 330.
        ray->setRotation(i * 360.0f / kBoomRays);
        // The rays start short and narrow; the height then grows from 0.2 to 2.5 but the width
        // just from 0.5 to 1, so they seem to shoot out.
        ray->setScale(0.5f, 0.2f);
        addChild(ray.get(), kEffectZ);
        ray->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.4f, 1.0f, 2.5f), FadeOut::create(0.4f)),
                                        RemoveSelf::create()));
    }
    if (RefPtr<ParticleSystem> stars = ParticleSystem::create("BoomStarEffect.plist")) {
        stars->setPosition(at);
        stars->setAutoRemoveOnFinish(true);
        addChild(stars.get(), kEffectZ);
    }
}
