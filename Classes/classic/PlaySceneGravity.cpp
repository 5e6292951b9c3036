// New and restored boards, the falls after a pop, landing, and the column collapse.
#include <algorithm>

#include "app/SettingsKeys.h"
#include "classic/PlayScene.h"
#include "classic/SavedBoard.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Random.h"
#include "engine/UserDefault.h"
#include "sound/GameSoundManager.h"

using namespace engine;

namespace {

const classic::RandomSource kArc4Random = [] { return engine::arc4random(); };

int starZOrder(int row) { return 13 - row; }
int starTag(int column, int row) { return PlayScene::kStarTagBase + row * classic::kBoardColumns + column; }

}  // namespace

// ---- building a board ----

TSprite* PlayScene::addStarInCell(int color, int column, int row) {
    RefPtr<TSprite> star = TSprite::createWithSpriteFrameName(TSprite::frameNameForColor(color));
    if (!star) return nullptr;  // a colour without a picture leaves its cell empty
    star->_starColor = color;
    star->_column = column;
    star->_row = row;
    StarCell& cell = cellOf(column, row);
    cell.star = star;
    star->setPosition(cell.x, cell.y);
    _boardLayer->addChild(star.get(), starZOrder(row), starTag(column, row));
    return star.get();
}

void PlayScene::removeAllStars() {
    for (StarCell& cell : _starCells) {
        if (cell.star) cell.star->removeFromParent();
        cell.star.reset();
    }
}

void PlayScene::handleStarDropAtGameInit() {
    prepareGameInit();
    // No touches while the board falls in; the last star to land lets them through.
    advancePhase(classic::PhaseEvent::DropInStarts);
    removeAllStars();
    computeCellPositions();
    const classic::NewBoard drawn = classic::drawNewBoard(kArc4Random);
    const float h = _cellLayout.starHeight;
    for (int row = 0; row < _rows; ++row) {
        for (int column = 0; column < _columns; ++column) {
            const int index = classic::cellIndex(column, row);
            TSprite* star = addStarInCell(drawn.board.at(column, row), column, row);
            if (!star) continue;
            star->_isDropping = true;
            const StarCell& cell = cellOf(column, row);
            const float startY = classic::startFallY(_visibleSize.height, drawn.startOffsets[static_cast<size_t>(index)], h);
            star->setPosition(cell.x, startY);
            const float duration = classic::startFallDuration(startY - cell.y, _visibleSize.height, _cellLayout.y0);
            ActionList steps{DelayTime::create(classic::startFallDelay(row)),
                             EaseOut::create(MoveTo::create(duration, Vec2(cell.x, cell.y)), 1.0f),
                             CallFuncN::create([this](Node* n) { starInitDropOver(static_cast<TSprite*>(n)); })};
            if (column == _columns - 1) {
                steps.push_back(CallFuncN::create([this, row](Node* n) {
                    landingSoundAtStarInitDropOverAtLevelStartup(static_cast<TSprite*>(n), row);
                }));
                if (row == _rows - 1) steps.push_back(CallFunc::create([this] { landingStarOverFinally(); }));
            }
            star->runAction(Sequence::create(std::move(steps)));
        }
    }
}

void PlayScene::starInitDropOver(TSprite* star) {
    star->_isDropping = false;
    for (const StarCell& cell : _starCells)
        if (cell.star && cell.star->_isDropping) return;
    advancePhase(classic::PhaseEvent::DropInLanded);
    // A new board is saved as soon as it has landed, and a board without a single group
    // ends its level instead of waiting for a touch that can do nothing.
    checkWetherGameOverOrSaveGameStatus();
    if (_isTutorialWaitingForLanding) {
        _isTutorialWaitingForLanding = false;
        checkToDisplayClickTutorialOrResume();
    }
}

void PlayScene::landingSoundAtStarInitDropOverAtLevelStartup(TSprite* star, int row) {
    if (!_isBonusGroupShown && _classicClickMode != kClickModeUnset) displayBonusGroup();
    if (row % 2 == 1) GameSoundManager::getInstance()->playEffectEx("StarLoading.caf.OGG", false, 1.0f, 0.0f, 0.75f);
}

