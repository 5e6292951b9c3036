// The diamonds of a Combo game from level 4: the diamond bar, the choice and placing of a
// diamond, the line diamond (fire ball, column, fire lines along the bottom row), the
// group diamond's start, the consumed stars and the end of a removal. The rules are in
// ComboDiamondRules; these functions show them.
#include <cmath>
#include <string>

#include "app/SettingsKeys.h"
#include "combo/ComboDiamondRules.h"
#include "combo/ComboScene.h"
#include "combo/ComboSceneNodes.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ParticleSystem.h"
#include "engine/UserDefault.h"
#include "sound/GameSoundManager.h"
#include "ui/BFDoubleSprite.h"

using namespace engine;
using namespace combo_nodes;

namespace {
// The same key starts and stops a timer, so schedule and unschedule share one constant. A
// differing text would leave the poll running.
constexpr const char* kWaitForDiamondTimer = "comboScene::checkWhenToCreateBoomDiamond";
constexpr const char* kDisappearTimer = "comboScene::checkAllStarDisappearingOver";
constexpr const char* kGroupStartTimer = "comboScene::checkDroppingOverToContinueBoomRandomDiamond";
constexpr float kPollSeconds = 1.0f / 60.0f;
constexpr int kFlashLineZ = 3000;
constexpr int kFireBallZ = 5000;
constexpr int kSparkleZBelowStar = -1;

// A kind other than the group diamond gets the line diamond's picture.
const char* diamondFrame(combo::ComboSquareType kind) {
    return kind == combo::kSquareGroupDiamond ? "BoomDiamondBlue.png" : "BoomDiamond.png";
}

// Puts a one-shot particle effect on the parent, which then owns it; the effect removes itself
// when it has finished, so callers may ignore the result. When the particle file gives no system,
// nothing is added and null comes back.
RefPtr<ParticleSystem> particlesAt(Node* parent, const char* file, const Vec2& at, int z, float scale) {
    RefPtr<ParticleSystem> p = ParticleSystem::create(file);
    if (!p) return nullptr;
    p->setPosition(at);
    p->setScale(scale);
    p->setAutoRemoveOnFinish(true);
    parent->addChild(p.get(), z);
    return p;
}
}  // namespace

// ---- the bar ----

void comboScene::createDiamondBar() {
    // Without a bar for this level _diamondBar is not created here. The functions below test it
    // for null, so they can be called at any level.
    if (!combo::hasDiamondBar(_levelIndex)) return;
    // The bar is placed 44 units below the time bar, so the time bar has to exist before this
    // runs.
    const float y = _timeBar->getPositionY() - 44;
    RefPtr<Sprite> frame = frameSprite("ComboSceneStarPrompFrame.png");
    frame->setPosition(_visibleSize.width / 2, y);
    // The tag is how createBoomDiamond and createFlashAndDiamond find the frame again, as the
    // place of the burst and the start of the flash line.
    addChild(frame.get(), kBarsZ, kDiamondBarTag);
    RefPtr<Sprite> back = frameSprite("ComboSceneStarPrompBg.png");
    // Children are placed from the frame's lower left corner, so half its size is the centre.
    back->setPosition(frame->getContentSize().width / 2, frame->getContentSize().height / 2);
    frame->addChild(back.get(), 0);
    _diamondBar = ProgressTimer::create(frameSprite("ComboSceneStarPrompProgress.png").get());
    _diamondBar->setType(ProgressTimer::Type::Bar);
    // The fixed point is the left edge, and the change rate below lets just the width vary, so the
    // bar grows from left to right at full height.
    _diamondBar->setMidpoint({0.0f, 0.5f});
    _diamondBar->setBarChangeRate({1.0f, 0.0f});
    _diamondBar->setPercentage(0);
    _diamondBar->setPosition(back->getPosition());
    frame->addChild(_diamondBar.get(), 1);
    RefPtr<Sprite> star = frameSprite("ComboSceneTopBarStar.png");
    star->setPosition(frame->getContentSize().width, frame->getContentSize().height / 2);
    frame->addChild(star.get(), 2);
}

