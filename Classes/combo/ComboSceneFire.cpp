// Fire walls around the board in fire mode, the shake of a fire-mode pop, and the beams
// that take whole groups at the end of a game.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "app/SettingsKeys.h"
#include "combo/ComboScene.h"
#include "combo/ComboSceneNodes.h"
#include "engine/Action.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "sound/GameSoundManager.h"
#include "ui/BFDoubleSprite.h"

using namespace engine;
using namespace combo_nodes;

namespace {

// The flame frames "Fire001.png", "Fire002.png", ... that the sheet has.
std::vector<RefPtr<SpriteFrame>> flameFrames() {
    // Collects the numbered frames up to the first gap, so the numbers must run on without a hole.
    // The result is empty when the first frame is not loaded.
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int i = 1; i < 100; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "Fire%03d.png", i);
        RefPtr<SpriteFrame> f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!f) break;
        frames.push_back(f);
    }
    return frames;
}

constexpr float kBeamPieceDelay = 0.02f;
constexpr int kBeamPieces = 15;
constexpr int kBeamZ = 750;
constexpr int kGroupBurstZ = 760;

}  // namespace

// ---- fire walls ----

void comboScene::createFireWall() {
    createSingleFireWall(false);
    createSingleFireWall(true);
    playFireSound(true);
    if (!UserDefault::getInstance()->getBoolForKey(settings::kMagicFireTutorialLaunchedKey)) {
        setFrozenCurrentScene(true);
        displayTutorialScene(kTutorialMagicFire);
    }
}

// Lays flames from left to right until the row reaches a tenth past the right edge. Sizes and gaps
// are random, so the number of flames differs from wall to wall and is stored for the removal.
void comboScene::createSingleFireWall(bool top) {
    const std::vector<RefPtr<SpriteFrame>> frames = flameFrames();
    if (frames.empty()) return;
    const float base = _keepBanner ? 1.0f : (_deviceType == 0 ? 0.5f : 0.7f);
    int count = 0;
    for (float x = -30; x < 1.1f * _visibleSize.width;) {
        RefPtr<BFDoubleSprite> flame = BFDoubleSprite::createWithSpriteFrameName("Fire001.png", 2.0f);
        if (!flame) return;
        const float size = base * (top ? drawBetween(0.8f, 1.4f) : drawBetween(0.9f, 1.5f));
        flame->setScale(size);
        flame->setFlippedY(top);
        // The top flames are flipped and anchored at their upper edge, so different sizes still
        // line up and grow downwards.
        flame->setAnchorPoint({0.5f, top ? 1.0f : 0.0f});
        // The top wall hangs from under the top bar (its score and pause button stay clear),
        // the bottom one rises over the bottom bar.
        flame->setPosition(x, top ? _visibleSize.height - _topBar->getBoundingBox().size.height + 30 : -10);
        flame->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 0.06f))));
        // Tags run on from the base of the row, which lets removeFireLineEffect find the flames by
        // counting.
        addChild(flame.get(), top ? kBarsZ - 1 : kFireWallZ, (top ? kTopFireTagBase : kBottomFireTagBase) + count);
        ++count;
        // The step is 50 to 80 percent of the flame's width, so neighbours overlap and the wall
        // has no gaps: a flame 100 wide is followed by the next after 50 to 80.
        x += flame->getContentSize().width * size * drawBetween(0.5f, 0.8f);
    }
    _fireWallCounts[top ? 1 : 0] = count;
}

void comboScene::removeFireLineEffect() {
    for (int row = 0; row < 2; ++row) {
        const bool top = row == 1;
        for (int i = 0; i < _fireWallCounts[row]; ++i) {
            Node* flame = getChildByTag((top ? kTopFireTagBase : kBottomFireTagBase) + i);
            if (!flame) continue;
            // The flame gives up its tag while it slides away, so a new wall made in those 0.3 s
            // can use the same tags without being mixed up with the old one.
            flame->setTag(-1);
            flame->runAction(Sequence::create(MoveBy::create(0.3f, Vec2(0, top ? 200.0f : -400.0f)), RemoveSelf::create()));
        }
        _fireWallCounts[row] = 0;
    }
    playFireSound(false);
}

