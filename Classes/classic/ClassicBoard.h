#pragma once
// The Classic board as plain data, and the rules that act on it: the same-colour group,
// the end test, gravity, the column collapse, new random boards, the cell layout, the
// fall times, the pop pitch and the idle hint. PlayScene animates what these decide.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/GameTypes.h"
#include "app/StarGrid.h"

namespace classic {

constexpr int kBoardColumns = 10;
constexpr int kBoardRows = 10;
constexpr int kBoardCells = kBoardColumns * kBoardRows;
constexpr int kColorCount = 5;

// A 32-bit random number, as arc4random() gives it.
using stargrid::RandomSource;

using stargrid::Cell;

// Cell index = column + row x 10; column 0 on the left, row 0 at the bottom.
constexpr int cellIndex(int column, int row) { return column + row * kBoardColumns; }
constexpr Cell cellAt(int index) { return {index % kBoardColumns, index / kBoardColumns}; }
constexpr bool isInside(int column, int row) {
    return column >= 0 && column < kBoardColumns && row >= 0 && row < kBoardRows;
}
constexpr bool isStarColor(int color) { return color >= kStarColor1 && color <= kStarColor5; }

// Colours (starColorTags) of the 100 cells in cell-index order; 0 is an empty cell.
struct ClassicBoard {
    std::array<int, kBoardCells> colors{};

