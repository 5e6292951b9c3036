// The miniature board of the click-mode tutorial: the fixed 3 x 3 stars, touches in its
// click mode, popping at once, falls and the column collapse, the hint circles.
#include "classic/MiniPlayLayer.h"

#include <algorithm>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "sound/GameSoundManager.h"

using namespace engine;

namespace {
constexpr int kStarZ = 10;
constexpr int kTipCircleZ = 20;
constexpr auto kPhone = kScreenResolutionPhone;

std::string pictureName(GameModeTypes mode, int color) {
    if (mode == kGameModeCombo) return "DiamondBlock" + std::to_string(color) + ".png";
    return TSprite::frameNameForColor(color);
}
}  // namespace

// Returns null before the owner is touched if the setup fails. With a null owner the layer comes
// back unattached, and the returned reference is then what keeps it alive.
RefPtr<MiniPlayLayer> MiniPlayLayer::createLayer(Node* owner, const Vec2& centre, GameModeTypes mode, float starScale,
                                                 ClassicClickModes clickMode, bool tutorial) {
    RefPtr<MiniPlayLayer> layer = makeRef<MiniPlayLayer>();
    if (!layer->initMiniPlay(centre, mode, starScale, clickMode, tutorial)) return nullptr;
    if (owner) owner->addChild(layer.get());
    return layer;
}

bool MiniPlayLayer::initMiniPlay(const Vec2& centre, GameModeTypes mode, float starScale, ClassicClickModes clickMode,
                                 bool tutorial) {
    if (!Layer::init()) return false;
    _centre = centre;
    _mode = mode;
    _starScale = starScale;
    // Only the two chosen modes make sense on a miniature board; anything else taps twice.
    _clickMode = clickMode == kClickModeSingle ? kClickModeSingle : kClickModeDouble;
    _isSingleTapMode = _clickMode == kClickModeSingle;
    _isTutorial = tutorial;
    _touchListener = EventListenerTouchOneByOne::create();
    _touchListener->setSwallowTouches(true);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onMiniTouchBegan(t, e); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener, this);
    // Comes after the fields above are set, since placing the stars reads the centre, the mode and
    // the scale.
    createMiniPlay();
    return true;
}

void MiniPlayLayer::createMiniPlay() {
    _board = classic::miniBoardColors();
    // One picture is measured for the whole grid, and this has to happen before the loop, because
    // cellPosition spaces the cells by _pictureSize.
    if (RefPtr<Sprite> first = Sprite::createWithSpriteFrameName(pictureName(_mode, kStarColor1)))
        _pictureSize = first->getContentSize();
    for (int row = 0; row < classic::kMiniBoardSize; ++row) {
        for (int column = 0; column < classic::kMiniBoardSize; ++column) {
            const int color = _board.at(column, row);
            RefPtr<TSprite> star = TSprite::createWithSpriteFrameName(pictureName(_mode, color));
            if (!star) {
                // A cell whose picture cannot be made is emptied in the colour board too.
                // Otherwise the rules would count a star in a group that has no sprite to touch,
                // move or remove.
                _board.set(column, row, kStarColorNone);
                continue;
            }
            star->_starColor = color;
            star->_column = column;
            star->_row = row;
            star->setScale(_starScale);
            star->setPosition(cellPosition(column, row));
            addChild(star.get(), kStarZ);
            cellOf(column, row) = star;
        }
    }
}

void MiniPlayLayer::onExit() {
    // After this getStarAt returns null for each cell, while the colours in _board stay as they
    // were.
    for (RefPtr<TSprite>& cell : _cells) cell.reset();
    Layer::onExit();
}

// Works with the scaled picture size, so the spacing shrinks together with the stars. Hops, falls
// and shifts all take their end points from here, which keeps a star's resting place the same
// whichever move brought it.
Vec2 MiniPlayLayer::cellPosition(int column, int row) const {
    const classic::BoardPoint p =
        classic::miniCellCenter({_centre.x, _centre.y}, _pictureSize.width * _starScale,
                                _pictureSize.height * _starScale, classic::miniGapFactor(_mode), column, row);
    return {p.x, p.y};
}

// The limits are those of the 3 x 3 table, not of the full-size _board: cell (2, 1) is entry 2 + 1
// * 3 = 5, and column 3 would otherwise read a star of the next row.
TSprite* MiniPlayLayer::getStarAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= classic::kMiniBoardSize || row >= classic::kMiniBoardSize) return nullptr;
    return _cells[static_cast<size_t>(column + row * classic::kMiniBoardSize)].get();
}

// _selected is sized for a full board and goes through classic::cellIndex, so the 3-wide index
// used for _cells must not be applied to it.
bool MiniPlayLayer::isSelected(int column, int row) const { return _selected[classic::cellIndex(column, row)]; }

