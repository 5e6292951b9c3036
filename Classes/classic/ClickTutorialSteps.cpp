/*
 * Holds the tutorial's decisions as functions of their arguments, with no drawing or stored state.
 * One group gives the miniature board's colours and cell centres, another places the pieces on the
 * screen. The touch rule changes only the state its caller passes in, and the step it returns is
 * the number from which the texts are then looked up.
 */
#include "classic/ClickTutorialSteps.h"

#include <algorithm>
#include <cmath>

namespace classic {

ClassicBoard miniBoardColors() {
    constexpr int kColumns[kMiniBoardSize][kMiniBoardSize] = {{2, 2, 3}, {4, 4, 3}, {1, 1, 5}};
    ClassicBoard board;
    for (int column = 0; column < kMiniBoardSize; ++column)
        for (int row = 0; row < kMiniBoardSize; ++row) board.set(column, row, kColumns[column][row]);
    return board;
}

ClickStepTexts clickStepTexts(int step) {
    switch (step) {
        case kClickStepSingleTried: return {"DClickModeText", "TestDoubleClickModeFirst"};
        case kClickStepDoubleSelected: return {nullptr, "TestDoubleClickModeSecond"};
        case kClickStepDoublePopped: return {nullptr, "ChooseClickMode"};
        case kClickStepChosen: return {nullptr, "ChooseClickModeFinish"};
        case kClickStepDoubleNotSelected: return {nullptr, "TestDoubleClickModeNotSelect"};
        default: return {};
    }
}

// Column 1 falls exactly on centre.x, while the middle row sits half a gap low: with h 100 and gap
// factor 0.08, row 0 is at -112 and row 1 at -4 from centre.y.
BoardPoint miniCellCenter(BoardPoint centre, float w, float h, float gapFactor, int column, int row) {
    const float x0 = centre.x - (1.0f + gapFactor) * w;
    const float y0 = centre.y - (1.0f + 1.5f * gapFactor) * h;
    return {x0 + static_cast<float>(column) * (1.0f + gapFactor) * w,
            y0 + static_cast<float>(row) * (1.0f + gapFactor) * h};
}

float miniGapFactor(GameModeTypes mode) { return mode == kGameModeCombo ? 0.02f : 0.08f; }

ClickTutorialLayout makeClickTutorialLayout(float width, float height, float iconHeight, float boxSide,
                                            float buttonHeight) {
    ClickTutorialLayout l;
    const float gap = 0.02f * height;
    const float margin = 0.03f * height;
    l.iconY = std::round(0.84f * height);
    l.titleTop = std::round(l.iconY - iconHeight / 2 - gap);
    l.tipTop = l.titleTop - 40.0f;
    l.leftX = std::round(0.27f * width);
    l.middleX = std::round(0.5f * width);
    l.rightX = std::round(0.73f * width);
    // Whole points everywhere, so that the frames' slices meet without a seam.
    const float boxTop = l.titleTop - kClickTutorialTextRoom;
    const float boxBottom = margin + buttonHeight + gap;
    // Room of 240 for a box of 300 gives 0.8; room under 150 stops at 0.5. A zero side skips the
    // division and keeps scale 1.
    if (boxSide > 0) l.boxScale = std::clamp((boxTop - boxBottom) / boxSide, 0.5f, 1.0f);
    const float half = boxSide * l.boxScale / 2;
    // The outer max lets the lower limit win when both cannot hold, keeping the box clear of the
    // buttons first.
    l.boxY = std::round(std::max(std::min(0.45f * height, boxTop - half), boxBottom + half));
    l.buttonY = std::round(l.boxY - half - gap - buttonHeight / 2);
    return l;
}

// The first touch is applied whatever it hits. After the double-tap group has popped, touches
// still apply but report no step.
MiniTouchOutcome miniBoardTouch(MiniTouchState& state, int clickMode, bool onSelected) {
    MiniTouchOutcome out;
    if (!state.touched) {
        state.touched = true;
        out.step = clickMode == kClickModeSingle ? kClickStepSingleTried : kClickStepDoubleSelected;
        return out;
    }
    if (clickMode == kClickModeSingle || state.doubleStepDone) return out;
    if (onSelected) {
        state.doubleStepDone = true;
        out.step = kClickStepDoublePopped;
    } else {
        out.step = kClickStepDoubleNotSelected;
        out.apply = false;
    }
    return out;
}

}  // namespace classic
