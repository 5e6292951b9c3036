/*
 * Works out what the diamonds do as plain values: bar levels, kinds, target cells, delays and beam
 * pieces. The board is only read, so applying a result is left to the caller, and randomness comes
 * in as a drawn number or a RandomSource. Target lists come back in the order in which stars are
 * to go, with delays in seconds where the timing differs per cell. Two steps depend on earlier
 * state: the group order reads the selected marks already set on the stars, and the bar functions
 * take the percentage the previous call returned.
 */
#include "combo/ComboDiamondRules.h"

#include <algorithm>
#include <cmath>

namespace combo {

// ---- the diamond bar ----

namespace {
constexpr float kFullBarSlack = 0.001f;
}  // namespace

// From 95, six stars add 10, which makes 105: a diamond is due and 5 carries over. Even 56 stars,
// a full board, add only about 93.3, so one pop cannot fill the bar twice.
DiamondBarStep advanceDiamondBar(float percent, int starsPopped) {
    DiamondBarStep step;
    float p = percent + static_cast<float>(std::max(starsPopped, 0)) * kDiamondPercentPerStar;
    // Sixty stars fill the bar whatever the group sizes: the rounding of 100 / 60 is forgiven.
    if (p >= 100.0f - kFullBarSlack) {
        // A bar accepted within the slack, such as 99.9995, would go slightly negative here
        // without the max.
        p = std::max(p - 100.0f, 0.0f);
        step.diamondDue = true;
    }
    step.percent = std::clamp(p, 0.0f, 100.0f);
    return step;
}

float loseDiamondBar(float percent, float points) {
    if (percent <= 0.0f) return 0.0f;
    // With 4 percent left, a loss of 10 gives -6, which the clamp turns into 0.
    return std::clamp(percent - points, 0.0f, 100.0f);
}

// ---- the diamond kind ----

DiamondKindChoice chooseDiamondKind(int stock, uint32_t r) {
    DiamondKindChoice choice;
    choice.stock = stock;
    // Without stock the default line diamond stands, whatever the draw.
    if (stock == 0) return choice;
    const int draw = static_cast<int>(r % 100) + 1;
    // The chance in percent is half the stock, rounded down: a stock of 25 gives 12, so draws 1 to
    // 12 win. A stock of 1 gives 0 and cannot win, while 200 or more wins on each draw.
    if (draw <= static_cast<int>(stock * 0.5)) {
        choice.kind = kSquareGroupDiamond;
        choice.stockChanged = true;
        // A stock below 10 can still win, and then drops to 0.
        choice.stock = std::max(stock - 10, 0);
    }
    return choice;
}

// ---- the star that becomes a diamond ----

bool checkCurrentStarCanBeValidDiamond(const ComboBoard& board, int column, int row) {
    if (!ComboBoard::isInside(column, row)) return false;
    const ComboStar* star = board.starAt(column, row);
    if (!star || star->moving || board.cell(column, row).squareType != kSquareStar) return false;
    // One cell below kSquareStar rules out the whole column, so a column that already holds a
    // diamond does not get a second one here.
    for (int r = 0; r < kComboRows; ++r)
        if (board.cell(column, r).squareType < kSquareStar) return false;
    return true;
}

_starPosition getRandomValidDiamond(const ComboBoard& board, const RandomSource& random) {
    const std::vector<int> rows = stargrid::createRandomNumberInArray(kComboRows, kComboRows, random);
    const std::vector<int> columns = stargrid::createRandomNumberInArray(kComboColumns, kComboColumns, random);
    for (int row : rows)
        for (int column : columns)
            if (checkCurrentStarCanBeValidDiamond(board, column, row)) return {column, row};
    return kNoStarPosition;
}

// ---- the line diamond ----

std::vector<_starPosition> lineDiamondPropScanOrder(int column) {
    // Gives 8 + 7 = 15 entries. The bottom cell of the column appears twice, once in each pass.
    std::vector<_starPosition> order;
    order.reserve(kComboRows + kComboColumns);
    for (int row = kComboRows - 1; row >= 0; --row) order.push_back({column, row});
    for (int c = 0; c < kComboColumns; ++c) order.push_back({c, 0});
    return order;
}

std::vector<TimedCell> lineDiamondColumnTargets(const ComboBoard& board, int column, int row) {
    std::vector<TimedCell> cells;
    if (!ComboBoard::isInside(column, row)) return cells;
    for (int r = kComboRows - 1; r >= 0; --r) {
        // The diamond's own cell is below kSquareStar, so without the row test it would be left
        // out of its own line.
        if (r != row && board.cell(column, r).squareType < kSquareStar) continue;
        cells.push_back({{column, r}, static_cast<float>(kComboRows - 1 - r) * kLineColumnStepSeconds});
    }
    return cells;
}

// The cell at (column, 0) is not part of the result; the column pass covers it. For column 2 the
// left step is 0.54 / 2 x 0.7 = 0.189 s, so its two cells go at 0 and 0.189 s. The right step is
// 0.54 / 5 x 0.7 = 0.0756 s, so its fourth cell goes at about 0.227 s.
std::vector<TimedCell> lineDiamondRowTargets(const ComboBoard& board, int column) {
    std::vector<TimedCell> cells;
    if (column < 0 || column >= kComboColumns) return cells;
    const int left = column;                      // cells to the left
    const int right = kComboColumns - 1 - column;  // cells to the right
    // Column 0 has no cells to the left, and the step would divide by zero.
    if (left > 0) {
        const float step = kFireLineSeconds / static_cast<float>(left) * 0.7f;
        for (int c = 1; c <= left; ++c)
            if (board.cell(column - c, 0).squareType >= kSquareStar)
                cells.push_back({{column - c, 0}, step * static_cast<float>(c - 1)});
    }
    if (right > 0) {
        const float step = kFireLineSeconds / static_cast<float>(kComboColumns - column) * 0.7f;
        for (int c = 1; c <= right; ++c)
            if (board.cell(column + c, 0).squareType >= kSquareStar)
                cells.push_back({{column + c, 0}, step * static_cast<float>(c - 1)});
    }
    return cells;
}

// ---- the group diamond ----

int groupDiamondBeamTarget(uint32_t r, bool endClearing) {
    const int target = 20 + static_cast<int>(r & 7u);
    // Integer halving turns the range 20 to 27 into 10 to 13.
    return endClearing ? target / 2 : target;
}

GroupOrder groupDiamondOrder(const ComboBoard& board) {
    GroupOrder order;
    for (int row = 0; row < kComboRows; ++row)
        for (int column = 0; column < kComboColumns; ++column)
            if (const ComboStar* star = board.starAt(column, row); star && star->selected)
                order.cells.push_back({column, row});
    const int n = static_cast<int>(order.cells.size());
    // Five stars give 3 and four give 2. An empty group gives 0, which matches no 1-based number.
    order.middle = (n + 1) / 2;
    return order;
}

float beamPieceLength(BoardPoint from, BoardPoint to, float cellWidth) {
    const float distance = std::hypot(to.x - from.x, to.y - from.y);
    // With cells 30 wide, a distance of 300 gives 20, while 60 gives only 4 and is raised to 15.
    // Short beams therefore use fewer pieces instead of tiny ones.
    return std::max(distance / static_cast<float>(kMaxBeamPieces), cellWidth / 2.0f);
}

namespace {
// A uniform value in [low, high] from one draw, in steps of a thousandth.
float drawBetween(const RandomSource& random, float low, float high) {
    // The remainder runs from 0 to 1000, so both ends can be reached.
    return low + (high - low) * static_cast<float>(random() % 1001u) / 1000.0f;
}
}  // namespace

std::vector<BeamPiece> beamPieces(BoardPoint from, BoardPoint to, float cellWidth, const RandomSource& random) {
    std::vector<BeamPiece> pieces;
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float distance = std::hypot(dx, dy);
    // Returns before the divisions by distance, and before a number is drawn.
    if (distance <= 0.0f) return pieces;
    const float length = beamPieceLength(from, to, cellWidth);
    const float ux = dx / distance;
    const float uy = dy / distance;
    for (int i = 0; i < kMaxBeamPieces; ++i) {
        const float along = length * (static_cast<float>(i) + 0.5f);
        const BoardPoint base{from.x + ux * along, from.y + uy * along};
        BeamPiece piece;
        // Each piece takes three draws in a fixed order: x offset, y offset, scale. Changing the
        // order changes the beam that a given random sequence produces.
        piece.position = {base.x + drawBetween(random, -0.5f, 0.5f) * length,
                          base.y + drawBetween(random, -0.5f, 0.5f) * length};
        piece.scale = drawBetween(random, 0.3f, 1.3f);
        piece.delay = static_cast<float>(i) * 0.02f;
        pieces.push_back(piece);
        // The test uses the point on the line, not the scattered position, and comes after the
        // push, so a beam has at least one piece. For distance 60 and cell width 30 the points lie
        // at 7.5, 22.5 and 37.5, and the third is within 30 of the end.
        if (std::hypot(to.x - base.x, to.y - base.y) <= cellWidth || along >= distance) break;
    }
    return pieces;
}

// ---- the black hole ----

std::vector<_starPosition> blackHoleTargets(const ComboBoard& board, _starPosition hole) {
    std::vector<_starPosition> cells;
    if (!ComboBoard::isInside(hole.column, hole.row)) return cells;
    const int color = board.cell(hole.column, hole.row).color;
    // Without this, a colourless hole would match each star that has no colour.
    if (color == kStarColorNone) return cells;
    for (int row = 0; row < kComboRows; ++row)
        for (int column = 0; column < kComboColumns; ++column) {
            if (column == hole.column && row == hole.row) continue;
            const ComboStar* star = board.starAt(column, row);
            // Only the star's colour decides; the kind of its cell is not tested.
            if (star && star->color == color) cells.push_back({column, row});
        }
    return cells;
}

// ---- the end of a game ----

std::vector<_starPosition> findAllDiamondPos(const ComboBoard& board) {
    std::vector<_starPosition> cells;
    for (int column = 0; column < kComboColumns; ++column)
        for (int row = 0; row < kComboRows; ++row)
            if (isDiamondSquare(board.cell(column, row).squareType) && board.starAt(column, row))
                cells.push_back({column, row});
    return cells;
}

}  // namespace combo
