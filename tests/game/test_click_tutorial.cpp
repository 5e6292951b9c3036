// The click-mode tutorial over the Classic screen: a player who has not chosen a click mode
// tries both on two 3 x 3 boards, step by step, chooses one, and plays on with it and with
// the props bar.
#include <algorithm>
#include <vector>

#include "classic/ClassicClickTutorial.h"
#include "classic/ClickTutorialSteps.h"
#include "engine/Label.h"
#include "engine/NotificationCenter.h"
#include "platform/LocalizedString.h"
#include "test_play_scene_fixture.h"

using namespace classic;
using engine::testing::advance;

namespace {

class ClickTutorialTest : public PlaySceneTest {
protected:
    void SetUp() override {
        PlaySceneTest::SetUp();
        listener = engine::makeRef<engine::Integer>(0);
        engine::NotificationCenter::getInstance()->addObserver(
            listener.get(),
            [this](engine::Ref* r) {
                if (auto* i = dynamic_cast<engine::Integer*>(r)) steps.push_back(i->value);
            },
            kClickTutorialStepNotification);
    }

    ClassicClickTutorial* tutorial() const {
        return dynamic_cast<ClassicClickTutorial*>(play->getChildByTag(ClassicClickTutorial::kTutorialTag));
    }
    MiniPlayLayer* board(int tag) const { return tutorial() ? tutorial()->miniBoard(tag) : nullptr; }
    void tapMini(int boardTag, int column, int row) {
        MiniPlayLayer* b = board(boardTag);
        ASSERT_NE(b, nullptr);
        TSprite* star = b->getStarAt(column, row);
        ASSERT_NE(star, nullptr) << column << "," << row;
        engine::testing::tap(engine::testing::worldCentre(star));
        advance(1.0f);
    }
    bool tapTutorialButton(int tag) {
        engine::Node* item = tutorial() ? engine::testing::findByTagPath(std::to_string(tag) + "/" + std::to_string(tag),
                                                                         tutorial())
                                        : nullptr;
        if (!item) return false;
        engine::testing::tap(engine::testing::worldCentre(item));
        advance(1.0f);
        return true;
    }
    std::string labelText(int tag) const {
        auto* l = tutorial() ? dynamic_cast<engine::Label*>(tutorial()->getChildByTag(tag)) : nullptr;
        return l ? l->getString() : "";
    }
    engine::Node* propsBar() const { return play->getBoardLayer()->getChildByTag(PlayScene::kPropsBarTag); }

    // The tried boards up to the choice: single tap, select, a touch elsewhere, the pop.
    void tryBothModes() {
        tapMini(ClassicClickTutorial::kSingleBoardTag, 0, 0);
        tapMini(ClassicClickTutorial::kDoubleBoardTag, 1, 0);
        tapMini(ClassicClickTutorial::kDoubleBoardTag, 2, 0);
        tapMini(ClassicClickTutorial::kDoubleBoardTag, 1, 1);
    }

    engine::RefPtr<engine::Integer> listener;
    std::vector<int> steps;
};

// A board with a group of four in the corner; the rest cannot pop.
const std::array<const char*, kBoardRows> kTwoGroupsForTutorial = {
    "1212121212", "2121212121", "1212121212", "2121212121", "1212121212",
    "2121212121", "1212121212", "2121212121", "3312121214", "3321212144",
};

// The miniature board after popping the group at (column, row).
ClassicBoard miniAfterPop(int column, int row) { return boardAfterPop(miniBoardColors(), column, row); }

}  // namespace

TEST(ClickTutorialRules, TheFixedBoardHasItsPairsAndOneLoneStar) {
    const ClassicBoard b = miniBoardColors();
    const int expected[3][3] = {{2, 2, 3}, {4, 4, 3}, {1, 1, 5}};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_EQ(b.at(c, r), expected[c][r]) << c << "," << r;
    EXPECT_EQ(getRestStarCount(b), 9);
    EXPECT_EQ(findGroup(b, 2, 2).size(), 1u);
    for (auto [c, r] : {std::pair{0, 0}, {1, 0}, {2, 0}, {0, 2}}) EXPECT_EQ(findGroup(b, c, r).size(), 2u) << c << "," << r;
}

TEST(ClickTutorialRules, TheLayoutKeepsTextBoxesAndButtonsApartOnEveryScreen) {
    // Visible sizes of the tall, the classic, the pad and a short wide screen.
    for (auto [w, h] : {std::pair{640.0f, 1136.0f}, {640.0f, 960.0f}, {768.0f, 1024.0f}, {683.0f, 512.0f}}) {
        const float side = 60.0f * (3 + 2 * 0.08f) + 48.0f;
        const ClickTutorialLayout l = makeClickTutorialLayout(w, h, 50.0f, side, 84.0f);
        const float half = side * l.boxScale / 2;
        EXPECT_LE(l.iconY + 25.0f, h) << w << "x" << h;
        EXPECT_LE(l.boxY + half, l.titleTop - kClickTutorialTextRoom + 0.5f) << w << "x" << h;
        EXPECT_LT(l.buttonY + 42.0f, l.boxY - half) << w << "x" << h;
        EXPECT_GE(l.buttonY - 42.0f, 0.0f) << w << "x" << h;
        EXPECT_LT(l.leftX + half, l.rightX - half) << w << "x" << h;
    }
}

