/*
 * Writes boards to bytes, alters chosen bytes and reads the result back. A blob is 800 bytes, one
 * 8-byte record per cell in index order, and decoding gives either a whole board or nothing. The
 * damage cases start from a valid blob, so a refusal can come just from the part that was altered.
 */
#include <gtest/gtest.h>

#include "classic/SavedBoard.h"

using namespace classic;

namespace {

ClassicBoard sampleBoard() {
    ClassicBoard board;
    // 7 leaves remainder 1 when divided by 6, so the colours run 0, 1, 2, 3, 4, 5 and repeat.
    for (int i = 0; i < kBoardCells; ++i) board.colors[i] = (i * 7) % 6;  // 0..5, some empty
    return board;
}

}  // namespace

TEST(SavedBoard, RoundTrip) {
    const ClassicBoard board = sampleBoard();
    const std::vector<uint8_t> blob = encodeSavedBoard(board);
    ASSERT_EQ(blob.size(), 800u);
    const auto back = decodeSavedBoard(blob);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, board);
}

TEST(SavedBoard, RecordLayout) {
    ClassicBoard board;
    // The index is 2 * 10 + 3 = 23, so the record starts at byte 184.
    board.set(3, 2, 5);  // cell 23
    const std::vector<uint8_t> blob = encodeSavedBoard(board);
    const uint8_t* record = blob.data() + 23 * 8;
    // Byte 0 is the star flag and bytes 4 to 7 hold the colour, lowest byte first.
    const uint8_t expected[8] = {1, 0, 0, 0, 5, 0, 0, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(record[i], expected[i]) << i;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(blob[22 * 8 + i], 0) << i;  // an empty cell
}

TEST(SavedBoard, WrongSizesMeanNoSavedBoard) {
    const std::vector<uint8_t> valid = encodeSavedBoard(sampleBoard());
    for (size_t size : {0u, 1u, 799u, 801u, 1600u}) {
        std::vector<uint8_t> blob = valid;
        // The longer blobs keep 800 good bytes in front and fail on length alone.
        blob.resize(size, 0);
        EXPECT_FALSE(decodeSavedBoard(blob).has_value()) << size;
    }
    EXPECT_FALSE(decodeSavedBoard(nullptr, 800).has_value());
}

TEST(SavedBoard, BadFlagsOrColoursMeanNoSavedBoard) {
    struct Case {
        const char* what;
        uint8_t flag;
        int32_t color;
    };
    const Case cases[] = {
        {"colour 0", 1, 0},     {"colour 6", 1, 6},          {"colour -1", 1, -1},
        {"colour 257", 1, 257}, {"colour 1 << 24", 1, 1 << 24}, {"flag 2", 2, 3},
        {"flag 255", 255, 3},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> blob = encodeSavedBoard(sampleBoard());
        uint8_t* record = blob.data() + 57 * 8;
        const uint32_t bits = static_cast<uint32_t>(c.color);
        record[0] = c.flag;
        // 257 becomes the bytes 1, 1, 0, 0, so a decoder that read just the lowest byte would take
        // it for colour 1.
        for (int i = 0; i < 4; ++i) record[4 + i] = static_cast<uint8_t>(bits >> (8 * i));
        EXPECT_FALSE(decodeSavedBoard(blob).has_value()) << c.what;
    }
}

TEST(SavedBoard, EmptyCellsIgnoreWhateverTheirOtherBytesHold) {
    std::vector<uint8_t> blob = encodeSavedBoard(ClassicBoard{});
    for (int i = 0; i < kBoardCells; ++i)
        for (int b = 1; b < 8; ++b) blob[i * 8 + b] = 0xAB;
    const auto board = decodeSavedBoard(blob);
    ASSERT_TRUE(board.has_value());
    EXPECT_EQ(getRestStarCount(*board), 0);
}

TEST(SavedBoard, UnusedBytesOfAStarDoNotMatter) {
    std::vector<uint8_t> blob = encodeSavedBoard(sampleBoard());
    for (int i = 0; i < kBoardCells; ++i)
        for (int b = 1; b < 4; ++b) blob[i * 8 + b] = 0x5A;
    const auto board = decodeSavedBoard(blob);
    ASSERT_TRUE(board.has_value());
    EXPECT_EQ(*board, sampleBoard());
}

TEST(SavedBoard, InvalidColoursInTheModelAreWrittenAsEmpty) {
    ClassicBoard board;
    // If the 9 were written out, decoding would refuse the whole board and the good star beside it
    // would be lost.
    board.set(0, 0, 9);
    board.set(1, 0, 2);
    const auto back = decodeSavedBoard(encodeSavedBoard(board));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->at(0, 0), 0);
    EXPECT_EQ(back->at(1, 0), 2);
}