// Touches are refused while stars move, because _board already holds the final arrangement and the
// sprites have not reached it. The first star from the bottom left whose box contains the point
// takes the touch; a point on no star returns false and leaves the touch unclaimed.
bool MiniPlayLayer::onMiniTouchBegan(Touch* touch, Event*) {
    if (_isFrozen || _movesRunning > 0) return false;
    const Vec2 point = convertToNodeSpace(touch->getLocation());
    for (int row = 0; row < classic::kMiniBoardSize; ++row) {
        for (int column = 0; column < classic::kMiniBoardSize; ++column) {
            TSprite* star = getStarAt(column, row);
            if (!star || !star->getBoundingBox().containsPoint(point)) continue;
            // A star without a partner never reacts, and its touch is no step.
            if (!classic::isPoppable(classic::findGroup(_board, column, row))) return true;
            // Whoever observes the reported step may let go of this layer. The extra reference
            // keeps it alive until applyTouch has finished.
            RefPtr<MiniPlayLayer> keep(this);
            if (_isTutorial) {
                const classic::MiniTouchOutcome outcome = classic::miniBoardTouch(_touches, _clickMode, isSelected(column, row));
                // The step goes out before the touch is applied, so an observer that looks at the
                // board sees it as it was before the pop or the new selection.
                if (outcome.step) reportStep(*outcome.step);
                if (!outcome.apply) return true;
            }
            applyTouch(column, row);
            return true;
        }
    }
    return false;
}

void MiniPlayLayer::reportStep(int step) {
    NotificationCenter::getInstance()->postNotification(classic::kClickTutorialStepNotification,
                                                        Integer::create(step).get());
}

// In double-tap mode a touch on an unselected star moves the selection to its group, and a second
// touch within that group pops it. The group is searched afresh from _board each time, not kept
// from the selection.
void MiniPlayLayer::applyTouch(int column, int row) {
    removeTipCircleIfNeeded();
    if (_isSingleTapMode || isSelected(column, row)) {
        popGroup(classic::findGroup(_board, column, row));
        return;
    }
    clearSelection();
    showSelection(classic::findGroup(_board, column, row));
}

// A selection is recorded twice, in _selected by cell and in _isSelected on the star. The first
// decides what the next touch means, the second tells clearSelection which stars carry a border.
void MiniPlayLayer::showSelection(const std::vector<classic::Cell>& group) {
    const float hop = classic::selectHopHeight(kPhone) * _starScale;
    for (const classic::Cell& c : group) {
        TSprite* star = getStarAt(c.column, c.row);
        if (!star) continue;
        _selected[classic::cellIndex(c.column, c.row)] = true;
        star->_isSelected = true;
        if (RefPtr<Sprite> border = Sprite::createWithSpriteFrameName("StarBorder.png")) {
            border->setPosition(star->getContentSize().width / 2, star->getContentSize().height / 2);
            star->addChild(border.get(), 1, kStarBorderTag);
        }
        // The jump ends on the star's own cell centre, so the hop leaves it where it started.
        star->runAction(JumpTo::create(classic::kSelectHopDuration, cellPosition(c.column, c.row), hop, 1));
    }
    GameSoundManager::getInstance()->playEffectEx("StarSelect.wav.OGG", false, 1.0f, 0.0f, 1.0f);
}

void MiniPlayLayer::clearSelection() {
    for (int row = 0; row < classic::kMiniBoardSize; ++row) {
        for (int column = 0; column < classic::kMiniBoardSize; ++column) {
            TSprite* star = getStarAt(column, row);
            if (!star || !star->_isSelected) continue;
            star->_isSelected = false;
            star->removeChildByTag(kStarBorderTag);
        }
    }
    // Wiped as a whole, because popped cells no longer have a star for the loop above to find but
    // may still be marked.
    _selected.fill(false);
}

// The sprites go first, then their colours, then the selection, and the falls start last. The
// selection is kept by cell, so a mark left in place would pass to whichever star lands there.
void MiniPlayLayer::popGroup(const std::vector<classic::Cell>& group) {
    if (!classic::isPoppable(group)) return;
    // The stars of a miniature board go all at once, with no burst and no points.
    GameSoundManager::getInstance()->playEffectEx("StarBoom.caf.OGG", false, classic::popPitchForStar(0), 0.0f, 1.0f);
    for (const classic::Cell& c : group) {
        RefPtr<TSprite>& cell = cellOf(c.column, c.row);
        if (cell) cell->removeFromParent();
        cell.reset();
    }
    classic::removeStars(_board, group);
    clearSelection();
    runFalls();
}

