// The falls of the Combo board: gravity, landings, new stars dropping in, and what runs
// when the board has settled.
#include "combo/ComboRules.h"
#include "combo/ComboScene.h"
#include "combo/ComboSceneNodes.h"
#include "combo/ComboTimings.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "sound/GameSoundManager.h"

using namespace engine;
using namespace combo_nodes;

// Lets the sprites follow what the board model has already decided: the model returns falls and
// new stars, the sprites are animated to those cells, and the callbacks at the end of the moves
// report back to it. A gravity pass starts the falls, hands over the refill rules and then asks
// for new stars. Landings pass through jumpOverFixPos or starDropOver, which put the sprite on its
// model cell. When starDropOver hears that the whole board is still, the work for a settled board
// runs.
void comboScene::checkWetherNeedStarDrop(bool immediate) {
    const combo::GravityPass pass = _board.checkWetherNeedStarDrop(immediate);
    for (const combo::GravityFall& fall : pass.falls) {
        ComboSprite* sprite = spriteOf(fall.id);
        if (!sprite) continue;
        // Ends a move still running on the sprite, so that two moves do not fight over its
        // position. The callback of the old move goes with it, so one landing is reported, not
        // two.
        sprite->stopAllActions();
        if (immediate) {
            jumpOverFixPos(sprite, true);
            continue;
        }
        // The callback holds a reference, so the sprite outlives the move even if the board drops
        // it meanwhile. jumpOverFixPos then finds no model star and returns.
        RefPtr<ComboSprite> keep(sprite);
        const bool sound = fall.landingSound;
        auto move = EaseOut::create(MoveTo::create(combo::kGravityFallSeconds, cellCentre(fall.to.column, fall.to.row)),
                                    combo::kGravityEaseRate);
        sprite->runAction(Sequence::create(move, CallFunc::create([this, keep, sound] {
                                               if (sound) GameSoundManager::getInstance()->playEffectEx(kLandingSound);
                                               jumpOverFixPos(keep.get(), false);
                                           })));
    }
    createRandColorInArrayStar();
    checkWetherNeedFillStar(immediate);
}

void comboScene::jumpOverFixPos(ComboSprite* sprite, bool immediate) {
    const combo::ComboStar* model = _board.star(sprite->starId);
    if (!model) return;
    if (!immediate) {
        const combo::Landing landing = _board.jumpOverFixPos(sprite->starId);
        if (landing.toDiamond) moveDiamondSparkle(landing.from, landing.to);
    }
    // The column and row are read after the landing call above, so the sprite goes where the
    // landing left the star.
    placeSprite(sprite, model->column, model->row);
    // A star that lands shows its colour again at once.
    showStarColor(sprite, false);
    if (immediate) return;
    // With no effect running, a landing asks for new stars in its own column alone; during an
    // effect the whole board is asked.
    if (!effectRunning()) {
        checkCurrentVolumnNeedFillStar(sprite);
    } else {
        checkWetherNeedFillStar(false);
    }
}

void comboScene::createRandColorInArrayStar() {
    combo::RefillRules rules;
    rules.levelIndex = _levelIndex;
    rules.fireMode = _chain.fireMode == 1;
    rules.diffRatio = _diffRatio;
    _board.createRandColorInArrayStar(rules, random());
}

void comboScene::checkWetherNeedFillStar(bool immediate) {
    for (const combo::NewStar& star : _board.checkWetherNeedFillStar(immediate, _endClearing)) createAndDropStar(star);
    // The rest of a pop shows after its last burst has taken its share.
    if (!effectRunning() && !_burstShareDue) handPendingScoreToRefill();
}

void comboScene::handPendingScoreToRefill() {
    // Refills call this again and again, so zero must not start an action.
    if (_score.pendingScore == 0) return;
    // The amount is taken now and captured by value, so score that becomes pending during the 0.2
    // seconds is not mixed into it.
    const int rest = combo::takePendingScore(_score);
    runAction(Sequence::create(DelayTime::create(0.2f),
                               CallFunc::create([this, rest] { updateScoreAtWhiteHoleEffect(nullptr, rest); })));
}

void comboScene::checkCurrentVolumnNeedFillStar(ComboSprite* sprite) {
    const combo::ComboStar* model = _board.star(sprite->starId);
    if (!model) return;
    for (const combo::NewStar& star : _board.checkCurrentVolumnNeedFillStar(model->column, _endClearing))
        createAndDropStar(star);
}

void comboScene::createAndDropStar(const combo::NewStar& star) {
    ComboSprite* sprite = addSprite(star.id);
    if (!sprite) return;
    const Vec2 target = cellCentre(star.cell.column, star.cell.row);
    placeSprite(sprite, star.cell.column, star.cell.row);
    // An in-place star is already on its cell, so it gets no drop and no starDropOver call.
    if (star.inPlace) return;
    const float startY = combo::newStarStartY(star.index, _cellSize.height, _visibleSize.height, _cellSize.height);
    sprite->setPosition(target.x, startY);
    const float delay = combo::newStarDelay(star.index, star.received);
    const float duration = combo::newStarDuration(startY, target.y, _dropSecondsPerPoint, star.received, star.index,
                                                  _resolution);
    RefPtr<ComboSprite> keep(sprite);
    const bool sound = star.landingSound;
    sprite->runAction(Sequence::create(DelayTime::create(delay), MoveTo::create(duration, target),
                                       CallFunc::create([this, keep, sound] {
                                           if (sound) GameSoundManager::getInstance()->playEffectEx(kLandingSound);
                                           starDropOver(keep.get(), false);
                                       })));
}

void comboScene::starDropOver(ComboSprite* sprite, bool skipChecks) {
    // The model is told first, because the sprite is then placed from the cell the model holds
    // after the landing.
    const bool allStill = _board.starDropOver(sprite->starId);
    if (const combo::ComboStar* model = _board.star(sprite->starId)) placeSprite(sprite, model->column, model->row);
    if (!skipChecks && allStill) settleAfterLastLanding();
}

void comboScene::settleAfterLastLanding() {
    checkWetherNeedShowMatchedPropsItemStatus();
    if (!effectRunning()) checkWetherNeedSupplementBlocks(2);
    if (basicTutorialRunning()) {
        tipAndHighlightStarGroup(_tutorialStep);
    } else {
        checkToScheduleUpdateTimeFunc();
    }
    // The board can settle more than once while the end clearing runs; the flag keeps the results
    // from being scheduled twice.
    if (_endClearing && !_resultsScheduled) {
        _resultsScheduled = true;
        scheduleOnce([this](float dt) { enterGameOverScene(dt); }, 0.5f, "comboScene::enterGameOverScene");
    }
}
