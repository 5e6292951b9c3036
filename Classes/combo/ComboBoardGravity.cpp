// Gravity, refill colours and the drop-in of new stars.
#include <algorithm>
#include <cstdlib>

#include "combo/ComboBoard.h"
#include "combo/ComboTimings.h"

namespace combo {

// Plans the falls of each column from the cells the stars are stored in. Without immediate no star
// changes cell here; jumpOverFixPos does that on landing, so a repeated pass can only lengthen a
// fall under way. Each refill count is replaced, not added to.
GravityPass ComboBoard::checkWetherNeedStarDrop(bool immediate) {
    GravityPass pass;
    std::vector<int> soundingRows;  // rows the sounding stars of earlier columns fall to
    for (int column = 0; column < kComboColumns; ++column) {
        if (checkCurrentVolumnWetherBlank(column)) {
            refillCount_[static_cast<size_t>(column)] = kComboRows;
            continue;
        }
        const stargrid::ColumnFallPlan plan =
            stargrid::planColumnFalls(kComboRows, [&](int row) { return cell(column, row).star != kNoStar; });
        bool columnSounded = false;
        for (const stargrid::ColumnFall& fall : plan.falls) {
            ComboStar* s = starAt(column, fall.fromRow);
            if (!s || s->dropRows >= fall.rows) continue;  // already falling far enough
            s->moving = true;
            // The kind of the cell the star is heading for now.
            const int kindColumn = std::clamp(s->column - s->columnShift, 0, kComboColumns - 1);
            // The kind travels with the star. One stored in row 6 with dropRows 2 takes it from
            // row 4, where an earlier pass put it; a resting star reads its own cell. This must
            // happen before dropRows is overwritten below.
            const int kindRow = std::clamp(s->row - s->dropRows, 0, kComboRows - 1);
            const ComboSquareType kind = cell(kindColumn, kindRow).squareType;
            s->columnShift = 0;
            s->dropRows = fall.rows;
            ComboCell& target = cell(column, fall.toRow);
            target.color = s->color;
            target.squareType = kind;

            GravityFall f;
            f.id = s->id;
            f.from = {column, fall.fromRow};
            f.to = {column, fall.toRow};
            f.fromDiamond = isDiamondSquare(kind);
            // Only the first star planned in a column can sound, and it stays silent if an earlier
            // column sounds within two rows: with row 3 listed, row 5 is silent and row 6 sounds.
            if (!columnSounded) {
                columnSounded = true;
                const bool nearEarlier = std::any_of(soundingRows.begin(), soundingRows.end(),
                                                     [&](int r) { return std::abs(r - fall.toRow) <= 2; });
                if (!nearEarlier) {
                    f.landingSound = true;
                    soundingRows.push_back(fall.toRow);
                }
            }
            pass.falls.push_back(f);
        }
        refillCount_[static_cast<size_t>(column)] = plan.gaps;
    }
    if (immediate) {
        for (const GravityFall& f : pass.falls) jumpOverFixPos(f.id);
    }
    pass.refillCount = refillCount_;
    return pass;
}

Landing ComboBoard::jumpOverFixPos(StarId id) {
    Landing landing;
    ComboStar* s = star(id);
    if (!s) return landing;
    landing.id = id;
    landing.from = {s->column, s->row};
    const int column = s->column - s->columnShift;
    const int row = s->row - s->dropRows;
    if (isInside(column, row)) {
        // The old cell is cleared only while it still names this star. If the star above landed
        // first, from row 2 into row 1, row 1 already holds its id, and clearing it would lose
        // that star.
        if (isInside(s->column, s->row) && cell(s->column, s->row).star == id) cell(s->column, s->row).star = kNoStar;
        cell(column, row).star = id;
        s->column = column;
        s->row = row;
    }
    // Done even when the target lies off the board; the star then stops where it is stored.
    // Leftover rows would make the next gravity pass take it for a star already falling.
    s->columnShift = 0;
    s->dropRows = 0;
    s->moving = false;
    s->grey = false;
    landing.to = {s->column, s->row};
    landing.toDiamond = isDiamondSquare(cell(s->column, s->row).squareType);
    return landing;
}

void ComboBoard::createRandColorInArrayStar(const RefillRules& rules, const RandomSource& random) {
    const bool fewColors = rules.levelIndex == 1 || rules.fireMode;
    int k = kComboColorCount;
    if (rules.levelIndex == 1) {
        k = 2 + static_cast<int>(random() % 2);
    } else if (rules.fireMode) {
        const int64_t modulus = fireColorModulus(rules.diffRatio, rules.levelIndex);
        const int64_t n = static_cast<int64_t>(random() % static_cast<uint32_t>(modulus)) + 1;
        k = fireColorCountForDraw(n);
    }
    // The k colours are consecutive, start at b + 1 and cannot pass 5: k = 3 gives b from 0 to 2,
    // so the highest set is 3..5. A k of 6 would make the modulus zero.
    const int b = static_cast<int>(random() % static_cast<uint32_t>(6 - k));
    for (int column = 0; column < kComboColumns; ++column) {
        const int count = std::clamp(refillCount_[static_cast<size_t>(column)], 0, kComboRows);
        // New stars take the top rows: a count of 3 colours rows 5, 6 and 7. The count itself is
        // left for fillColumn to use.
        for (int row = kComboRows - count; row < kComboRows; ++row) {
            const int color = fewColors ? static_cast<int>(random() % static_cast<uint32_t>(k)) + b + 1
                                        : static_cast<int>(random() % kComboColorCount) + 1;
            cell(column, row).color = color;
        }
    }
}

std::vector<NewStar> ComboBoard::fillColumn(int column, bool immediate, bool endClearing, _starPosition* landing,
                                            size_t landingSize) {
    std::vector<NewStar> made;
    int& count = refillCount_[static_cast<size_t>(column)];
    const int m = std::clamp(count, 0, kComboRows);
    // Cleared before any star is made, so a second call for this column adds nothing until the
    // count is set again.
    count = 0;
    for (int row = kComboRows - m; row < kComboRows; ++row) {
        const int index = row - (kComboRows - m);
        ComboCell& c = cell(column, row);
        // A cell without a colour makes no star; the next gravity pass refills it.
        if (c.color < kStarColor1 || c.color > kStarColor5) continue;
        c.squareType = kSquareStar;
        NewStar n;
        n.id = newStar(column, row, c.color);
        n.cell = {column, row};
        n.color = c.color;
        n.index = index;
        n.received = m;
        n.inPlace = immediate;
        if (!immediate) {
            star(n.id)->moving = true;
            const size_t checked = std::min<size_t>(landingSize, 56);
            bool near = false;
            for (size_t i = 0; i < checked && !near; ++i) {
                const _starPosition& p = landing[i];
                near = p.row == row || (p.column == column && std::abs(p.row - row) <= 2);
            }
            n.landingSound = !near && (!endClearing || row % 3 == 0);
            // Silent stars are recorded too, so with row 5 listed, row 6 of the same column is
            // near. Entries go by index, so a later column writes over those of the one before.
            if (static_cast<size_t>(index) < landingSize) landing[index] = n.cell;
        }
        made.push_back(n);
    }
    return made;
}

std::vector<NewStar> ComboBoard::checkWetherNeedFillStar(bool immediate, bool endClearing) {
    PassLandingList list;
    list.entries.fill(kNoStarPosition);
    std::vector<NewStar> made;
    for (int column = 0; column < kComboColumns; ++column) {
        // A column that still has falling stars is passed over with its count intact, so
        // checkCurrentVolumnNeedFillStar can fill it once they have landed.
        if (refillCount_[static_cast<size_t>(column)] <= 0 || !isCurrentVolStarMovingOver(column)) continue;
        std::vector<NewStar> stars = fillColumn(column, immediate, endClearing, list.entries.data(), list.entries.size());
        made.insert(made.end(), stars.begin(), stars.end());
    }
    return made;
}

std::vector<NewStar> ComboBoard::checkCurrentVolumnNeedFillStar(int column, bool endClearing) {
    if (column < 0 || column >= kComboColumns) return {};
    if (refillCount_[static_cast<size_t>(column)] <= 0 || !isCurrentVolStarMovingOver(column)) return {};
    ColumnLandingList list;
    list.entries.fill(kNoStarPosition);
    return fillColumn(column, false, endClearing, list.entries.data(), list.entries.size());
}

bool ComboBoard::starDropOver(StarId id) {
    // An unknown id changes nothing, but the answer for the whole board still comes back.
    if (ComboStar* s = star(id)) s->moving = false;
    return isAllDroppingOver();
}

}  // namespace combo
