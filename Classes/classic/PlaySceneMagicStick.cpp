// The magic stick: sparkles, the stick and a whirl, then every star of the board shrinks
// away and comes back in a new random colour.
#include <cstdio>

#include "classic/ClassicProps.h"
#include "classic/PlayScene.h"
#include "engine/Action.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "sound/GameSoundManager.h"

using namespace engine;

namespace {

// Plays the magic stick as a chain in which each stage starts the next: sparkles, then halo and
// stick, then the whirl, then the recolouring of the stars. magicBonusMenuOn freezes the scene and
// sets _propAtWork, and both hold until magicBonusPlayOver clears them, so a broken link would
// leave the game frozen. _magicStarsLeft counts the stars still animating, and the last one to
// finish ends the effect.
constexpr int kMagicZ = 5014;
constexpr int kSparkleCount = 12;
constexpr float kSparkleStep = 0.02f;
constexpr float kSparkleFlight = 0.4f;

}  // namespace

// The middle of the screen across, and half the height of all rows above y0: with y0 100, 10 rows
// and a step of 64 that is 420.
Vec2 PlayScene::boardCentre() const {
    const float rowStep = _cellLayout.starHeight + _cellLayout.gap;
    return Vec2(_visibleSize.width / 2, _cellLayout.y0 + (static_cast<float>(_rows) * rowStep) / 2);
}

// Returns before anything is spent or frozen if the board is still moving; after that the prop is
// paid for and the chain runs to its end.
void PlayScene::magicBonusMenuOn(Node* node, Node* itemNode) {
    (void)node;
    // Every star must be in its cell: a falling or popping board waits for its end.
    if (!isAllStarMovingOver()) return;
    checkToCloseSelectedBonusMenu();
    setFrozenCurrentScene(true);
    reduceCurrentPropsCount(kClassicPropsMagicStick);
    _isBonusArmed[kClassicPropsMagicStick] = false;
    _propAtWork = PropAtWork::MagicStick;

    Node* item = itemNode ? itemNode : propsItem(kClassicPropsMagicStick);
    // The sparkles start at the prop's button, whose anchor point is carried through world space
    // into the board layer's space; with no button they start at the board's centre.
    const Vec2 from = item ? _boardLayer->convertToNodeSpace(item->convertToWorldSpaceAR(Vec2())) : boardCentre();
    const Vec2 centre = boardCentre();
    removeAllMagicStar(0);
    for (int i = 0; i < kSparkleCount; ++i) {
        RefPtr<Sprite> sparkle = Sprite::createWithSpriteFrameName("BonusMagicStar.png");
        // A missing picture ends only the sparkles; the next stage is scheduled after the loop and
        // still comes.
        if (!sparkle) break;
        sparkle->setPosition(from);
        // Hidden until its own delay is over, otherwise all the waiting sparkles would lie in a
        // heap at the start point.
        sparkle->setVisible(false);
        _boardLayer->addChild(sparkle.get(), kMagicZ, kMagicSparkleTagBase + i);
        // Gives -100 to 100. The cast to int comes before the subtraction, because an unsigned 50
        // - 100 would wrap round to a huge number.
        const float dx = static_cast<float>(static_cast<int>(engine::arc4random() % 201) - 100);
        const float dy = static_cast<float>(static_cast<int>(engine::arc4random() % 201) - 100);
        sparkle->runAction(Sequence::create(
            DelayTime::create(kSparkleStep * static_cast<float>(i)), Show::create(),
            Spawn::create(MoveTo::create(kSparkleFlight, centre + Vec2(dx, dy)), RotateBy::create(kSparkleFlight, 180.0f),
                          FadeOut::create(kSparkleFlight)),
            RemoveSelf::create()));
    }
    // Waits for the last sparkle: number 11 starts at 0.22 s and ends at 0.62 s, and this fires at
    // 0.64 s.
    scheduleOnce([this](float) { presentMagicHaloEffect(nullptr); }, kSparkleStep * kSparkleCount + kSparkleFlight,
                 "PlayScene::presentMagicHaloEffect");
}

void PlayScene::presentMagicHaloEffect(Node* node) {
    (void)node;
    removeAllMagicStar(0);
    const Vec2 centre = boardCentre();
    // The halo is decoration that nothing waits for, so it may be left out; the stick appears
    // while it spreads.
    if (RefPtr<Sprite> halo = Sprite::createWithSpriteFrameName("YellowHaloEffect.png")) {
        halo->setPosition(centre);
        halo->setScale(0.3f);
        _boardLayer->addChild(halo.get(), kMagicZ - 1);
        halo->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.5f, 2.0f), FadeOut::create(0.5f)),
                                         RemoveSelf::create()));
    }
    presentMagicStickNow(nullptr);
}