float comboScene::getDiamondBarPercent() const { return _diamondBar ? _diamondBar->getPercentage() : 0.0f; }

// Advances the bar by n and starts a diamond when the rules say one is due. Once the end clearing
// has begun the bar stands still, so the stars taken there earn no new diamonds.
void comboScene::updateCurrentDiamondProcessBar(int n) {
    if (!_diamondBar || _endClearing) return;
    // The new percentage is worked out from the old one before a diamond is started.
    // createBoomDiamond does not touch the bar, so the value set afterwards still holds.
    const combo::DiamondBarStep step = combo::advanceDiamondBar(_diamondBar->getPercentage(), n);
    if (step.diamondDue) createBoomDiamond();
    _diamondBar->setPercentage(step.percent);
}

void comboScene::reduceDiamondBar(float points) {
    if (_diamondBar) _diamondBar->setPercentage(combo::loseDiamondBar(_diamondBar->getPercentage(), points));
}

// ---- making a diamond ----

void comboScene::createBoomDiamond() {
    // First stage of a new diamond: the kind is chosen and paid for from the stored stock, the bar
    // flashes, and 0.1 s later presentFlashLine looks for a cell. The kind travels in the callback
    // by value.
    UserDefault* store = UserDefault::getInstance();
    const combo::DiamondKindChoice choice =
        combo::chooseDiamondKind(store->getIntegerForKey(settings::kMagicDiamondConsumeKey), engine::arc4random());
    if (choice.stockChanged) {
        store->setIntegerForKey(settings::kMagicDiamondConsumeKey, choice.stock);
        // Written out at once, so that the changed stock is not lost if the app ends before the
        // diamond is placed.
        store->flush();
    }
    const combo::ComboSquareType kind = choice.kind;
    if (Node* bar = getChildByTag(kDiamondBarTag)) {
        // The burst is a little smaller than the usual effect scale: 1.9 * 0.8 = 1.52 on a pad,
        // 0.8 elsewhere. It lies one layer below the bars.
        const float scale = (_resolution == kScreenResolutionPad ? 1.9f : 1.0f) * 0.8f;
        particlesAt(this, "DiamondProgressFull.plist", bar->getPosition(), kBarsZ - 1, scale);
    }
    GameSoundManager::getInstance()->playEffectEx("FlashLinePresent.caf.OGG");
    runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this, kind] { presentFlashLine(kind); })));
}

void comboScene::presentFlashLine(combo::ComboSquareType kind) {
    // The clearing may have begun during the 0.1 s delay, and then no diamond is placed.
    if (_endClearing) return;
    // Kept in a member because the cell may be found much later, by the polling timer, which has
    // no other way to learn the kind.
    _nextDiamondKind = kind;
    const combo::_starPosition at = combo::getRandomValidDiamond(_board, random());
    if (!at.isNone()) {
        createFlashAndDiamond(at);
        return;
    }
    // No valid cell yet: the diamond waits for one (the bar keeps filling).
    schedule([this](float dt) { checkWhenToCreateBoomDiamond(dt); }, kPollSeconds, kWaitForDiamondTimer);
}

// Repeats the search of presentFlashLine about sixty times a second until a cell turns up or the
// game is over.
void comboScene::checkWhenToCreateBoomDiamond(float dt) {
    (void)dt;
    // The game ended while the diamond waited: it is not placed any more.
    if (gameOver()) {
        unschedule(kWaitForDiamondTimer);
        return;
    }
    const combo::_starPosition at = combo::getRandomValidDiamond(_board, random());
    if (at.isNone()) return;
    // Stopped before placing, so that the next tick does not turn a second star into a diamond.
    unschedule(kWaitForDiamondTimer);
    createFlashAndDiamond(at);
}

