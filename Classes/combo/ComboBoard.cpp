/*
 * Keeps the Combo grid and its stars as plain data and handles the first fill, group search,
 * selection and popping. Cells name stars by id and the stars live in a map, so both sides must
 * change together. A search marks stars through their selected flag, the steps that grey, widen or
 * count a group work on that same flag, and removeSelectedStars takes the marked stars off the
 * board. Popped cells lose only their star id, which is how later steps see a gap.
 */
#include "combo/ComboBoard.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "combo/ComboTimings.h"

namespace combo {

namespace {

constexpr int kPatternA[kComboRows][kComboColumns] = {
    // row 0 (bottom) .. row 7 (top)
    {5, 2, 5, 2, 3, 3, 5}, {4, 2, 5, 2, 5, 4, 4}, {1, 1, 1, 3, 5, 4, 4}, {3, 3, 3, 4, 5, 4, 4},
    {4, 3, 2, 3, 3, 4, 4}, {4, 4, 3, 4, 3, 3, 5}, {2, 3, 2, 2, 2, 3, 5}, {1, 2, 1, 5, 3, 3, 3},
};
// Pattern B by row: the colour of columns 0-3 and of columns 4-6.
constexpr int kPatternB[kComboRows][2] = {{3, 5}, {1, 4}, {5, 2}, {2, 1}, {1, 3}, {4, 2}, {3, 5}, {4, 1}};

bool validCell(int column, int row) { return ComboBoard::isInside(column, row); }

}  // namespace

int patternAColor(int column, int row) { return validCell(column, row) ? kPatternA[row][column] : kStarColorNone; }

int patternBColor(int column, int row) {
    return validCell(column, row) ? kPatternB[row][column <= 3 ? 0 : 1] : kStarColorNone;
}

// The fixed patterns make no draw from random, so a patterned board is the same each time and
// leaves the random sequence untouched. Levels 2 and 4 share pattern B, but each has its own flag;
// once that is set, the level falls through to random colours.
int getCurrentStageColorPattern(int column, int row, const FirstFillRules& rules, const RandomSource& random) {
    if (rules.levelIndex == 1) return patternAColor(column, row);
    if (rules.levelIndex == 2 && !rules.magicFirePatternUsed) return patternBColor(column, row);
    if (rules.levelIndex == 4 && !rules.dragonDiamondPatternUsed) return patternBColor(column, row);
    return static_cast<int>(random() % kComboColorCount) + 1;
}

// These conditions must match the pattern B branches of getCurrentStageColorPattern, so that a
// flag is closed only for a level that was still using the pattern.
PatternFlags checkToClosePatternColor(const FirstFillRules& rules) {
    PatternFlags flags;
    flags.closeMagicFire = rules.levelIndex == 2 && !rules.magicFirePatternUsed;
    flags.closeDragonDiamond = rules.levelIndex == 4 && !rules.dragonDiamondPatternUsed;
    return flags;
}

// ---- cells and stars ----

ComboStar* ComboBoard::star(StarId id) {
    // Ids start at 1, so looking up kNoStar from an empty cell finds nothing and gives null;
    // callers can pass a cell's id without testing it first.
    auto it = stars_.find(id);
    return it == stars_.end() ? nullptr : &it->second;
}

const ComboStar* ComboBoard::star(StarId id) const {
    auto it = stars_.find(id);
    return it == stars_.end() ? nullptr : &it->second;
}

ComboStar* ComboBoard::starAt(int column, int row) {
    return isInside(column, row) ? star(cell(column, row).star) : nullptr;
}

const ComboStar* ComboBoard::starAt(int column, int row) const {
    return isInside(column, row) ? star(cell(column, row).star) : nullptr;
}

void ComboBoard::setCellPositions(const ComboLayout& layout) {
    for (int column = 0; column < kComboColumns; ++column) {
        for (int row = 0; row < kComboRows; ++row) cell(column, row).position = comboCellCenter(layout, column, row);
    }
}

StarId ComboBoard::newStar(int column, int row, int color) {
    ComboCell& c = cell(column, row);
    // A cell holds at most one star, so the old one leaves the map first; otherwise it would stay
    // there with no cell naming it and still count in starCount() and the moving queries.
    if (c.star != kNoStar) removeStar(c.star);
    ComboStar s;
    s.id = nextId_++;
    s.color = color;
    s.column = column;
    s.row = row;
    stars_.emplace(s.id, s);
    c.star = s.id;
    return s.id;
}

StarId ComboBoard::createStarAtPosition(int column, int row, const RandomSource& random) {
    if (!isInside(column, row)) return kNoStar;
    ComboCell& c = cell(column, row);
    if (c.color == kStarColorNone) c.color = static_cast<int>(random() % kComboColorCount) + 1;
    c.squareType = kSquareStar;
    return newStar(column, row, c.color);
}

void ComboBoard::removeStar(StarId id) {
    auto it = stars_.find(id);
    if (it == stars_.end()) return;
    if (isInside(it->second.column, it->second.row)) {
        ComboCell& c = cell(it->second.column, it->second.row);
        if (c.star == id) c.star = kNoStar;
    }
    stars_.erase(it);
}

ComboBoard ComboBoard::fromRows(const std::array<const char*, kComboRows>& rowsTopFirst) {
    ComboBoard board;
    for (int i = 0; i < kComboRows; ++i) {
        const char* text = rowsTopFirst[static_cast<size_t>(i)];
        // The text runs top down while rows count from the bottom: the first string, i = 0, fills
        // row 7 and the last fills row 0.
        const int row = kComboRows - 1 - i;
        const size_t length = text ? std::strlen(text) : 0;
        for (int column = 0; column < kComboColumns; ++column) {
            const char ch = static_cast<size_t>(column) < length ? text[column] : '.';
            if (ch < '1' || ch > '5') continue;
            ComboCell& c = board.cell(column, row);
            c.squareType = kSquareStar;
            c.color = ch - '0';
            board.newStar(column, row, c.color);
        }
    }
    return board;
}

// ---- first fill ----

std::vector<FirstFillDrop> ComboBoard::handleStarDropAtGameInit(const FirstFillRules& rules,
                                                                 const RandomSource& random) {
    std::vector<FirstFillDrop> drops;
    drops.reserve(kComboCells);
    float step = 0.0f;
    for (int row = 0; row < kComboRows; ++row) {
        for (int column = 0; column < kComboColumns; ++column) {
            const int color = getCurrentStageColorPattern(column, row, rules, random);
            ComboCell& c = cell(column, row);
            c.squareType = kSquareStar;
            c.color = color;
            const StarId id = newStar(column, row, color);
            // The star belongs to its cell at once but counts as falling, so the group search
            // skips it and isAllDroppingOver() stays false until starDropOver or jumpOverFixPos
            // clears the flag.
            star(id)->moving = true;

            FirstFillDrop drop;
            drop.id = id;
            drop.cell = {column, row};
            drop.color = color;
            drop.delay = static_cast<float>(row + column) / drawFirstFillDivisor(column, row, random);
            // The step carries over from row to row, so a star's duration depends on the cells
            // handled before it; changing the loop order changes the timing.
            if (firstFillGrowsStep(column, row)) step += kFirstFillStepGrowth;
            drop.duration = kFirstFillDurationPerStep * step;
            drop.landingSound = firstFillSounds(column, row);
            drops.push_back(drop);
        }
    }
    return drops;
}

// ---- group search ----

bool ComboBoard::checkAllMatchedStar(int column, int row, bool selectValue, StarArray* outList, bool greyOnFail,
                                     MatchTypeTags matchType) {
    lastGreyed_.clear();
    ComboStar* start = starAt(column, row);
    if (!start) return false;
    const int color = start->color;
    // Floods from the start over stars of the same colour whose flag still differs from
    // selectValue. With true it marks a fresh group; with false it walks a marked group and clears
    // it. Flags change only after the flood has ended, since the test reads them.
    const std::vector<stargrid::Cell> group =
        stargrid::floodFill(kComboColumns, kComboRows, {column, row}, [&](int c, int r) {
            const ComboStar* s = starAt(c, r);
            return s && isColoredSquare(cell(c, r).squareType) && s->color == color && !s->moving &&
                   s->selected != selectValue;
        });
    for (const stargrid::Cell& at : group) starAt(at.column, at.row)->selected = selectValue;

    // A lone star fails for every match type, and its flag goes back. Greying comes first because
    // it looks for selected stars.
    if (group.size() == 1) {
        if (greyOnFail) lastGreyed_ = changeSelectedStarToGrey();
        start->selected = !selectValue;
        return false;
    }
    // Only kMatchTypeGroup asks for the minimum size; with another type a pair is enough. The
    // reset clears every selected star of the board, not just this group, so it too must follow
    // the greying.
    if (matchType == kMatchTypeGroup && !stargrid::isPoppableGroup(group.size(), stargrid::kComboMinimumGroup)) {
        if (greyOnFail) lastGreyed_ = changeSelectedStarToGrey();
        resetStarArraySelected(false);
        return false;
    }
    if (outList) {
        for (const stargrid::Cell& at : group) outList->push_back(StarArrayItem::create({at.column, at.row}));
    }
    return true;
}

std::vector<StarId> ComboBoard::changeSelectedStarToGrey() {
    std::vector<StarId> greyed;
    for (const ComboCell& c : cells_) {
        ComboStar* s = star(c.star);
        if (!s || !s->selected || s->color <= kStarColorNone) continue;
        // Grey and selected are separate flags: the star stays grey after the selection is reset,
        // until greyBackToColorFunction or a landing in jumpOverFixPos clears it.
        s->grey = true;
        greyed.push_back(s->id);
    }
    return greyed;
}

bool ComboBoard::greyBackToColorFunction(StarId id) {
    ComboStar* s = star(id);
    if (!s || !s->grey) return false;
    s->grey = false;
    return true;
}

int ComboBoard::getBoomingStarCount() const {
    int count = 0;
    for (const ComboCell& c : cells_) {
        const ComboStar* s = star(c.star);
        if (s && s->selected) ++count;
    }
    return count;
}

void ComboBoard::resetStarArraySelected(bool restoreType) {
    for (ComboCell& c : cells_) {
        ComboStar* s = star(c.star);
        if (!s || !s->selected) continue;
        s->selected = false;
        if (restoreType && isColoredSquare(c.squareType)) c.squareType = kSquareStar;
    }
}

bool ComboBoard::expandSelectedMatchedStar() {
    // The selection is copied first so that it grows by one ring only. Working on the live flags
    // would let newly marked stars spread further in the same pass.
    std::vector<_starPosition> selected;
    for (int column = 0; column < kComboColumns; ++column) {
        for (int row = 0; row < kComboRows; ++row) {
            const ComboStar* s = starAt(column, row);
            if (s && s->selected) selected.push_back({column, row});
        }
    }
    auto inCollection = [&](int c, int r) {
        return std::find(selected.begin(), selected.end(), _starPosition{c, r}) != selected.end();
    };
    bool touchedProp = false;
    for (const _starPosition& at : selected) {
        for (int k = 0; k < stargrid::kNeighbourCount; ++k) {
            const int c = at.column + stargrid::kNeighbourDc[k];
            const int r = at.row + stargrid::kNeighbourDr[k];
            ComboStar* s = starAt(c, r);
            if (!s || inCollection(c, r) || !isColoredSquare(cell(c, r).squareType)) continue;
            // A star with a prop icon does not join the group; it is only reported through the
            // return value, even if other neighbours were selected.
            if (s->propIcon) {
                touchedProp = true;
                continue;
            }
            s->selected = true;
        }
    }
    return touchedProp;
}

bool ComboBoard::boomCurrentStarRound(int column, int row) {
    ComboStar* center = starAt(column, row);
    if (!center) return false;
    center->selected = true;
    // The count starts with the centre, so success needs two usable neighbours, whatever their
    // colours. With one neighbour the count is 2 and the selection of the whole board is cleared.
    int count = 1;
    for (int k = 0; k < stargrid::kNeighbourCount; ++k) {
        const int c = column + stargrid::kNeighbourDc[k];
        const int r = row + stargrid::kNeighbourDr[k];
        ComboStar* s = starAt(c, r);
        if (!s || !isColoredSquare(cell(c, r).squareType)) continue;
        s->selected = true;
        ++count;
    }
    if (count >= 3) return true;
    resetStarArraySelected(false);
    return false;
}

// ---- popping ----

std::vector<PoppedStar> ComboBoard::removeSelectedStars() {
    std::vector<PoppedStar> popped;
    for (int column = 0; column < kComboColumns; ++column) {
        for (int row = 0; row < kComboRows; ++row) {
            const ComboStar* s = starAt(column, row);
            if (!s || !s->selected) continue;
            PoppedStar p;
            p.id = s->id;
            p.cell = {column, row};
            p.color = cell(column, row).color;
            popped.push_back(p);
        }
    }
    // The stars are gathered before any is removed, because each entry carries the final total:
    // for three stars, k runs 1, 2, 3 with total 3.
    const int total = static_cast<int>(popped.size());
    for (size_t i = 0; i < popped.size(); ++i) {
        popped[i].k = static_cast<int>(i) + 1;
        popped[i].total = total;
        removeStar(popped[i].id);
    }
    return popped;
}

// ---- queries ----

bool ComboBoard::isAllDroppingOver() const {
    return std::none_of(stars_.begin(), stars_.end(), [](const auto& entry) { return entry.second.moving; });
}

bool ComboBoard::isAllStarMovingOver() const {
    return std::none_of(stars_.begin(), stars_.end(),
                        [](const auto& entry) { return entry.second.moving || entry.second.disappearing; });
}

bool ComboBoard::isAllDisappearingOver() const {
    return std::none_of(stars_.begin(), stars_.end(), [](const auto& entry) { return entry.second.disappearing; });
}

bool ComboBoard::isCurrentVolStarMovingOver(int column) const {
    return std::none_of(stars_.begin(), stars_.end(),
                        [column](const auto& entry) { return entry.second.column == column && entry.second.moving; });
}

bool ComboBoard::checkCurrentVolumnWetherBlank(int column) const {
    return getBlankStarCountInVolumn(column) == kComboRows;
}

int ComboBoard::getBlankStarCountInVolumn(int column) const {
    if (column < 0 || column >= kComboColumns) return 0;
    int blank = 0;
    for (int row = 0; row < kComboRows; ++row) {
        // The star id decides, not the kind or colour, since a popped cell keeps both.
        if (cell(column, row).star == kNoStar) ++blank;
    }
    return blank;
}

}  // namespace combo
