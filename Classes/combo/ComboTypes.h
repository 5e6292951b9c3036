#pragma once
// The plain types of the Combo board: its size, the kinds of cells, the position record
// and its list, and the cell layout on the screen.
#include <cstdint>
#include <vector>

#include "app/GameTypes.h"

namespace combo {

constexpr int kComboColumns = 7;
constexpr int kComboRows = 8;
constexpr int kComboCells = kComboColumns * kComboRows;
constexpr int kComboColorCount = 5;

// The kind of a cell. Kinds 3 and above carry a coloured star and match by colour;
// diamonds (1, 2) are tapped on their own; 0 holds nothing.
enum ComboSquareType : int {
    kSquareEmpty = 0,
    kSquareLineDiamond = 1,
    kSquareGroupDiamond = 2,
    kSquareStar = 3,
    kSquareBoom = 4,
    kSquareReverse = 5,
    kSquareColorSplash = 6,
    kSquareSuperMagnet = 7,
    kSquareMagicBall = 8,
};
constexpr bool isColoredSquare(int type) { return type >= kSquareStar; }
constexpr bool isDiamondSquare(int type) { return type == kSquareLineDiamond || type == kSquareGroupDiamond; }

// How a search collects stars: a same-coloured group, or a star with its four neighbours.
enum MatchTypeTags : int {
    kMatchTypeGroup = 0,
    kMatchTypeRound = 1,
};

// A cell of the Combo board; (-1, -1) is no position.
struct _starPosition {
    int32_t column = -1;
    int32_t row = -1;
    bool isNone() const { return column < 0 || row < 0; }
    friend bool operator==(const _starPosition&, const _starPosition&) = default;
};
constexpr _starPosition kNoStarPosition{-1, -1};

// One position of a list of positions (kept by value).
struct StarArrayItem {
    _starPosition position;
    static StarArrayItem create(_starPosition p) { return StarArrayItem{p}; }
    friend bool operator==(const StarArrayItem&, const StarArrayItem&) = default;
};
using StarArray = std::vector<StarArrayItem>;

// A new list of positions, created with room for seven.
StarArray makeStarArray();
bool containsPosition(const StarArray& list, int column, int row);

// ---- layout ----

struct BoardPoint {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const BoardPoint&, const BoardPoint&) = default;
};

struct ComboLayout {
    float starWidth = 0.0f;   // content size of a star sprite
    float starHeight = 0.0f;
    float gap = 0.0f;         // 0 on a phone, 3.5 on a pad
    float gridLeft = 0.0f;    // (visibleWidth - 7 (w + gap)) / 2
    float gridBottom = 0.0f;  // bottom bar y + half its height + 6 on a phone (0 on a pad)
};

ComboLayout makeComboLayout(float starWidth, float starHeight, float visibleWidth, float bottomBarY,
                            float bottomBarHeight, kScreenResolutionTypes resolution);

// Centre of cell (column, row) in the board node.
BoardPoint comboCellCenter(const ComboLayout& layout, int column, int row);

// The frame of a star of colour 1..5 ("DiamondBlock%d.png", grey "DiamondBlock_Grey%d.png");
// null for any other colour.
const char* comboStarFrameName(int color, bool grey);

// Node conventions of the board.
constexpr int starTag(int column, int row) { return 1000 + row * 8 + column; }
constexpr int starZOrder(int row) { return 10 - row; }
constexpr int diamondSparkleTag(int column, int row) { return 4000 + row * 8 + column; }
constexpr int kPropIconTag = 100;
constexpr int kTipCircleFirstTag = 3000;
constexpr int kTipCircleZOrder = 2500;

}  // namespace combo