// The board jumps to its final state at once and the sprites follow by animation. If the two 2s of
// column 0 pop, the 3 in row 2 is moved to row 0 in _board before its sprite starts to fall.
void MiniPlayLayer::runFalls() {
    const classic::GravityPlan plan = classic::planGravity(_board);
    _board = classic::applyGravity(_board, plan);
    // Lower stars of a column come first, so each lands in a cell already emptied.
    for (const classic::StarFall& fall : plan.falls) {
        // The local reference holds the star while its old cell is cleared and its new one filled.
        RefPtr<TSprite> star = cellOf(fall.from.column, fall.from.row);
        cellOf(fall.from.column, fall.from.row).reset();
        cellOf(fall.to.column, fall.to.row) = star;
        if (star) moveStar(star.get(), fall.to.column, fall.to.row, classic::fallDuration(fall.rows, _isSingleTapMode, kPhone));
    }
    // With no star falling there is no landing to wait for, as when the pair of 3s in the top row
    // pops first, so the columns are checked here. Otherwise the last landing does it in moveStar.
    if (_movesRunning == 0) runColumnCollapse();
}

void MiniPlayLayer::runColumnCollapse() {
    const std::vector<classic::ColumnShift> shifts = classic::planColumnCollapse(_board);
    _board = classic::applyColumnCollapse(_board, shifts);
    // Columns from the left, so each moves into columns already emptied.
    for (const classic::ColumnShift& shift : shifts) {
        for (int row = 0; row < classic::kMiniBoardSize; ++row) {
            RefPtr<TSprite> star = cellOf(shift.fromColumn, row);
            if (!star) continue;
            cellOf(shift.fromColumn, row).reset();
            cellOf(shift.toColumn, row) = star;
            // Set before moveStar, which treats a star without this flag as falling and would
            // start another collapse check at the end of the shift.
            star->_isShifting = true;
            moveStar(star.get(), shift.toColumn, row, shift.duration);
        }
    }
}

// Each call adds one to _movesRunning and the callback takes one away, so zero means the board is
// at rest. A star must not be moved again before its move ends: stopping the action would drop its
// callback and the count would stay above zero. The touch check and the wait for the last landing
// keep to that.
void MiniPlayLayer::moveStar(TSprite* star, int column, int row, float duration) {
    star->_column = column;
    star->_row = row;
    star->_isDropping = !star->_isShifting;
    ++_movesRunning;
    // Ends a selection hop that may still be running, which would otherwise pull the star back
    // towards its old cell.
    star->stopAllActions();
    star->runAction(Sequence::create(MoveTo::create(duration, cellPosition(column, row)), CallFuncN::create([this](Node* n) {
        auto* s = static_cast<TSprite*>(n);
        // Read before the flags are cleared, and they are cleared before the collapse, which may
        // mark this same star as shifting.
        const bool wasFalling = s->_isDropping;
        s->_isDropping = false;
        s->_isShifting = false;
        // The falls of a pop are over when the last star lands; then the columns close up.
        if (--_movesRunning == 0 && wasFalling) runColumnCollapse();
    })));
}

// Earlier circles are removed first, so the count and the tags start again from zero. The circles
// belong to the layer and do not follow a star; applyTouch removes them before anything moves.
void MiniPlayLayer::findRandomStarGroup() {
    removeTipCircleIfNeeded();
    const std::vector<classic::Cell> group =
        classic::findRandomHintGroup(_board, [] { return engine::arc4random(); });
    for (const classic::Cell& c : group) {
        TSprite* star = getStarAt(c.column, c.row);
        if (!star) continue;
        RefPtr<Sprite> circle = Sprite::createWithSpriteFrameName("TipMatchedCircleAtVelmora.png");
        if (!circle) continue;
        circle->setPosition(star->getPosition());
        const float low = 0.6f * _starScale;
        const float high = 1.2f * _starScale;
        circle->setScale(low);
        addChild(circle.get(), kTipCircleZ, kTipCircleTagBase + _tipCircleCount);
        ++_tipCircleCount;
        // Each round ends enlarged and fully transparent, so the callback restores both values
        // before the next. At star scale 1 a circle grows from 0.6 to 1.2 in 0.6 seconds while it
        // fades.
        circle->runAction(RepeatForever::create(Sequence::create(
            CallFuncN::create([low](Node* n) {
                n->setScale(low);
                n->setOpacity(255);
            }),
            Spawn::create(ScaleTo::create(0.6f, high), FadeOut::create(0.6f)))));
    }
}

void MiniPlayLayer::removeTipCircleIfNeeded() {
    // Tags run without holes from the base, because only circles really added are counted: three
    // circles carry 850, 851 and 852.
    for (int i = 0; i < _tipCircleCount; ++i) removeChildByTag(kTipCircleTagBase + i);
    _tipCircleCount = 0;
}

void MiniPlayLayer::menuTouchBeginHandle(int) {
    GameSoundManager::getInstance()->playEffectEx("ButtonSound.caf.OGG", false, 1.0f, 0.0f, 1.0f);
}
