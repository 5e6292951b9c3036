#include "ui/LabelFit.h"

#include <algorithm>
#include <cmath>

using namespace engine;

namespace UtilityTool {

namespace {

// Wraps the label at `width` (0: no wrapping).
void wrapAt(Label* label, float width) {
    if (label->isBMFont()) label->setMaxLineWidth(width);
    else label->setDimensions(width, 0);
}

int lineCount(Label* label, float lineHeight) {
    return lineHeight > 0 ? std::max(1, int(std::lround(label->getContentSize().height / lineHeight))) : 1;
}

// The narrowest wrapping width that keeps the lines `width` gives: even lines.
float balancedWidth(Label* label, float width, float lineHeight) {
    wrapAt(label, width);
    const int lines = lineCount(label, lineHeight);
    if (lines <= 1) return width;
    float lo = width / float(lines), hi = width;
    for (int i = 0; i < 8; ++i) {
        const float mid = (lo + hi) / 2;
        wrapAt(label, mid);
        if (lineCount(label, lineHeight) > lines) lo = mid;
        else hi = mid;
    }
    return std::ceil(hi) + 1;
}

}  // namespace

float fittingScale(const Size& textSize, const Size& room, float designed) {
    float scale = designed;
    if (textSize.width > 0 && room.width > 0) scale = std::min(scale, room.width / textSize.width);
    if (textSize.height > 0 && room.height > 0) scale = std::min(scale, room.height / textSize.height);
    return std::max(scale, 0.0f);
}

float fitLabel(Label* label, const LabelRoom& room) {
    if (!label) return 0;
    const float designed = label->getScale() > 0 ? label->getScale() : 1.0f;
    if (room.size.width <= 0 || room.size.height <= 0 || label->getString().empty()) return designed;
    // One line, as the text was written (its own line breaks stay).
    wrapAt(label, 0);
    const Size single = label->getContentSize();
    const int ownLines = 1 + int(std::count(label->getString().begin(), label->getString().end(), '\n'));
    const float lineHeight = single.height / float(ownLines);
    float best = fittingScale(single, room.size, designed);
    float bestWidth = 0;
    if (room.maxLines > ownLines && best < designed) {
        // Wrapped at the width the room has at a few scales between the designed one and the floor.
        for (float share : {1.0f, 0.9f, 0.8f, kReadableFloorScale}) {
            const float scale = designed * share;
            const float width = balancedWidth(label, room.size.width / scale, lineHeight);
            if (lineCount(label, lineHeight) > room.maxLines) continue;
            const float fit = fittingScale(label->getContentSize(), room.size, designed);
            // A wrapped layout must read better than one line before it replaces it.
            if (fit > best * 1.02f) {
                best = fit;
                bestWidth = width;
            }
            if (fit >= scale) break;
        }
    }
    wrapAt(label, bestWidth);
    label->setScale(best);
    return best;
}

}  // namespace UtilityTool
