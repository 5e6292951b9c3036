#pragma once
// The three Classic props as plain rules: what one costs, where its stock is stored, how
// its badge shows the stock, and which cells a rocket clears. PlayScene animates them.
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "classic/ClassicBoard.h"

namespace classic {

constexpr int kClassicPropsCount = 3;

struct PropsPrice {
    CurrentCurrencyType currency;
    int price;
};

// One of each prop: a rocket for 900 silver coins, a magic star for 2 golden, a magic
// stick for 3 golden.
constexpr PropsPrice kClassicPropsPrices[kClassicPropsCount] = {
    {kCurrencySilver, 900}, {kCurrencyGolden, 2}, {kCurrencyGolden, 3}};

constexpr bool isClassicPropsType(int type) { return type >= 0 && type < kClassicPropsCount; }

// "kPower%dLocalSaveKey" with type + 1.
std::string propsStockKey(int type);
// The stored stock of a prop; a negative stored count reads as none.
int readPropsStock(int type);
// The name the analytics hear when the prop is used.
const char* propsAnalyticsName(int type);

// The badge of a stock: hidden at 0, the big frame above 9, the label smaller from 100.
const char* propsCountBadgeFrame(int count);
float propsCountLabelScale(int count);

// How many coin sprites fly for one purchase: one per golden coin, one per 100 silver.
int flyingCoinsCount(const PropsPrice& price);

// The cells with a star in the 3 x 3 block around (column, row), inside the board, in
// column-then-row order.
std::vector<Cell> rocketBlockCells(const ClassicBoard& board, int column, int row);

// The colour a magic stick gives a star: arc4random() mod 5 + 1.
int magicStickColor(const RandomSource& random);

}  // namespace classic
