/*
 * Checks the settings catalogue against the key constants in the header, the list of start-up
 * default steps, and names and values written out here by hand. Entries are looked up by name with
 * findSettingKey, and the same lookup ties each start-up step to its entry, so a key changed in
 * one place but not in the others fails a test. The header is read as text from the source tree,
 * so its path and the layout of its declarations matter as well as its values. The tests share no
 * variables and need no particular order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "app/SettingsKeys.h"

using namespace settings;

TEST(SettingsKeys, CatalogueNamesAreUniqueAndOwned) {
    std::set<std::string> names;
    for (const SettingKey& key : settingKeyCatalogue()) {
        // A second entry with the same name leaves the set as it was and makes insert report
        // false, which is how a duplicate shows.
        EXPECT_TRUE(names.insert(key.name).second) << key.name;
        EXPECT_TRUE(key.name[0] == 'k' || key.name[0] == 'K') << key.name;
        // Asserted rather than expected, because the next line builds a std::string from the
        // pointer and that must not be null.
        ASSERT_NE(key.owner, nullptr) << key.name;
        EXPECT_NE(std::string(key.owner), "") << key.name;
    }
}

// The catalogue and the key constants are the same set: a key declared for the code to use
// has its type, default and owner, and the catalogue holds no key that the code cannot name.
TEST(SettingsKeys, CatalogueHoldsExactlyTheDeclaredKeys) {
    // GLINTRA_SOURCE_DIR has to be a string defined by the build. Moving the header means changing
    // this path too.
    std::ifstream header(std::string(GLINTRA_SOURCE_DIR) + "/Classes/app/SettingsKeys.h");
    ASSERT_TRUE(header);
    // The extra parentheses around the first iterator keep this line from being parsed as the
    // declaration of a function.
    const std::string text((std::istreambuf_iterator<char>(header)), std::istreambuf_iterator<char>());
    // The group captures the stored text between the quotes, not the name of the constant. The raw
    // string needs its own delimiter because the pattern contains a closing parenthesis followed
    // by a quote, which would end a plain one. Spacing is matched exactly: a declaration split
    // over two lines is not seen, and its catalogue entry then fails in the last loop.
    const std::regex declaration(R"re(constexpr const char\* \w+ = "([^"]*)";)re");
    std::set<std::string> declared;
    // The matches point into text, so it must outlive the iterators. A default-constructed
    // iterator marks the end.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), declaration); it != std::sregex_iterator(); ++it) {
        const std::string name = (*it)[1];
        declared.insert(name);
        const SettingKey* entry = findSettingKey(name);
        ASSERT_NE(entry, nullptr) << name << " is declared but not in the catalogue";
        EXPECT_EQ(std::string(entry->name), name);
    }
    // An empty set means the pattern matches nothing in the header. Stopping here reports that
    // once instead of once for each catalogue entry.
    ASSERT_FALSE(declared.empty());
    for (const SettingKey& key : settingKeyCatalogue())
        EXPECT_TRUE(declared.count(key.name)) << key.name << " is in the catalogue but not declared";
}

TEST(SettingsKeys, StoredSpellingsAreKept) {
    // Typos and odd capitals are stored data.
    const std::pair<const char*, const char*> cases[] = {
        {kWeeklyTouramentDeadDayKey, "kWeeklyTouramentDeadDayKey"},
        {kNotAllowLocalNotficationOnTipPlayKey, "kNotAllowLocalNotficationOnTipPlayKey"},
        {kRateCheckAppirateStatusKey, "kRateCheckAppirateStatusKey"},
        {KHugeOpenTypeKey, "KHugeOpenTypeKey"},
        {KHugeClickGetBonusCountKey, "KHugeClickGetBonusCountKey"},
        {kAdsAlertVersion, "kAdsAlertVersion"},
        {kQrCodeLocalVersionKey, "kQrCodeLocalVersionKey"},
        {kQRCodeImageTypeKey, "kQRCodeImageTypeKey"},
        {kRewardOfferClassicPropsCountKeyFormat, "kRewardOfferClassicPropsCountKey%d"},
    };
    // Compares characters, not pointers. The names are repeated as literals so that a corrected
    // spelling fails here: a value saved under the old name would not be found under the new one.
    for (auto [constant, name] : cases) EXPECT_STREQ(constant, name);
    // The default texts carry misspellings of their own, which are kept in the same way as the
    // names.
    EXPECT_STREQ(findSettingKey(kShareSocialGroupKey)->defaultText, "ShareSocialGroupDeflaut");
    EXPECT_STREQ(findSettingKey(kLocalNotificationTournamentContentKey)->defaultText, "LocalNotificationTourament");
}

TEST(SettingsKeys, KeysWithNumbers) {
    EXPECT_EQ(powerLocalSaveKey(5), "kPower5LocalSaveKey");
    EXPECT_EQ(powerButtonStatusKey(1), "kPower1ButtonStatusKey");
    // The number can stand inside the name, before the closing Key, and not just at its end.
    EXPECT_EQ(shareSocialSuccessKey(7), "kShareSocialSuccess7Key");
    // The two different numbers show their order: the first goes before Key, the second after it.
    EXPECT_EQ(rewardOfferPropsIAPIdKey(0, 1), "kRewardOfferPropsIAPId0Key1");
    // The same form as the line above with 0 for both numbers, so this builder yields a name of
    // the same family.
    EXPECT_EQ(serverIAPTableKey(0), "kRewardOfferPropsIAPId0Key0");
    // With three numbers the first two are joined by an underscore and the third follows Key.
    EXPECT_EQ(rewardOfferPropsTypeKey(2, 1, 0), "kRewardOfferPropsType2_1Key0");
    EXPECT_EQ(classicBonusItemCountKey(3, 4), "kClassicBonusItemCount3_4Key");
    EXPECT_EQ(coinsIAPPriceENKey(1, 0), "kCoinsIAPPriceEN1Key0");
    EXPECT_EQ(rewardOfferClassicPropsCountKey(1), "kRewardOfferClassicPropsCountKey1");
    // A negative number is written with its sign. It is neither rejected nor raised to 0.
    EXPECT_EQ(propsTutorialGuideKey(-1), "kPropsTutorialGuide-1Key");
}

TEST(SettingsKeys, TypesAndDefaults) {
    struct Case {
        const char* name;
        SettingType type;
        DefaultKind kind;
        // Compared with defaultInt whatever the kind is, so the rows of kind None, ByLanguage and
        // Configured expect 0 here.
        int value;
    };
    // Numbered keys are looked up by their format constant, not by a finished name such as the one
    // for power 5.
    const Case cases[] = {
        {kCurrentAppLaunchTimeKey, SettingType::Int, DefaultKind::LaunchCounter, 100},
        {kGoldenCoinsCountKey, SettingType::CoinText, DefaultKind::Coins, 2},
        {kSilverCoinsCountKey, SettingType::CoinText, DefaultKind::Coins, 0},
        {kPowerLocalSaveKeyFormat, SettingType::Int, DefaultKind::FirstLaunch, 1},
        {kInitAddPowerInClassicKey, SettingType::Bool, DefaultKind::FirstLaunch, 1},
        {kLeaderboardDisplayCountKey, SettingType::Int, DefaultKind::Int, 20},
        {kReviveCoinsCountKey, SettingType::Int, DefaultKind::Int, 5},
        {kWeeklyTouramentDeadDayKey, SettingType::Int, DefaultKind::Int, 5},
        {kHugeBannerVersionKey, SettingType::Int, DefaultKind::Int, 100},
        {kTipLoginAtComboKey, SettingType::Int, DefaultKind::Int, 50},
        {kSwitchKTPlayInitKey, SettingType::Int, DefaultKind::FirstLaunch, 1},
        {kUsingKTPlayUSServerKey, SettingType::Bool, DefaultKind::ByLanguage, 0},
        {kLevelStarStatusAtClassicKey, SettingType::Bytes, DefaultKind::None, 0},
        {kCoinsIAPPriceCNKeyFormat, SettingType::Double, DefaultKind::None, 0},
        {kWheelSpinAutoKey, SettingType::Bool, DefaultKind::None, 0},
        {kAdsAlertShouldShow, SettingType::Bool, DefaultKind::None, 0},
        {kAdsWaitLaunchTimeComboKey, SettingType::Int, DefaultKind::None, 0},
        {kMagicDiamondConsumeKey, SettingType::Int, DefaultKind::None, 0},
        {kBackServerUrl1Key, SettingType::Text, DefaultKind::Configured, 0},
    };
    for (const Case& c : cases) {
        const SettingKey* key = findSettingKey(c.name);
        ASSERT_NE(key, nullptr) << c.name;
        EXPECT_EQ(key->type, c.type) << c.name;
        EXPECT_EQ(key->defaultKind, c.kind) << c.name;
        EXPECT_EQ(key->defaultInt, c.value) << c.name;
    }
    // An unknown name gives null, not a substitute entry. The null checks in the other tests
    // depend on this.
    EXPECT_EQ(findSettingKey("kNoSuchKey"), nullptr);
}

TEST(SettingsKeys, StartUpDefaultsInTheirOrder) {
    std::vector<std::string> order;
    // A step without a key is recorded as "-", since a std::string cannot be built from null. It
    // keeps its place, so the comparison also fixes where such steps stand.
    for (const DefaultStep& step : userDefaultSteps()) order.push_back(step.key ? step.key : "-");
    const std::vector<std::string> expected = {
        "kCurrentAppLaunchTimeKey", "kGoldenCoinsCountKey", "kSilverCoinsCountKey",
        "kLeaderboardDisplayCountKey", "kBackServerUrl1Key", "-", "kInitAddPowerInClassicKey",
        "kLocalNotificationBonusCoinsCountKey", "kLocalNotificationTournamentDayKey",
        "kLocalNotificationTournamentHourKey", "kLocalNotificationTournamentContentKey",
        "kWeeklyTouramentDeadDayKey", "kClassicBonusMessageVersionKey", "kComboBonusMessageVersionKey",
        "kClassicBonusMessageFontSizeKey", "kComboBonusMessageFontSizeKey", "kCurrentLevelIndexAtClassicKey",
        "kCurrentLevelIndexAtComboKey", "kReviveCoinsCountKey", "kTipRateMessageKey", "kTipLoginAtComboKey",
        "kAdsAlertVersion", "kLeaderboardTipImageVerKey", "kHugeBannerVersionKey", "kShareFollowKey",
        "kDiffRatioKey", "kRateDisplayCountKey", "kFreeCoinsItemCountKey", "kFreeCoinsItemGroupKey",
        "kShareAppTitleToGetPropsKey", "kShareAppTextToGetPropsKey", "kShareAppUrlToGetPropsKey",
        "kShareSocialTitleToSocialKey", "kShareSocialUrlToSocialKey", "kShareScoreTextToSocialKey",
        "kSharePassTextToSocialKey", "kShareRankUpTextToSocialKey", "kShareSocialGroupKey",
        "kWeixinShareUrlKey", "kRateWaitKey", "kPushAlertAtLevelClassicKey", "kPushAlertAtLevelComboKey",
        "kSwitchKTPlayInitKey", "-", "-",
    };
    EXPECT_EQ(order, expected);

    const auto steps = userDefaultSteps();
    // Index 5 is the first "-" in the list above, right after kBackServerUrl1Key. The list shows
    // the three steps without a key alike, so their kinds are checked here.
    EXPECT_EQ(steps[5].kind, DefaultStepKind::SendBackupConfigRequest);
    EXPECT_EQ(steps[steps.size() - 2].kind, DefaultStepKind::ComputeServerIAPTable);
    // The flush comes after all the steps that name a key.
    EXPECT_EQ(steps.back().kind, DefaultStepKind::Flush);
}

TEST(SettingsKeys, StartUpDefaultsAgreeWithTheCatalogue) {
    for (const DefaultStep& step : userDefaultSteps()) {
        // Steps such as the backup request or the flush set no key and have no catalogue entry to
        // agree with.
        if (!step.key) continue;
        const SettingKey* key = findSettingKey(step.key);
        ASSERT_NE(key, nullptr) << step.key;
        // Each kind of step is held against the catalogue fields that describe the same default,
        // so the number, text or configured value must be changed in both places.
        switch (step.kind) {
            case DefaultStepKind::IntIfZero:
            case DefaultStepKind::AdsAlertVersion:
                EXPECT_EQ(key->defaultKind, DefaultKind::Int) << step.key;
                EXPECT_EQ(key->defaultInt, step.value) << step.key;
                break;
            case DefaultStepKind::CoinsIfEmpty:
                // Coin steps are matched by the type of the key, while the integer steps above are
                // matched by its default kind.
                EXPECT_EQ(key->type, SettingType::CoinText) << step.key;
                EXPECT_EQ(key->defaultInt, step.value) << step.key;
                break;
            case DefaultStepKind::LocalizedTextIfEmpty:
                EXPECT_EQ(key->defaultKind, DefaultKind::Localized) << step.key;
                EXPECT_STREQ(key->defaultText, step.text) << step.key;
                break;
            case DefaultStepKind::ConfiguredTextIfEmpty:
            case DefaultStepKind::WeixinShare:
                EXPECT_EQ(key->defaultKind, DefaultKind::Configured) << step.key;
                EXPECT_EQ(key->configured, step.configured) << step.key;
                break;
            // For the remaining kinds it is enough that the key has an entry, which was asserted
            // above.
            default:
                break;
        }
    }
    // Every int and localised default is applied by some step.
    for (const SettingKey& key : settingKeyCatalogue()) {
        // The reverse check covers these two kinds alone. A coin, configured, first-launch or
        // by-language default may lack a step without failing here.
        if (key.defaultKind != DefaultKind::Int && key.defaultKind != DefaultKind::Localized) continue;
        bool applied = false;
        // step.key is tested first because a null key cannot become a std::string. The strings are
        // compared by content, as the two lists need not share pointers.
        for (const DefaultStep& step : userDefaultSteps()) applied |= step.key && std::string(step.key) == key.name;
        EXPECT_TRUE(applied) << key.name;
    }
}

TEST(SettingsKeys, ValuesClearedOnUpdate) {
    std::set<std::string> cleared;
    for (const ClearedOnUpdate& c : keysClearedOnUpdate()) cleared.insert(c.key);
    // Comparing whole sets catches a missing key as well as an added one, and leaves the order
    // free.
    EXPECT_EQ(cleared, (std::set<std::string>{"kRateHaveDisplayedCountKey", "kTipRateLocalCountKey",
                                              "kTipRateBonusHaveDisplayedKey", "kLoginWithBonusHaveGotKey"}));
    // Matches the platform indexes 0 to 7 used by the share rules tests.
    EXPECT_EQ(kShareSocialPlatformCount, 8);
}
