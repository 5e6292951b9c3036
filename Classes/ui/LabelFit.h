#pragma once
// Fitting a label to its room inside a button, box or dialog: every label-placing helper
// of the toolkit goes through here, so a long translation never crosses its container's
// edge. A text that does not fit wraps (where the room has lines, with lines as even as
// they can be, so no word is left alone on the last one) and shrinks as little as it
// can; below the readable floor, wrapping wins over shrinking.
#include "engine/Geometry.h"
#include "engine/Label.h"

namespace UtilityTool {

// The smallest share of its designed scale that a fitted text keeps while it has another
// way to fit (more lines).
constexpr float kReadableFloorScale = 0.72f;

struct LabelRoom {
    engine::Size size;  // in the label's parent's units, centred on the label's position
    int maxLines = 1;   // more than one lets a long text wrap
};

// Fits label, whose scale on entry is its designed scale, to the room. Returns the scale set.
float fitLabel(engine::Label* label, const LabelRoom& room);

// The pure part: the scale that fits a text of `textSize` (at scale 1) into `room`,
// never above `designed`.
float fittingScale(const engine::Size& textSize, const engine::Size& room, float designed);

}  // namespace UtilityTool