// Turns the star already at this cell into the diamond: it keeps its id and sprite, while square
// type, colour and picture change. _nextDiamondKind must be set before. Without a star or sprite
// at the cell nothing happens.
void comboScene::createFlashAndDiamond(combo::_starPosition position) {
    combo::ComboStar* model = _board.starAt(position.column, position.row);
    ComboSprite* sprite = model ? spriteOf(model->id) : nullptr;
    if (!sprite) return;
    // The flash line from the bar to the star, blinking.
    if (Node* bar = getChildByTag(kDiamondBarTag)) {
        const Vec2 from = bar->getPosition();
        // The star is placed in the board node but the line is added to the scene, so the star's
        // position is converted before the two are compared.
        const Vec2 to = _boardNode->convertToWorldSpace(sprite->getPosition());
        const Vec2 d = to - from;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        for (const char* name : {"FlashLine1.png", "FlashLine2.png"}) {
            RefPtr<BFDoubleSprite> line = BFDoubleSprite::createWithSpriteFrameName(name, 1.9f);
            // The picture's height divides the length below, so a picture of no height is skipped.
            if (!line || line->getContentSize().height <= 0) continue;
            line->setAnchorPoint({0.5f, 0.0f});
            line->setPosition(from);
            // The line stands upright on its lower end, and rotation counts clockwise while atan2
            // counts anticlockwise from the x axis. A star straight below the bar has d = (0,
            // -300), atan2 gives -90 degrees, and 90 + 90 = 180 turns the line to point down.
            line->setRotation(90.0f - std::atan2(d.y, d.x) * 180.0f / 3.14159265f);
            // Stretched to reach the star: a picture 100 high and a distance of 300 give a scale
            // of 3.
            line->setScaleY(length / line->getContentSize().height);
            addChild(line.get(), kFlashLineZ);
            line->runAction(Sequence::create(Blink::create(0.3f, 3), RemoveSelf::create()));
        }
    }
    combo::ComboCell& cell = _board.cell(position.column, position.row);
    cell.squareType = _nextDiamondKind;
    // The colour is kept both in the cell and in the star, so both are cleared together.
    cell.color = kStarColorNone;
    model->color = kStarColorNone;
    model->grey = false;
    sprite->setSpriteFrame(diamondFrame(_nextDiamondKind));
    const float scale = _resolution == kScreenResolutionPad ? 1.9f : 1.0f;
    if (RefPtr<ParticleSystem> sparkle = ParticleSystem::create(_nextDiamondKind == combo::kSquareGroupDiamond
                                                                    ? "MagicDiamondMatch.plist"
                                                                    : "MagicDiamond.plist")) {
        sparkle->setPosition(sprite->getPosition());
        sparkle->setScale(scale);
        // The sparkle is a child of the board, not of the star. Its tag is made from the cell, so
        // later code can find it knowing just column and row.
        _boardNode->addChild(sparkle.get(), sprite->getLocalZOrder() + kSparkleZBelowStar,
                             combo::diamondSparkleTag(position.column, position.row));
    }
}

// Brings the sparkle along when its diamond changes cell. Position, tag and layer all depend on
// the cell: with the old tag, the removal when the diamond goes off would not find it. Nothing
// happens without a sparkle or when the cell stays the same.
void comboScene::moveDiamondSparkle(combo::_starPosition from, combo::_starPosition to) {
    Node* sparkle = _boardNode->getChildByTag(combo::diamondSparkleTag(from.column, from.row));
    if (!sparkle || from == to) return;
    sparkle->setPosition(cellCentre(to.column, to.row));
    sparkle->setTag(combo::diamondSparkleTag(to.column, to.row));
    sparkle->setLocalZOrder(combo::starZOrder(to.row) + kSparkleZBelowStar);
    sparkle->setVisible(true);
}

// ---- a diamond tapped ----

