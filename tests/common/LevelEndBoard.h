#pragma once
// The board of a level's last move, for the tests of the level end in-process and through
// the program: a pair of colour 1 at the bottom left, and `rest` stars in columns 3, 5,
// 7 ... that can never form a group, not even after the columns close up.
#include "classic/ClassicBoard.h"

inline classic::ClassicBoard levelEndBoard(int rest) {
    classic::ClassicBoard board;
    board.set(0, 0, 1);
    board.set(1, 0, 1);
    for (int i = 0; i < rest; ++i) {
        const int column = 3 + 2 * (i / classic::kBoardRows);
        const int row = i % classic::kBoardRows;
        board.set(column, row, ((i / classic::kBoardRows) % 2 == 0 ? 2 : 4) + row % 2);
    }
    return board;
}
