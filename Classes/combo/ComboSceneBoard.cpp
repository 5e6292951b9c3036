// The star sprites of the Combo board: the first fill, taps, grey feedback and pops with
// their bursts. The board decides; these functions show it.
#include <algorithm>

#include "combo/ComboScene.h"
#include "combo/ComboDiamondRules.h"
#include "app/SettingsKeys.h"
#include "combo/ComboSceneNodes.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/UserDefault.h"
#include "sound/GameSoundManager.h"

using namespace engine;
using namespace combo_nodes;

namespace {
// The circle of a burst sits at this height and its star one above, so the circle does not cover
// the star.
constexpr int kBurstZ = 100;
}  // namespace

// ---- sprites ----

ComboSprite* comboScene::addSprite(combo::StarId id) {
    // The model must exist on the board before its sprite: the colour, height and tag are read
    // from it, and an unknown id gives null.
    const combo::ComboStar* model = _board.star(id);
    if (!model) return nullptr;
    RefPtr<ComboSprite> sprite = ComboSprite::createWithSpriteFrameName(ComboSprite::frameNameForColor(model->color), 1.0f);
    // A star whose frame is missing is not placed; the board keeps it and play goes on.
    if (!sprite) return nullptr;
    // The id is the link back to the model. Later calls look the star up by it, so the sprite
    // keeps no copy of its column, row or colour.
    sprite->starId = id;
    _sprites[id] = sprite;
    _boardNode->addChild(sprite.get(), combo::starZOrder(model->row), combo::starTag(model->column, model->row));
    return sprite.get();
}

// Takes the sprite out of the map and off the board node, leaving the board's model alone. An id
// without a sprite is ignored, so a second call for the same star does nothing.
void comboScene::removeSprite(combo::StarId id) {
    auto it = _sprites.find(id);
    if (it == _sprites.end()) return;
    // This reference keeps the sprite alive after the map entry is erased, so that
    // removeFromParent still has an object to work on.
    RefPtr<ComboSprite> sprite = it->second;
    _sprites.erase(it);
    sprite->removeFromParent();
}

void comboScene::placeSprite(ComboSprite* sprite, int column, int row) {
    sprite->setPosition(cellCentre(column, row));
    // The tag and the height are derived from the cell, so both must be renewed whenever a sprite
    // changes cells.
    sprite->setTag(combo::starTag(column, row));
    // A star raised above the tutorial overlay keeps its height until the step ends.
    if (sprite->getLocalZOrder() < kTutorialOverlayZ) sprite->setLocalZOrder(combo::starZOrder(row));
}

// The colour comes from the board each time, so going grey and back needs no saved frame. If the
// model is gone, the picture stays as it is.
void comboScene::showStarColor(ComboSprite* sprite, bool grey) {
    const combo::ComboStar* model = _board.star(sprite->starId);
    // A diamond (colour 0) keeps its own picture.
    if (model && model->color != kStarColorNone) sprite->setSpriteFrame(ComboSprite::frameNameForColor(model->color, grey));
}

// The result is null when the sprite could not be made, even if the board has its new star, so
// callers must check it.
ComboSprite* comboScene::createStarAtPosition(int column, int row) {
    const combo::StarId id = _board.createStarAtPosition(column, row, random());
    ComboSprite* sprite = addSprite(id);
    if (sprite) placeSprite(sprite, column, row);
    return sprite;
}

// ---- the first fill ----

