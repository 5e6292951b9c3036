/*
 * Holds the rules of the Classic board as functions on plain data, with no animation and no state
 * kept between calls. A move runs as removeStars, planGravity, applyGravity, planColumnCollapse
 * and applyColumnCollapse; the plan steps say which stars or columns travel and the apply steps
 * return a changed copy, so a caller can animate a plan and still hold the old board.
 * boardAfterPop runs that whole chain at once. A plan is valid only for the board it was made
 * from, and its entries must be applied in their stored order. The functions that need chance take
 * the random source as an argument, so the order of their draws decides the result.
 */
#include "classic/ClassicBoard.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numeric>

namespace classic {

ClassicBoard boardFromRows(const std::array<const char*, kBoardRows>& rowsTopFirst) {
    ClassicBoard board;
    for (int i = 0; i < kBoardRows; ++i) {
        const char* text = rowsTopFirst[i];
        // Text runs from the top while rows count from the bottom, so entry 0 fills row 9 and
        // entry 9 fills row 0.
        const int row = kBoardRows - 1 - i;
        // A null or short text is allowed: the columns it does not reach become empty cells, as
        // does a character outside '1' to '5'.
        const size_t length = text ? std::strlen(text) : 0;
        for (int column = 0; column < kBoardColumns; ++column) {
            const char c = static_cast<size_t>(column) < length ? text[column] : '.';
            board.set(column, row, (c >= '1' && c <= '5') ? c - '0' : kStarColorNone);
        }
    }
    return board;
}

using stargrid::kNeighbourDc;
using stargrid::kNeighbourDr;

bool hasSameColorNeighbour(const ClassicBoard& board, int column, int row) {
    const int color = board.at(column, row);
    if (color == kStarColorNone) return false;
    for (int k = 0; k < 4; ++k) {
        // Neighbours beyond the edge need no check of their own, because at() answers
        // kStarColorNone there and the colour was already found to be a real one.
        if (board.at(column + kNeighbourDc[k], row + kNeighbourDr[k]) == color) return true;
    }
    return false;
}

std::vector<Cell> findGroupAvoiding(const ClassicBoard& board, int column, int row,
                                    const std::array<bool, kBoardCells>& barred) {
    if (!isInside(column, row)) return {};
    const int color = board.at(column, row);
    if (color == kStarColorNone) return {};

    const std::vector<Cell> visited = stargrid::floodFill(kBoardColumns, kBoardRows, {column, row}, [&](int c, int r) {
        return board.at(c, r) == color && !barred[static_cast<size_t>(cellIndex(c, r))];
    });
    // The fill returns cells in the order it reached them. Marking them and then scanning by index
    // sorts them into pop order, since the index grows along a row before it moves up.
    std::array<bool, kBoardCells> selected{};
    for (const Cell& cell : visited) selected[cellIndex(cell.column, cell.row)] = true;

    std::vector<Cell> group;
    group.reserve(visited.size());
    for (int index = 0; index < kBoardCells; ++index) {
        if (selected[index]) group.push_back(cellAt(index));
    }
    return group;
}

std::vector<Cell> findGroup(const ClassicBoard& board, int column, int row) {
    return findGroupAvoiding(board, column, row, {});
}

bool isAnyMatchedStarsExist(const ClassicBoard& board) {
    for (int row = 0; row < kBoardRows; ++row) {
        for (int column = 0; column < kBoardColumns; ++column) {
            if (hasSameColorNeighbour(board, column, row)) return true;
        }
    }
    return false;
}

int getRestStarCount(const ClassicBoard& board) {
    return static_cast<int>(std::count_if(board.colors.begin(), board.colors.end(),
                                          [](int color) { return color != kStarColorNone; }));
}

void removeStars(ClassicBoard& board, const std::vector<Cell>& group) {
    for (const Cell& cell : group) board.set(cell.column, cell.row, kStarColorNone);
}

bool isColumnEmpty(const ClassicBoard& board, int column) {
    for (int row = 0; row < kBoardRows; ++row) {
        if (board.hasStar(column, row)) return false;
    }
    return true;
}

GravityPlan planGravity(const ClassicBoard& board) {
    GravityPlan plan;
    struct Landing {
        int row;
        int rows;
    };
    // One entry per earlier column with a fall, whether or not it sounded; repeats are harmless
    // because only a match is looked for.
    std::vector<Landing> lowestLandings;  // of earlier columns
    for (int column = 0; column < kBoardColumns; ++column) {
        if (isColumnEmpty(board, column)) {
            plan.hasEmptyColumn = true;
            continue;
        }
        const stargrid::ColumnFallPlan columnPlan =
            stargrid::planColumnFalls(kBoardRows, [&](int row) { return board.hasStar(column, row); });
        bool lowestSeen = false;
        for (const stargrid::ColumnFall& columnFall : columnPlan.falls) {
            StarFall fall{{column, columnFall.fromRow}, {column, columnFall.toRow}, columnFall.rows, false};
            if (!lowestSeen) {
                // Falls are listed from the bottom, so the first one is the lowest. If column 2
                // lands on row 0 after 1 row, a like landing in column 5 is silent, while one on
                // row 0 after 2 rows sounds.
                lowestSeen = true;
                const bool sameAsEarlier =
                    std::any_of(lowestLandings.begin(), lowestLandings.end(), [&](const Landing& l) {
                        return l.row == fall.to.row && l.rows == fall.rows;
                    });
                fall.playsLandingSound = !sameAsEarlier;
                lowestLandings.push_back({fall.to.row, fall.rows});
            }
            plan.falls.push_back(fall);
        }
    }
    return plan;
}

ClassicBoard applyGravity(const ClassicBoard& board, const GravityPlan& plan) {
    ClassicBoard result = board;
    // Lower stars land first, so a lower star never clears a cell an upper one entered.
    for (const StarFall& fall : plan.falls) {
        // The colour is read from the board being changed, so the order of the falls matters. With
        // stars on rows 1 and 2 above an empty row 0, 1 goes to 0 and then 2 to 1; the other way
        // round, the upper star would overwrite the lower one.
        const int color = result.at(fall.from.column, fall.from.row);
        result.set(fall.from.column, fall.from.row, kStarColorNone);
        result.set(fall.to.column, fall.to.row, color);
    }
    return result;
}

float fallDuration(int rows, bool singleTapMode, kScreenResolutionTypes resolution) {
    float time;
    if (rows <= 1) {
        time = 0.168f;
    } else if (rows == 2) {
        time = 0.183f;
    } else {
        time = 0.2f + 0.02f * static_cast<float>(rows - 2);
    }
    // The stretch for single-tap mode comes before the pad factor: one row takes 0.168, then 0.21,
    // and 0.231 seconds on a pad.
    if (singleTapMode) time = std::max(time * 1.25f, 0.2f);
    return time * (resolution == kScreenResolutionPad ? 1.1f : 1.0f);
}

float fallHopDuration(kScreenResolutionTypes resolution) {
    return 0.15f * (resolution == kScreenResolutionPad ? 1.1f : 1.0f);
}

std::vector<ColumnShift> planColumnCollapse(const ClassicBoard& board) {
    std::vector<ColumnShift> plan;
    int emptyColumns = 0;
    for (int column = 0; column < kBoardColumns; ++column) {
        if (isColumnEmpty(board, column)) {
            ++emptyColumns;
            continue;
        }
        if (emptyColumns == 0) continue;
        // If columns 1 and 2 are empty, column 3 moves to column 1 with a shift of 2. Its time
        // would be 0.30 and is held at 0.25, whereas a shift of 1 takes 0.15.
        plan.push_back({column, column - emptyColumns, emptyColumns,
                        std::min(0.25f, 0.15f * static_cast<float>(emptyColumns))});
    }
    return plan;
}

ClassicBoard applyColumnCollapse(const ClassicBoard& board, const std::vector<ColumnShift>& plan) {
    ClassicBoard result = board;
    // Columns move from the left, into cells that are already empty.
    for (const ColumnShift& shift : plan) {
        for (int row = 0; row < kBoardRows; ++row) {
            const int color = result.at(shift.fromColumn, row);
            if (color == kStarColorNone) continue;
            // Clearing the source as each star leaves makes the column free for a later one to
            // move into, which is why the shifts must run from the left.
            result.set(shift.fromColumn, row, kStarColorNone);
            result.set(shift.toColumn, row, color);
        }
    }
    return result;
}

ClassicBoard boardAfterPop(const ClassicBoard& board, const std::vector<Cell>& popped) {
    ClassicBoard rest = board;
    removeStars(rest, popped);
    // The plan is made from the board without the popped stars; made from the full board it would
    // see no gaps and nothing would fall.
    const ClassicBoard fallen = applyGravity(rest, planGravity(rest));
    return applyColumnCollapse(fallen, planColumnCollapse(fallen));
}

std::array<int, kBoardCells> drawStartOffsets(const RandomSource& random) {
    std::array<int, kBoardCells> offsets{};
    for (int& offset : offsets) offset = static_cast<int>(random() % 100u);
    return offsets;
}

ClassicBoard drawBoardColors(const RandomSource& random) {
    ClassicBoard board;
    for (int row = 0; row < kBoardRows; ++row) {
        for (int column = 0; column < kBoardColumns; ++column) {
            board.set(column, row, static_cast<int>(random() % kColorCount) + 1);
        }
    }
    return board;
}

NewBoard drawNewBoard(const RandomSource& random) {
    NewBoard result;
    // The offsets use up the first 100 random numbers and the colours the next 100. Swapping the
    // two calls would give another board for the same random sequence.
    result.startOffsets = drawStartOffsets(random);
    result.board = drawBoardColors(random);
    return result;
}

CellLayout makeCellLayout(float starWidth, float starHeight, float visibleWidth,
                          float bottomBarHeight, kScreenResolutionTypes resolution) {
    const bool pad = resolution == kScreenResolutionPad;
    CellLayout layout;
    layout.starWidth = starWidth;
    layout.starHeight = starHeight;
    layout.gap = pad ? 4.0f : 2.0f;
    // Ten stars and the nine gaps between them are centred: with a width of 640, stars of 60 and a
    // gap of 2 the board is 618 wide and starts at 11.
    layout.x0 = (visibleWidth - (kBoardColumns * starWidth + (kBoardColumns - 1) * layout.gap)) / 2.0f;
    layout.y0 = bottomBarHeight + (pad ? 10.0f : 2.0f);
    return layout;
}

BoardPoint cellCenter(const CellLayout& layout, int column, int row) {
    const float pitchX = layout.starWidth + layout.gap;
    const float pitchY = layout.starHeight + layout.gap;
    return {layout.x0 + pitchX / 2.0f + static_cast<float>(column) * pitchX,
            layout.y0 + static_cast<float>(row) * pitchY + layout.starHeight / 2.0f};
}

float startFallY(float visibleHeight, int startOffset, float starHeight) {
    return visibleHeight + static_cast<float>(startOffset) + starHeight / 2.0f;
}

// Row 0 starts at once and row 9 after about 0.87 seconds, so the board fills from the bottom.
float startFallDelay(int row) { return static_cast<float>(row) * 0.17f * 0.57f; }

float startFallDuration(float distance, float visibleHeight, float y0) {
    const float span = visibleHeight - y0;
    // A board taller than the screen would divide by zero or go backwards: use the full time.
    if (!(span > 0.0f)) return 0.57f;
    // The speed is the same for all stars: half the span takes 0.285 seconds, and a star that
    // starts higher up takes longer than 0.57.
    return 0.57f * distance / span;
}

float popDelay(int i) { return static_cast<float>(i) * 0.12f; }

float advancePopPitch(float& pitch) {
    // Only the returned pitch is capped; the caller's running value keeps growing, so it has to be
    // set back to kPopPitchStart for a new group.
    pitch += kPopPitchStep;
    return std::min(pitch, kPopPitchMax);
}

float popPitchForStar(int i) {
    float pitch = kPopPitchStart;
    float played = pitch;
    // Repeats the steps of a running group up to star i, so both ways agree. A negative i counts
    // as the first star and gives 0.60; the loop ends early once the cap is reached.
    for (int k = 0; k <= std::max(i, 0); ++k) {
        played = advancePopPitch(pitch);
        if (played >= kPopPitchMax) break;
    }
    return played;
}

float selectHopHeight(kScreenResolutionTypes resolution) {
    return resolution == kScreenResolutionPad ? 12.0f : 6.0f;
}

IdleHintAction updateIdleHint(IdleHintState& state, float elapsed, bool selectionShown) {
    state.idleSeconds = static_cast<int>(static_cast<float>(state.idleSeconds) + elapsed);
    if (!state.hintShown) {
        // With calls one second apart the hint comes on the sixth. The count goes on while a
        // selection is shown, so the hint can appear on the first call after the selection is
        // gone.
        if (state.idleSeconds > 5 && !selectionShown) {
            state.idleSeconds = 0;
            state.hintShown = true;
            return IdleHintAction::ShowHint;
        }
    } else if (state.idleSeconds > 3) {
        // The count restarted when the hint appeared, so at one call a second it stays for four
        // calls, and the wait for the next hint begins again from zero.
        state.idleSeconds = 0;
        state.hintShown = false;
        return IdleHintAction::RemoveHint;
    }
    return IdleHintAction::None;
}

std::vector<Cell> findHintGroup(const ClassicBoard& board, const std::vector<int>& columnOrder,
                                const std::vector<int>& rowOrder) {
    for (int column : columnOrder) {
        for (int row : rowOrder) {
            // The orders may be partial or hold numbers off the board; such cells are passed over
            // like empty ones.
            if (!isInside(column, row) || !board.hasStar(column, row)) continue;
            std::vector<Cell> group = findGroup(board, column, row);
            if (isPoppable(group)) return group;
        }
    }
    return {};
}

std::vector<Cell> findRandomHintGroup(const ClassicBoard& board, const RandomSource& random) {
    // Both permutations are drawn into locals because C++ leaves the order of evaluating arguments
    // open, and the columns must take their random numbers first.
    const std::vector<int> columns = createRandomNumberInArray(kBoardColumns, kBoardColumns, random);
    const std::vector<int> rows = createRandomNumberInArray(kBoardRows, kBoardRows, random);
    return findHintGroup(board, columns, rows);
}

}  // namespace classic
