// Points, targets and the progress display of the Classic screen.
#include <cmath>

#include "test_play_scene_fixture.h"

using namespace classic;
using engine::testing::advance;
using engine::testing::stepFrames;

namespace {

// The bottom row comes last in the array, so cell (0, 0) is the first character of the last text.
// The four 3s fill columns 0 and 1 of the two lowest rows, and the three 4s sit in the opposite
// corner. Neither pop touches columns 4 and 5, so the pair of 5s at the top stays and the board
// still has a group after both.
const std::array<const char*, kBoardRows> kGroupsOfFourAndThree = {
    "1212551212",
    "2121212121",
    "1212121212",
    "2121212121",
    "1212121212",
    "2121212121",
    "1212121212",
    "2121212121",
    "3312121214",
    "3321212144",
};

}  // namespace

TEST_F(PlaySceneTest, PopScoreAndHighScoreAreStoredAtOnce) {
    // Fifty lies below the 80 points of the first pop, so that pop already has to raise the best
    // score.
    db()->setIntegerForKey(settings::kHighestScoreAtClassicKey, 50);
    startScene(kClickModeSingle);
    useBoard(kGroupsOfFourAndThree);
    // Counted after the board is in place, so that flushes made while setting up are not taken for
    // those of the tap.
    const int flushes = db()->flushCount();

    tapCell(0, 0);  // four stars: 80 points
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 80);
    EXPECT_EQ(storedInt(settings::kHighestScoreAtClassicKey), 80);
    EXPECT_GT(db()->flushCount(), flushes);
    EXPECT_EQ(play->getRealScore(), 80);
    EXPECT_LT(play->getShownScore(), 80);  // the label counts up

    // No frame has run since the first tap, so this pop starts while the first is still under way.
    // Column 9 is not affected by it, and the scores add up: 80 + 45 = 125.
    tapCell(9, 0);  // three more: 45 points
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 125);
    EXPECT_EQ(storedInt(settings::kHighestScoreAtClassicKey), 125);
    advance(3.0f);
    EXPECT_EQ(play->getShownScore(), 125);
    auto labels = engine::testing::findAll<engine::Label>(play->getBoardLayer()->getChildByTag(799));
    // The current score reads 125 as well, so the text alone would not single out the best score;
    // the font does.
    const bool bestShown = std::any_of(labels.begin(), labels.end(), [](engine::Label* l) {
        return l->getFontName() == "fonts/BestScoreNumber.fnt" && l->getString() == "125";
    });
    EXPECT_TRUE(bestShown);
}

TEST_F(PlaySceneTest, ABestScoreThatIsNotBeatenStays) {
    db()->setIntegerForKey(settings::kHighestScoreAtClassicKey, 5000);
    startScene(kClickModeSingle);
    useBoard(kGroupsOfFourAndThree);
    tapCell(0, 0);
    advance(2.0f);
    EXPECT_EQ(storedInt(settings::kHighestScoreAtClassicKey), 5000);
}