void comboScene::handleStarDropAtGameInit() {
    combo::FirstFillRules rules;
    rules.levelIndex = _levelIndex;
    UserDefault* store = UserDefault::getInstance();
    rules.magicFirePatternUsed = store->getBoolForKey(settings::kMagicFireFixPatternColorKey);
    rules.dragonDiamondPatternUsed = store->getBoolForKey(settings::kDragonDiamondFixPatternColorKey);
    // The board already holds the new stars when this call returns. The sprites follow later, each
    // after its own delay.
    for (const combo::FirstFillDrop& drop : _board.handleStarDropAtGameInit(rules, random())) {
        ComboSprite* sprite = addSprite(drop.id);
        if (!sprite) continue;
        const Vec2 target = cellCentre(drop.cell.column, drop.cell.row);
        // Starts with the target's x and half a cell above the visible height, so the star falls
        // straight down into its column.
        sprite->setPosition(target.x, _visibleSize.height + _cellSize.height / 2);
        RefPtr<ComboSprite> keep(sprite);
        const bool sound = drop.landingSound;
        sprite->runAction(Sequence::create(DelayTime::create(drop.delay), MoveTo::create(drop.duration, target),
                                           CallFunc::create([this, keep, sound] {
                                               if (sound) GameSoundManager::getInstance()->playEffectEx(kLandingSound);
                                               starInitDropOver(keep.get());
                                           })));
    }
    // A board whose every frame is missing has nothing to wait for.
    if (_sprites.empty()) starInitDropOver(nullptr);
}

// Each landing sprite calls this, and the board's answer decides whether to go on. A null star
// skips that question, which lets an empty board start the game. The flag then makes the rest run
// once.
void comboScene::starInitDropOver(ComboSprite* star) {
    if (star && !_board.starDropOver(star->starId)) return;
    if (_firstFillDone) return;
    _firstFillDone = true;
    if (_levelIndex > 1) {
        _tip.tipCircleCount = 0;
        // The fill and the Go title can finish in either order. If Go has not been shown yet, the
        // scene is not unfrozen here.
        if (_goShown) setFrozenCurrentScene(false);
        checkWetherNeedSupplementBlocks(2);
    } else if (_goShown && _phase == ComboPhase::kStarting) {
        // The Go title was quicker than the board: the guided game starts now.
        displayTutorialScene(kTutorialBasic);
    }
}

// ---- taps ----

bool comboScene::onBoardTouchBegan(Touch* touch, Event* event) {
    // A group diamond's beams take the board until it resumes.
    if (isFrozen() || (_effectFlags & kEffectGroupDiamond) || _converging) return true;
    // Bounding boxes are in the board node's coordinates, so the touch has to be converted before
    // the comparison.
    const Vec2 point = _boardNode->convertToNodeSpace(touch->getLocation());
    for (int row = 0; row < combo::kComboRows; ++row) {
        for (int column = 0; column < combo::kComboColumns; ++column) {
            ComboSprite* sprite = starAt(column, row);
            if (!sprite || !sprite->getBoundingBox().containsPoint(point)) continue;
            const combo::ComboStar* model = _board.star(sprite->starId);
            const combo::ComboSquareType type = _board.cell(column, row).squareType;
            // Popping removes the sprite from the map and its parent. This reference keeps the
            // pointer valid until the handler returns.
            RefPtr<ComboSprite> keep(sprite);
            // A star that is already selected matches none of the branches, so tapping it does
            // nothing and costs nothing.
            if (type == combo::kSquareStar && model && !model->selected) {
                // A successful search leaves the group selected on the board, and the pop then
                // works on that selection. A failed one greys the stars it reports.
                if (checkAllMatchedStar(sprite, true, nullptr, true, combo::kMatchTypeGroup)) {
                    if (_levelIndex < 2 && basicTutorialRunning() && !isValidTutorialClick(column, row)) {
                        // The search has already selected the group, so a refused tutorial tap
                        // must undo that. Otherwise the next tap on these stars would be ignored.
                        resetStarArraySelected(false);
                        return true;
                    }
                    handleCurrentStarMatchBoom(sprite, false);
                } else {
                    reduceDiamondBar(combo::kDiamondBarFailedTapLoss);
                }
            } else if (combo::isDiamondSquare(type)) {
                handleDiamondClean(column, row, type);
            } else if (type > combo::kSquareStar) {
                handlePropsBoom(sprite);
            }
            return true;
        }
    }
    return true;
}

// Searches from the model's cell, not from the sprite's position, which may still be moving. A
// null star or unknown id returns false without grey feedback.
bool comboScene::checkAllMatchedStar(ComboSprite* star, bool selectValue, combo::StarArray* outList, bool greyOnFail,
                                     combo::MatchTypeTags matchType) {
    const combo::ComboStar* model = star ? _board.star(star->starId) : nullptr;
    if (!model) return false;
    const bool found = _board.checkAllMatchedStar(model->column, model->row, selectValue, outList, greyOnFail, matchType);
    if (!found && greyOnFail) showGreyStars(_board.lastGreyed());
    return found;
}

