// The rocket: it flies from its button to the chosen star with a white trail and blows up
// the 3 x 3 block around it; the stars above fall and the columns close up as after a pop.
#include <cmath>

#include "classic/ClassicProps.h"
#include "classic/PlayScene.h"
#include "engine/Action.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/MotionStreak.h"
#include "engine/Random.h"
#include "sound/GameSoundManager.h"
#include "ui/BodyBezier.h"

using namespace engine;

namespace {

// Draw order on the board layer: the target mark lies lowest at 5000, the blast takes 5001 to
// 5004, and the trail at 5012 stays just under the rocket at 5013.
constexpr int kRocketTargetZ = 5000;
constexpr int kRocketZ = 5013;
constexpr int kRocketTrailZ = 5012;
constexpr int kBoomEffectZ = 5001;
constexpr float kRocketFlightSeconds = 0.8f;
constexpr const char* kTrailTimer = "PlayScene::rocketTrail";

// Gives 0 to n - 1; the test for zero is needed because a remainder by zero is undefined.
uint32_t randomBelow(uint32_t n) { return n == 0 ? 0 : engine::arc4random() % n; }

}  // namespace

// Starts the flight and returns at once; the blast comes from the callback at the end of the
// rocket's action. Column and row are copied out of the star here, so the landing does not depend
// on the star still being there.
void PlayScene::handleStarFuncUnderRocketBonus(TSprite* star) {
    if (!star) return;
    const int column = star->_column;
    const int row = star->_row;
    const Vec2 target = getCellPosition(column, row);
    _propAtWork = PropAtWork::RocketFlying;
    // Must come before the new sprites are made: the members are overwritten below, and an earlier
    // rocket or trail would then stay on the layer with nothing left to remove it by.
    removeRocketStuff();

    // 1. The target on the star.
    RefPtr<Sprite> mark = Sprite::createWithSpriteFrameName("RocketTargetBg.png");
    // A missing picture is replaced by an empty sprite, so the flight and the blast still take
    // place.
    if (!mark) mark = Sprite::create();
    mark->setPosition(target);
    _boardLayer->addChild(mark.get(), kRocketTargetZ, kRocketTargetTag);
    if (RefPtr<Sprite> frame = Sprite::createWithSpriteFrameName("RocketTargetFrame.png")) {
        frame->setPosition(mark->getContentSize().width / 2, mark->getContentSize().height / 2);
        mark->addChild(frame.get(), 1);
        frame->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.25f, 1.05f), ScaleTo::create(0.25f, 1.0f))));
    }

    // 2. The rocket leaves its button with its trail.
    Vec2 start(_visibleSize.width / 2, _visibleSize.height / 2);
    // The button's position goes through world space, which holds whatever parent the button has.
    // Without a button the rocket starts from the middle of the screen.
    if (Node* item = propsItem(kClassicPropsRocket))
        start = _boardLayer->convertToNodeSpace(item->convertToWorldSpaceAR(Vec2()));
    _rocketSprite = Sprite::createWithSpriteFrameName("BonusItem_1.png");
    if (!_rocketSprite) _rocketSprite = Sprite::create();
    _rocketSprite->setPosition(start);
    _boardLayer->addChild(_rocketSprite.get(), kRocketZ);
    RefPtr<MotionStreak> trail =
        MotionStreak::create(0.3f, 1.0f, 32.0f * _resolutionScale, Color3B(255, 255, 255), "RocketTrail.png");
    trail->setPosition(start);
    _boardLayer->addChild(trail.get(), kRocketTrailZ);
    _rocketTrail = trail;
    // The trail is a sibling of the rocket, not its child, so it does not move along by itself;
    // this timer copies the rocket's position to it until removeRocketStuff stops it.
    schedule([this](float dt) { startRocketTrail(dt); }, 0.0f, kTrailTimer);

    // The curve first rises above the screen, then comes down on the star.
    BezierConfig curve;
    curve.endPosition = target;
    // At least 1, so that the random x below has a range to draw from.
    const auto width = static_cast<uint32_t>(std::max(1.0f, _visibleSize.width));
    curve.controlPoint_1 = Vec2(static_cast<float>(randomBelow(width)),
                                _visibleSize.height + static_cast<float>(randomBelow(200)));
    // The second control point lies between the star's height and the first point's. With the
    // first at y 1200 and the star at 400, drop is 800 and the second falls on 400 to 1199. The
    // lower limit of 1 covers a star that is not below the first point, where the difference would
    // be negative and could not be cast to unsigned.
    const auto drop = static_cast<uint32_t>(std::max(1.0f, curve.controlPoint_1.y - target.y));
    curve.controlPoint_2 = Vec2(static_cast<float>(randomBelow(width)), target.y + static_cast<float>(randomBelow(drop)));
    _rocketSprite->runAction(Sequence::create(BodyBezier::create(kRocketFlightSeconds, curve),
                                              CallFuncN::create([this, column, row](Node* n) {
                                                  rocketBoomBegin(n, column, row);
                                              })));
    GameSoundManager::getInstance()->playEffectEx("Missle.caf.OGG");
}

void PlayScene::startRocketTrail(float dt) {
    (void)dt;
    if (_rocketTrail && _rocketSprite) _rocketTrail->setPosition(_rocketSprite->getPosition());
}

