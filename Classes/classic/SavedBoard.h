#pragma once
// The saved Classic board ("kLevelStarStatusAtClassicKey"): 100 _psStarStatus records of
// 8 bytes in cell-index order. Byte 0 is 1 for a star and 0 for an empty cell, bytes 1..3
// are unused (written as zeros), bytes 4..7 hold the colour as a little-endian signed
// 32-bit number (written as 0 for an empty cell).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "classic/ClassicBoard.h"

namespace classic {

constexpr size_t kSavedBoardRecordSize = 8;
constexpr size_t kSavedBoardSize = kBoardCells * kSavedBoardRecordSize;  // 800

// The 800 bytes of a board. A cell whose colour is not 1..5 is written as empty.
std::vector<uint8_t> encodeSavedBoard(const ClassicBoard& board);

// The board of a saved blob, or nullopt (no saved board: the level starts with a new random
// board) when the blob is not exactly 800 bytes, a flag byte is not 0 or 1, or a star's
// colour is not 1..5.
std::optional<ClassicBoard> decodeSavedBoard(const uint8_t* data, size_t size);
inline std::optional<ClassicBoard> decodeSavedBoard(const std::vector<uint8_t>& blob) {
    return decodeSavedBoard(blob.data(), blob.size());
}

}  // namespace classic