void comboScene::handleDiamondClean(int column, int row, combo::ComboSquareType type) {
    stopScheduleUpdateTimeFunc();
    removeTipCircleIfNeeded();
    resetTipMatchedStar();
    // Cleared so that the fire lines of this diamond can start the end check again.
    _disappearCheckScheduled = false;
    if (type == combo::kSquareLineDiamond) {
        _effectFlags |= kEffectLineDiamond;
        handleDiamondCleanLineStar(column, row);
    } else if (type == combo::kSquareGroupDiamond) {
        _effectFlags |= kEffectGroupDiamond;
        handleDiamondCleanGroupStar(column, row);
    }
}

// Takes a star in two steps: the cell counts as empty at once, while the star stays on the board,
// marked as disappearing, until the delay has passed. The poll in checkAllStarDisappearingOver
// waits for that second step.
void comboScene::consumeStarAfter(int column, int row, float delay) {
    combo::ComboStar* star = _board.starAt(column, row);
    _board.cell(column, row).squareType = combo::kSquareEmpty;
    if (!star) return;
    star->disappearing = true;
    // The callback holds the id and not the pointer, because the star may be gone from the board
    // by the time it runs.
    const combo::StarId id = star->id;
    ComboSprite* sprite = spriteOf(id);
    // With no sprite there is nothing to run the delay on, so the star is finished now and does
    // not stay marked for ever.
    if (!sprite) {
        disappearingStarOver(id);
        return;
    }
    sprite->runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, id] { disappearingStarOver(id); })));
}

// Runs a line diamond: props on its way, then the falling ball, then the column. The bottom row is
// taken later, when the ball lands and topFireLinePresentOver runs.
void comboScene::handleDiamondCleanLineStar(int column, int row) {
    const bool pad = _resolution == kScreenResolutionPad;
    // 1. Props on the path fire first; a magic ball stops the line.
    bool magicBallStop = false;
    for (const combo::_starPosition& c : combo::lineDiamondPropScanOrder(column)) {
        ComboSprite* sprite = starAt(c.column, c.row);
        const combo::ComboStar* model = sprite ? _board.star(sprite->starId) : nullptr;
        if (!model || !model->propIcon) continue;
        // A star still falling has its square type in a cell dropRows lower than the scanned one,
        // never below row 0: row 5 with dropRows 2 reads row 3, row 1 with dropRows 3 reads row 0.
        const combo::ComboSquareType type = _board.cell(c.column, std::max(0, c.row - model->dropRows)).squareType;
        // A prop that does not fire is passed over; the first one that does ends the scan. The
        // type was read beforehand, so the test below still knows what fired.
        if (!checkCurrentStarToBoomProps(sprite, c.column, c.row, type, false)) continue;
        magicBallStop = type == combo::kSquareMagicBall;
        break;
    }
    // The fire ball falls from the top of the screen to below the column's bottom cell.
    const Vec2 bottom = _boardNode->convertToWorldSpace(cellCentre(column, 0));
    RefPtr<BFDoubleSprite> ballSprite = BFDoubleSprite::createWithSpriteFrameName("CleanLineFireBall.png", 1.9f);
    // If the picture is missing, an empty node makes the same fall. The landing callback has to
    // run, or the count of balls in flight would never go down and the end check would wait for
    // ever.
    RefPtr<Node> ball = ballSprite ? RefPtr<Node>(ballSprite.get()) : Node::create();
    ball->setAnchorPoint({0.5f, 0.0f});
    ball->setPosition(bottom.x, _visibleSize.height);
    addChild(ball.get(), kFireBallZ);
    // Counted up before the fall and down on landing, so the end check knows that a bottom row is
    // still to be taken.
    ++_fireBallsInFlight;
    ball->runAction(Sequence::create(EaseSineIn::create(MoveTo::create(combo::kFireBallFallSeconds,
                                                                         Vec2(bottom.x, bottom.y - _cellSize.height))),
                                     CallFuncN::create([this, column, magicBallStop](Node* b) {
                                         topFireLinePresentOver(b, column, magicBallStop);
                                     })));
    particlesAt(_boardNode.get(), "FireBallSmall.plist", cellCentre(column, 0), kFireBallZ, pad ? 1.9f : 1.0f);
    GameSoundManager::getInstance()->playEffectEx("FireBallDrop.caf.OGG");
    if (magicBallStop) {
        // The diamond becomes a plain star again and the line is worth a fixed bonus.
        if (combo::ComboStar* diamond = _board.starAt(column, row)) {
            const combo::StarId id = diamond->id;
            // The old star and its sprite go before the cell is reset and a new star is made
            // there, so that two stars never share the cell.
            _board.removeStar(id);
            removeSprite(id);
        }
        _boardNode->removeChildByTag(combo::diamondSparkleTag(column, row));
        _board.cell(column, row).squareType = combo::kSquareStar;
        _board.cell(column, row).color = kStarColorNone;
        createStarAtPosition(column, row);
        // Cleared here because the fire lines of a stopped diamond do not start the end check that
        // clears it otherwise.
        _effectFlags &= ~unsigned(kEffectLineDiamond);
        _score.score += combo::kMagicBallStopScore;
        updateScoreLabel();
        // Leaving here keeps the column. The ball still falls, and it carries magicBallStop so
        // that the bottom row is spared too.
        return;
    }
    // The column goes at once, from the top down; the diamond's sparkle with it.
    for (const combo::TimedCell& c : combo::lineDiamondColumnTargets(_board, column, row))
        consumeStarAfter(c.cell.column, c.cell.row, c.delay);
    _boardNode->removeChildByTag(combo::diamondSparkleTag(column, row));
    // Counted just in the end clearing, where the number also goes into the timer key for the next
    // diamond.
    if (_endClearing) ++_diamondsBlown;
}