// Can be called repeatedly: the flag lets just a change of state through, so the looping sound is
// not started twice. The id from the start is needed to stop it.
void comboScene::playFireSound(bool on) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    if (on && !_fireSoundOn) {
        _fireSoundOn = true;
        _fireSoundId = sound->playEffectEx("FireSound.caf.OGG", true);
    } else if (!on && _fireSoundOn) {
        _fireSoundOn = false;
        sound->stopEffect(_fireSoundId);
        _fireSoundId = -1;
    }
}

void comboScene::createBoomSceneEffect(float strength) {
    // A new shake may come during the last one. Stopping that and going back to the home position
    // keeps the board from drifting, and the last of the four moves ends at home after 0.12 s.
    _boardNode->stopActionByTag(kShakeActionTag);
    _boardNode->setPosition(_boardHome);
    RefPtr<Action> shake = Sequence::create(
        MoveTo::create(0.03f, _boardHome + Vec2(strength, -strength)), MoveTo::create(0.03f, _boardHome + Vec2(-strength, strength)),
        MoveTo::create(0.03f, _boardHome + Vec2(strength / 2, strength / 2)), MoveTo::create(0.03f, _boardHome));
    shake->setTag(kShakeActionTag);
    _boardNode->runAction(shake);
}

// ---- beams ----

int comboScene::handleBoomDiamondGroup(int g, bool normalScore) {
    const int n = _board.getBoomingStarCount();
    // The middle star by count, from the lowest row up and left to right: the 3rd of 5, the 2nd of
    // 4. The beam ends at it.
    const int middle = (n + 1) / 2;
    int k = 0;
    Vec2 middlePosition;
    std::vector<std::pair<combo::StarId, int>> taken;
    for (int row = 0; row < combo::kComboRows; ++row) {
        for (int column = 0; column < combo::kComboColumns; ++column) {
            combo::ComboStar* star = _board.starAt(column, row);
            if (!star || !star->selected) continue;
            // Selection and square type are cleared straight away; otherwise the next search in
            // the caller's loop could find the same stars again.
            star->selected = false;
            _board.cell(column, row).squareType = combo::kSquareEmpty;
            taken.emplace_back(star->id, ++k);
            if (k == middle) middlePosition = cellCentre(column, row);
        }
    }
    // Copied because _beamOrigin moves on to this group below, long before the delayed callbacks
    // use the start point.
    const Vec2 origin = _beamOrigin;
    for (const auto& [id, number] : taken) {
        ComboSprite* sprite = spriteOf(id);
        if (!sprite) continue;
        RefPtr<ComboSprite> keep(sprite);
        const bool isMiddle = number == middle;
        const int kk = number;
        // The groups pop in turn, 0.08 s apart: group 0 at once, group 3 after 0.24 s.
        sprite->runAction(Sequence::create(DelayTime::create(g * 0.08f), CallFunc::create([=, this] {
                                               boomDiamondGroupAction(keep.get(), origin, middlePosition, isMiddle, n, kk,
                                                                      normalScore);
                                           })));
    }
    // This group's middle is where the next beam starts, so the beams form one chain across the
    // board.
    if (n > 0) _beamOrigin = middlePosition;
    return n;
}