class PlaySceneTargetTest : public PlaySceneTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// The targets are totals from level 1 on. The steps are 1000, 1500, 2000 and 2020 for the first
// four levels, and levels 5 to 10 add 12540 together, which fits steps of 2040 to 2140 growing by
// 20. The label and the calculation are checked apart, so either one going wrong shows.
TEST_P(PlaySceneTargetTest, TargetLabelShowsTheLevelsRunTotal) {
    db()->setIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, GetParam().first);
    startScene(kClickModeSingle);
    auto labels = engine::testing::findAll<engine::Label>(play->getBoardLayer()->getChildByTag(799));
    const std::string target = std::to_string(GetParam().second);
    const bool shown = std::any_of(labels.begin(), labels.end(), [&](engine::Label* l) {
        return l->getFontName() == "fonts/TargetScoreNumber.fnt" && l->getString() == target;
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(play->getTargetLevelScore(GetParam().first), GetParam().second);
}

INSTANTIATE_TEST_SUITE_P(Levels, PlaySceneTargetTest,
                         ::testing::Values(std::pair{1, 1000}, std::pair{2, 2500}, std::pair{3, 4500},
                                           std::pair{4, 6520}, std::pair{10, 19060}));

TEST_F(PlaySceneTest, ProgressGrowsWithTheGainTowardsTheTarget) {
    startScene(kClickModeSingle);
    useBoard(kGroupsOfFourAndThree);
    EXPECT_FLOAT_EQ(play->getProgressTimer()->getPercentage(), 6.0f);
    tapCell(0, 0);  // 80 of the 1000 points of level 1
    advance(2.0f);
    // The bar starts at 6 percent and spreads 88 percent over the points of the level: 6 + 80 * 88
    // / 1000 = 13.04. Reaching the target would put it at 94.
    EXPECT_NEAR(play->getProgressTimer()->getPercentage(), 6.0f + 80 * 88.0f / 1000, 1e-3);
}

// Level 3 has the target 4500, so the distance from start to target is 4500 - 4500 = 0. Dividing
// the gain by it would give an infinity or a NaN for the bar. Points must still be counted: 100 +
// 80 = 180.
TEST_F(PlaySceneTest, ProgressWithAStartScoreAtTheTargetStaysAtItsMargin) {
    // Damaged stored scores: the level's start score equals its target.
    db()->setIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, 3);
    db()->setIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, 100);
    db()->setIntegerForKey(settings::kPreviousLevelScoreAtClassicKey, 4500);
    startScene(kClickModeSingle);
    play->updateCurrentProgressBar(false);
    EXPECT_FLOAT_EQ(play->getProgressTimer()->getPercentage(), 6.0f);
    useBoard(kGroupsOfFourAndThree);
    tapCell(0, 0);
    advance(2.0f);
    EXPECT_TRUE(std::isfinite(play->getProgressTimer()->getPercentage()));
    EXPECT_FLOAT_EQ(play->getProgressTimer()->getPercentage(), 6.0f);
    EXPECT_EQ(storedInt(settings::kCurrentLevelScoreAtClassicKey), 180);
}

struct PraiseCase {
    int stars;
    engine::LanguageType language;
    const char* voice;  // null: no praise
};

class PlayScenePraiseTest : public PlaySceneTest, public ::testing::WithParamInterface<PraiseCase> {};

TEST_P(PlayScenePraiseTest, BigGroupsArePraised) {
    language = GetParam().language;
    startScene(kClickModeSingle);
    // A column of colour 3 from the bottom, the given number of stars high (two columns
    // for more than ten).
    std::array<std::string, kBoardRows> rows;
    // The rows are built from the bottom up over a chequered ground of 1s and 2s, so the 3s form
    // one group of exactly the wanted size. For 12 stars, column 0 takes ten and column 1 takes
    // the two lowest, since r + 10 < 12 holds for r = 0 and 1.
    for (int r = 0; r < kBoardRows; ++r) {
        std::string row = (r % 2) ? "2121212121" : "1212121212";
        const int index = kBoardRows - 1 - r;
        if (r < GetParam().stars) row[0] = '3';
        if (r + 10 < GetParam().stars) row[1] = '3';
        rows[static_cast<size_t>(index)] = row;
    }
    std::array<const char*, kBoardRows> text;
    // These pointers borrow the characters of the strings in rows, which must therefore stay alive
    // and unchanged until the board is built.
    for (size_t i = 0; i < rows.size(); ++i) text[i] = rows[i].c_str();
    useBoard(text);
    tapCell(0, 0);
    advance(4.0f);
    int voices = 0;
    for (const auto& call : audio->effectsPlayed()) {
        // Other effects of the pop are in the list too, so the praise is picked out by the start
        // of its file name.
        if (call.file.rfind("RewardVoice", 0) != 0) continue;
        ++voices;
        EXPECT_EQ(call.file, GetParam().voice ? GetParam().voice : "");
        EXPECT_FLOAT_EQ(call.gain, 0.6f);
    }
    EXPECT_EQ(voices, GetParam().voice ? 1 : 0);
    EXPECT_EQ(audio->count("Applause.caf.OGG"), GetParam().voice ? 1 : 0);
}

// Seven stars is the largest group without praise and eight the smallest with it. The two cases of
// eight differ just in language, which shows that the Chinese file has no suffix.
INSTANTIATE_TEST_SUITE_P(Groups, PlayScenePraiseTest,
                         ::testing::Values(PraiseCase{7, engine::LanguageType::ENGLISH, nullptr},
                                           PraiseCase{8, engine::LanguageType::ENGLISH, "RewardVoice1_EN.caf.OGG"},
                                           PraiseCase{12, engine::LanguageType::ENGLISH, "RewardVoice2_EN.caf.OGG"},
                                           PraiseCase{8, engine::LanguageType::CHINESE, "RewardVoice1.caf.OGG"}));
