// The idle hint: after a few quiet seconds, circles pulse over a random group that can pop.
#include "classic/PlayScene.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Random.h"

using namespace engine;

namespace {
// Hands the idle clock and the board's selection state to classic::updateIdleHint, then carries
// out the show or remove action it returns. Showing picks a random group, rebuilds it as a list of
// stars and lays a pulsing circle over each one. The circles are found again purely by consecutive
// tags, so _tipCircleCount is the link between drawing and removing them. A hint has to be removed
// before the next is drawn, because the numbering starts over.
constexpr int kTipCircleZ = 2500;
}

void PlayScene::updateTipStarGroup(float dt) {
    classic::IdleHintState state{_idleSeconds, _isTipShown};
    const classic::IdleHintAction action = classic::updateIdleHint(state, dt, findAnySelectedStar());
    _idleSeconds = state.idleSeconds;
    _isTipShown = state.hintShown;
    if (action == classic::IdleHintAction::ShowHint) findRandomStarGroup();
    if (action == classic::IdleHintAction::RemoveHint) removeTipCircleIfNeeded();
}

// The reserve of 7 spares reallocations and is no limit; a larger group still fits.
void PlayScene::findRandomStarGroup() {
    StarArray group;
    group.reserve(7);
    if (findRandomMatchBlocks(group)) tipMatchedBlocks(group);
}

bool PlayScene::findRandomMatchBlocks(StarArray& array) {
    const std::vector<classic::Cell> group =
        classic::findRandomHintGroup(currentBoard(), [] { return engine::arc4random(); });
    if (group.empty()) return false;
    // Just the first cell of the random group is used as a seed; the stars themselves are
    // collected afresh from it.
    TSprite* first = cellOf(group.front().column, group.front().row).star.get();
    return first && !first->_isSelected && checkAllMatchedStarByCurrentStar(first, array);
}

bool PlayScene::checkAllMatchedStarByCurrentStar(TSprite* star, StarArray& array) {
    if (!checkWetherStarMatchedForTip(star)) return false;
    for (const classic::Cell& c : classic::findGroup(currentBoard(), star->_column, star->_row)) {
        TSprite* s = cellOf(c.column, c.row).star.get();
        if (!s || s->_isTipVisited) continue;
        // The mark keeps a star from entering the list twice. It is cleared again below, so the
        // next search starts with unmarked stars.
        s->_isTipVisited = true;
        array.emplace_back(s);
    }
    for (const RefPtr<TSprite>& s : array) s->_isTipVisited = false;
    return array.size() >= 2;
}

bool PlayScene::checkWetherStarMatchedForTip(TSprite* star) {
    return classic::hasSameColorNeighbour(currentBoard(), star->_column, star->_row);
}

void PlayScene::tipMatchedBlocks(const StarArray& array) {
    _tipCircleCount = 0;
    // removeTipCircleIfNeeded picks the parent by the same test, and the two must agree or the
    // circles stay up.
    Node* parent = _isFullGame ? _boardLayer.get() : this;
    for (const RefPtr<TSprite>& star : array) {
        RefPtr<Sprite> circle = Sprite::createWithSpriteFrameName("TipMatchedCircleAtVelmora.png");
        // A skipped circle does not raise the count, so the tags stay free of gaps.
        if (!circle) continue;
        circle->setPosition(star->getPosition());
        circle->setScale(0.6f);
        parent->addChild(circle.get(), kTipCircleZ, kTipCircleTagBase + _tipCircleCount);
        ++_tipCircleCount;
        // Each round lasts 0.6 seconds. The reset at its start is needed because the round ends
        // with the circle at scale 1.2 and fully faded.
        circle->runAction(RepeatForever::create(Sequence::create(
            CallFuncN::create([](Node* n) {
                n->setScale(0.6f);
                n->setOpacity(255);
            }),
            Spawn::create(ScaleTo::create(0.6f, 1.2f), FadeOut::create(0.6f)))));
    }
}

bool PlayScene::findAnySelectedStar() {
    for (const StarCell& cell : _starCells)
        if (cell.star && cell.star->_isSelected) return true;
    return false;
}

// Also restarts the idle clock, so a new quiet spell must pass before another hint.
void PlayScene::removeTipCircleIfNeeded() {
    _idleSeconds = 0;
    _isTipShown = false;
    Node* parent = _isFullGame ? _boardLayer.get() : this;
    for (int i = 0; i < _tipCircleCount; ++i)
        if (parent) parent->removeChildByTag(kTipCircleTagBase + i);
    _tipCircleCount = 0;
}
