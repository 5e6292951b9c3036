/*
 * Gives the facts about a prop from its type number, a stock count, a price or the board. The
 * stock is read afresh from the user defaults on each call, and nothing is written back here.
 */
#include "classic/ClassicProps.h"

#include <algorithm>

#include "app/SettingsKeys.h"
#include "engine/UserDefault.h"

namespace classic {

std::string propsStockKey(int type) { return settings::powerLocalSaveKey(type + 1); }

int readPropsStock(int type) {
    // The range test comes first, so a type outside 0..2 reads as no stock and builds no key.
    if (!isClassicPropsType(type)) return 0;
    return std::max(0, engine::UserDefault::getInstance()->getIntegerForKey(propsStockKey(type)));
}

const char* propsAnalyticsName(int type) {
    switch (type) {
        case kClassicPropsRocket:
            return "Classic_Rocket";
        case kClassicPropsMagicStar:
            return "Classic_MagicStar";
        case kClassicPropsMagicStick:
            return "Classic_MagicStick";
        default:
            return "";
    }
}

const char* propsCountBadgeFrame(int count) {
    // Null stands for no badge, so test the result before using it as a frame name.
    if (count <= 0) return nullptr;
    return count > 9 ? "PropsCountBgBig.png" : "PropsCountBgSmall.png";
}

float propsCountLabelScale(int count) {
    if (count < 100) return 1.0f;
    if (count < 1000) return 0.86f;
    return 0.76f;
}

int flyingCoinsCount(const PropsPrice& price) {
    if (price.price <= 0) return 0;
    // Silver divides as integers: 900 gives 9 sprites, and a price under 100 would give none.
    return price.currency == kCurrencyGolden ? price.price : price.price / 100;
}

std::vector<Cell> rocketBlockCells(const ClassicBoard& board, int column, int row) {
    std::vector<Cell> cells;
    // isInside is asked before board.at, so a rocket in a corner looks up just the 4 cells that
    // exist.
    for (int c = column - 1; c <= column + 1; ++c)
        for (int r = row - 1; r <= row + 1; ++r)
            if (isInside(c, r) && isStarColor(board.at(c, r))) cells.push_back({c, r});
    return cells;
}

int magicStickColor(const RandomSource& random) { return static_cast<int>(random() % kColorCount) + 1; }

}  // namespace classic
