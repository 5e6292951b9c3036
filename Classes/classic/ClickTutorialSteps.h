#pragma once
// The click-mode tutorial as plain rules: its steps, the tips they bring, the fixed 3 x 3
// board of the miniature boards and where their stars sit, and which step a touch on a
// miniature board reports.
#include <optional>

#include "app/GameTypes.h"
#include "classic/ClassicBoard.h"

// The steps the miniature boards report through "ClickTutorialStep".
enum ClickModeSteps : int {
    kClickStepSingleTried = 0,        // first touch on the single-tap board
    kClickStepDoubleSelected = 1,     // first touch on the double-tap board
    kClickStepDoublePopped = 2,       // the selected group of the double-tap board popped
    kClickStepChosen = 3,             // a mode was chosen
    kClickStepDoubleNotSelected = 4,  // a touch elsewhere on the double-tap board before that
};

namespace classic {

constexpr const char* kClickTutorialStepNotification = "ClickTutorialStep";
constexpr int kMiniBoardSize = 3;

// The miniature board: column 0 holds 2, 2, 3, column 1 holds 4, 4, 3, column 2 holds
// 1, 1, 5 (rows from the bottom). The star at (2, 2) is the only one without a partner.
ClassicBoard miniBoardColors();

// The texts a step puts up: a new title (none: the title only fades) and a new tip.
struct ClickStepTexts {
    const char* title = nullptr;
    const char* tip = nullptr;
};
ClickStepTexts clickStepTexts(int step);

// The centre of cell (column, row) of a miniature board around `centre`, for pictures of
// size w x h and the mode's gap factor (0.08 for stars, 0.02 for the Combo pictures).
BoardPoint miniCellCenter(BoardPoint centre, float w, float h, float gapFactor, int column, int row);
float miniGapFactor(GameModeTypes mode);

// Where the tutorial's pieces go on a screen of width x height: the step icon, the title
// and the tip (hanging from their top edges), the two boxes (scaled down where the screen
// is too short for them) and the buttons under them.
struct ClickTutorialLayout {
    float iconY = 0;
    float titleTop = 0;
    float tipTop = 0;
    float leftX = 0, middleX = 0, rightX = 0;
    float boxY = 0;
    float boxScale = 1;
    float buttonY = 0;
};
// The room under the title kept for the texts: the title and up to four lines of tip.
constexpr float kClickTutorialTextRoom = 150.0f;
ClickTutorialLayout makeClickTutorialLayout(float width, float height, float iconHeight, float boxSide,
                                            float buttonHeight);

// What a miniature board remembers of the touches it had.
struct MiniTouchState {
    bool touched = false;         // the first-touch flag
    bool doubleStepDone = false;  // the selected group of the double-tap board was popped
};

struct MiniTouchOutcome {
    std::optional<int> step;  // the step to report, if any
    bool apply = true;        // false: the touch is ignored
};

// A touch on a star of a group of two or more, on a board of `clickMode`, that reports
// steps; `onSelected` says whether the star belongs to the shown group. A lone star never
// reacts, so it is not asked about.
MiniTouchOutcome miniBoardTouch(MiniTouchState& state, int clickMode, bool onSelected);

}  // namespace classic
