// Texts the Classic screen fills in from localised formats.
#include <gtest/gtest.h>

#include "classic/ClassicText.h"

using classic::formatWithIntegers;

TEST(PlaySceneText, FormatsFillInOneNumberPerConversion) {
    struct Case {
        const char* format;
        std::string expected;
    };
    const Case cases[] = {
        {"%d stars: %d points", "7 stars: 245 points"},
        {"%d颗星星 %d分", "7颗星星 245分"},
        {"Level %d", "Level 7"},          // a number too many is left over
        {"%d%% of %d and %d", "7% of 245 and %d"},  // one too few: the rest stays as written
        {"%s crashes printf, not this %d", "%s crashes printf, not this 7"},
        {"trailing %", "trailing %"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(formatWithIntegers(c.format, {7, 245}), c.expected) << c.format;
}
