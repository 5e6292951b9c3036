/*
 * Provides the position lists, the grid geometry and the frame names that the Combo board shares.
 * The layout is computed once from the star size and the bar, and comboCellCenter then turns cells
 * into points with it. Both must use the same pitch, star size plus gap, or the grid would drift
 * off its margins.
 */
#include "combo/ComboTypes.h"

#include <algorithm>

namespace combo {

StarArray makeStarArray() {
    StarArray list;
    list.reserve(7);
    return list;
}

bool containsPosition(const StarArray& list, int column, int row) {
    return std::any_of(list.begin(), list.end(), [&](const StarArrayItem& item) {
        return item.position.column == column && item.position.row == row;
    });
}

ComboLayout makeComboLayout(float starWidth, float starHeight, float visibleWidth, float bottomBarY,
                            float bottomBarHeight, kScreenResolutionTypes resolution) {
    const bool pad = resolution == kScreenResolutionPad;
    ComboLayout layout;
    layout.starWidth = starWidth;
    layout.starHeight = starHeight;
    layout.gap = pad ? 3.5f : 0.0f;
    // Seven stars of 45 on a phone 320 wide leave (320 - 315) / 2 = 2.5 on the left.
    layout.gridLeft = (visibleWidth - static_cast<float>(kComboColumns) * (starWidth + layout.gap)) / 2.0f;
    layout.gridBottom = bottomBarY + bottomBarHeight / 2.0f + (pad ? 0.0f : 6.0f);
    return layout;
}

BoardPoint comboCellCenter(const ComboLayout& layout, int column, int row) {
    // With that layout column 2 is centred at 2.5 + 22.5 + 2 x 45 = 115.
    return {layout.gridLeft + layout.starWidth / 2.0f + static_cast<float>(column) * (layout.starWidth + layout.gap),
            layout.gridBottom + static_cast<float>(row) * (layout.starHeight + layout.gap) + layout.starHeight / 2.0f};
}

const char* comboStarFrameName(int color, bool grey) {
    static constexpr const char* kFrames[5] = {"DiamondBlock1.png", "DiamondBlock2.png", "DiamondBlock3.png",
                                               "DiamondBlock4.png", "DiamondBlock5.png"};
    static constexpr const char* kGreyFrames[5] = {"DiamondBlock_Grey1.png", "DiamondBlock_Grey2.png",
                                                   "DiamondBlock_Grey3.png", "DiamondBlock_Grey4.png",
                                                   "DiamondBlock_Grey5.png"};
    // Must come before the lookup, which uses color - 1 as index. ComboSprite::frameNameForColor
    // turns the null into an empty string.
    if (color < kStarColor1 || color > kStarColor5) return nullptr;
    return grey ? kGreyFrames[color - 1] : kFrames[color - 1];
}

}  // namespace combo
