/*
 * Decides which props enter a game and when they appear, and works out the board changes of
 * ColorSplash and MagicBall. The number of props taken selects the appearance targets, from which
 * the waiting limit for the next group follows. The two board props work on a PropGrid, a copy
 * filled from the board, and change that copy as they go. They return their changes as an ordered
 * list, and the MagicBall exchanges must be replayed in that order because later ones build on
 * earlier ones.
 */
#include "combo/ComboPropsRules.h"

#include <algorithm>
#include <deque>
#include <utility>

namespace combo {

const char* comboPropsAnalyticsName(int v) {
    static constexpr const char* kNames[kComboPropCount] = {"Combo_Boom", "Combo_Reverse", "Combo_ColorSplash",
                                                            "Combo_SuperMagnet", "Combo_MagicBall"};
    // This number counts from 1, unlike the index e used in the rest of the file, which counts
    // from 0.
    return v >= 1 && v <= kComboPropCount ? kNames[v - 1] : nullptr;
}

// ---- taking props ----

TakenProps takeProps(const std::array<PropStock, kComboPropCount>& props) {
    TakenProps result;
    int withStock = 0;
    for (int e = 0; e < kComboPropCount; ++e) {
        const PropStock& p = props[static_cast<size_t>(e)];
        // Stored before the checks, so a prop that is not taken still reports its unchanged count.
        result.counts[static_cast<size_t>(e)] = p.count;
        // The appearance table has rows for one to three props; a count of 0 or below is no stock.
        if (p.status != 1 || p.count <= 0 || static_cast<int>(result.taken.size()) >= kMaxTakenProps) continue;
        result.taken.push_back(e);
        result.counts[static_cast<size_t>(e)] = p.count - 1;
        result.spent[static_cast<size_t>(e)] = true;
        // Counts the taken props that still have stock afterwards; a count of 1 drops to 0 and
        // does not qualify.
        if (p.count > 1) ++withStock;
    }
    // Taken props with counts 3, 1 and 2 leave two with stock. The flag stays false only when
    // kMaxTakenProps props were taken and each has some left.
    result.resetWaitingStatus = withStock < kMaxTakenProps;
    return result;
}

// ---- appearance ----

int propsAppearanceTarget(int takenCount, int e) {
    static constexpr int kTable[3][kComboPropCount] = {{7, 8, 6, 6, 4}, {12, 12, 12, 12, 12}, {18, 18, 18, 18, 18}};
    // A target of 0 makes propsAppearanceLimit return no limit, so bad arguments mean that no
    // group becomes due.
    if (takenCount < 1 || takenCount > 3 || e < 0 || e >= kComboPropCount) return 0;
    return kTable[takenCount - 1][e];
}

float propsStartElapsed(int takenCount) {
    switch (takenCount) {
        case 1: return 5.0f;
        case 2: return 3.0f;
        default: return 0.0f;
    }
}

std::optional<float> propsAppearanceLimit(int secondsLeft, int takenCount, int e, int created) {
    const int left = propsAppearanceTarget(takenCount, e) - created;
    if (left <= 0) return std::nullopt;  // every group has been shown: the limit is infinite
    // Spreads the remaining groups evenly over the remaining time. One taken prop with e = 0 has a
    // target of 7; with 2 created and 60 seconds left the limit is 60 / 5 = 12 s. It is worked out
    // anew on each call, so it follows the clock.
    return static_cast<float>(secondsLeft) / static_cast<float>(left);
}

bool isItemGroupDue(float elapsed, int secondsLeft, int takenCount, int e, int created) {
    const std::optional<float> limit = propsAppearanceLimit(secondsLeft, takenCount, e, created);
    // The first test asks whether a limit exists, not whether it is nonzero, so a limit of 0 still
    // lets a group become due.
    return limit && elapsed > *limit;
}

// ---- Reverse ----

WarningAfterReverse warningAfterReverse(bool warningStarted, int secondsLeftAfter) {
    if (!warningStarted) return WarningAfterReverse::kNone;
    // With 10 seconds left the warning is paused; with 11 it is stopped and reset.
    return secondsLeftAfter < 11 ? WarningAfterReverse::kPauseAndResumeLater : WarningAfterReverse::kStopAndReset;
}

float reverseLabelFlightSeconds(float distance, float visibleHeight) {
    if (visibleHeight <= 0.0f) return 0.4f;
    // For a height of 900 and a distance of 225 this gives 0.45 s. Distances below about 22
    // percent of the height get 0.4 s and those above about 28 percent get 0.5 s.
    return std::clamp(1.8f / visibleHeight * distance, 0.4f, 0.5f);
}

// ---- the grid ----

PropGrid PropGrid::fromBoard(const ComboBoard& board) {
    PropGrid grid;
    for (int column = 0; column < kComboColumns; ++column)
        for (int row = 0; row < kComboRows; ++row) {
            const ComboCell& cell = board.cell(column, row);
            grid.color[at(column, row)] = cell.color;
            grid.type[at(column, row)] = cell.squareType;
        }
    for (int column = 0; column < kComboColumns; ++column)
        for (int row = 0; row < kComboRows; ++row)
            if (const ComboStar* star = board.starAt(column, row)) {
                // A star is entered where it will come to rest: one at column 4, row 6 with a
                // shift of 1 and a drop of 2 counts at (3, 4). The colour and kind come from the
                // cells as they stand, without this offset.
                const int c = column - star->columnShift;
                const int r = row - star->dropRows;
                if (ComboBoard::isInside(c, r)) grid.star[at(c, r)] = true;
            }
    return grid;
}

namespace {

constexpr int kDirections = 4;  // left, up, right, down
constexpr int kDc[kDirections] = {-1, 0, 1, 0};
constexpr int kDr[kDirections] = {0, 1, 0, -1};

bool isStarCell(const PropGrid& g, int column, int row) {
    const size_t i = PropGrid::at(column, row);
    // Both are needed: a cell can keep its kind without a star, and a diamond has a star but a
    // lower kind.
    return g.star[i] && g.type[i] >= kSquareStar;
}

// The first cell in random row (outer) and column (inner) order that passes `accept`.
template <class Accept>
_starPosition findInRandomOrder(const RandomSource& random, Accept&& accept) {
    // Each call draws two new orders, even when no cell passes in the end.
    const std::vector<int> rows = stargrid::createRandomNumberInArray(kComboRows, kComboRows, random);
    const std::vector<int> columns = stargrid::createRandomNumberInArray(kComboColumns, kComboColumns, random);
    for (int row : rows)
        for (int column : columns)
            if (accept(column, row)) return {column, row};
    return kNoStarPosition;
}

// getLeftValidColorStar and its three twins: the nearest star cell along one direction.
_starPosition nearestStarCell(const PropGrid& g, _starPosition from, int direction) {
    // Starts one step away, so the cell itself is never returned, and steps over gaps and diamonds
    // until a star cell or the edge is reached.
    int c = from.column + kDc[direction];
    int r = from.row + kDr[direction];
    for (; ComboBoard::isInside(c, r); c += kDc[direction], r += kDr[direction])
        if (isStarCell(g, c, r)) return {c, r};
    return kNoStarPosition;
}

// Colour, kind and star flag move together, so a cell stays consistent. The caller's marks are not
// moved.
void exchange(PropGrid& g, _starPosition a, _starPosition b) {
    const size_t i = PropGrid::at(a.column, a.row);
    const size_t j = PropGrid::at(b.column, b.row);
    std::swap(g.color[i], g.color[j]);
    std::swap(g.type[i], g.type[j]);
    std::swap(g.star[i], g.star[j]);
}

}  // namespace

// ---- ColorSplash ----

std::vector<PaintedCell> colorSplashPaint(PropGrid& grid, int color, int limit, const RandomSource& random) {
    std::vector<PaintedCell> painted;
    std::array<bool, kComboCells> marks{};
    // The start only seeds the spread: it is marked after its own scan and does not enter the
    // painted list.
    const _starPosition start = findInRandomOrder(random, [&](int c, int r) { return isStarCell(grid, c, r); });
    if (start.isNone()) return painted;
    std::vector<_starPosition> work{start};
    // The limit is tested for each star taken from the stack, not for each cell painted. With a
    // limit of 10 and 9 painted, one more star can still add up to four.
    while (!work.empty() && static_cast<int>(painted.size()) < limit) {
        // Taking from the back follows the newest cell first, so the paint runs along a path
        // instead of spreading in rings.
        const _starPosition taken = work.back();
        work.pop_back();
        for (int d = 0; d < kDirections; ++d) {
            const _starPosition next = nearestStarCell(grid, taken, d);
            if (next.isNone()) continue;
            const size_t i = PropGrid::at(next.column, next.row);
            if (marks[i]) continue;
            // Marking on discovery keeps a cell from being painted or stacked twice when several
            // stars reach it.
            marks[i] = true;
            const int count = static_cast<int>(painted.size()) + 1;
            // The flag is set for the 1st, 5th, 10th, 15th cell and so on.
            painted.push_back({next, count == 1 || count % 5 == 0});
            grid.color[i] = color;
            work.push_back(next);
        }
        // Matters for the start alone; the other cells were marked when they were painted.
        marks[PropGrid::at(taken.column, taken.row)] = true;
    }
    return painted;
}

// ---- MagicBall ----

void fillStarUnderConverageMode(PropGrid& grid, _starPosition corner, int color, std::array<bool, kComboCells>& marks,
                                const RandomSource& random, std::vector<CellExchange>& out) {
    // findTargetColorStar: an unmarked star cell of the colour.
    auto findTarget = [&] {
        return findInRandomOrder(random, [&](int c, int r) {
            const size_t i = PropGrid::at(c, r);
            // Skipping marked cells keeps a finished part of a region from being robbed to extend
            // another.
            return isStarCell(grid, c, r) && grid.color[i] == color && !marks[i];
        });
    };
    const size_t cornerIndex = PropGrid::at(corner.column, corner.row);
    // A corner already covered by an earlier region, or one without a star, starts no region.
    if (marks[cornerIndex] || !grid.star[cornerIndex]) return;
    if (grid.color[cornerIndex] != color) {
        const _starPosition found = findTarget();
        if (found.isNone()) return;  // the colour is not on the board: the corner stays
        exchange(grid, corner, found);
        out.push_back({corner, found});
    }
    // The queue is served from the front, so the region grows outwards from the corner in rings.
    std::deque<_starPosition> list{corner};
    while (!list.empty()) {
        const _starPosition at = list.front();
        list.pop_front();
        marks[PropGrid::at(at.column, at.row)] = true;
        for (int d = 0; d < kDirections; ++d) {
            const _starPosition next{at.column + kDc[d], at.row + kDr[d]};
            if (!ComboBoard::isInside(next.column, next.row)) continue;
            const size_t i = PropGrid::at(next.column, next.row);
            if (!grid.star[i] || marks[i]) continue;
            // A neighbour that already has the colour joins without an exchange; otherwise it
            // trades places with a matching star from elsewhere, so the number of stars of each
            // colour stays the same.
            if (grid.color[i] != color) {
                const _starPosition found = findTarget();
                // Leaves only the direction loop; the outer loop still works through the cells
                // left in the queue.
                if (found.isNone()) break;  // no star of the colour left: the region stops here
                exchange(grid, next, found);
                out.push_back({next, found});
            }
            // Marked when queued, so each cell enters the queue at most once and the loop ends.
            marks[i] = true;
            list.push_back(next);
        }
    }
}

std::vector<CellExchange> magicBallExchanges(PropGrid& grid, const RandomSource& random) {
    std::vector<CellExchange> out;
    const std::vector<int> p = stargrid::createRandomNumberInArray(kComboColorCount, kComboColorCount, random);
    static constexpr _starPosition kCorners[4] = {{0, 0}, {kComboColumns - 1, 0}, {kComboColumns - 1, kComboRows - 1},
                                                  {0, kComboRows - 1}};
    // Shared by the four calls, so a later corner can neither claim nor pull stars from an earlier
    // region. Earlier corners therefore have first choice of the space.
    std::array<bool, kComboCells> marks{};
    // The drawn values start at 0 and the colours at 1, so a value of 2 means colour 3.
    for (int k = 0; k < 4; ++k) fillStarUnderConverageMode(grid, kCorners[k], p[static_cast<size_t>(k)] + 1, marks, random, out);
    return out;
}

}  // namespace combo
