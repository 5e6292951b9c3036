#pragma once
// The purchase tables built into the game: coin packs by currency and index, props groups
// of the reward offer by mode and index. Used while no table from the server is stored.
#include <string>

namespace purchase_tables {

struct Entry {
    int productNumber = 0;
    int coins = 0;  // coin packs only
    int savePercent = 0;
    float priceCN = 0;
    float priceEN = 0;
};

constexpr int kCoinPacks = 4;
constexpr int kClassicGroups = 3;
constexpr int kComboGroups = 4;

// An all-zero entry outside the tables.
Entry builtInCoinPack(int currency, int index);
Entry builtInPropsGroup(int mode, int index);

// "com.brightfen.glintra.buycoins%d" (golden), "...buysilvercoins%d" (silver),
// "...buypropsgroup_%d_%d" (mode, product number).
std::string coinPackProductId(int currency, int productNumber);
std::string propsGroupProductId(int mode, int productNumber);

}  // namespace purchase_tables