TEST_F(ClickTutorialTest, ANewPlayerTriesBothModesStepByStepAndChoosesOne) {
    startScene(kClickModeUnset);
    ASSERT_NE(tutorial(), nullptr) << "the tutorial covers the first board";
    EXPECT_TRUE(play->isFrozen());
    EXPECT_EQ(propsBar(), nullptr);
    EXPECT_EQ(labelText(ClassicClickTutorial::kTitleLabelTag), LocalizedString("TestClickMode"));
    EXPECT_GT(board(ClassicClickTutorial::kSingleBoardTag)->tipCircleCount(), 0);

    // The double-tap board waits for the single-tap board; the lone star never reacts.
    tapMini(ClassicClickTutorial::kDoubleBoardTag, 0, 0);
    tapMini(ClassicClickTutorial::kSingleBoardTag, 2, 2);
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(board(ClassicClickTutorial::kDoubleBoardTag)->currentBoard(), miniBoardColors());
    EXPECT_EQ(board(ClassicClickTutorial::kSingleBoardTag)->currentBoard(), miniBoardColors());

    // Step 0: one tap pops the pair on the single-tap board.
    tapMini(ClassicClickTutorial::kSingleBoardTag, 0, 0);
    EXPECT_EQ(steps, (std::vector<int>{kClickStepSingleTried}));
    EXPECT_EQ(board(ClassicClickTutorial::kSingleBoardTag)->currentBoard(), miniAfterPop(0, 0));
    EXPECT_EQ(labelText(ClassicClickTutorial::kTitleLabelTag), LocalizedString("DClickModeText"));
    EXPECT_EQ(labelText(ClassicClickTutorial::kTipLabelTag), LocalizedString("TestDoubleClickModeFirst"));

    // Step 1: the first tap on the double-tap board only selects.
    MiniPlayLayer* twice = board(ClassicClickTutorial::kDoubleBoardTag);
    tapMini(ClassicClickTutorial::kDoubleBoardTag, 1, 0);
    EXPECT_EQ(steps.back(), kClickStepDoubleSelected);
    EXPECT_EQ(twice->currentBoard(), miniBoardColors());
    EXPECT_TRUE(twice->getStarAt(1, 0)->_isSelected && twice->getStarAt(1, 1)->_isSelected);
    EXPECT_EQ(labelText(ClassicClickTutorial::kTitleLabelTag), LocalizedString("TestDoubleClickModeSecond"));
    EXPECT_EQ(tutorial()->getChildByTag(ClassicClickTutorial::kTipLabelTag), nullptr);

    // Step 4: a touch on another group does nothing but tell the player what to tap.
    tapMini(ClassicClickTutorial::kDoubleBoardTag, 2, 0);
    EXPECT_EQ(steps.back(), kClickStepDoubleNotSelected);
    EXPECT_EQ(twice->currentBoard(), miniBoardColors());
    EXPECT_TRUE(twice->getStarAt(1, 0)->_isSelected);
    EXPECT_FALSE(twice->getStarAt(2, 0)->_isSelected);
    EXPECT_EQ(labelText(ClassicClickTutorial::kTitleLabelTag), LocalizedString("TestDoubleClickModeNotSelect"));
    EXPECT_EQ(tutorial()->getChildByTag(ClassicClickTutorial::kLeftButtonTag), nullptr);

    // Step 2: the selected group pops and the choice comes up.
    tapMini(ClassicClickTutorial::kDoubleBoardTag, 1, 1);
    EXPECT_EQ(steps.back(), kClickStepDoublePopped);
    EXPECT_EQ(twice->currentBoard(), miniAfterPop(1, 0));
    EXPECT_EQ(labelText(ClassicClickTutorial::kTitleLabelTag), LocalizedString("ChooseClickMode"));
    EXPECT_NE(tutorial()->getChildByTag(ClassicClickTutorial::kLeftButtonTag), nullptr);
    EXPECT_NE(tutorial()->getChildByTag(ClassicClickTutorial::kRightButtonTag), nullptr);
    EXPECT_GT(twice->tipCircleCount() + board(ClassicClickTutorial::kSingleBoardTag)->tipCircleCount(), 0);
    EXPECT_EQ(storedInt(settings::kClassicClickModeKey), kClickModeUnset) << "nothing is stored before the choice";

    // Step 3: the choice is stored at once; one board of that mode and the begin button stay.
    ASSERT_TRUE(tapTutorialButton(ClassicClickTutorial::kRightButtonTag));
    EXPECT_EQ(steps, (std::vector<int>{0, 1, 4, 2, 3}));
    EXPECT_EQ(storedInt(settings::kClassicClickModeKey), kClickModeDouble);
    EXPECT_EQ(labelText(ClassicClickTutorial::kTitleLabelTag), LocalizedString("ChooseClickModeFinish"));
    EXPECT_EQ(tutorial()->getChildByTag(ClassicClickTutorial::kLeftButtonTag), nullptr);
    EXPECT_EQ(board(ClassicClickTutorial::kSingleBoardTag), nullptr);
    ASSERT_NE(board(ClassicClickTutorial::kChosenBoardTag), nullptr);
    EXPECT_EQ(board(ClassicClickTutorial::kChosenBoardTag)->clickMode(), kClickModeDouble);
    const auto effects = audio->effectsPlayed();
    EXPECT_TRUE(std::any_of(effects.begin(), effects.end(),
                            [](const auto& call) { return call.file == "TutorialOverTipFX.caf.OGG"; }));
    EXPECT_EQ(propsBar(), nullptr);

    // The chosen board reports no more steps.
    tapMini(ClassicClickTutorial::kChosenBoardTag, 0, 0);
    EXPECT_EQ(steps.size(), 5u);

    // Begin: the overlay goes, the board takes touches, the props bar is there.
    ASSERT_TRUE(tapTutorialButton(ClassicClickTutorial::kRightButtonTag));
    EXPECT_EQ(tutorial(), nullptr);
    EXPECT_FALSE(play->isFrozen());
    EXPECT_NE(propsBar(), nullptr);
}