// Runs when the ball lands: shows the impact, sends out the two fire lines, takes the bottom row
// and shakes the board. The fire lines are what leads on to the end of the effect.
void comboScene::topFireLinePresentOver(Node* ball, int column, bool magicBallStop) {
    --_fireBallsInFlight;
    updatePlaySound(combo::kSquareLineDiamond);
    ball->removeFromParent();
    const Vec2 at = cellCentre(column, 0);
    RefPtr<Sprite> halo = Sprite::createWithSpriteFrameName("HaloEffectAtCombo.png");
    if (halo) {
        halo->setPosition(at);
        halo->setScale(0.1f);
        _boardNode->addChild(halo.get(), kFireBallZ);
        halo->runAction(Sequence::create(ScaleTo::create(0.15f, 1.2f), Spawn::create(ScaleTo::create(0.3f, 2.2f), FadeOut::create(0.3f)),
                                         RemoveSelf::create()));
    }
    particlesAt(_boardNode.get(), "FireBoomSmokeParticle.plist", at, kFireBallZ, 1.0f);
    // Two fire lines leave the bottom cell to the right and to the left.
    const Vec2 world = _boardNode->convertToWorldSpace(at);
    for (int side : {1, -1}) {
        RefPtr<BFDoubleSprite> line = BFDoubleSprite::createWithSpriteFrameName("CleanLineFireBall.png", 1.9f);
        // As with the ball, an empty node replaces a missing picture so that the callback at the
        // end still runs.
        RefPtr<Node> carrier = line ? RefPtr<Node>(line.get()) : Node::create();
        carrier->setPosition(world);
        carrier->setScale(0.8f * 0.5f);
        carrier->setRotation(side > 0 ? 90.0f : -90.0f);
        addChild(carrier.get(), kFireBallZ);
        // The lines run 100 units past the screen edge, so they are out of sight before they are
        // removed.
        const float endX = side > 0 ? _visibleSize.width + 100.0f : -100.0f;
        carrier->runAction(Sequence::create(Spawn::create(ScaleTo::create(combo::kFireLineSeconds, 1.7f),
                                                          MoveTo::create(combo::kFireLineSeconds, Vec2(endX, world.y))),
                                            CallFuncN::create([this, magicBallStop](Node* l) {
                                                // After a stop by a magic ball no stars were taken
                                                // here, so the line is just removed and no end check
                                                // is started.
                                                if (magicBallStop) {
                                                    l->removeFromParent();
                                                } else {
                                                    fireLineOverToCheckDisappearingStarNow(l);
                                                }
                                            })));
    }
    if (!magicBallStop)
        for (const combo::TimedCell& c : combo::lineDiamondRowTargets(_board, column))
            consumeStarAfter(c.cell.column, c.cell.row, c.delay);
    createBoomSceneEffect(_resolution == kScreenResolutionPad ? 16.0f : 8.0f);
}