// Runs both before a launch and at the landing, so it has to work with nothing in flight: the
// handles are tested before use and emptied afterwards. The target mark has no member and is found
// by its tag.
void PlayScene::removeRocketStuff() {
    unschedule(kTrailTimer);
    if (_rocketSprite) _rocketSprite->removeFromParent();
    if (_rocketTrail) _rocketTrail->removeFromParent();
    _rocketSprite.reset();
    _rocketTrail.reset();
    _boardLayer->removeChildByTag(kRocketTargetTag);
}

void PlayScene::rocketBoomBegin(Node* node, int column, int row) {
    // removeRocketStuff drops the parent's reference and the member's; this one keeps the rocket
    // alive for the rest of the method.
    RefPtr<Node> keep(node);
    removeRocketStuff();
    _propAtWork = PropAtWork::RocketSettling;
    createRocketBoomEffect(node, column, row);
    beginBoom9Stars(column, row);
}

// Only adds pictures, particles, sound and a shake; the cells are left as they are, and
// beginBoom9Stars empties them afterwards.
void PlayScene::createRocketBoomEffect(Node* node, int column, int row) {
    (void)node;
    const Vec2 at = getCellPosition(column, row);
    if (RefPtr<Sprite> flash = Sprite::createWithSpriteFrameName("BoomTargetEffect.png")) {
        flash->setPosition(at);
        flash->setScale(0.3f);
        _boardLayer->addChild(flash.get(), kBoomEffectZ + 2);
        flash->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.25f, 1.4f), FadeOut::create(0.3f)),
                                          RemoveSelf::create()));
    }
    if (RefPtr<Sprite> halo = Sprite::createWithSpriteFrameName("HaloEffectAtClassic.png")) {
        halo->setPosition(at);
        halo->setScale(0.5f);
        _boardLayer->addChild(halo.get(), kBoomEffectZ);
        halo->runAction(Sequence::create(
            Spawn::create(ScaleTo::create(0.4f, 1.6f), RotateBy::create(0.4f, 90.0f), FadeOut::create(0.4f)),
            RemoveSelf::create()));
    }
    // Eight rays 45 degrees apart, each turned by a further 0 to 29 degrees: ray 2 lands between
    // 90 and 119, so it never reaches ray 3 at 135. The anchor at the bottom middle makes them
    // turn and stretch outwards from the centre.
    for (int i = 0; i < 8; ++i) {
        RefPtr<Sprite> line = Sprite::createWithSpriteFrameName("BoomingLine.png");
        // All rays use the same picture, so if one fails there is no point in trying the others.
        if (!line) break;
        line->setAnchorPoint({0.5f, 0.0f});
        line->setPosition(at);
        line->setRotation(static_cast<float>(i * 45 + static_cast<int>(randomBelow(30))));
        line->setScale(1.0f, 0.2f);
        _boardLayer->addChild(line.get(), kBoomEffectZ + 1);
        line->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.3f, 1.0f, 1.2f), FadeOut::create(0.35f)),
                                         RemoveSelf::create()));
    }
    addParticle("BoomStarEffect.plist", at, kBoomEffectZ + 3, _resolutionScale, nullptr);
    // The stars just outside the block shake and settle back into their cells.
    for (int c = column - 2; c <= column + 2; ++c) {
        for (int r = row - 2; r <= row + 2; ++r) {
            // Skips the 3 x 3 block and leaves the ring of 16 cells around it. For a centre at
            // column 4, row 4, the cell (5, 5) is skipped and (6, 5) shakes.
            if (std::abs(c - column) < 2 && std::abs(r - row) < 2) continue;
            TSprite* s = getStarAt(c, r);
            // A star still on its way is left alone, since the shake's moves would compete with
            // the one it is making.
            if (!s || !s->isSettled()) continue;
            const Vec2 home = getCellPosition(c, r);
            // The push is 3 units for each cell of distance: a star two columns right and one row
            // down in number moves by (6, -3) and then returns to its cell.
            const Vec2 away = Vec2(static_cast<float>(c - column), static_cast<float>(r - row)) * 3.0f;
            s->runAction(Sequence::create(MoveTo::create(0.05f, home + away), MoveTo::create(0.1f, home)));
        }
    }
    GameSoundManager::getInstance()->playEffectEx("BombSoundEffect.caf.OGG");
}

void PlayScene::beginBoom9Stars(int column, int row) {
    // No points: the stars simply go, and the board falls as after a pop.
    for (const classic::Cell& cell : classic::rocketBlockCells(currentBoard(), column, row)) {
        StarCell& slot = cellOf(cell.column, cell.row);
        // Holds the star while its slot is emptied and it leaves its parent; without this
        // reference it could be destroyed between those steps.
        RefPtr<TSprite> star = slot.star;
        if (!star) continue;
        createBoomParticleOnStar(star.get(), false, 0);
        slot.star.reset();
        star->stopAllActions();
        star->removeFromParent();
        _boomStarPosXGroup[static_cast<size_t>(cell.column)] = 1;
    }
    // Called once after the loop, when all the cells are empty and their columns marked, so that
    // the fall is worked out from the finished hole and not from a part of it.
    checkWetherNeedStarDrop();
}
