// Props set off by other effects (a ring, a line diamond), and the magic ball that sorts
// the board into four one-colour corners.
#include "combo/ComboPropsRules.h"
#include "combo/ComboScene.h"
#include "combo/ComboSceneNodes.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "sound/GameSoundManager.h"

using namespace engine;
using namespace combo_nodes;

namespace {
// Sets off a prop group touched by another effect, and rearranges the board for the magic ball.
// The magic ball polls until the board is ready, swaps the cells in the model in one go, and only
// then animates the stars that ended up elsewhere. The converging flag on each flying star is the
// shared state: the arrival that finds no flag left ends the move and lets the clock be checked
// again.
constexpr const char* kConvergeWaitTimer = "comboScene::handleConverageStarUsing";
constexpr float kPollSeconds = 1.0f / 60.0f;
}  // namespace

// ---- props reached by other effects ----

bool comboScene::checkCurrentStarToBoomProps(ComboSprite* star, int column, int row, combo::ComboSquareType type,
                                             bool fromChain) {
    (void)column;
    (void)row;
    (void)type;
    const combo::ComboStar* model = star ? _board.star(star->starId) : nullptr;
    // A selected star already belongs to a match being handled, so it must not set the prop off
    // again.
    if (!model || !model->propIcon || model->selected) return false;
    if (!checkAllMatchedStar(star, true, nullptr, true, combo::kMatchTypeGroup)) return false;
    RefPtr<ComboSprite> keep(star);
    handleCurrentStarMatchBoom(star, fromChain);
    removePropsTipIfNeeded(true);
    return true;
}

void comboScene::firePropsReachedByRing() {
    for (int column = 0; column < combo::kComboColumns; ++column)
        for (int row = 0; row < combo::kComboRows; ++row) {
            ComboSprite* sprite = starAt(column, row);
            // The scan ends at the first prop that fires. The two -1 values are placeholders, as
            // the callee ignores the cell and the type.
            if (sprite && checkCurrentStarToBoomProps(sprite, -1, -1, _board.cell(column, row).squareType, true)) return;
        }
    // No prop fired (it was a lone star): the pop goes on as any other.
    if (!effectRunning()) {
        checkWetherNeedStarDrop(false);
        checkWetherNeedSupplementBlocks(2);
    }
}

// ---- the magic ball ----

void comboScene::handleConverageStarUsing() {
    _converging = true;
    stopScheduleUpdateTimeFunc();
    // The corners are gathered on a settled, full board: falls, refills and other
    // effects end first.
    schedule(
        [this](float) {
            if (effectRunning() || !_board.isAllStarMovingOver() || _board.starCount() < combo::kComboCells) {
                // A board that is still but not full gets another gravity pass to refill it; in
                // the other cases the poll just waits for the next tick.
                if (!effectRunning() && _board.isAllStarMovingOver()) checkWetherNeedStarDrop(false);
                return;
            }
            // The timer goes before the sort starts, so the sort runs once.
            unschedule(kConvergeWaitTimer);
            convergeStarsToCorners();
        },
        kPollSeconds, kConvergeWaitTimer);
}

void comboScene::convergeStarsToCorners() {
    // Grey stars get their colour back before they fly, in the model and on screen.
    for (auto& [id, sprite] : _sprites)
        if (combo::ComboStar* s = _board.star(id); s && s->grey) {
            s->grey = false;
            showStarColor(sprite.get(), false);
        }
    combo::PropGrid grid = combo::PropGrid::fromBoard(_board);
    const std::vector<combo::CellExchange> moves = combo::magicBallExchanges(grid, random());
    // The cells swap colour, kind and star; each star takes the other's cell.
    std::map<combo::StarId, combo::_starPosition> startCell;
    for (const combo::CellExchange& m : moves) {
        combo::ComboCell& a = _board.cell(m.a.column, m.a.row);
        combo::ComboCell& b = _board.cell(m.b.column, m.b.row);
        // Remembers where a star stood before its first swap. A star swapped from (0,0) to (0,3)
        // and then to (2,3) keeps (0,0) as its start and makes a single flight to (2,3).
        for (const combo::ComboCell* c : {&a, &b})
            if (const combo::ComboStar* s = _board.star(c->star); s && !startCell.count(s->id))
                startCell[s->id] = {s->column, s->row};
        std::swap(a.color, b.color);
        std::swap(a.squareType, b.squareType);
        std::swap(a.star, b.star);
        if (combo::ComboStar* s = _board.star(a.star)) s->column = m.a.column, s->row = m.a.row;
        if (combo::ComboStar* s = _board.star(b.star)) s->column = m.b.column, s->row = m.b.row;
    }
    int moving = 0;
    for (const auto& [id, from] : startCell) {
        combo::ComboStar* s = _board.star(id);
        ComboSprite* sprite = spriteOf(id);
        // A star that the swaps brought back to its own cell has nothing to fly.
        if (!s || !sprite || (from.column == s->column && from.row == s->row)) continue;
        if (combo::isDiamondSquare(_board.cell(s->column, s->row).squareType)) moveDiamondSparkle(from, {s->column, s->row});
        s->converging = true;
        ++moving;
        const Vec2 to = cellCentre(s->column, s->row);
        const Vec2 mid = (sprite->getPosition() + to) * 0.5f;
        // One draw stretches the whole flight. The legs add up to 0.18 * r seconds, so a draw of 1
        // gives 0.18 seconds, the longest flight stays under 0.36, and the stars arrive scattered.
        const float r = drawBetween(0.0f, 2.0f);
        RefPtr<ComboSprite> keep(sprite);
        sprite->runAction(Sequence::create(Spawn::create(MoveTo::create(0.05f * r, mid), ScaleTo::create(0.05f * r, 0.3f)),
                                           Spawn::create(MoveTo::create(0.08f * r, mid + Vec2(0, 30)), ScaleTo::create(0.08f * r, 1.0f)),
                                           MoveTo::create(0.05f * r, to), CallFunc::create([this, keep] { converageActionOver(keep.get()); })));
    }
    // With no flight there is no callback to finish the sort, so it is finished here without a
    // sprite.
    if (moving == 0) converageActionOver(nullptr);
}

void comboScene::converageActionOver(ComboSprite* sprite) {
    if (sprite) {
        if (combo::ComboStar* s = _board.star(sprite->starId)) {
            s->converging = false;
            placeSprite(sprite, s->column, s->row);
        }
        sprite->setScale(1.0f);
        sprite->setOpacity(255);
    }
    // While another star is still converging, its own arrival will do the rest.
    for (const auto& [id, s] : _sprites)
        if (const combo::ComboStar* m = _board.star(id); m && m->converging) return;
    _converging = false;
    checkWetherNeedSupplementBlocks(2);
    checkToScheduleUpdateTimeFunc();
}
