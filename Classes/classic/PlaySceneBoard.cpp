// Touches on the board, the same-colour group, the selection of the select-then-confirm
// mode, and popping a group star by star.
#include <algorithm>
#include <cstdio>

#include "classic/ClassicText.h"
#include "classic/PlayScene.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "platform/LocalizedString.h"
#include "sound/GameSoundManager.h"

using namespace engine;

namespace {
constexpr int kBoomParticleZ = 5000;
}

// Every path returns true, so the touch is claimed even when the phase holds the board, columns
// are still shifting or no star was hit. The hit test uses each sprite's present bounding box, not
// its cell, and the first star that qualifies takes the tap. A star with a falling group is passed
// over and the search goes on, since another box may cover the same point.
bool PlayScene::onBoardTouchBegan(Touch* touch, Event* event) {
    if (classic::holdsTouches(_phase)) return true;
    if (!checkAllShiftingOver()) return true;
    const Vec2 point = _boardLayer->convertToNodeSpace(touch->getLocation());
    for (int row = 0; row < _rows; ++row) {
        for (int column = 0; column < _columns; ++column) {
            TSprite* star = cellOf(column, row).star.get();
            if (!star || !star->getBoundingBox().containsPoint(point)) continue;
            // A group that is still falling cannot be touched yet.
            if (checkWetherAnyRelativeSelectedStarDropping(star)) continue;
            // The handlers can empty the star's cell and detach the sprite within this very call,
            // as the miniature board does, so a reference is held until they return.
            RefPtr<TSprite> keep(star);
            const int prop = isAnyBonusClicked();
            if (prop != -1) {
                removeTipCircleIfNeeded();
                handleStarFuncUnderBonusClicked(prop, star);
            } else {
                handleVelmoraFunc(star, point);
            }
            return true;
        }
    }
    return true;
}

// In single mode one tap marks and pops a group. In the other modes the first tap marks and shows
// it, and a tap on a marked star pops it.
void PlayScene::handleVelmoraFunc(TSprite* star, const Vec2& point) {
    // A star that is already exploding belongs to the move in progress in either mode; a
    // tap on it must not start its group's rising pitch over.
    if (star->_isBooming) return;
    if (_classicClickMode == kClickModeSingle) {
        if (star->_isSelected) return;  // its group is popping
        // A lone star ends the tap here, before the pitch or the hint is touched.
        if (!checkAllMatchedStar(star, true)) return;
        _boomPitch = classic::kPopPitchStart;
        removeTipCircleIfNeeded();
        _lastTouchPoint = point;
        handleBoomingStar();
        return;
    }
    if (!star->_isSelected) {
        removeTipCircleIfNeeded();
        // The old selection must go first, because handleBoomingStar pops every marked star on the
        // board, not just the tapped group. Tapping a lone star therefore only deselects.
        resetStarArraySelected();
        if (checkAllMatchedStar(star, true)) handleSelectedStar();
        return;
    }
    // A second tap on the shown group pops exactly that group.
    _boomPitch = classic::kPopPitchStart;
    removeTipCircleIfNeeded();
    // Marked stars would bar the search for the group, so the marks are cleared before they are
    // set again from the present colours.
    checkAllMatchedStar(star, false);
    checkAllMatchedStar(star, true);
    _lastTouchPoint = point;
    handleBoomingStar();
}

bool PlayScene::checkAllMatchedStar(TSprite* star, bool flag) {
    // flag true marks the star's group, false clears it; stars already so marked bar the
    // way. A star without a group is left the other way round.
    std::array<bool, classic::kBoardCells> barred{};
    // The bars are taken before any mark changes. The index must follow cellIndex, and _starCells
    // may hold no more than kBoardCells entries, or this would write past the array.
    for (size_t i = 0; i < _starCells.size(); ++i)
        barred[i] = _starCells[i].star && _starCells[i].star->_isSelected == flag;
    const std::vector<classic::Cell> group = classic::findGroupAvoiding(currentBoard(), star->_column, star->_row, barred);
    for (const classic::Cell& c : group)
        if (TSprite* s = cellOf(c.column, c.row).star.get()) s->_isSelected = flag;
    const bool grown = group.size() >= 2;
    // This has to follow the loop, which may just have set the flag on a lone star. With flag true
    // such a star ends unmarked and the result is false; three connected stars all end marked and
    // the result is true.
    if (!grown) star->_isSelected = !flag;
    return grown;
}