// Both fire lines of a diamond come here, and the flag lets the first one start the poll. Stars
// may still be waiting out their delays, so the end is polled for and not assumed.
void comboScene::fireLineOverToCheckDisappearingStarNow(Node* line) {
    line->removeFromParent();
    if (_disappearCheckScheduled) return;
    _disappearCheckScheduled = true;
    schedule([this](float dt) { checkAllStarDisappearingOver(dt); }, kPollSeconds, kDisappearTimer);
}

// Second step of consumeStarAfter: the fixed score is added when the star's delay ends, so the
// total climbs star by star as the fire passes.
void comboScene::disappearingStarOver(combo::StarId id) {
    _score.score += combo::kConsumedStarScore;
    updateScoreLabel();
    _board.removeStar(id);
    if (ComboSprite* sprite = spriteOf(id)) sprite->setVisible(false);
    removeSprite(id);
}

void comboScene::checkAllStarDisappearingOver(float dt) {
    (void)dt;
    // A second line diamond's ball still on its way has its bottom row to take.
    if (!_board.isAllDisappearingOver() || _fireBallsInFlight > 0) return;
    // The timer and the flags are cleared before going on, because the steps that follow test
    // effectRunning() and would stop if this effect still counted as running.
    _disappearCheckScheduled = false;
    unschedule(kDisappearTimer);
    _effectFlags &= ~unsigned(kEffectLineDiamond | kEffectBlackHole);
    if (_endClearing) {
        continueEndClearing();
        return;
    }
    checkWetherNeedDropStarAfterDiamondCleanLineOrBlackHole();
}

// If a group diamond is still at work when the line ends, nothing happens here, and the end of
// that effect resumes the board instead.
void comboScene::checkWetherNeedDropStarAfterDiamondCleanLineOrBlackHole() {
    // The last running effect resumes the board.
    if (effectRunning()) return;
    resumeBoardAfterEffect();
}

// ---- the group diamond's start ----

void comboScene::handleDiamondCleanGroupStar(int column, int row) {
    combo::ComboStar* model = _board.starAt(column, row);
    const Vec2 at = cellCentre(column, row);
    RefPtr<Sprite> burst = Sprite::createWithSpriteFrameName("BoomGroupEffect.png");
    if (burst) {
        burst->setPosition(at);
        burst->setScale(0.3f);
        // A random turn from 1 to 360 degrees, so that repeated bursts do not look alike.
        burst->setRotation(static_cast<float>(1 + engine::arc4random() % 360u));
        _boardNode->addChild(burst.get(), kFireBallZ);
        burst->runAction(Sequence::create(ScaleTo::create(0.22f, 1.0f), Spawn::create(ScaleTo::create(0.22f, 1.2f), FadeOut::create(0.22f)),
                                          RemoveSelf::create()));
    }
    particlesAt(_boardNode.get(), "BoomGroupEffect.plist", at, kFireBallZ + 1, 1.0f);
    _boardNode->removeChildByTag(combo::diamondSparkleTag(column, row));
    if (model) {
        const combo::StarId id = model->id;
        _board.removeStar(id);
        removeSprite(id);
    }
    // The first beam starts at the diamond. Later ones start at the middle of the group before
    // them.
    _beamOrigin = at;
    if (_endClearing) ++_diamondsBlown;
    schedule([this](float dt) { checkDroppingOverToContinueBoomRandomDiamond(dt); }, kPollSeconds, kGroupStartTimer);
}

