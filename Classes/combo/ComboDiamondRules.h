#pragma once
// The rules of the diamonds as small pure functions: the diamond bar, the choice of the
// diamond kind, the star that turns into a diamond, what a line diamond and a group
// diamond take (with their delays and beam pieces), and the points of the black hole.
// comboScene shows what these decide.
#include <cstdint>
#include <vector>

#include "combo/ComboBoard.h"
#include "combo/ComboTypes.h"

namespace combo {

// ---- the diamond bar ----

constexpr float kDiamondPercentPerStar = 1.6666666f;  // sixty stars fill the bar
constexpr float kDiamondBarSecondLoss = 1.0f;         // every whole second of the clock
constexpr float kDiamondBarFailedTapLoss = 10.0f;     // every tap that pops nothing

// The bar exists on levels above 3.
constexpr bool hasDiamondBar(int levelIndex) { return levelIndex > 3; }

struct DiamondBarStep {
    float percent = 0.0f;
    bool diamondDue = false;  // the bar filled: createBoomDiamond
};
// updateCurrentDiamondProcessBar: n stars popped; the overflow carries into the next diamond.
DiamondBarStep advanceDiamondBar(float percent, int starsPopped);
// A loss of `points`: nothing when the bar is at 0; the value stays within 0..100.
float loseDiamondBar(float percent, float points);

// ---- the diamond kind ----

struct DiamondKindChoice {
    ComboSquareType kind = kSquareLineDiamond;
    bool stockChanged = false;  // store `stock` under "kMagicDiamondConsumeKey" and flush
    int stock = 0;
};
// createBoomDiamond: K the stock of magic diamonds, r an arc4random() draw. A group diamond
// costs 10 of the stock, which never goes below 0.
DiamondKindChoice chooseDiamondKind(int stock, uint32_t r);

// ---- the star that becomes a diamond ----

// checkCurrentStarCanBeValidDiamond: a resting star in a star cell, in a column whose eight
// cells are all of kind 3 or more.
bool checkCurrentStarCanBeValidDiamond(const ComboBoard& board, int column, int row);
// getRandomValidDiamond: rows in a random order (outer), columns in a random order (inner);
// (-1, -1) when no star is valid.
_starPosition getRandomValidDiamond(const ComboBoard& board, const RandomSource& random);

// ---- the line diamond ----

constexpr float kLineColumnStepSeconds = 0.045f;
constexpr float kFireBallFallSeconds = 0.36f;
constexpr float kFireLineSeconds = 0.54f;
constexpr int kMagicBallStopScore = 15120;

// The cells whose props are tried before the line consumes anything: the column from
// row 7 down, then the bottom row from column 0 to 6.
std::vector<_starPosition> lineDiamondPropScanOrder(int column);

struct TimedCell {
    _starPosition cell;
    float delay = 0.0f;  // seconds until the star is removed
    friend bool operator==(const TimedCell&, const TimedCell&) = default;
};
// The column, from row 7 down: every star cell (kind 3 or more) and the diamond itself,
// the star of row r after (7 - r) x 0.045 s. Other diamonds stay.
std::vector<TimedCell> lineDiamondColumnTargets(const ComboBoard& board, int column, int row);
// The bottom row once the ball has landed: to the left the cell c columns away after
// (0.54 / column) x (c - 1) x 0.7 s, to the right after (0.54 / (7 - column)) x (c - 1) x 0.7 s;
// only star cells; a side without cells is never computed.
std::vector<TimedCell> lineDiamondRowTargets(const ComboBoard& board, int column);

// ---- the group diamond ----

constexpr int kGroupDiamondStarScore = 840;
constexpr float kGroupBeamStepSeconds = 0.08f;
// beamTarget: 20 + (r & 7), halved during the end-of-game clearing.
int groupDiamondBeamTarget(uint32_t r, bool endClearing);

// The selected stars of a group in the order they go (rows 0..7 outer, columns 0..6
// inner), and the running number of the middle star, ceil(n / 2) (1-based).
struct GroupOrder {
    std::vector<_starPosition> cells;
    int middle = 0;
};
GroupOrder groupDiamondOrder(const ComboBoard& board);

// One piece of a beam of "StarPath.png".
struct BeamPiece {
    BoardPoint position;
    float scale = 1.0f;
    float delay = 0.0f;  // index x 0.02 s
};
constexpr int kMaxBeamPieces = 15;
// Piece length max(distance / 15, cellWidth / 2); up to 15 pieces along the line, each
// moved by up to half a piece length on both axes and scaled 0.3..1.3; drawing stops once a
// piece is within one cell width of `to`.
float beamPieceLength(BoardPoint from, BoardPoint to, float cellWidth);
std::vector<BeamPiece> beamPieces(BoardPoint from, BoardPoint to, float cellWidth, const RandomSource& random);

// ---- the black hole ----

constexpr int kBlackHoleStarScore = 600;
// (k + 1) x 600 for a black hole that takes k stars.
constexpr int blackHoleScore(int taken) { return (taken + 1) * kBlackHoleStarScore; }
// The stars a black hole at `hole` pulls in: every star of the hole's cell colour but the
// hole itself, rows 0..7 outer, columns 0..6 inner.
std::vector<_starPosition> blackHoleTargets(const ComboBoard& board, _starPosition hole);

// ---- the end of a game ----

// findAllDiamondPos: cells of kind 1 or 2 with a star, column 0..6 outer, row 0..7 inner.
std::vector<_starPosition> findAllDiamondPos(const ComboBoard& board);

}  // namespace combo
