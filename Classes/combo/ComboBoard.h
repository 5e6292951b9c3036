#pragma once
// The Combo board as plain data: the 7 x 8 cells with their kinds and colours, the stars
// resting in (or falling into) them, and the rules that act on them (group search, grey
// feedback, popping, gravity, refill colours, new stars, counting the poppable groups,
// the move guarantee, hints and the random searches). comboScene owns one ComboBoard,
// keeps one ComboSprite per StarId and animates what the board decides.
#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "app/GameTypes.h"
#include "app/StarGrid.h"
#include "combo/ComboTypes.h"

namespace combo {

using stargrid::RandomSource;

// Stars are named by a number that is never reused within one board; 0 is no star.
using StarId = uint32_t;
constexpr StarId kNoStar = 0;

// A star of the board (the state a ComboSprite shows).
struct ComboStar {
    StarId id = kNoStar;
    int color = kStarColorNone;  // starColorTags
    int column = 0;              // the cell the star belongs to
    int row = 0;
    bool selected = false;       // part of the group being searched or popped
    bool moving = false;         // falling or dropping in: never matches
    bool grey = false;           // showing its grey frame
    bool disappearing = false;   // consumed by a diamond line, a fire line or a black hole
    bool converging = false;     // taking part in the magic-ball gather move
    bool propIcon = false;       // wears a prop icon (the sprite's child tag 100)
    int columnShift = 0;         // columns still to move when the current fall ends
    int dropRows = 0;            // rows still to move when the current fall ends
};

// One grid position. The kind and colour describe the star that rests there once every
// fall has ended; a falling star stays in the cell it left until it lands.
struct ComboCell {
    ComboSquareType squareType = kSquareEmpty;
    int color = kStarColorNone;
    BoardPoint position;  // the cell centre in board-node coordinates
    StarId star = kNoStar;
};

// ---- first fill ----

struct FirstFillRules {
    int levelIndex = 1;
    bool magicFirePatternUsed = false;      // "kMagicFireFixPatternColorKey"
    bool dragonDiamondPatternUsed = false;  // "kDragonDiamondFixPatternColorKey"
};

// getCurrentStageColorPattern: pattern A on level 1, pattern B on level 2 (and 4) while its
// flag is false, otherwise arc4random() mod 5 + 1.
int getCurrentStageColorPattern(int column, int row, const FirstFillRules& rules, const RandomSource& random);
int patternAColor(int column, int row);
int patternBColor(int column, int row);

// checkToClosePatternColor: the flags to set (true) when a game on this level ends.
struct PatternFlags {
    bool closeMagicFire = false;
    bool closeDragonDiamond = false;
};
PatternFlags checkToClosePatternColor(const FirstFillRules& rules);

// One star of the first fill, in creation order (row 0..7 outer, column 0..6 inner).
struct FirstFillDrop {
    StarId id = kNoStar;
    _starPosition cell;
    int color = kStarColorNone;
    float delay = 0.0f;     // (row + column) / s
    float duration = 0.0f;  // 0.1 x g
    bool landingSound = false;  // "DiamondLandingSound.caf.OGG" on landing (the diagonal)
};

// ---- popping and gravity ----

struct PoppedStar {
    StarId id = kNoStar;
    _starPosition cell;
    int color = kStarColorNone;  // the cell colour, for the burst
    int k = 0;                   // running number 1..total
    int total = 0;
};

struct GravityFall {
    StarId id = kNoStar;
    _starPosition from;  // the cell the star is stored in now
    _starPosition to;    // the cell it lands in
    bool landingSound = false;
    bool fromDiamond = false;  // its cell is a diamond: hide and stop the sparkle (tag 4000 + ...)
};

struct GravityPass {
    std::vector<GravityFall> falls;  // columns from the left, lower stars first
    std::array<int, kComboColumns> refillCount{};  // after the pass
};

// Where a landed star went (jumpOverFixPos / exchangeStarData).
struct Landing {
    StarId id = kNoStar;
    _starPosition from;
    _starPosition to;
    bool toDiamond = false;  // move the sparkle to the new cell and show it
};

// The colours a refill pass may draw (createRandColorInArrayStar).
struct RefillRules {
    int levelIndex = 1;
    bool fireMode = false;
    int64_t diffRatio = 0;  // "kDiffRatioKey", read when the scene was created
};

// One new star (createAndDropStar).
struct NewStar {
    StarId id = kNoStar;
    _starPosition cell;
    int color = kStarColorNone;
    int index = 0;      // 0 for the lowest new star of its column
    int received = 0;   // stars the column receives in this pass
    bool inPlace = false;
    bool landingSound = false;
};

// Landing list of a fill pass: the positions of the stars dropped in so far, by index.
template <size_t N>
struct LandingList {
    std::array<_starPosition, N> entries{};
};
using PassLandingList = LandingList<100>;
using ColumnLandingList = LandingList<56>;

// A star recoloured by the move guarantee (its frame follows the new colour).
struct Recolour {
    StarId id = kNoStar;
    _starPosition cell;
    int color = kStarColorNone;
};

class ComboBoard {
public:
    ComboBoard() = default;

    // ---- cells and stars ----
    static bool isInside(int column, int row) {
        return column >= 0 && column < kComboColumns && row >= 0 && row < kComboRows;
    }
    ComboCell& cell(int column, int row) { return cells_[index(column, row)]; }
    const ComboCell& cell(int column, int row) const { return cells_[index(column, row)]; }
    ComboStar* star(StarId id);
    const ComboStar* star(StarId id) const;
    // The star stored in the cell (resting there or about to leave it), or null.
    ComboStar* starAt(int column, int row);
    const ComboStar* starAt(int column, int row) const;
    size_t starCount() const { return stars_.size(); }