    int at(int column, int row) const {
        return isInside(column, row) ? colors[cellIndex(column, row)] : kStarColorNone;
    }
    void set(int column, int row, int color) {
        if (isInside(column, row)) colors[cellIndex(column, row)] = color;
    }
    bool hasStar(int column, int row) const { return at(column, row) != kStarColorNone; }
    friend bool operator==(const ClassicBoard&, const ClassicBoard&) = default;
};

// Builds a board from ten rows of text, the top row first; '.' is empty, '1'..'5' a colour.
ClassicBoard boardFromRows(const std::array<const char*, kBoardRows>& rowsTopFirst);

// ---- groups and the end test ----

// Whether the star has an orthogonal neighbour of its own colour (checkWetherStarMatched
// without an array). An empty cell has none.
bool hasSameColorNeighbour(const ClassicBoard& board, int column, int row);

// The connected same-coloured group of the star, flood-filled left, right, up, down,
// in pop order (rows from the bottom, within a row columns from the left). A lone star
// gives a group of 1, an empty cell an empty group.
std::vector<Cell> findGroup(const ClassicBoard& board, int column, int row);

// The group of the star through the cells not barred: the star itself, and the stars of
// its colour reached from it without passing a barred cell, in pop order. The selection
// of the select-then-confirm mode bars the stars already marked.
std::vector<Cell> findGroupAvoiding(const ClassicBoard& board, int column, int row,
                                    const std::array<bool, kBoardCells>& barred);

// A group pops when it has two or more stars.
inline bool isPoppable(const std::vector<Cell>& group) {
    return stargrid::isPoppableGroup(group.size(), stargrid::kClassicMinimumGroup);
}

// isAnyMatchedStarsExist: some group of two or more stars is left.
bool isAnyMatchedStarsExist(const ClassicBoard& board);

// getRestStarCount.
int getRestStarCount(const ClassicBoard& board);

// Empties the cells of the group.
void removeStars(ClassicBoard& board, const std::vector<Cell>& group);

// ---- gravity ----

struct StarFall {
    Cell from;
    Cell to;
    int rows = 0;                    // fall distance (_dropRows)
    bool playsLandingSound = false;  // "StarLoading.caf.OGG" when it lands
};

struct GravityPlan {
    // Columns from the left, within a column lower stars first (they land first).
    std::vector<StarFall> falls;
    bool hasEmptyColumn = false;
    // After gravity the board is checked for its end unless there are empty columns and
    // nothing falls; then the column collapse runs straight away.
    bool collapseStraightAway() const { return hasEmptyColumn && falls.empty(); }
};

// The falls of a board whose popped stars have been removed. The lowest falling star of
// each column plays the landing sound, except when an earlier column's lowest falling star
// lands on the same row after the same distance (one sound per distinct landing).
GravityPlan planGravity(const ClassicBoard& board);

// The board after every star of the plan has landed.
ClassicBoard applyGravity(const ClassicBoard& board, const GravityPlan& plan);

// Fall time in seconds for a fall of `rows` rows: 0.168 for 1, 0.183 for 2,
// 0.2 + 0.02 (rows - 2) from 3; in single-tap mode x 1.25 and at least 0.2; x 1.1 on a pad.
float fallDuration(int rows, bool singleTapMode, kScreenResolutionTypes resolution);

// Outside single-tap mode a falling star first hops up by half a star height for this long.
float fallHopDuration(kScreenResolutionTypes resolution);

// ---- column collapse ----

struct ColumnShift {
    int fromColumn = 0;
    int toColumn = 0;
    int columns = 0;         // _shiftColumns: empty columns to its left
    float duration = 0.0f;   // min(0.25, 0.15 x columns)
};

// Non-empty columns with empty columns to their left, from the left; empty when no column moves.
// Each star moves by the number of empty columns to its left, in one move.
std::vector<ColumnShift> planColumnCollapse(const ClassicBoard& board);

// The board after the columns of the plan have moved.
ClassicBoard applyColumnCollapse(const ClassicBoard& board, const std::vector<ColumnShift>& plan);

bool isColumnEmpty(const ClassicBoard& board, int column);

// ---- a whole move ----

// The board a pop leads to once everything has come to rest: the popped stars gone, the
// stars above them fallen, the emptied columns closed up. Stars of the board still falling
// from an earlier move land where gravity puts them, so their cells need not be final yet.
ClassicBoard boardAfterPop(const ClassicBoard& board, const std::vector<Cell>& popped);

// ---- new random boards ----

// Start offsets (0..99 design units above the top) of the 100 cells, in cell order:
// arc4random() mod 100 each.
std::array<int, kBoardCells> drawStartOffsets(const RandomSource& random);

// Colours of a new board, rows from the bottom and within a row columns from the left:
// arc4random() mod 5 + 1 each. No check that a move exists.
ClassicBoard drawBoardColors(const RandomSource& random);

struct NewBoard {
    ClassicBoard board;
    std::array<int, kBoardCells> startOffsets{};
};

// A new board as handleStarDropAtGameInit draws it: first all start offsets, then all colours.
NewBoard drawNewBoard(const RandomSource& random);

// n distinct numbers of 0..count-1 (createRandomNumberInArray, shared with the Combo board).
using stargrid::createRandomNumberInArray;

// ---- layout ----

struct BoardPoint {
    float x = 0.0f;
    float y = 0.0f;
};

struct CellLayout {
    float starWidth = 0.0f;
    float starHeight = 0.0f;
    float gap = 0.0f;  // 2 on a phone, 4 on a pad
    float x0 = 0.0f;   // left edge of the board
    float y0 = 0.0f;   // bottom edge of the board
};

// The cell table's geometry from the "Star1.png" frame size, the visible width and the
// height of the bottom bar picture.
CellLayout makeCellLayout(float starWidth, float starHeight, float visibleWidth,
                          float bottomBarHeight, kScreenResolutionTypes resolution);

// Centre of cell (column, row) in the board layer.
BoardPoint cellCenter(const CellLayout& layout, int column, int row);

// ---- the start-of-level fall ----

// Where a new star starts: above the visible top by its start offset.
float startFallY(float visibleHeight, int startOffset, float starHeight);
// Delay before the stars of a row start falling: row x 0.17 x 0.57.
float startFallDelay(int row);
// Time of the fall: 0.57 x distance / (visible height - y0).
float startFallDuration(float distance, float visibleHeight, float y0);

// ---- popping ----

// Delay of the i-th star of a popped group (i from 0): i x 0.12 s.
float popDelay(int i);

// The pop pitch a group starts from; each star adds 0.24 before it sounds.
constexpr float kPopPitchStart = 0.36f;
constexpr float kPopPitchStep = 0.24f;
constexpr float kPopPitchMax = 1.8f;

// Advances the running pop pitch by one star and returns the pitch it sounds at.
float advancePopPitch(float& pitch);

// The pitch of the i-th star (i from 0) of a group: 0.60, 0.84, 1.08, 1.32, 1.56, then 1.8.
float popPitchForStar(int i);

// The selection hop (select-then-confirm mode): 0.2 s, 6 high on a phone, 12 on a pad.
constexpr float kSelectHopDuration = 0.2f;
float selectHopHeight(kScreenResolutionTypes resolution);

// ---- idle hint ----

struct IdleHintState {
    int idleSeconds = 0;
    bool hintShown = false;
};

enum class IdleHintAction { None, ShowHint, RemoveHint };

// One run of updateTipStarGroup (every 1.0 s while the board is not frozen).
IdleHintAction updateIdleHint(IdleHintState& state, float elapsed, bool selectionShown);

// The group the hint circles: columns in columnOrder, within a column rows in rowOrder, the
// first star whose group has two or more stars. Empty when there is none.
std::vector<Cell> findHintGroup(const ClassicBoard& board, const std::vector<int>& columnOrder,
                                const std::vector<int>& rowOrder);

// findRandomStarGroup: draws a permutation of the columns, then one of the rows.
std::vector<Cell> findRandomHintGroup(const ClassicBoard& board, const RandomSource& random);

}  // namespace classic
