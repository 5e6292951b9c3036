// The leaderboard's tables and checks: page sizes, prize icons, remote sizes and colours,
// service texts and picture addresses.
#include <gtest/gtest.h>

#include <string>

#include "social/LeaderboardRules.h"

using namespace leaderboard_rules;

namespace {

// Walks the text one character at a time: the lead byte gives the length, and the following bytes
// must be continuation bytes. It checks this structure only. Overlong forms and surrogates are
// covered by the exact results expected further down.
bool validUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        // Plain char may be signed, and a negative value would spoil the shifts below.
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // For example 0xE6 >> 4 is 14, so three bytes. A continuation byte such as 0x98 matches no
        // pattern, gets 0 and is refused as a start.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // Has to come before the inner loop, which reads up to s[i + n - 1].
        if (n == 0 || i + n > s.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

}  // namespace

TEST(LeaderboardRules, PageCountOfTheSettingIsKeptToOneHundredAndDefaultsToTwenty) {
    // Zero and negative settings both mean "not set" and give the default, while a value above the
    // limit is cut to 100.
    EXPECT_EQ(pageRequestCount(-5), 20);
    EXPECT_EQ(pageRequestCount(0), 20);
    EXPECT_EQ(pageRequestCount(1), 1);
    EXPECT_EQ(pageRequestCount(35), 35);
    EXPECT_EQ(pageRequestCount(1000000), 100);
    // A page of 20 players: 20 places, the heading, the player and the bottom tip.
    EXPECT_EQ(tableRowCount(20, 20), 23);
    EXPECT_EQ(tableRowCount(0, 20), 23);  // while empty, the requested count
}

TEST(LeaderboardRules, PrizeIconsOutsideTheTablesAreTheEmptyMedal) {
    // The first argument is the item type, the second picks a prop and matters only for type 1.
    // Types 2 and 3 have one fixed icon each, and a type or prop outside the tables gives the
    // empty medal instead of reading past them.
    EXPECT_EQ(prizeIconName(1, 2), "BonusItemIcon2.png");
    EXPECT_EQ(prizeIconName(1, 77), "MedalNull.png");
    EXPECT_EQ(prizeIconName(1, -1), "MedalNull.png");
    EXPECT_EQ(prizeIconName(9, 0), "MedalNull.png");
    EXPECT_EQ(prizeIconName(-3, 0), "MedalNull.png");
    EXPECT_EQ(prizeIconName(0, 0), "MedalNull.png");
    EXPECT_EQ(prizeIconName(2, 0), "GoldenRewardsIcon.png");
    EXPECT_EQ(prizeIconName(3, 0), "SilverRewardsIcon.png");
    EXPECT_EQ(prizeIconName(4, 0), "");  // a picture from the writable folder
    EXPECT_EQ(prizeImageFileName(kGameModeCombo, 1, 2), "kComboBonusImage1_2Key.png");
}

TEST(LeaderboardRules, RemoteFontSizesAndColoursAreClamped) {
    EXPECT_EQ(clampedFontSize(100000, 22), 72);
    // Only 0 means "not set" and takes the default of 22. A negative size is a value like any
    // other and is raised to the minimum of 8.
    EXPECT_EQ(clampedFontSize(-4, 22), 8);
    EXPECT_EQ(clampedFontSize(0, 22), 22);
    EXPECT_EQ(clampedFontSize(30, 22), 30);
    EXPECT_EQ(clampedChannel(999999999), 255);
    EXPECT_EQ(clampedChannel(-7), 0);
    const engine::Color3B c = prizeTextColour(999999999, 10, -1);
    EXPECT_EQ(c.r, 255);
    EXPECT_EQ(c.g, 10);
    EXPECT_EQ(c.b, 0);
    // Three zeros count as "no colour set" and give white, so black cannot be asked for this way.
    const engine::Color3B white = prizeTextColour(0, 0, 0);
    EXPECT_EQ(white.r + white.g + white.b, 3 * 255);
}

TEST(LeaderboardRules, ServiceTextsAreCutToValidUtf8) {
    std::string nickname;
    while (nickname.size() < 300) nickname += "\xE6\x98\x9F";  // three bytes each
    // The limit is 127 bytes. 42 characters of three bytes make 126, and a 43rd would need 129, so
    // the cut falls back to 126. One-byte text in the next check uses all 127.
    const std::string cut = boundedUtf8(nickname);
    EXPECT_LE(cut.size(), 127u);
    EXPECT_EQ(cut.size(), 126u);  // 42 whole characters
    EXPECT_TRUE(validUtf8(cut));
    EXPECT_EQ(boundedUtf8(std::string(300, 'a')).size(), 127u);
    // Broken sequences and stray bytes are dropped, never copied.
    EXPECT_EQ(boundedUtf8("ab\xE6\x98"), "ab");
    // The literals are split because a hex escape takes every hex digit that follows, so "\xFFb"
    // would be read as one escape. 0xC0 0xAF is an overlong form, and both of its bytes are
    // dropped.
    EXPECT_EQ(boundedUtf8("a\xFF" "b\xC0\xAF" "c"), "abc");
    EXPECT_EQ(boundedUtf8("\xED\xA0\x80x"), "x");  // a surrogate
    EXPECT_EQ(boundedUtf8("Mira"), "Mira");
}

TEST(LeaderboardRules, PictureAddressesGetOneSizeSuffix) {
    // A size suffix already on the address is replaced, and one is added where there is none, so
    // an address never carries two.
    EXPECT_EQ(getKTPlayUserIconBySize("https://p.example/u/1_80x80", "_200x200"), "https://p.example/u/1_200x200");
    EXPECT_EQ(getKTPlayUserIconBySize("https://p.example/u/1", "_120x120"), "https://p.example/u/1_120x120");
    // The flag and the screen class choose the size: with true a phone gets 80 and a tablet 200,
    // with false a tablet gets 120. An empty address or one that is not http or https gives an
    // empty result.
    EXPECT_EQ(getKTPlayImagePath("https://p.example/u/1", true, kScreenResolutionPhone), "https://p.example/u/1_80x80");
    EXPECT_EQ(getKTPlayImagePath("https://p.example/u/1", true, kScreenResolutionPad), "https://p.example/u/1_200x200");
    EXPECT_EQ(getKTPlayImagePath("http://p.example/u/1_50x50", false, kScreenResolutionPad), "http://p.example/u/1_120x120");
    EXPECT_EQ(getKTPlayImagePath("", true, kScreenResolutionPhone), "");
    EXPECT_EQ(getKTPlayImagePath("ftp://p.example/u/1", true, kScreenResolutionPhone), "");
    EXPECT_EQ(lastPathPart("https://p.example/u\\pic_80x80"), "pic_80x80");
}

TEST(LeaderboardRules, RowPicturesAndPrizeBackgrounds) {
    EXPECT_EQ(rowBackgroundName(0, 0), "TopCellBarBg.png");
    // Rows count from 0 and ranks from 1, so row 3 is the highlighted one for rank 4. Rank 0 means
    // the player has no place and matches no row.
    EXPECT_EQ(rowBackgroundName(3, 4), "HightlightCellBarBg.png");
    EXPECT_EQ(rowBackgroundName(3, 0), "DefaultCellBarBg.png");
    EXPECT_EQ(medalName(2), "Medal3.png");
    EXPECT_EQ(medalName(3), "MedalNull.png");
    EXPECT_FLOAT_EQ(prizeBackgroundShare(2), 0.7f);
    EXPECT_FLOAT_EQ(prizeBackgroundShare(1), 0.55f);
    // The built-in Combo table leaves tier 2's first item empty.
    EXPECT_EQ(builtInPrizeTable(kGameModeCombo)[2][0].itemType, 0);
    // The first index is the tier and the second the item within it, both from 0.
    EXPECT_EQ(builtInPrizeTable(kGameModeClassic)[0][2].count, 5);
}
