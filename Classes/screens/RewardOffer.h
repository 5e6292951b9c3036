#pragma once
// The reward offer's rules, without any nodes: which props group is offered, what it holds,
// and the prices and badge it shows.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/GameTypes.h"

namespace reward_offer {

struct Group {
    int minLevel = 0;  // lowest level at which the group may be offered
    int chance = 0;    // cumulative chance threshold, 1 to 100
};

// The group offered at `level` for the draw r (1 to 100). With some groups out of reach the
// reachable ones share the draw evenly (the last one takes the rest); with all in reach
// their thresholds decide. No group in reach, or none taken: group 0.
int chooseGroup(const std::vector<Group>& groups, int level, int r);

// Item types that have a picture and a grant: the props 1 to 8, silver 9 and golden 10.
bool isShownItemType(int type);

struct Item {
    int type = 0;
    int count = 0;
};
// The items shown: none when the mode's start index is 0, else the slots with a shown type,
// in slot order (an unknown type is an empty slot).
std::vector<Item> shownItems(int startIndex, const std::array<Item, 3>& slots);

// The price before the saving: price / (1 - save / 100). A saving outside 0..99 (a damaged
// or mistyped table) shows the price itself rather than dividing by zero or going negative.
double formerPrice(double price, int save);
// The Chinese badge's number, (100 - save) / 10; none for a saving outside 0..99.
std::optional<int> badgeNumber(int save);

// The localised price text with its "%.2f" filled in (the text itself is never used as a
// printf format); a text without it is shown as it is.
std::string formatPrice(const std::string& text, double price);

// The group table of a mode as the store holds it.
std::vector<Group> storedGroups(GameModeTypes mode);
std::array<Item, 3> storedSlots(int group, GameModeTypes mode);
int storedStartIndex(GameModeTypes mode);

// Saving (%) and price of a props group, from the controller's purchase getters.
struct GroupPricing {
    int save = 0;
    double price = 0;
};
GroupPricing groupPricing(int group, GameModeTypes mode);

// On this platform nothing is sold, so no flow opens the offer by itself.
bool isCheckToDisplayRewardOfferLayer(GameModeTypes mode);

}  // namespace reward_offer