    // Cell centres from the layout (set once, before the first fill).
    void setCellPositions(const ComboLayout& layout);

    // createStarAtPosition: a star for the cell from its colour (random 1..5 when the
    // colour is 0), kind 3; the cell holds it. An old star of the cell is dropped.
    StarId createStarAtPosition(int column, int row, const RandomSource& random);
    // Removes a star from the board (and from its cell when the cell still holds it).
    void removeStar(StarId id);

    // ---- first fill ----
    // handleStarDropAtGameInit: fills all 56 cells with moving stars.
    std::vector<FirstFillDrop> handleStarDropAtGameInit(const FirstFillRules& rules, const RandomSource& random);

    // ---- group search ----
    // checkAllMatchedStar on the star of (column, row); outList, when given, receives the
    // group. With greyOnFail a failed search greys the stars (see lastGreyed()).
    bool checkAllMatchedStar(int column, int row, bool selectValue, StarArray* outList, bool greyOnFail,
                             MatchTypeTags matchType);
    // changeSelectedStarToGrey: every selected star with a colour turns grey; returns them.
    std::vector<StarId> changeSelectedStarToGrey();
    // The stars greyed by the last failed checkAllMatchedStar with greyOnFail.
    const std::vector<StarId>& lastGreyed() const { return lastGreyed_; }
    // greyBackToColorFunction: true when the star was grey (its colour frame comes back).
    bool greyBackToColorFunction(StarId id);

    int getBoomingStarCount() const;
    void resetStarArraySelected(bool restoreType);
    bool expandSelectedMatchedStar();
    bool boomCurrentStarRound(int column, int row);

    // ---- popping ----
    // The model part of handleBoomingStar: every selected star leaves the board (column
    // 0..6 outer, row 0..7 inner); the cells keep their kind and colour.
    std::vector<PoppedStar> removeSelectedStars();

    // ---- gravity and refill ----
    // checkWetherNeedStarDrop: marks the falling stars, gives their target cells colour and
    // kind, and sets the refill counts. With `immediate` every fall has landed on return.
    // The caller goes on with createRandColorInArrayStar, then checkWetherNeedFillStar.
    GravityPass checkWetherNeedStarDrop(bool immediate);
    // jumpOverFixPos / exchangeStarData: the star lands in column - columnShift, row - dropRows.
    Landing jumpOverFixPos(StarId id);
    // createRandColorInArrayStar: colours for the cells that will receive new stars.
    void createRandColorInArrayStar(const RefillRules& rules, const RandomSource& random);
    // checkWetherNeedFillStar: new stars for every column with a refill count and no moving star
    // (in place with `immediate`); during the end-of-game clearing only rows 0, 3 and 6 sound.
    std::vector<NewStar> checkWetherNeedFillStar(bool immediate, bool endClearing);
    // checkCurrentVolumnNeedFillStar: the same for one column once it has no moving star.
    std::vector<NewStar> checkCurrentVolumnNeedFillStar(int column, bool endClearing);
    // starDropOver: the star stops moving. True when no star on the board moves any more.
    bool starDropOver(StarId id);
    const std::array<int, kComboColumns>& refillCount() const { return refillCount_; }
    std::array<int, kComboColumns>& refillCount() { return refillCount_; }

    // ---- queries ----
    bool isAllDroppingOver() const;
    bool isAllStarMovingOver() const;
    bool isAllDisappearingOver() const;
    bool isCurrentVolStarMovingOver(int column) const;
    bool checkCurrentVolumnWetherBlank(int column) const;
    int getBlankStarCountInVolumn(int column) const;

    // ---- counting and the move guarantee ----
    // prepareFindAllMatchedStarsExist: the number of groups of three or more on the cell
    // data; `list` ends holding their cells.
    int prepareFindAllMatchedStarsExist(StarArray& list);
    // checkWetherNeedSupplementBlocks: recolours stars until `needed` groups exist (or no
    // candidate is left); returns the recoloured stars.
    std::vector<Recolour> checkWetherNeedSupplementBlocks(int needed, const RandomSource& random);

    // ---- hints and random searches ----
    bool findRandomMatchBlocks(StarArray& list, const RandomSource& random);
    bool findARandomMatchGroup(MatchTypeTags matchType, const RandomSource& random);
    bool findRandomMatchGroups(StarArray& list, int n, const RandomSource& random);
    bool findARandomStar();

    // Builds a settled board from eight rows of text, the top row first: '1'..'5' a plain
    // star of that colour, '.' an empty cell (kind 0, no star). For tests and benches.
    static ComboBoard fromRows(const std::array<const char*, kComboRows>& rowsTopFirst);

private:
    static size_t index(int column, int row) { return static_cast<size_t>(column * kComboRows + row); }
    StarId newStar(int column, int row, int color);
    std::vector<NewStar> fillColumn(int column, bool immediate, bool endClearing, _starPosition* landing,
                                    size_t landingSize);
    bool supplementBlocks(StarArray& list, int needed, const RandomSource& random, std::vector<Recolour>& out);

    std::array<ComboCell, kComboCells> cells_{};
    std::map<StarId, ComboStar> stars_;
    std::array<int, kComboColumns> refillCount_{};
    std::vector<StarId> lastGreyed_;
    StarId nextId_ = 1;
};

}  // namespace combo