// Exploding stars keep their mark, because checkWetherBoomOverThenPrepareStarDrop looks for stars
// that are both marked and exploding before it lets the board fall.
void PlayScene::resetStarArraySelected() {
    bool cleared = false;
    for (StarCell& cell : _starCells) {
        TSprite* s = cell.star.get();
        if (!s || !s->_isSelected || s->_isBooming) continue;
        s->_isSelected = false;
        s->_isJumping = false;
        s->removeChildByTag(kStarBorderTag);
        cleared = true;
    }
    // The score of a group that is no longer shown goes with it.
    if (cleared && _groupScoreLabel) _groupScoreLabel->setVisible(false);
}

// Counts and lifts every marked star, so the score shown is right only if a single group is
// marked; handleVelmoraFunc clears the earlier one before it calls this.
void PlayScene::handleSelectedStar() {
    int count = 0;
    const float hop = classic::selectHopHeight(_screenResolutionType);
    for (StarCell& cell : _starCells) {
        TSprite* s = cell.star.get();
        if (!s || !s->_isSelected || s->_isBooming) continue;
        ++count;
        if (!s->getChildByTag(kStarBorderTag)) {
            if (RefPtr<Sprite> border = Sprite::createWithSpriteFrameName("StarBorder.png")) {
                border->setPosition(s->getContentSize().width / 2, s->getContentSize().height / 2);
                s->addChild(border.get(), 1, kStarBorderTag);
            }
        }
        s->_isJumping = true;
        s->runAction(Sequence::create(JumpTo::create(classic::kSelectHopDuration, Vec2(cell.x, cell.y), hop, 1),
                                      CallFuncN::create([this](Node* n) { bounceToSourcePos(static_cast<TSprite*>(n)); })));
    }
    GameSoundManager::getInstance()->playEffectEx("StarSelect.wav.OGG", false, 1.0f, 0.0f, 1.0f);
    if (!_isFullGame || !_groupScoreLabel) return;
    _groupScoreLabel->setString(
        classic::formatWithIntegers(LocalizedString("CurrentStarGroupScore"), {count, classic::groupScore(count)}));
    // A new group can be chosen while the label is still sliding in, so the old slide is stopped
    // and the label starts again from its default point.
    _groupScoreLabel->stopAllActions();
    _groupScoreLabel->setVisible(true);
    _groupScoreLabel->setPosition(_topTipDefaultPoint);
    _topTipPoint = getTopTipMessagePoint();
    _groupScoreLabel->runAction(EaseElasticOut::create(MoveTo::create(0.5f, _topTipPoint), 0.32f));
}

// Ends the hop of one star, so a group of four brings four calls. The position comes from the
// star's present column and row, which must lie on the board because cellOf does no range check
// here.
void PlayScene::bounceToSourcePos(TSprite* star) {
    const StarCell& cell = cellOf(star->_column, star->_row);
    star->setPosition(cell.x, cell.y);
    star->_isJumping = false;
    checkBlankVolumn(false);
}

int PlayScene::getBoomingStarCount() {
    int n = 0;
    for (const StarCell& cell : _starCells)
        if (cell.star && cell.star->_isSelected && !cell.star->_isBooming) ++n;
    return n;
}

void PlayScene::cleanBoomStarPosXGroup() { _boomStarPosXGroup.fill(0); }

