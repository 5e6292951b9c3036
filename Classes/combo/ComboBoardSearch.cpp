// Counting the poppable groups, the move guarantee, and the random searches.
#include <algorithm>

#include "combo/ComboBoard.h"

namespace combo {

namespace {

std::vector<int> permutation(int count, const RandomSource& random) {
    return stargrid::createRandomNumberInArray(count, count, random);
}

// directionTags: 0 up, 1 down, 2 left, 3 right.
constexpr int kDirectionDc[4] = {0, 0, -1, 1};
// Up adds 1 to the row, so row 0 is the bottom of the board.
constexpr int kDirectionDr[4] = {1, -1, 0, 0};

}  // namespace

// Scans cell by cell and flood-fills from each coloured square that is not yet in the list. The
// list doubles as the record of counted cells: once a group is stored, its other cells are passed
// over, so it counts once. Entries the caller has already put in are passed over as starting cells
// in the same way, so a full count needs an empty list.
int ComboBoard::prepareFindAllMatchedStarsExist(StarArray& list) {
    int groups = 0;
    for (int row = 0; row < kComboRows; ++row) {
        for (int column = 0; column < kComboColumns; ++column) {
            const ComboCell& start = cell(column, row);
            if (!isColoredSquare(start.squareType) || containsPosition(list, column, row)) continue;
            const int color = start.color;
            if (color < kStarColor1 || color > kStarColor5) continue;
            const std::vector<stargrid::Cell> group =
                stargrid::floodFill(kComboColumns, kComboRows, {column, row}, [&](int c, int r) {
                    const ComboCell& other = cell(c, r);
                    return isColoredSquare(other.squareType) && other.color == color;
                });
            // A group that is too small is not stored, so its other cells are flooded again and
            // rejected again.
            if (!stargrid::isPoppableGroup(group.size(), stargrid::kComboMinimumGroup)) continue;
            ++groups;
            for (const stargrid::Cell& at : group) list.push_back(StarArrayItem::create({at.column, at.row}));
        }
    }
    return groups;
}

// The returned recolours are already applied to the board. An empty result means that there were
// enough groups or that no star could be recoloured.
std::vector<Recolour> ComboBoard::checkWetherNeedSupplementBlocks(int needed, const RandomSource& random) {
    std::vector<Recolour> recoloured;
    StarArray list = makeStarArray();
    if (prepareFindAllMatchedStarsExist(list) < needed) supplementBlocks(list, needed, random, recoloured);
    return recoloured;
}

bool ComboBoard::supplementBlocks(StarArray& list, int needed, const RandomSource& random,
                                  std::vector<Recolour>& out) {
    // The rows drawn from 0 to 3 come before those from 4 to 7, so new groups are tried in the
    // lower half first.
    std::vector<int> rows = stargrid::createRandomItemAtRange(0, 3, random);
    const std::vector<int> upper = stargrid::createRandomItemAtRange(4, 7, random);
    rows.insert(rows.end(), upper.begin(), upper.end());

    // avoidNextStarInSaveSelectStarArray: no neighbour of the candidate is in the list.
    auto touchesList = [&](int column, int row) {
        // A candidate next to a listed cell is refused, which keeps the recolouring below from
        // taking stars out of a group that already counts.
        for (int k = 0; k < stargrid::kNeighbourCount; ++k) {
            const int c = column + stargrid::kNeighbourDc[k];
            const int r = row + stargrid::kNeighbourDr[k];
            if (starAt(c, r) && isColoredSquare(cell(c, r).squareType) && containsPosition(list, c, r)) return true;
        }
        return false;
    };

    for (const int row : rows) {
        _starPosition candidate = kNoStarPosition;
        for (const int column : permutation(kComboColumns, random)) {
            const ComboStar* s = starAt(column, row);
            if (!s || s->moving || cell(column, row).squareType != kSquareStar) continue;
            if (containsPosition(list, column, row) || touchesList(column, row)) continue;
            candidate = {column, row};
            break;
        }
        if (candidate.isNone()) continue;

        const int color = cell(candidate.column, candidate.row).color;
        // Aims at 2 to 4 neighbours: a draw of 7 gives 7 % 3 = 1, so 3 of them.
        const int target = 2 + static_cast<int>(random() % 3);
        int done = 0;
        for (const int direction : permutation(4, random)) {
            if (done >= target) break;
            const int c = candidate.column + kDirectionDc[direction];
            const int r = candidate.row + kDirectionDr[direction];
            ComboStar* s = starAt(c, r);  // fillRoundCurrentStar
            // A neighbour that already has the colour is skipped without counting towards the
            // target, so the group can end up larger than the target suggests.
            if (!s || s->moving || cell(c, r).squareType != kSquareStar || cell(c, r).color == color) continue;
            // The colour is held by both the star and its cell, and the flood fill reads the cell,
            // so the two must change together.
            s->color = color;
            cell(c, r).color = color;
            list.push_back(StarArrayItem::create({c, r}));
            out.push_back({s->id, {c, r}, color});
            ++done;
        }
        // The recount needs a new list, because groups already in the old one would be skipped and
        // not counted. Counting again also covers a recoloured star that joins a neighbouring
        // group instead of forming a new one.
        StarArray fresh = makeStarArray();
        if (prepareFindAllMatchedStarsExist(fresh) >= needed) return true;
    }
    // Recolours made on the way stay on the board and in the output even when the needed number
    // was not reached.
    return false;
}

bool ComboBoard::findRandomMatchBlocks(StarArray& list, const RandomSource& random) {
    // Both orders are drawn once, before the scan, so the same shuffled row order serves each
    // column.
    const std::vector<int> columns = permutation(kComboColumns, random);
    const std::vector<int> rows = permutation(kComboRows, random);
    for (const int column : columns) {
        for (const int row : rows) {
            if (!starAt(column, row) || containsPosition(list, column, row)) continue;
            const ComboSquareType type = cell(column, row).squareType;
            // A diamond is a match on its own, so it needs no group check and adds a single entry.
            if (isDiamondSquare(type)) {
                list.push_back(StarArrayItem::create({column, row}));
                return true;
            }
            if (isColoredSquare(type) && checkAllMatchedStar(column, row, true, &list, false, kMatchTypeGroup)) {
                // Called after a successful group check, before returning; findARandomMatchGroup
                // makes no such call after its match.
                resetStarArraySelected(false);
                return true;
            }
        }
    }
    return false;
}

bool ComboBoard::findARandomMatchGroup(MatchTypeTags matchType, const RandomSource& random) {
    const std::vector<int> columns = permutation(kComboColumns, random);
    const std::vector<int> rows = permutation(kComboRows, random);
    for (const int column : columns) {
        for (const int row : rows) {
            const ComboStar* s = starAt(column, row);
            if (!s || s->selected) continue;
            // Tests the cell the star is falling to: row 5 with 2 rows to drop gives row 3. The
            // clamp keeps a result such as -1 on the board.
            const int targetRow = std::clamp(s->row - s->dropRows, 0, kComboRows - 1);
            if (!isColoredSquare(cell(s->column, targetRow).squareType)) continue;
            // A match type other than kMatchTypeGroup goes to boomCurrentStarRound.
            const bool found = matchType == kMatchTypeGroup
                                   ? checkAllMatchedStar(column, row, true, nullptr, false, kMatchTypeGroup)
                                   : boomCurrentStarRound(column, row);
            if (found) return true;
        }
    }
    return false;
}

bool ComboBoard::findRandomMatchGroups(StarArray& list, int n, const RandomSource& random) {
    const std::vector<int> columns = permutation(kComboColumns, random);
    const std::vector<int> rows = permutation(kComboRows, random);
    int found = 0;
    for (const int column : columns) {
        for (const int row : rows) {
            const ComboStar* s = starAt(column, row);
            if (!s || s->moving || containsPosition(list, column, row)) continue;
            if (!isColoredSquare(cell(column, row).squareType)) continue;
            if (!checkAllMatchedStar(column, row, true, &list, false, kMatchTypeGroup)) continue;
            resetStarArraySelected(false);
            // A false result can still follow some matches: with n = 3 and two groups found, the
            // loops run out at 2.
            if (++found >= n) return true;
        }
    }
    return false;
}

// Takes the first unselected star in a fixed order, column 0 upwards and row 0 upwards in each,
// without a random draw. Marking it selected makes the next call move on to another star.
bool ComboBoard::findARandomStar() {
    for (int column = 0; column < kComboColumns; ++column) {
        for (int row = 0; row < kComboRows; ++row) {
            ComboStar* s = starAt(column, row);
            if (!s || s->selected) continue;
            const int targetRow = std::clamp(s->row - s->dropRows, 0, kComboRows - 1);
            if (cell(s->column, targetRow).squareType != kSquareStar) continue;
            s->selected = true;
            return true;
        }
    }
    return false;
}

}  // namespace combo
