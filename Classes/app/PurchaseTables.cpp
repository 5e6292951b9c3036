/*
 * Copies rows out of constant tables and builds store product identifiers from fixed prefixes and
 * numbers. Lookups take a zero-based index, whereas identifiers take the product number held in
 * the row. The two differ: classic index 0 holds number 1, but combo index 0 holds number 4.
 */
#include "app/PurchaseTables.h"

namespace purchase_tables {

namespace {
constexpr Entry kSilver[kCoinPacks] = {
    {1, 1000, 0, 6, 0.99f}, {2, 3300, 10, 18, 2.99f}, {3, 6000, 20, 30, 4.99f}, {4, 28000, 30, 128, 19.99f}};
constexpr Entry kGolden[kCoinPacks] = {
    {1, 6, 0, 6, 0.99f}, {2, 20, 10, 18, 2.99f}, {3, 40, 25, 30, 4.99f}, {4, 180, 30, 128, 19.99f}};
constexpr Entry kClassic[kClassicGroups] = {{1, 0, 25, 18, 2.99f}, {2, 0, 60, 30, 4.99f}, {3, 0, 60, 68, 9.99f}};
constexpr Entry kCombo[kComboGroups] = {
    {4, 0, 60, 30, 4.99f}, {5, 0, 60, 30, 4.99f}, {6, 0, 60, 30, 4.99f}, {7, 0, 60, 30, 4.99f}};
}  // namespace

Entry builtInCoinPack(int currency, int index) {
    // The index is checked before either array is touched, so index 4 or currency 2 gives the zero
    // entry instead of a read past the end.
    if (index < 0 || index >= kCoinPacks || (currency != 0 && currency != 1)) return {};
    return currency == 1 ? kGolden[index] : kSilver[index];
}

Entry builtInPropsGroup(int mode, int index) {
    if (mode == 0 && index >= 0 && index < kClassicGroups) return kClassic[index];
    if (mode == 1 && index >= 0 && index < kComboGroups) return kCombo[index];
    return {};
}

std::string coinPackProductId(int currency, int productNumber) {
    return (currency == 1 ? "com.brightfen.glintra.buycoins" : "com.brightfen.glintra.buysilvercoins") +
           std::to_string(productNumber);
}

std::string propsGroupProductId(int mode, int productNumber) {
    return "com.brightfen.glintra.buypropsgroup_" + std::to_string(mode) + "_" + std::to_string(productNumber);
}

}  // namespace purchase_tables