// Queues all marked stars row by row from row 0, left to right within a row, and this order sets
// the delay of each pop. The full game explodes them one after another through actions, the
// miniature board within this call.
void PlayScene::handleBoomingStar() {
    cleanBoomStarPosXGroup();
    // The count must be taken before the loop, which sets _isBooming on each star; after it the
    // result would be 0.
    const int n = getBoomingStarCount();
    StarArray queued;
    for (int row = 0; row < _rows; ++row) {
        for (int column = 0; column < _columns; ++column) {
            TSprite* s = cellOf(column, row).star.get();
            if (!s || !s->_isSelected || s->_isBooming) continue;
            if (!s->getChildByTag(kStarBorderTag)) {
                if (RefPtr<Sprite> border = Sprite::createWithSpriteFrameName("StarBorder.png")) {
                    border->setPosition(s->getContentSize().width / 2, s->getContentSize().height / 2);
                    s->addChild(border.get(), 1, kStarBorderTag);
                }
            }
            // All stars are flagged before the first one explodes. If each were flagged only at
            // its own turn, the first explosion would find none left and start the fall under the
            // rest of the group.
            s->_isBooming = true;
            _boomStarPosXGroup[static_cast<size_t>(column)] = 1;
            queued.emplace_back(s);
        }
    }
    for (size_t i = 0; i < queued.size(); ++i) {
        TSprite* s = queued[i].get();
        if (!_isFullGame) continue;
        // With five stars the indexes run from 0 to 4, and index 4 brings the reward effect for
        // the whole group of five.
        const bool last = static_cast<int>(i) == n - 1;
        s->runAction(Sequence::create(DelayTime::create(classic::popDelay(static_cast<int>(i))),
                                      CallFuncN::create([this, last, n](Node* node) {
                                          TSprite* star = static_cast<TSprite*>(node);
                                          starBoomBeginCall(star);
                                          if (last) checkToShowRewardEffect(star, n);
                                      })));
        scoreFlyingAnimation(static_cast<int>(i), s);
    }
    if (!_isFullGame) {
        // The miniature board pops the whole group at once, once every star is queued.
        for (const RefPtr<TSprite>& s : queued) starBoomBeginCall(s.get());
        return;
    }
    // The points are booked once for the whole group, while its delayed stars are still on the
    // board. An empty queue scores nothing.
    if (!queued.empty()) {
        saveDataAndUpdateCurrentScoreAtBar(n);
        if (_groupScoreLabel) {
            _groupScoreLabel->stopAllActions();
            _groupScoreLabel->setString("");
            _groupScoreLabel->setVisible(false);
        }
    }
}

// Explodes one star of a group and then asks whether the board may fall. The pitch carries on from
// star to star in _boomPitch, which handleVelmoraFunc sets back for each new move.
void PlayScene::starBoomBeginCall(TSprite* star) {
    RefPtr<TSprite> keep(star);
    float pitch = 1.0f;
    // The rest stars of an ended level blow up at one pitch.
    if (!classic::isLevelEnded(_phase)) pitch = classic::advancePopPitch(_boomPitch);
    explodeStar(star, pitch);
    checkWetherBoomOverThenPrepareStarDrop();
}

// The burst comes first because it needs the star's colour and position. Starting the fall is left
// to the caller, so several stars can be exploded before the board moves.
void PlayScene::explodeStar(TSprite* star, float pitch) {
    createBoomParticleOnStar(star, false, 0);
    GameSoundManager::getInstance()->playEffectEx("StarBoom.caf.OGG", false, pitch, 0.0f, 1.0f);
    star->setVisible(false);
    if (classic::isInside(star->_column, star->_row)) {
        StarCell& cell = cellOf(star->_column, star->_row);
        // The cell is emptied only if it still holds this star, so an outdated column or row
        // cannot wipe out another one.
        if (cell.star.get() == star) cell.star.reset();
    }
    star->_isBooming = false;
    star->removeFromParent();
}

void PlayScene::createBoomParticleOnStar(TSprite* star, bool allAtOnce, int restStars) {
    if (!_isFullGame) return;
    // Colour 3 gives "starAtom3.png". The longest int has 11 characters, which with the 12 fixed
    // ones and the end mark just fills the 24 bytes.
    char texture[24];
    std::snprintf(texture, sizeof texture, "starAtom%d.png", star->_starColor);
    // Stars blown up together make smaller bursts the more of them there are.
    float scale = _resolutionScale;
    // Up to 10 stars keep the full size, 20 give half, and from 25 on the factor stays at 0.4.
    if (allAtOnce && restStars > 0) scale *= std::clamp(10.0f / static_cast<float>(restStars), 0.4f, 1.0f);
    addParticle("starBoomParticle.plist", star->getPosition(), kBoomParticleZ, scale, texture);
}

// Runs after each explosion, but only the last one gets through: in a group of three the first two
// calls return early. The whole board is searched, so a second group exploding at the same time
// also delays the fall.
void PlayScene::checkWetherBoomOverThenPrepareStarDrop() {
    for (const StarCell& cell : _starCells)
        if (cell.star && cell.star->_isSelected && cell.star->_isBooming) return;
    checkWetherNeedStarDrop();
}

// The group is found from the cell table, while _isDropping tells whether a sprite is still on its
// way. One falling member is enough to keep the whole group from being tapped.
bool PlayScene::checkWetherAnyRelativeSelectedStarDropping(TSprite* star) {
    if (star->_isDropping) return true;
    for (const classic::Cell& c : classic::findGroup(currentBoard(), star->_column, star->_row))
        if (const TSprite* s = cellOf(c.column, c.row).star.get(); s && s->_isDropping) return true;
    return false;
}
