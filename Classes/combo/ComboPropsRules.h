#pragma once
// The rules of the Combo props as small pure functions: which props a game takes and what
// that spends, when an item group appears and fades, the time-back prop's sums, and the
// two board-wide props worked out on a plain grid (the colour splash and the four
// one-colour corners of the magic ball).
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "combo/ComboBoard.h"
#include "combo/ComboTypes.h"

namespace combo {

// ComboPropsTypes: value v = e + 1, square type v + 3, count key "kPower%dLocalSaveKey"
// with v + 3, status key "kPower%dButtonStatusKey" with v.
enum ComboPropsTypes : int {
    kComboPropsBoom = 1,
    kComboPropsReverse = 2,
    kComboPropsColorSplash = 3,
    kComboPropsSuperMagnet = 4,
    kComboPropsMagicBall = 5,
};
constexpr int kComboPropCount = 5;
constexpr int kMaxTakenProps = 3;
constexpr ComboSquareType propSquareTypeForIndex(int e) { return static_cast<ComboSquareType>(e + kSquareBoom); }
constexpr int propCountKeyNumber(int e) { return e + 4; }
constexpr int propStatusKeyNumber(int e) { return e + 1; }
// "Combo_Boom" ... "Combo_MagicBall"; null outside 1..5.
const char* comboPropsAnalyticsName(int v);

// ---- taking props ----

struct PropStock {
    int status = 0;  // PowerBarStatusTypes: 1 chosen for the game
    int count = 0;
};

struct TakenProps {
    std::vector<int> taken;                    // indexes e, in order
    std::array<int, kComboPropCount> counts{};  // the stock to store for every prop
    std::array<bool, kComboPropCount> spent{};  // this prop's count changed
    bool resetWaitingStatus = false;           // fewer than three with stock left: status 2 -> 1
};
// At most three props, in e order, each with a count above 0; one unit of each is spent.
TakenProps takeProps(const std::array<PropStock, kComboPropCount>& props);

// ---- appearance ----

// A[n][e]: item groups a game aims to show; 0 outside n 1..3, e 0..4.
int propsAppearanceTarget(int takenCount, int e);
// propsElapsed at the start: 5 s with one prop, 3 s with two, 0 with three.
float propsStartElapsed(int takenCount);
// limit = secondsLeft / (A[n][e] - propsCreated); none once every group has been shown.
std::optional<float> propsAppearanceLimit(int secondsLeft, int takenCount, int e, int created);
// An item group is due when no group is shown and the elapsed time passed the limit.
bool isItemGroupDue(float elapsed, int secondsLeft, int takenCount, int e, int created);
constexpr float kItemGroupSeconds = 3.0f;  // an item group not used fades after this

// ---- Reverse ----

constexpr int kReverseSeconds = 2;
enum class WarningAfterReverse { kNone, kPauseAndResumeLater, kStopAndReset };
constexpr float kWarningResumeDelaySeconds = 3.0f;
// With the ten-second warning started: under 11 s left it pauses, otherwise it is reset.
WarningAfterReverse warningAfterReverse(bool warningStarted, int secondsLeftAfter);
// The flight of the "AddTwoSeconds.png" label: 1.8 / visibleHeight x distance, 0.4..0.5 s.
float reverseLabelFlightSeconds(float distance, float visibleHeight);

// ---- a plain grid of the board for the board-wide props ----

struct PropGrid {
    std::array<int, kComboCells> color{};  // 0: no colour
    std::array<int, kComboCells> type{};   // ComboSquareType
    std::array<bool, kComboCells> star{};  // a star rests in (or will land in) the cell
    static size_t at(int column, int row) { return static_cast<size_t>(column * kComboRows + row); }
    // The cells as the board will hold them once every fall has ended.
    static PropGrid fromBoard(const ComboBoard& board);
};

// ---- ColorSplash ----

// 26 + (r mod 6).
constexpr int colorSplashLimit(uint32_t r) { return 26 + static_cast<int>(r % 6u); }
struct PaintedCell {
    _starPosition cell;
    bool sparkle = false;  // the first one and every fifth
};
// handleMagicColorPropsUsing(colour): the start star (first star cell in a random row and
// column order) is listed but not painted; the stars found left, up, right and down of the
// last listed star are painted until the limit is reached. `grid` is repainted.
std::vector<PaintedCell> colorSplashPaint(PropGrid& grid, int color, int limit, const RandomSource& random);

// ---- MagicBall ----

struct CellExchange {
    _starPosition a;  // the cell being filled
    _starPosition b;  // where its new star comes from
    friend bool operator==(const CellExchange&, const CellExchange&) = default;
};
// The corners (0, 0), (6, 0), (6, 7), (0, 7) gather the colours p[0..3] + 1 of a random
// permutation of the five colours, each region grown breadth first from its corner.
// Every cell must hold a star (the board is supplemented first). `grid` is rearranged.
std::vector<CellExchange> magicBallExchanges(PropGrid& grid, const RandomSource& random);
// One corner (fillStarUnderConverageMode) with the marks of the corners before it.
void fillStarUnderConverageMode(PropGrid& grid, _starPosition corner, int color, std::array<bool, kComboCells>& marks,
                                const RandomSource& random, std::vector<CellExchange>& out);

}  // namespace combo