void PlayScene::landingStarOverFinally() {
    // The last star to start need not be the last to land; the click-mode tutorial waits
    // for the whole board, so that the landing does not give the touches back under it.
    if (_classicClickMode == kClickModeUnset) {
        for (const StarCell& cell : _starCells) {
            if (cell.star && cell.star->_isDropping) {
                _isTutorialWaitingForLanding = true;
                return;
            }
        }
    }
    checkToDisplayClickTutorialOrResume();
}

void PlayScene::resumeCurrentLevel() {
    const std::vector<uint8_t> blob = UserDefault::getInstance()->getDataForKey(settings::kLevelStarStatusAtClassicKey);
    const std::optional<classic::ClassicBoard> saved = classic::decodeSavedBoard(blob);
    if (!saved) {
        // A damaged saved board: the level goes on with a new board and the score it has.
        handleStarDropAtGameInit();
        return;
    }
    prepareGameInit();
    if (_classicClickMode != kClickModeUnset) displayBonusGroup();
    removeAllStars();
    computeCellPositions();
    for (int row = 0; row < _rows; ++row) {
        for (int column = 0; column < _columns; ++column) {
            TSprite* star = classic::isStarColor(saved->at(column, row)) ? addStarInCell(saved->at(column, row), column, row)
                                                                          : nullptr;
            if (!star) continue;
            star->setOpacity(0);
            star->runAction(FadeIn::create(0.3f));
        }
    }
    checkToDisplayClickTutorialOrResume();
    // A board without a group was saved by the last pop of a level whose run stopped
    // before the stars came to rest: the level ends now, as it would have then.
    if (!classic::isAnyMatchedStarsExist(*saved)) checkWetherGameOverOrSaveGameStatus();
}

// ---- gravity ----

bool PlayScene::checkCurrentVolumnWetherBlank(int column) { return classic::isColumnEmpty(currentBoard(), column); }

void PlayScene::checkWetherNeedStarDrop() {
    bool anyBlankColumn = false;
    bool anyFall = false;
    struct Landing {
        int row;
        int rows;
    };
    std::vector<Landing> landings;  // the lowest fall of each earlier column
    const float h = _cellLayout.starHeight;
    const float hop = classic::fallHopDuration(_screenResolutionType);
    for (int column = 0; column < _columns; ++column) {
        if (checkCurrentVolumnWetherBlank(column)) {
            anyBlankColumn = true;
            continue;
        }
        bool lowestSeen = false;
        const stargrid::ColumnFallPlan falls =
            stargrid::planColumnFalls(_rows, [&](int row) { return cellOf(column, row).star != nullptr; });
        for (const stargrid::ColumnFall& fall : falls.falls) {
            const int row = fall.fromRow;
            const int empty = fall.rows;
            TSprite* s = cellOf(column, row).star.get();
            // A star still falling from an earlier move in an untouched column keeps falling.
            if (!_boomStarPosXGroup[static_cast<size_t>(column)] && s->_isDropping) continue;
            RefPtr<TSprite> star(s);
            star->_isDropping = true;
            if (star->_isSelected) resetStarArraySelected();
            star->_shiftColumns = 0;
            star->_dropRows = empty;
            star->setScale(1.0f);
            star->stopAllActions();
            const StarCell& from = cellOf(column, row);
            const StarCell& to = cellOf(column, row - empty);
            star->setPosition(from.x, from.y);
            ActionList steps;
            if (!_isSingleTapMode) steps.push_back(MoveBy::create(hop, Vec2(0, h / 2)));
            steps.push_back(MoveTo::create(classic::fallDuration(empty, _isSingleTapMode, _screenResolutionType),
                                           Vec2(to.x, to.y)));
            if (!lowestSeen) {
                lowestSeen = true;
                const int target = row - empty;
                const bool heard = std::any_of(landings.begin(), landings.end(), [&](const Landing& l) {
                    return l.row == target && l.rows == empty;
                });
                landings.push_back({target, empty});
                if (!heard) steps.push_back(CallFuncN::create([this](Node* n) { starDropOver(static_cast<TSprite*>(n)); }));
            }
            steps.push_back(CallFuncN::create([this](Node* n) { jumpOverFixPos(static_cast<TSprite*>(n)); }));
            star->runAction(Sequence::create(std::move(steps)));
            anyFall = true;
        }
    }
    if (!anyBlankColumn || anyFall) {
        checkWetherGameOverOrSaveGameStatus();
    } else {
        checkBlankVolumn(true);
    }
}