class ClickTutorialChoiceTest : public ClickTutorialTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(ClickTutorialChoiceTest, TheChosenModeIsWhatTheBoardPlaysAfterwards) {
    const auto [button, mode] = GetParam();
    startScene(kClickModeUnset);
    ASSERT_NE(tutorial(), nullptr);
    tryBothModes();
    ASSERT_TRUE(tapTutorialButton(button));
    ASSERT_TRUE(tapTutorialButton(ClassicClickTutorial::kRightButtonTag));
    ASSERT_EQ(tutorial(), nullptr);
    EXPECT_EQ(storedInt(settings::kClassicClickModeKey), mode);
    EXPECT_NE(propsBar(), nullptr);

    useBoard(kTwoGroupsForTutorial);
    const ClassicBoard before = play->currentBoard();
    tapCell(0, 0);
    advance(3.0f);
    // One tap pops in single-tap mode; in double-tap mode it only selects.
    if (mode == kClickModeSingle) {
        EXPECT_EQ(play->currentBoard(), boardAfterPop(before, 0, 0));
    } else {
        EXPECT_EQ(play->currentBoard(), before);
        EXPECT_TRUE(play->getStarAt(0, 0)->_isSelected);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, ClickTutorialChoiceTest,
                         ::testing::Values(std::pair{int(ClassicClickTutorial::kLeftButtonTag), int(kClickModeSingle)},
                                           std::pair{int(ClassicClickTutorial::kRightButtonTag), int(kClickModeDouble)}));

TEST_F(ClickTutorialTest, APlayerWhoHasChosenMeetsNoTutorial) {
    startScene(kClickModeSingle);
    EXPECT_EQ(tutorial(), nullptr);
    EXPECT_FALSE(play->isFrozen());
    EXPECT_NE(propsBar(), nullptr);
}

TEST_F(ClickTutorialTest, EmptyingTheChosenBoardEndsNothing) {
    startScene(kClickModeUnset);
    tryBothModes();
    ASSERT_TRUE(tapTutorialButton(ClassicClickTutorial::kLeftButtonTag));
    MiniPlayLayer* chosen = board(ClassicClickTutorial::kChosenBoardTag);
    ASSERT_NE(chosen, nullptr);
    // Pop whatever pops until nothing does: the board keeps only stars without a partner.
    for (int round = 0; round < 9 && isAnyMatchedStarsExist(chosen->currentBoard()); ++round) {
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                if (isPoppable(findGroup(chosen->currentBoard(), c, r)) && chosen->getStarAt(c, r)) {
                    tapMini(ClassicClickTutorial::kChosenBoardTag, c, r);
                    c = r = 3;
                }
    }
    EXPECT_FALSE(isAnyMatchedStarsExist(chosen->currentBoard()));
    EXPECT_NE(tutorial(), nullptr) << "the tutorial waits for its begin button";
    EXPECT_TRUE(play->isFrozen());
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) {
            TSprite* s = chosen->getStarAt(c, r);
            EXPECT_EQ(s != nullptr, chosen->currentBoard().hasStar(c, r)) << c << "," << r;
        }
}
