#pragma once
// The rules both boards share: the same-coloured group (a flood fill through the left,
// right, upper and lower neighbours with a minimum size), the fall of the stars of one
// column into the gaps below them, and the random permutation both boards draw their
// search orders from. The Classic and the Combo board keep their own cells and ask
// these functions through small predicates.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace stargrid {

// A 32-bit random number, as arc4random() gives it.
using RandomSource = std::function<uint32_t()>;

struct Cell {
    int column = 0;
    int row = 0;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Neighbour order of every group search: left, right, up, down.
constexpr int kNeighbourCount = 4;
constexpr int kNeighbourDc[kNeighbourCount] = {-1, 1, 0, 0};
constexpr int kNeighbourDr[kNeighbourCount] = {0, 0, 1, -1};

// The largest board either mode plays on (10 x 10).
constexpr int kMaxGridCells = 100;

// Depth-first flood fill from `start` over a grid of `columns` x `rows` cells: the last
// cell found is examined next, its neighbours in the order left, right, up, down; a
// neighbour inside the grid joins when joins(column, row) holds and it has not joined yet.
// The start cell is taken as given (the caller decides whether it may start a group).
// The cells come back in the order they were examined, the start first.
template <class Joins>
std::vector<Cell> floodFill(int columns, int rows, Cell start, Joins&& joins) {
    std::vector<Cell> visitOrder;
    if (columns <= 0 || rows <= 0 || columns * rows > kMaxGridCells || start.column < 0 ||
        start.column >= columns || start.row < 0 || start.row >= rows) {
        return visitOrder;
    }
    std::array<bool, kMaxGridCells> seen{};
    std::vector<Cell> work;
    work.reserve(16);
    visitOrder.reserve(16);
    work.push_back(start);
    seen[static_cast<size_t>(start.column + start.row * columns)] = true;
    while (!work.empty()) {
        const Cell at = work.back();
        work.pop_back();
        visitOrder.push_back(at);
        for (int k = 0; k < kNeighbourCount; ++k) {
            const int c = at.column + kNeighbourDc[k];
            const int r = at.row + kNeighbourDr[k];
            if (c < 0 || c >= columns || r < 0 || r >= rows) continue;
            const size_t index = static_cast<size_t>(c + r * columns);
            if (seen[index] || !joins(c, r)) continue;
            seen[index] = true;
            work.push_back({c, r});
        }
    }
    return visitOrder;
}

// A group pops when it holds at least `minimumSize` stars (2 on the Classic board, 3 on
// the Combo board).
constexpr int kClassicMinimumGroup = 2;
constexpr int kComboMinimumGroup = 3;
inline bool isPoppableGroup(size_t groupSize, int minimumSize) {
    return minimumSize > 0 && groupSize >= static_cast<size_t>(minimumSize);
}

// One star of a column falling into the gaps below it.
struct ColumnFall {
    int fromRow = 0;
    int toRow = 0;
    int rows = 0;  // the number of gaps below the star
};

struct ColumnFallPlan {
    std::vector<ColumnFall> falls;  // lower stars first
    int gaps = 0;                   // empty cells of the column, the top ones included
};

// Column gravity: rows are walked from the bottom, counting the cells without a star;
// every star above one or more gaps falls by their number.
template <class HasStar>
ColumnFallPlan planColumnFalls(int rows, HasStar&& hasStar) {
    ColumnFallPlan plan;
    for (int row = 0; row < rows; ++row) {
        if (!hasStar(row)) {
            ++plan.gaps;
            continue;
        }
        if (plan.gaps > 0) plan.falls.push_back({row, row - plan.gaps, plan.gaps});
    }
    return plan;
}

// n distinct numbers of 0..count-1 by a partial Fisher-Yates shuffle of the list
// 0..count-1 (createRandomNumberInArray); n = count gives a random permutation.
std::vector<int> createRandomNumberInArray(int n, int count, const RandomSource& random);

// A random permutation of first..last (createRandomItemAtRange).
std::vector<int> createRandomItemAtRange(int first, int last, const RandomSource& random);

}  // namespace stargrid
