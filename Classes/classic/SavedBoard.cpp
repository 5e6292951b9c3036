/*
 * Turns a Classic board into a fixed-size byte blob and back, one record per cell. Colours are
 * split and joined byte by byte with shifts, so the layout does not depend on the processor's byte
 * order.
 */
#include "classic/SavedBoard.h"

namespace classic {

std::vector<uint8_t> encodeSavedBoard(const ClassicBoard& board) {
    // Zero filling already makes each record an empty one, so the loop writes only the cells that
    // hold a star.
    std::vector<uint8_t> blob(kSavedBoardSize, 0);
    for (int index = 0; index < kBoardCells; ++index) {
        const int color = board.colors[index];
        if (!isStarColor(color)) continue;
        uint8_t* record = blob.data() + static_cast<size_t>(index) * kSavedBoardRecordSize;
        const uint32_t bits = static_cast<uint32_t>(color);
        record[0] = 1;
        record[4] = static_cast<uint8_t>(bits & 0xFFu);
        record[5] = static_cast<uint8_t>((bits >> 8) & 0xFFu);
        record[6] = static_cast<uint8_t>((bits >> 16) & 0xFFu);
        record[7] = static_cast<uint8_t>((bits >> 24) & 0xFFu);
    }
    return blob;
}

std::optional<ClassicBoard> decodeSavedBoard(const uint8_t* data, size_t size) {
    if (data == nullptr || size != kSavedBoardSize) return std::nullopt;
    ClassicBoard board;
    for (int index = 0; index < kBoardCells; ++index) {
        const uint8_t* record = data + static_cast<size_t>(index) * kSavedBoardRecordSize;
        if (record[0] == 0) continue;  // empty; its colour bytes mean nothing
        if (record[0] != 1) return std::nullopt;
        const uint32_t bits = static_cast<uint32_t>(record[4]) | (static_cast<uint32_t>(record[5]) << 8) |
                              (static_cast<uint32_t>(record[6]) << 16) |
                              (static_cast<uint32_t>(record[7]) << 24);
        const int32_t color = static_cast<int32_t>(bits);
        // One bad record rejects the whole blob, so a caller gets a full board or none, not a
        // partly filled one.
        if (!isStarColor(color)) return std::nullopt;
        board.colors[index] = color;
    }
    return board;
}

}  // namespace classic
