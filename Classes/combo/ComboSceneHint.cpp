// The idle hint and the move guarantee of the Combo board.
#include "combo/ComboScene.h"
#include "combo/ComboSceneNodes.h"
#include "engine/Action.h"
#include "engine/ActionInterval.h"
#include "ui/BFDoubleSprite.h"

using namespace engine;
using namespace combo_nodes;

// Shows the stars that the board recolours to keep enough moves, and marks a random matching group
// with pulsing circles. The circles carry consecutive tags counted in _tip.tipCircleCount, and
// removal walks that same range, so the count must stay in step with the circles on the layer.
void comboScene::checkWetherNeedSupplementBlocks(int needed) {
    for (const combo::Recolour& r : _board.checkWetherNeedSupplementBlocks(needed, random()))
        if (ComboSprite* sprite = spriteOf(r.id)) showStarColor(sprite, false);
}

void comboScene::checkToShowMatchedStarTip() {
    combo::StarArray list = combo::makeStarArray();
    if (_board.findRandomMatchBlocks(list, random())) tipMatchedBlocks(list);
}

void comboScene::tipMatchedBlocks(const combo::StarArray& list) {
    _tip.tipCircleCount = 0;
    for (const combo::StarArrayItem& item : list) {
        ComboSprite* star = starAt(item.position.column, item.position.row);
        if (!star) continue;
        RefPtr<BFDoubleSprite> circle = BFDoubleSprite::createWithSpriteFrameName("TipMatchedCircle.png", combo::kTipCircleScale);
        if (!circle) return;
        circle->setOpacity(0);
        // The circle is a child of the layer, not of the board node, so the star's position goes
        // through world space.
        circle->setPosition(convertToNodeSpace(_boardNode->convertToWorldSpace(star->getPosition())));
        addChild(circle.get(), combo::kTipCircleZOrder, combo::kTipCircleFirstTag + _tip.tipCircleCount);
        ++_tip.tipCircleCount;
        // The circle keeps to its star's size on a board shown smaller.
        const float s = _boardNode->getScale();
        // The zero-length steps restore opacity and size before each pulse. At a board scale of
        // 0.5 the circle grows from 0.3 to 0.5 while it fades.
        circle->runAction(RepeatForever::create(
            Sequence::create(Spawn::create(FadeIn::create(0), ScaleTo::create(0, 0.6f * s)),
                             Spawn::create(ScaleTo::create(0.6f, 1.0f * s), FadeOut::create(0.6f)))));
    }
}

void comboScene::removeTipCircleIfNeeded() {
    for (int i = 0; i < _tip.tipCircleCount; ++i) removeChildByTag(combo::kTipCircleFirstTag + i);
    _tip.tipCircleCount = 0;
}

void comboScene::resetTipMatchedStar() { _tip.reset(); }