// Takes groups until the target number of stars is reached. With a target of 10 and groups of 4, 3
// and 5 the count runs 4, 7, 12 and stops, and 12 becomes the new target. If no more are found
// after 4 and 3, the target drops to 7.
void comboScene::checkDroppingOverToContinueBoomRandomDiamond(float dt) {
    (void)dt;
    if (!_board.isAllStarMovingOver()) return;
    unschedule(kGroupStartTimer);
    _beamSoundPlayed = false;
    _beamTarget = combo::groupDiamondBeamTarget(engine::arc4random(), _endClearing);
    _beamDone = 0;
    int taken = 0;
    // Once no colour group is found, the rest of the loop searches just for rounds.
    bool groupsLeft = true;
    for (int g = 0;; ++g) {
        // A search marks the stars it finds as selected, and handleBoomDiamondGroup takes the
        // selected ones. The two must alternate, or two groups would be taken as one.
        bool found = groupsLeft && _board.findARandomMatchGroup(combo::kMatchTypeGroup, random());
        if (!found) {
            groupsLeft = false;
            found = _board.findARandomMatchGroup(combo::kMatchTypeRound, random());
        }
        if (!found) {
            // With no group at all, a single random star is taken, so the diamond still has an
            // effect.
            if (taken == 0 && _board.findARandomStar()) taken = handleBoomDiamondGroup(g, false);
            // The beams are over when _beamDone equals _beamTarget, so the target must be the
            // number really taken, not the number hoped for.
            _beamTarget = taken;
            break;
        }
        taken += handleBoomDiamondGroup(g, false);
        if (taken >= _beamTarget) break;
    }
    _beamTarget = std::max(_beamTarget, taken);
    // Not a star on the board: the effect ends here.
    if (taken == 0) checkWetherneedDropAfterBoomDiamondGroup();
}

// ---- the end of a game ----

int comboScene::getTotalFireLineDiamond() const {
    // The comparison counts as 1 or 0, so the sum is the number of line diamonds; group diamonds
    // add nothing.
    int n = 0;
    for (const combo::_starPosition& c : combo::findAllDiamondPos(_board))
        n += _board.cell(c.column, c.row).squareType == combo::kSquareLineDiamond;
    return n;
}

// Sets off the remaining diamonds in turn. The end of each effect calls this again, until the list
// is empty and the board may fall and refill.
void comboScene::continueEndClearing() {
    // A negative count means the list is not made yet. It is made once; the stars do not fall
    // between two diamonds, so the cells noted here stay right.
    if (_diamondsToBlow < 0) {
        _diamondsLeftToBlow = combo::findAllDiamondPos(_board);
        _diamondsToBlow = static_cast<int>(_diamondsLeftToBlow.size());
    }
    // One diamond at a time: two group diamonds would share the beam counters.
    if (effectRunning() || _fireBallsInFlight > 0) return;
    if (_diamondsLeftToBlow.empty()) {
        resumeBoardAfterEffect();
        return;
    }
    const combo::_starPosition next = _diamondsLeftToBlow.front();
    // Removed from the list before its effect starts, so the next call goes on to the following
    // diamond.
    _diamondsLeftToBlow.erase(_diamondsLeftToBlow.begin());
    scheduleOnce([this, next](float) { handleBoomDiamond(next); }, 0.2f,
                 "comboScene::handleBoomDiamond" + std::to_string(_diamondsBlown));
}

// Checks the cell again before setting the diamond off, since the list was made earlier and both
// the square type and the star may have changed.
void comboScene::handleBoomDiamond(combo::_starPosition cell) {
    const combo::ComboSquareType type = _board.cell(cell.column, cell.row).squareType;
    if (combo::isDiamondSquare(type) && _board.starAt(cell.column, cell.row)) {
        handleDiamondClean(cell.column, cell.row, type);
        return;
    }
    // Taken by another diamond's line in the meantime.
    ++_diamondsBlown;
    continueEndClearing();
}