// Pops one star of a group. The middle star also draws the beam, the last one by number books the
// group's score, and the star that brings the count to the target ends the whole effect.
void comboScene::boomDiamondGroupAction(ComboSprite* sprite, Vec2 from, Vec2 to, bool isMiddle, int n, int k,
                                        bool normalScore) {
    // The position is read before the sprite is taken off the board, since the burst below needs
    // it. The extra reference keeps the sprite alive through the removal.
    const Vec2 at = sprite->getPosition();
    RefPtr<ComboSprite> keep(sprite);
    _board.removeStar(sprite->starId);
    removeSprite(sprite->starId);
    if (isMiddle) {
        // A line of star pieces from the last group's middle to this one's.
        const Vec2 d = to - from;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y);
        // A long beam is divided into 15 pieces; on a short one a piece is at least half a cell.
        // With a distance of 150 and cells 60 wide, 150 / 15 = 10 is raised to 30.
        const float piece = std::max(distance / kBeamPieces, _cellSize.width / 2);
        // Rotation counts clockwise and atan2 anticlockwise, hence the minus sign.
        const float angle = -std::atan2(d.y, d.x) * 180.0f / 3.14159265f;
        // A distance of 0, where the group's middle is the starting point itself, draws no pieces
        // and avoids a division by zero.
        for (int i = 0; i < kBeamPieces && distance > 0; ++i) {
            const Vec2 p = from + d * ((i + 0.5f) * piece / distance);
            RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("StarPath.png");
            if (!s) break;
            s->setPosition(p + Vec2(drawBetween(-0.5f, 0.5f) * piece, drawBetween(-0.5f, 0.5f) * piece));
            s->setScale(drawBetween(0.3f, 1.3f));
            s->setRotation(angle);
            // Hidden until its own delay has passed, so the beam seems to run towards the group.
            s->setVisible(false);
            _boardNode->addChild(s.get(), kBeamZ + i);
            s->runAction(Sequence::create(DelayTime::create(i * kBeamPieceDelay), Show::create(), DelayTime::create(0.18f),
                                          Spawn::create(FadeOut::create(0.2f), ScaleTo::create(0.2f, 0.1f)),
                                          RemoveSelf::create()));
            const Vec2 left = to - p;
            // The beam stops within a cell of its goal. With the distance of 150 above, the pieces
            // lie at 15, 45, 75 and 105; at 105 there are 45 left, less than 60, so four are
            // enough.
            if (std::sqrt(left.x * left.x + left.y * left.y) <= _cellSize.width) break;
        }
    }
    ++_beamDone;
    // One star per group has k equal to n, so a group scores once. The sound plays once for the
    // whole effect, at the first group to finish.
    if (k == n) {
        if (!_beamSoundPlayed) {
            _beamSoundPlayed = true;
            updatePlaySound(combo::kSquareGroupDiamond);
            GameSoundManager::getInstance()->playEffectEx("BoomDiamondGroup.caf.OGG", false, 1, 0, 0.75f);
        }
        // The groups cleared when time is up score by the usual rule for their size and fire mode.
        // A group diamond's groups score 840 a star, so 5 stars bring 4200.
        updateScoreAtWhiteHoleEffect(nullptr, normalScore ? combo::getNormalBoomAddScore(n, _chain.fireMode == 1) : n * 840);
    }
    // The burst; the one that completes the beams lets the board go on.
    const bool finishes = _beamDone == _beamTarget;
    RefPtr<Sprite> burst = Sprite::createWithSpriteFrameName("BoomGroupEffect.png");
    // If the picture is missing, an empty node runs the same actions, since the callback that ends
    // the effect depends on them.
    RefPtr<Node> carrier = burst ? RefPtr<Node>(burst.get()) : Node::create();
    carrier->setPosition(at);
    carrier->setScale(0.3f);
    carrier->setRotation(static_cast<float>(1 + engine::arc4random() % 360u));
    _boardNode->addChild(carrier.get(), kGroupBurstZ);
    if (RefPtr<ParticleSystem> particles = ParticleSystem::create("BoomGroupEffect.plist")) {
        particles->setPosition(at);
        particles->setAutoRemoveOnFinish(true);
        _boardNode->addChild(particles.get(), kGroupBurstZ + 1);
    }
    carrier->runAction(Sequence::create(ScaleTo::create(0.22f, 1.0f),
                                        Spawn::create(ScaleTo::create(0.22f, 1.2f), FadeOut::create(0.22f)),
                                        DelayTime::create(0.1f), CallFunc::create([this, finishes] {
                                            if (finishes) checkWetherneedDropAfterBoomDiamondGroup();
                                        }),
                                        RemoveSelf::create()));
}

// Common end of the beams of a group diamond and of the groups cleared after time is up. The flag
// goes first, because continueEndClearing waits while an effect is running.
void comboScene::checkWetherneedDropAfterBoomDiamondGroup() {
    _effectFlags &= ~unsigned(kEffectGroupDiamond);
    if (!_endClearing) {
        resumeBoardAfterEffect();
        return;
    }
    // The diamonds left on the board are blown next (ComboSceneDiamonds.cpp).
    continueEndClearing();
}

void comboScene::resumeBoardAfterEffect() {
    // This comes first, so the test below sees the falls and refills it has started.
    checkWetherNeedStarDrop(false);
    // Nothing to fall or refill: the board is settled already.
    if (_board.isAllDroppingOver()) settleAfterLastLanding();
}