void PlayScene::starDropOver(TSprite* star) {
    GameSoundManager::getInstance()->playEffectEx("StarLoading.caf.OGG", false, 1.0f, 0.0f, 0.75f);
}

void PlayScene::jumpOverFixPos(TSprite* star) {
    exchangeStarData(star);
    star->_isDropping = false;
    checkBlankVolumn(true);
}

void PlayScene::exchangeStarData(TSprite* star) {
    RefPtr<TSprite> keep(star);
    const int column = star->_column - star->_shiftColumns;
    const int row = star->_row - star->_dropRows;
    if (!classic::isInside(column, row)) return;
    StarCell& old = cellOf(star->_column, star->_row);
    if (old.star.get() == star) old.star.reset();
    StarCell& cell = cellOf(column, row);
    star->setPosition(cell.x, cell.y);
    star->_shiftColumns = 0;
    star->_dropRows = 0;
    star->_column = column;
    star->_row = row;
    cell.star = star;
    star->setTag(starTag(column, row));
    if (star->getParent()) star->getParent()->reorderChild(star, starZOrder(row));
}

// ---- the column collapse ----

void PlayScene::checkBlankVolumn(bool checkEndWhenNoBlank) {
    if (!isAllStarMovingOver()) return;
    for (int column = 0; column < _columns; ++column) {
        if (!checkCurrentVolumnWetherBlank(column)) continue;
        advancePhase(classic::PhaseEvent::ColumnEmptied);
        scheduleOnce([this](float dt) { handleWetherAnyBlankVolumnAfter(dt); }, 0.01f,
                     "PlayScene::handleWetherAnyBlankVolumnAfter");
        return;
    }
    if (checkEndWhenNoBlank) checkWetherGameOverOrSaveGameStatus();
}

void PlayScene::handleWetherAnyBlankVolumnAfter(float dt) {
    // Touches come back now; they stay blocked while a column moves (see onBoardTouchBegan).
    // Giving them back first keeps a level that ends right here held, and a board that
    // something else held meanwhile stays held.
    advancePhase(classic::PhaseEvent::ColumnsClosed);
    const std::vector<classic::ColumnShift> plan = classic::planColumnCollapse(currentBoard());
    bool moved = false;
    for (const classic::ColumnShift& shift : plan) {
        for (int row = 0; row < _rows; ++row) {
            RefPtr<TSprite> star = cellOf(shift.fromColumn, row).star;
            if (!star) continue;
            star->_shiftColumns = shift.columns;
            star->_dropRows = 0;
            star->_isShifting = true;
            star->setScale(1.0f);
            star->stopAllActions();
            const StarCell& from = cellOf(shift.fromColumn, row);
            const StarCell& to = cellOf(shift.toColumn, row);
            star->setPosition(from.x, from.y);
            star->runAction(Sequence::create(MoveTo::create(shift.duration, Vec2(to.x, to.y)),
                                             CallFuncN::create([this](Node* n) { blankVolumnMoveOver(static_cast<TSprite*>(n)); })));
            moved = true;
        }
    }
    if (!moved) checkWetherGameOverOrSaveGameStatus();
}

void PlayScene::blankVolumnMoveOver(TSprite* star) {
    exchangeStarData(star);
    star->_isShifting = false;
    checkWetherGameOverOrSaveGameStatus();
}

// ---- the state of the board ----

bool PlayScene::isAllStarMovingOver() {
    for (const StarCell& cell : _starCells)
        if (cell.star && !cell.star->isSettled()) return false;
    return true;
}

bool PlayScene::checkAllShiftingOver() {
    for (const StarCell& cell : _starCells)
        if (cell.star && cell.star->_isShifting) return false;
    return true;
}

bool PlayScene::isAnyMatchedStarsExist() { return classic::isAnyMatchedStarsExist(currentBoard()); }

int PlayScene::getRestStarCount() { return classic::getRestStarCount(currentBoard()); }