void comboScene::resetStarArraySelected(bool restoreType) { _board.resetStarArraySelected(restoreType); }

// ---- grey feedback ----

void comboScene::showGreyStars(const std::vector<combo::StarId>& greyed) {
    for (combo::StarId id : greyed) {
        ComboSprite* sprite = spriteOf(id);
        if (!sprite) continue;
        showStarColor(sprite, true);
        // The callback carries the id and looks the sprite up again, so a star popped during the
        // wait is not reached through an old pointer.
        sprite->runAction(Sequence::create(DelayTime::create(combo::kGreyBackSeconds),
                                           CallFunc::create([this, id] { greyBackToColorFunction(id); })));
    }
}

void comboScene::greyBackToColorFunction(combo::StarId id) {
    // The board has the last word: if it refuses, the sprite keeps its present frame.
    if (!_board.greyBackToColorFunction(id)) return;
    if (ComboSprite* sprite = spriteOf(id)) showStarColor(sprite, false);
}

// ---- pops ----

void comboScene::handleBoomingStar(combo::ComboSquareType type, bool propHit) {
    // Counted before the removal below takes the selected stars away. The flag stays set until the
    // last burst has added its share to the score.
    _burstShareDue = _board.getBoomingStarCount() > 0;
    // Each record carries its own cell, so the burst can be placed after the star has left the
    // board.
    for (const combo::PoppedStar& popped : _board.removeSelectedStars()) {
        removeSprite(popped.id);
        createBurstEffect(popped, type);
    }
    // During a running effect, or when the caller passes propHit, the stars do not fall from here.
    // Otherwise the drop starts before the check for possible moves.
    if (!effectRunning() && !propHit) {
        checkWetherNeedStarDrop(false);
        checkWetherNeedSupplementBlocks(2);
    }
}

void comboScene::createBurstEffect(const combo::PoppedStar& popped, combo::ComboSquareType type) {
    const Vec2 at = cellCentre(popped.cell.column, popped.cell.row);
    // One burst per pop carries the score. In a group of five it is the one with k equal to 5; the
    // other four only animate.
    const bool last = popped.k == popped.total;
    // The score's second step rides on the burst of the group's last star.
    const float step = type == combo::kSquareBoom || type == combo::kSquareSuperMagnet ? 0.22f : 0.1f;
    RefPtr<Sprite> circle = Sprite::createWithSpriteFrameName("PopWhiteCircle.png");
    RefPtr<Sprite> star = Sprite::createWithSpriteFrameName("PopWhiteStar.png");
    // Without the circle's frame an empty node runs the same actions, so the score share still
    // arrives when the picture is missing.
    RefPtr<Node> carrier = circle ? RefPtr<Node>(circle.get()) : Node::create();
    carrier->setPosition(at);
    carrier->setScale(0.3f);
    _boardNode->addChild(carrier.get(), kBurstZ);
    // The share is added after the first growth, at 0.1 s or 0.22 s. The fade takes another 0.2 s,
    // so the node is gone at 0.3 s or 0.42 s.
    carrier->runAction(Sequence::create(
        ScaleTo::create(step, 0.8f), CallFunc::create([this, last] {
            if (!last) return;
            combo::addBurstScoreShare(_score);
            updateScoreLabel();
            _burstShareDue = false;
            // While an effect runs, the pending score is not handed on from here.
            if (!effectRunning()) handPendingScoreToRefill();
        }),
        Spawn::create(ScaleTo::create(0.2f, 1.0f), FadeOut::create(0.2f)), RemoveSelf::create()));
    // This star is decoration with its own fixed 0.3 s. No score depends on it, so a missing frame
    // loses just the picture.
    if (star) {
        star->setPosition(at);
        star->setScale(0.3f);
        _boardNode->addChild(star.get(), kBurstZ + 1);
        star->runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f),
                                         Spawn::create(ScaleTo::create(0.2f, 1.3f), FadeOut::create(0.2f)),
                                         RemoveSelf::create()));
    }
}


