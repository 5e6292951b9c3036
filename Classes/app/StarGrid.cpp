/*
 * Draws distinct random numbers with a partial shuffle; the range form shuffles the whole list and
 * then shifts it to start at first.
 */
#include "app/StarGrid.h"

#include <algorithm>
#include <numeric>

namespace stargrid {

std::vector<int> createRandomNumberInArray(int n, int count, const RandomSource& random) {
    if (count <= 0 || n <= 0) return {};
    n = std::min(n, count);
    std::vector<int> list(static_cast<size_t>(count));
    std::iota(list.begin(), list.end(), 0);
    std::vector<int> out;
    out.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        // The draw comes from slots i to count-1, so a slot already handed out is not touched
        // again: with count 5 and i 2, j is 2, 3 or 4.
        const int j = i + static_cast<int>(random() % static_cast<uint32_t>(count - i));
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        out.push_back(list[static_cast<size_t>(i)]);
    }
    return out;
}

std::vector<int> createRandomItemAtRange(int first, int last, const RandomSource& random) {
    if (last < first) return {};
    const int count = last - first + 1;
    std::vector<int> items = createRandomNumberInArray(count, count, random);
    for (int& item : items) item += first;
    return items;
}

}  // namespace stargrid