void PlayScene::presentMagicStickNow(Node* node) {
    (void)node;
    const Vec2 centre = boardCentre();
    RefPtr<Sprite> stick = Sprite::createWithSpriteFrameName("MagicStick.png");
    // The stick's action sequence starts the whirl, so an empty sprite must carry it when the
    // picture is missing.
    if (!stick) stick = Sprite::create();
    stick->setPosition(centre + Vec2(60, 60));
    stick->setRotation(-30.0f);
    _boardLayer->addChild(stick.get(), kMagicZ + 1);
    if (RefPtr<ParticleSystem> particles = ParticleSystem::create("PresentMagic.plist")) {
        particles->setScale(_resolutionScale);
        // Set in the stick's own space, so the particles follow the tip as the stick swings.
        particles->setPosition(12, stick->getContentSize().height - 12);  // at the tip
        stick->addChild(particles.get(), 1);
    }
    // The whirl starts after the two swings, at 0.4 s, while the stick takes another 0.5 s to
    // swing back and fade.
    stick->runAction(Sequence::create(RotateTo::create(0.2f, 20.0f), RotateTo::create(0.2f, -20.0f),
                                      CallFunc::create([this] { magicStickBeginWhirl(nullptr); }),
                                      RotateTo::create(0.2f, 10.0f), FadeOut::create(0.3f), RemoveSelf::create()));
    GameSoundManager::getInstance()->playEffectEx("MagicStickFX.caf.OGG", false, 1.0f, 0.0f, 0.5f);
}

void PlayScene::magicStickBeginWhirl(Node* node) {
    (void)node;
    _boardLayer->removeChildByTag(kMagicWhirlTag);
    RefPtr<Sprite> whirl = Sprite::createWithSpriteFrameName("MagicWhirl.png");
    // As with the stick, the whirl carries the call to the next stage and cannot be skipped.
    if (!whirl) whirl = Sprite::create();
    whirl->setPosition(boardCentre());
    whirl->setScale(0.2f);
    _boardLayer->addChild(whirl.get(), kMagicZ, kMagicWhirlTag);
    // The endless spin runs as a separate action, since a sequence would never get past it; it
    // stops when the whirl is removed.
    whirl->runAction(RepeatForever::create(RotateBy::create(0.5f, 360.0f)));
    whirl->runAction(Sequence::create(ScaleTo::create(0.3f, 2.0f),
                                      CallFuncN::create([this](Node* n) { magicBonusStarShake(n); })));
    GameSoundManager::getInstance()->playEffectEx("MagicStickWindFX.caf.OGG", false, 1.0f, 0.0f, 0.8f);
}

// Fades the whirl out and gives every star in the cells its own delayed shrink and growth,
// counting each up here and down when it is full size again.
void PlayScene::magicBonusStarShake(Node* node) {
    if (Node* whirl = node ? node : _boardLayer->getChildByTag(kMagicWhirlTag))
        whirl->runAction(Sequence::create(DelayTime::create(0.2f), FadeOut::create(0.3f), RemoveSelf::create()));
    _magicStarsLeft = 0;
    for (StarCell& cell : _starCells) {
        TSprite* star = cell.star.get();
        if (!star) continue;
        ++_magicStarsLeft;
        // Spreads the starts over about one second: a draw of 2147483648 gives 0.5. With 0.6 s of
        // scaling, the last star is done after about 1.6 s.
        const float wait = static_cast<float>(static_cast<double>(engine::arc4random()) / 4294967296.0);
        // The colour changes at scale 0, so the switch of pictures is not seen.
        star->runAction(Sequence::create(DelayTime::create(wait), ScaleTo::create(0.3f, 0.0f),
                                         CallFuncN::create([this](Node* n) { changeStarColorUnderMagic(n); }),
                                         ScaleTo::create(0.3f, 1.0f), CallFuncN::create([this](Node* n) {
                                             if (--_magicStarsLeft <= 0) magicBonusPlayOver(n);
                                         })));
    }
    // With no stars on the board no callback would come, so the effect has to be ended here.
    if (_magicStarsLeft == 0) magicBonusPlayOver(nullptr);
}

void PlayScene::changeStarColorUnderMagic(Node* node) {
    auto* star = dynamic_cast<TSprite*>(node);
    if (!star) return;
    // The draw is not told the star's old colour, so it cannot rule out the same one again.
    const int color = classic::magicStickColor([] { return engine::arc4random(); });
    star->_starColor = color;
    star->setSpriteFrame(TSprite::frameNameForColor(color));
}

void PlayScene::magicBonusPlayOver(Node* node) {
    (void)node;
    _propAtWork = PropAtWork::None;
    _magicStarsLeft = 0;
    // Unfreezing comes before the end test, so a level that ends in that test is not unfrozen
    // afterwards.
    setFrozenCurrentScene(false);
    // The new colours may leave no group: then the level ends here.
    checkWetherGameOverOrSaveGameStatus();
}

// Clears sparkles by their tags, both before a new run and when the halo starts; the parameter
// plays no part.
void PlayScene::removeAllMagicStar(float dt) {
    (void)dt;
    for (int i = 0; i < kSparkleCount; ++i) _boardLayer->removeChildByTag(kMagicSparkleTagBase + i);
}
