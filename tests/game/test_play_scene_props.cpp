// The Classic props on the board: the props bar and its counts, arming and disarming, the
// rocket, the magic star and the magic stick, and what each does to the board and stock.
#include <set>

#include "app/CoinCodec.h"
#include "classic/ClassicProps.h"
#include "engine/MotionStreak.h"
#include "engine/Sprite.h"
#include "test_play_scene_fixture.h"

using namespace classic;
using engine::testing::advance;
using engine::testing::stepFrames;

namespace {

// Stripes of two colours on every row: every star has a same-coloured neighbour, so the
// board never runs out of moves whatever a prop takes away.
const std::array<const char*, kBoardRows> kStripes = {
    "1122334455", "1122334455", "5544332211", "5544332211", "1122334455",
    "1122334455", "5544332211", "5544332211", "1122334455", "1122334455",
};

// Drives the props of a running Classic screen through taps on its nodes. The stocks go into the
// settings before the scene starts. After that the helpers look nodes up by tag on each call,
// because arming, buying and closing add and remove nodes, and a kept pointer could go stale. A
// type is 0 for the rocket, 1 for the magic star and 2 for the magic stick.
class PlaySceneProps : public PlaySceneTest {
protected:
    // The stocks are written first so that the bar is built from them. An assertion that fails in
    // here returns from this helper only, so the calling test still runs on.
    void startWithStocks(int rocket, int magicStar, int magicStick, int clickMode = kClickModeSingle) {
        db()->setIntegerForKey("kPower1LocalSaveKey", rocket);
        db()->setIntegerForKey("kPower2LocalSaveKey", magicStar);
        db()->setIntegerForKey("kPower3LocalSaveKey", magicStick);
        startScene(clickMode);
        advance(4.0f);  // the level's introduction and the new board are over
        ASSERT_NE(bar(), nullptr);
    }
    engine::Node* bar() const { return play->getBoardLayer()->getChildByTag(PlayScene::kPropsBarTag); }
    // Needs the bar to be on the board, which startWithStocks has checked.
    engine::Node* item(int type) const { return bar()->getChildByTag(PlayScene::kPropsItemTagBase + type); }
    // The menu and the button inside it carry the same tag, so the search goes down two levels.
    // The result is null when the prop has no such menu.
    engine::Node* button(int type) const {
        engine::Node* menu = item(type)->getChildByTag(PlayScene::kPropsButtonTag);
        return menu ? menu->getChildByTag(PlayScene::kPropsButtonTag) : nullptr;
    }
    // Taps the centre of the node as it lies on the screen. The null check turns a failed lookup
    // into a test failure before the position is asked for.
    void tapNode(engine::Node* n) {
        ASSERT_NE(n, nullptr);
        engine::testing::tap(engine::testing::worldCentre(n));
    }
    void tapProp(int type) { tapNode(button(type)); }
    // The result is null while the prop has no close badge, and the tests read that as not armed.
    engine::Node* closeBadge(int type) const {
        engine::Node* menu = item(type)->getChildByTag(PlayScene::kPropsCloseBadgeTag);
        return menu ? menu->getChildByTag(PlayScene::kPropsCloseBadgeTag) : nullptr;
    }
    engine::Sprite* countBadge(int type) const {
        return dynamic_cast<engine::Sprite*>(item(type)->getChildByTag(PlayScene::kPropsCountBadgeTag));
    }
    // Goes through the count badge, so the badge node has to exist.
    engine::Label* countLabel(int type) const {
        return dynamic_cast<engine::Label*>(countBadge(type)->getChildByTag(PlayScene::kPropsCountLabelTag));
    }
    // The keys count from one and the types from zero: type 0 is read from kPower1LocalSaveKey. It
    // reads the store and not the badge, so a test can check the two separately.
    int stock(int type) const { return storedInt(("kPower" + std::to_string(type + 1) + "LocalSaveKey").c_str()); }
    engine::Node* onBoard(int tag) const { return play->getBoardLayer()->getChildByTag(tag); }
    // Searches the whole record of effects, so it tells that a sound was played at some time, not
    // when or how often.
    bool played(const std::string& file) const {
        for (const auto& call : audio->effectsPlayed())
            if (call.file == file) return true;
        return false;
    }
    // The saved board, as the store holds it now.
    bool boardIsSaved() const { return !db()->getDataForKey(settings::kLevelStarStatusAtClassicKey).empty(); }
};

// Null when no palette is open, which is how the tests see that it has closed.
engine::Node* colorPanel(PlaySceneProps* t, PlayScene* play) {
    (void)t;
    return play->getBoardLayer()->getChildByTag(PlayScene::kColorPanelLayerTag);
}

}  // namespace

// ---- the props bar ----

struct CountCase {
    int stock;
    // When this is false the test stops after the visibility check, so the frame, text and scale
    // of such a case are not looked at.
    bool shown;
    const char* frame;
    const char* text;
    // Shrinks as digits are added, so that the number fits the badge: 1.0 for one or two digits,
    // 0.86 for three, 0.76 for four.
    float scale;
};

class PlaySceneCountBadge : public PlaySceneProps, public ::testing::WithParamInterface<CountCase> {};

TEST_P(PlaySceneCountBadge, BadgeFollowsTheStock) {
    const CountCase c = GetParam();
    // The other two stocks stay at one, so only the rocket's badge depends on the case.
    startWithStocks(c.stock, 1, 1);
    engine::Sprite* badge = countBadge(kClassicPropsRocket);
    EXPECT_EQ(badge->isVisible(), c.shown);
    if (!c.shown) return;
    EXPECT_EQ(badge->getSpriteFrameName(), c.frame);
    EXPECT_EQ(countLabel(kClassicPropsRocket)->getString(), c.text);
    EXPECT_FLOAT_EQ(countLabel(kClassicPropsRocket)->getScale(), c.scale);
}

// The values sit where the look changes: 9 is the last stock on the small background and 10 the
// first on the big one, while 100 and 1000 are the first stocks with three and four digits.
INSTANTIATE_TEST_SUITE_P(Stocks, PlaySceneCountBadge,
                         ::testing::Values(CountCase{0, false, "", "", 1.0f},
                                           CountCase{-4, false, "", "", 1.0f},  // damaged: none
                                           CountCase{9, true, "PropsCountBgSmall.png", "9", 1.0f},
                                           CountCase{10, true, "PropsCountBgBig.png", "10", 1.0f},
                                           CountCase{100, true, "PropsCountBgBig.png", "100", 0.86f},
                                           CountCase{1000, true, "PropsCountBgBig.png", "1000", 0.76f}));

TEST_F(PlaySceneProps, BarShowsTheThreePropsOnceTheBoardHasLanded) {
    startWithStocks(2, 3, 4);
    for (int type = 0; type < 3; ++type) {
        ASSERT_NE(button(type), nullptr);
        // The stocks 2, 3 and 4 differ from each other, so a badge showing another prop's count
        // would fail here.
        EXPECT_EQ(countLabel(type)->getString(), std::to_string(type + 2));
    }
    // -1 stands for no prop armed.
    EXPECT_EQ(play->isAnyBonusClicked(), -1);
}

TEST_F(PlaySceneProps, GrantedPropsOfThisModeReachTheBadgeOthersDoNot) {
    startWithStocks(1, 1, 1);
    // 1 + 11 = 12 goes from one digit to two, so the background has to change together with the
    // text.
    app->addGameProps(kPropsClassicMagicStar, 11);
    EXPECT_EQ(countLabel(kClassicPropsMagicStar)->getString(), "12");
    EXPECT_EQ(countBadge(kClassicPropsMagicStar)->getSpriteFrameName(), "PropsCountBgBig.png");
    app->addGameProps(kPropsComboMagicBall, 5);  // a Combo prop: stored, not shown here
    EXPECT_EQ(storedInt("kPower8LocalSaveKey"), 5);
    // Type 1 is the magic star and keeps its 12; the other two still read 1, so the Combo grant
    // has changed no badge on this bar.
    for (int type = 0; type < 3; ++type) EXPECT_EQ(countLabel(type)->getString(), type == 1 ? "12" : "1");
}

// ---- arming ----

TEST_F(PlaySceneProps, TappingTheArmedRocketOrItsCloseBadgeDisarmsItWithoutUsingIt) {
    // The rocket is armed twice below and the stock must still be 2 at the end.
    startWithStocks(2, 1, 1);
    useBoard(kStripes);
    tapProp(kClassicPropsRocket);
    EXPECT_EQ(play->isAnyBonusClicked(), kClassicPropsRocket);
    EXPECT_NE(onBoard(PlayScene::kPropsTopTipTag), nullptr);
    engine::Node* bottom = onBoard(PlayScene::kBottomBarTag);
    // Tags 11 to 13 are the parts of the rocket's tip in the bottom bar. They take the place of
    // the title, which is hidden but stays in the bar.
    for (int tag = 11; tag <= 13; ++tag) EXPECT_NE(bottom->getChildByTag(tag), nullptr) << tag;
    EXPECT_FALSE(bottom->getChildByTag(PlayScene::kBottomTitleTag)->isVisible());
    // The count badge gives way to the close badge while the prop is armed.
    EXPECT_FALSE(countBadge(kClassicPropsRocket)->isVisible());
    ASSERT_NE(closeBadge(kClassicPropsRocket), nullptr);

    // A second tap on the same button is the first way to disarm. The checks after it undo, one by
    // one, those made after arming.
    tapProp(kClassicPropsRocket);
    EXPECT_EQ(play->isAnyBonusClicked(), -1);
    EXPECT_EQ(onBoard(PlayScene::kPropsTopTipTag), nullptr);
    for (int tag = 11; tag <= 13; ++tag) EXPECT_EQ(bottom->getChildByTag(tag), nullptr) << tag;
    EXPECT_TRUE(bottom->getChildByTag(PlayScene::kBottomTitleTag)->isVisible());
    EXPECT_TRUE(countBadge(kClassicPropsRocket)->isVisible());
    EXPECT_EQ(closeBadge(kClassicPropsRocket), nullptr);

    tapProp(kClassicPropsRocket);
    // The close badge is the second way to disarm. It is made anew by each arming, so it is looked
    // up only now.
    tapNode(closeBadge(kClassicPropsRocket));
    EXPECT_EQ(play->isAnyBonusClicked(), -1);
    EXPECT_EQ(stock(kClassicPropsRocket), 2);
    EXPECT_EQ(play->currentBoard(), boardFromRows(kStripes));
}

// Calls the level's preparation directly instead of playing a level to its end. The armed state
// and the tip must go, and the rocket must stay in stock because it was not fired.
TEST_F(PlaySceneProps, APropArmedWhenALevelEndsIsNotArmedInTheNext) {
    startWithStocks(2, 1, 1);
    useBoard(kStripes);
    tapProp(kClassicPropsRocket);
    ASSERT_EQ(play->isAnyBonusClicked(), kClassicPropsRocket);
    play->prepareGameInit();  // what every level start runs first
    EXPECT_EQ(play->isAnyBonusClicked(), -1);
    EXPECT_EQ(onBoard(PlayScene::kPropsTopTipTag), nullptr);
    EXPECT_EQ(stock(kClassicPropsRocket), 2);
}

TEST_F(PlaySceneProps, ArmingTheMagicStarDisarmsTheRocket) {
    startWithStocks(1, 1, 1);
    tapProp(kClassicPropsRocket);
    tapProp(kClassicPropsMagicStar);
    EXPECT_EQ(play->isAnyBonusClicked(), kClassicPropsMagicStar);
    // isAnyBonusClicked names a single prop, so the rocket is asked about by itself; otherwise it
    // could stay armed next to the star unseen.
    EXPECT_FALSE(play->isBonusArmed(kClassicPropsRocket));
    EXPECT_EQ(closeBadge(kClassicPropsRocket), nullptr);
    EXPECT_NE(closeBadge(kClassicPropsMagicStar), nullptr);
    EXPECT_EQ(onBoard(PlayScene::kBottomBarTag)->getChildByTag(11), nullptr);  // the rocket's bottom tip went
}

TEST_F(PlaySceneProps, NoPropActsWhileTheBoardIsFrozenOrAColumnShifts) {
    startWithStocks(1, 1, 1);
    useBoard(kStripes);
    const ClassicBoard before = play->currentBoard();
    play->setFrozenCurrentScene(true);
    // All three are tapped because they react differently: the rocket and the star would arm, the
    // stick would act straight away.
    for (int type = 0; type < 3; ++type) tapProp(type);
    advance(3.0f);
    EXPECT_EQ(play->isAnyBonusClicked(), -1);
    // The stick does not arm, so only its stock and the board can show that the tap was refused.
    EXPECT_EQ(stock(kClassicPropsMagicStick), 1);
    EXPECT_EQ(play->currentBoard(), before);

    play->setFrozenCurrentScene(false);
    // One shifting star among the hundred is enough to hold all the props back.
    play->getStarAt(5, 5)->_isShifting = true;
    for (int type = 0; type < 3; ++type) tapProp(type);
    EXPECT_EQ(play->isAnyBonusClicked(), -1);
    EXPECT_EQ(stock(kClassicPropsMagicStick), 1);
    // The flag was set by hand with no shift running that would clear it, so the test clears it
    // too.
    play->getStarAt(5, 5)->_isShifting = false;
}

// ---- the rocket ----

struct RocketCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores, and
    // must differ from case to case.
    const char* name;
    int column, row;
    // Stars in the three by three block around the target that lie on the board, which is full
    // here.
    int removed;
};

class PlaySceneRocket : public PlaySceneProps, public ::testing::WithParamInterface<RocketCase> {};

// Looks at the shot twice: during the flight, when the stock is spent but the board is whole, and
// after the landing, when the block is gone and the rest has fallen.
TEST_P(PlaySceneRocket, BlowsUpTheBlockInsideTheBoardThenTheBoardFalls) {
    const RocketCase c = GetParam();
    startWithStocks(3, 0, 0);
    useBoard(kStripes);
    const ClassicBoard before = play->currentBoard();
    const int scoreBefore = play->getRealScore();
    tapProp(kClassicPropsRocket);
    // The first tap armed the rocket; this one picks the target and fires, which also disarms it.
    tapCell(c.column, c.row);
    // In the air: the board waits, frozen, with the target on the star and the trail.
    EXPECT_EQ(play->isAnyBonusClicked(), -1);
    EXPECT_EQ(stock(kClassicPropsRocket), 2);  // spent at once
    // Short enough for the rocket to be still on its way, so the checks below see the flight and
    // not the landing.
    advance(0.4f);
    EXPECT_TRUE(play->isFrozen());
    EXPECT_TRUE(play->isPropTipShown());
    // The stars leave the board only when the rocket lands, so the model must be unchanged here.
    EXPECT_EQ(play->currentBoard(), before);
    ASSERT_NE(onBoard(PlayScene::kRocketTargetTag), nullptr);
    EXPECT_EQ(onBoard(PlayScene::kRocketTargetTag)->getPosition(), play->getCellPosition(c.column, c.row));
    // The one streak on the board layer is the rocket's trail.
    EXPECT_EQ(engine::testing::findAll<engine::MotionStreak>(play->getBoardLayer()).size(), 1u);
    EXPECT_TRUE(played("Missle.caf.OGG"));

    advance(3.0f);
    // Works the result out with the game's board functions. Each plan is made from the board the
    // step before left: gravity needs the holes of the block, and the columns can close up only
    // once the stars have fallen.
    ClassicBoard expected = before;
    removeStars(expected, rocketBlockCells(before, c.column, c.row));
    expected = applyGravity(expected, planGravity(expected));
    expected = applyColumnCollapse(expected, planColumnCollapse(expected));
    EXPECT_EQ(play->currentBoard(), expected);
    // The stripes fill all 100 cells, so the middle target leaves 100 - 9 = 91.
    EXPECT_EQ(play->getRestStarCount(), 100 - c.removed);
    expectStarsInTheirCells();
    EXPECT_TRUE(played("BombSoundEffect.caf.OGG"));
    EXPECT_EQ(play->getRealScore(), scoreBefore);  // props never score
    EXPECT_FALSE(play->isFrozen());
    EXPECT_FALSE(play->isPropTipShown());
    EXPECT_EQ(onBoard(PlayScene::kRocketTargetTag), nullptr);
    // The trail has to leave with the rocket, or streaks would pile up on the board layer shot
    // after shot.
    EXPECT_TRUE(engine::testing::findAll<engine::MotionStreak>(play->getBoardLayer()).empty());
    EXPECT_TRUE(boardIsSaved());
    EXPECT_EQ(countLabel(kClassicPropsRocket)->getString(), "2");
}

// The block is cut off at the edges. Around (4, 4) it keeps all 9 cells; at (9, 9) only columns 8
// and 9 with rows 8 and 9 remain, which is 4; at (0, 5) it keeps columns 0 and 1 with rows 4 to 6,
// which is 6.
INSTANTIATE_TEST_SUITE_P(Targets, PlaySceneRocket,
                         ::testing::Values(RocketCase{"Middle", 4, 4, 9}, RocketCase{"BottomLeft", 0, 0, 4},
                                           RocketCase{"TopRight", 9, 9, 4}, RocketCase{"LeftEdge", 0, 5, 6},
                                           RocketCase{"TopEdge", 5, 9, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaySceneProps, RocketThatEmptiesAColumnClosesTheColumnsUp) {
    startWithStocks(1, 0, 0);
    // The last string is row 0, the bottom of the board. Only columns 0 and 2 to 9 hold stars, two
    // in each.
    useBoard({"..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "1.22334455", "1.22334455"});
    tapProp(kClassicPropsRocket);
    tapCell(0, 0);  // takes column 0 away; column 1 was empty already
    advance(3.0f);
    // The block covers columns 0 and 1 but finds just the two stars of column 0. With both columns
    // empty, the other eight move two places to the left, so a gap of more than one column is
    // closed as well.
    EXPECT_EQ(play->currentBoard(), boardFromRows({"..........", "..........", "..........", "..........",
                                                   "..........", "..........", "..........", "..........",
                                                   "22334455..", "22334455.."}));
    expectStarsInTheirCells();
    EXPECT_FALSE(play->isFrozen());
}

TEST_F(PlaySceneProps, RocketThatLeavesNoGroupEndsTheLevel) {
    startWithStocks(1, 0, 0);
    // The rocket at (0, 0) takes both stars of colour 1. The stars of colours 2 and 3 then move
    // together into columns 0 and 1, and as neighbours of different colours they form no group.
    useBoard({"..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "..........", "11.2.3...."});
    tapProp(kClassicPropsRocket);
    tapCell(0, 0);
    advance(2.0f);
    // Colour 2 in the corner shows that the columns had closed up by the time the level ended.
    EXPECT_EQ(play->currentBoard().colors[static_cast<size_t>(cellIndex(0, 0))], 2);
    EXPECT_FALSE(boardIsSaved());  // the level's end cleared it
    // After a normal shot the screen is released; at a level's end it has to stay frozen.
    EXPECT_TRUE(play->isFrozen());
}

// ---- the magic star ----

TEST_F(PlaySceneProps, MagicStarRecoloursTheChosenStarAndSpendsOneOnlyThen) {
    // There are two in stock, so a second choice that was wrongly charged would show as 0 and not
    // 1.
    startWithStocks(0, 2, 0);
    useBoard(kStripes);
    tapProp(kClassicPropsMagicStar);
    tapCell(0, 0);  // colour 1
    advance(0.6f);
    ASSERT_NE(colorPanel(this, play), nullptr);
    EXPECT_TRUE(play->isFrozen());
    EXPECT_TRUE(played("MagicStarWindowPop.caf.OGG"));
    // Opening the palette costs nothing; the star is paid for when a colour is chosen.
    EXPECT_EQ(stock(kClassicPropsMagicStar), 2);
    // Colours count from one and the button tags from zero, so colour 4 lies under the base plus
    // 3. The menu and its button share the tag, hence the two lookups.
    auto colourButton = [&](int color) {
        engine::Node* panel = colorPanel(this, play)->getChildByTag(10);
        engine::Node* menu = panel->getChildByTag(PlayScene::kColorButtonTagBase + color - 1);
        return menu ? menu->getChildByTag(PlayScene::kColorButtonTagBase + color - 1) : nullptr;
    };
    // Its own colour: a warning, nothing spent, the palette stays.
    tapNode(colourButton(1));
    advance(0.3f);
    EXPECT_EQ(stock(kClassicPropsMagicStar), 2);
    ASSERT_NE(colorPanel(this, play), nullptr);
    EXPECT_EQ(play->getStarAt(0, 0)->_starColor, 1);

    tapNode(colourButton(4));
    tapNode(colourButton(5));  // a second choice while the first flies counts for nothing
    // Checked before any time passes: the star is spent at the choice, not when it reaches its
    // target.
    EXPECT_EQ(stock(kClassicPropsMagicStar), 1);
    advance(2.0f);
    ClassicBoard expected = boardFromRows(kStripes);
    // Only the chosen cell may differ from the stripes, and it must hold colour 4, the first
    // choice, not 5.
    expected.set(0, 0, 4);
    EXPECT_EQ(play->currentBoard(), expected);
    // The picture has to follow the model; the board alone could be right while the old star was
    // still shown.
    EXPECT_EQ(play->getStarAt(0, 0)->getSpriteFrameName(), "Star4.png");
    EXPECT_EQ(stock(kClassicPropsMagicStar), 1);
    EXPECT_EQ(colorPanel(this, play), nullptr);
    EXPECT_FALSE(play->isFrozen());
    EXPECT_TRUE(played("MagicStarDownFX.caf.OGG"));
    EXPECT_TRUE(boardIsSaved());
    EXPECT_EQ(countLabel(kClassicPropsMagicStar)->getString(), "1");
}

TEST_F(PlaySceneProps, ClosingThePaletteSpendsNothing) {
    startWithStocks(0, 1, 0);
    useBoard(kStripes);
    tapProp(kClassicPropsMagicStar);
    tapCell(3, 3);
    advance(0.6f);
    engine::Node* panel = colorPanel(this, play)->getChildByTag(10);
    // The menu and the close button share a tag, so it is looked up twice.
    tapNode(panel->getChildByTag(PlayScene::kColorPanelCloseTag)->getChildByTag(PlayScene::kColorPanelCloseTag));
    advance(0.5f);
    EXPECT_EQ(colorPanel(this, play), nullptr);
    EXPECT_FALSE(play->isFrozen());
    EXPECT_EQ(stock(kClassicPropsMagicStar), 1);
    EXPECT_EQ(play->currentBoard(), boardFromRows(kStripes));
    // Closing does not give the star back armed: to try again the player taps it on the bar once
    // more.
    EXPECT_EQ(play->isAnyBonusClicked(), -1);
}

TEST_F(PlaySceneProps, MagicStarBreakingTheLastPairEndsTheLevelAndTheFadingPaletteKeepsItOver) {
    startWithStocks(0, 1, 0);
    // The pair in columns 0 and 1 is the only group, so changing either star to another colour
    // leaves no move.
    useBoard({"..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "..........", "11.2......"});
    tapProp(kClassicPropsMagicStar);
    tapCell(1, 0);
    advance(0.6f);
    engine::Node* panel = colorPanel(this, play)->getChildByTag(10);
    // The base plus 2 is colour 3. The row turns from 1 1 . 2 into 1 3 . 2, which has no two equal
    // neighbours.
    engine::Node* menu = panel->getChildByTag(PlayScene::kColorButtonTagBase + 2);
    tapNode(menu->getChildByTag(PlayScene::kColorButtonTagBase + 2));
    advance(2.0f);
    EXPECT_EQ(play->getStarAt(1, 0)->_starColor, 3);
    EXPECT_FALSE(boardIsSaved());
    // A palette that closes normally releases the screen. Here the level has ended while it fades,
    // so its closing must not lift the freeze.
    EXPECT_TRUE(play->isFrozen());
}

// ---- the magic stick ----

TEST_F(PlaySceneProps, MagicStickGivesEveryStarANewColourAndSpendsOneAtOnce) {
    startWithStocks(0, 0, 2);
    useBoard(kStripes);
    const ClassicBoard before = play->currentBoard();
    // The tap on the bar is the whole action: the stick needs no target.
    tapProp(kClassicPropsMagicStick);
    EXPECT_EQ(stock(kClassicPropsMagicStick), 1);
    EXPECT_TRUE(play->isFrozen());
    EXPECT_EQ(play->isAnyBonusClicked(), -1);  // never armed
    advance(4.0f);
    const ClassicBoard after = play->currentBoard();
    // The new colours are left to chance, so the test asks only that the board as a whole has
    // changed and that each star has a valid colour.
    EXPECT_NE(after, before);
    EXPECT_EQ(play->getRestStarCount(), 100);
    for (int row = 0; row < kBoardRows; ++row) {
        for (int column = 0; column < kBoardColumns; ++column) {
            TSprite* s = play->getStarAt(column, row);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(isStarColor(s->_starColor));
            // The colour and the picture are changed on the same sprite and have to agree, or the
            // player would see groups that are not there.
            EXPECT_EQ(s->getSpriteFrameName(), TSprite::frameNameForColor(s->_starColor));
            // The scale must be back at full size once the animation is over.
            EXPECT_FLOAT_EQ(s->getScale(), 1.0f);
        }
    }
    EXPECT_TRUE(played("MagicStickFX.caf.OGG"));
    EXPECT_TRUE(played("MagicStickWindFX.caf.OGG"));
    EXPECT_EQ(onBoard(PlayScene::kMagicWhirlTag), nullptr);
    // The whirl and its sparkles have to be off the board layer when the stick is done.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(onBoard(PlayScene::kMagicSparkleTagBase + i), nullptr);
    EXPECT_FALSE(play->isFrozen());
    EXPECT_EQ(countLabel(kClassicPropsMagicStick)->getString(), "1");
}

// The parameter is put into the fixture's seed before the scene starts, so the runs can come out
// with different pairs of colours.
class PlaySceneMagicStickEnd : public PlaySceneProps, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(PlaySceneMagicStickEnd, LevelEndsExactlyWhenNoGroupIsLeft) {
    // Two stars side by side: the level goes on only if they come out in one colour.
    seed = GetParam();
    startWithStocks(0, 0, 1);
    useBoard({"..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "..........", "11........"});
    tapProp(kClassicPropsMagicStick);
    // Until both stars have their new colours (a level's end takes the stars away later).
    engine::RefPtr<TSprite> a(play->getStarAt(0, 0)), b(play->getStarAt(1, 0));
    advance(1.5f);  // the whirl has set the stars going
    // Waits for the whirl to go and for both stars to come to rest, and stops at the first such
    // frame, before the level's end can clear them away. The limit of 240 frames keeps a stuck
    // animation from hanging the test.
    for (int frame = 0; frame < 240; ++frame) {
        if (!onBoard(PlayScene::kMagicWhirlTag) && a->getNumberOfRunningActions() == 0 &&
            b->getNumberOfRunningActions() == 0)
            break;
        stepFrames(1);
    }
    // One more frame lets the screen act on the final colours before it is judged.
    stepFrames(1);
    // The test's own verdict from the two stars. With equal colours the board must be saved and
    // the screen free; with different ones the save must be gone and the screen frozen.
    const bool pair = a->_starColor == b->_starColor;
    EXPECT_EQ(boardIsSaved(), pair);
    EXPECT_EQ(play->isFrozen(), !pair);
}

// The end of the range is left out, so the seeds are 1 to 8.
INSTANTIATE_TEST_SUITE_P(Seeds, PlaySceneMagicStickEnd, ::testing::Range<uint64_t>(1, 9));

TEST_F(PlaySceneProps, MagicStickOnABoardWithoutGroupsEndsTheLevel) {
    startWithStocks(0, 0, 1);
    // The two stars lie in columns 0 and 4 and do not touch, so no choice of colours can make them
    // a group.
    useBoard({"..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "..........", "1...2....."});
    tapProp(kClassicPropsMagicStick);
    advance(4.0f);
    EXPECT_FALSE(boardIsSaved());
    EXPECT_TRUE(play->isFrozen());
}

// ---- buying ----

struct BuyCase {
    const char* name;
    int type;
    // Names the purse that pays: silver coins for the rocket, golden ones for the star and the
    // stick.
    const char* coinKey;
    int balance;
    int balanceAfter;
    // Coins shown flying at the purchase: 9 for the rocket's 900 silver coins, and 2 and 3 for the
    // golden prices of 2 and 3.
    int flyingCoins;
};

// Adds the way through the shop panel, which opens when a prop with nothing in stock is tapped.
// The panel is null when closed, so the other helpers here may be called only while it is open.
class PlaySceneShop : public PlaySceneProps {
protected:
    engine::Node* shop() const { return onBoard(PlayScene::kPropsShopPanelTag); }
    engine::Node* buyButton(int type) const {
        engine::Node* row = shop()->getChildByTag(PlayScene::kPropsShopDialogTag)->getChildByTag(PlayScene::kPropsShopItemTagBase + type);
        return row->getChildByTag(PlayScene::kPropsShopBuyTag)->getChildByTag(PlayScene::kPropsShopBuyTag);
    }
    // Counts the coins still on the panel by trying 40 tags in a row, well above the 9 that the
    // dearest case sends out.
    int flyingCoins() const {
        int n = 0;
        for (int i = 0; i < 40; ++i)
            if (shop()->getChildByTag(PlayScene::kPropsShopCoinTagBase + i)) ++n;
        return n;
    }
};

class PlaySceneBuyProps : public PlaySceneShop, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(PlaySceneBuyProps, EnoughCoinsBuyOneWithTheBalanceAndStockInOneFlush) {
    const BuyCase c = GetParam();
    // The balance is stored in its encoded form, and before the scene starts, so the screen is
    // built with it.
    db()->setStringForKey(c.coinKey, coins::encodeCoinCount(c.balance));
    startWithStocks(0, 0, 0);
    const std::string stockKey = "kPower" + std::to_string(c.type + 1) + "LocalSaveKey";
    struct Snapshot {
        int balance, stock;
    };
    std::vector<Snapshot> flushes;
    // Notes the balance and the stock at each flush, which is what would be left on disk if the
    // app stopped right then.
    db()->setFlushObserver([&](const engine::UserDefault& u) {
        flushes.push_back({coins::decodeCoinCount(u.getStringForKey(c.coinKey)), u.getIntegerForKey(stockKey)});
    });
    // With nothing in stock the tap opens the shop instead of arming the prop.
    tapProp(c.type);
    ASSERT_NE(shop(), nullptr);
    EXPECT_TRUE(play->isFrozen());
    EXPECT_EQ(play->isAnyBonusClicked(), -1);
    tapNode(buyButton(c.type));
    EXPECT_EQ(flyingCoins(), c.flyingCoins);
    // The observer refers to locals of this test and is taken off before they go. It also keeps
    // later flushes out of the record.
    db()->setFlushObserver(nullptr);
    // Both sides must agree in each flush. For the rocket, 1000 with 0 and 100 with 1 are fine;
    // 100 with 0 would be coins paid for nothing, and 1000 with 1 a prop for free.
    for (const Snapshot& s : flushes)
        EXPECT_EQ(s.balance == c.balance, s.stock == 0) << "balance " << s.balance << " stock " << s.stock;
    ASSERT_FALSE(flushes.empty());
    EXPECT_EQ(flushes.back().balance, c.balanceAfter);
    EXPECT_EQ(flushes.back().stock, 1);
    EXPECT_EQ(countLabel(c.type)->getString(), "1");
    advance(3.0f);  // the coins have flown; the top bar's figure is down to the balance
    EXPECT_EQ(flyingCoins(), 0);
    // Compares the text of the keys, not their addresses, to pick the figure of the purse that
    // paid.
    const bool golden = std::string(c.coinKey) == settings::kGoldenCoinsCountKey;
    auto* figure = dynamic_cast<engine::Label*>(
        engine::testing::findByTagPath(golden ? "799/739" : "799/719", shop()));
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->getString(), std::to_string(c.balanceAfter));

    // The done button sits in a menu with the same tag. Closing the shop this way has to release
    // the screen.
    tapNode(shop()->getChildByTag(PlayScene::kPropsShopDialogTag)->getChildByTag(PlayScene::kPropsShopDoneTag)
                ->getChildByTag(PlayScene::kPropsShopDoneTag));
    advance(0.5f);
    EXPECT_EQ(shop(), nullptr);
    EXPECT_FALSE(play->isFrozen());
    EXPECT_TRUE(countBadge(c.type)->isVisible());
    // The bought prop now arms (or, the stick, acts).
    tapProp(c.type);
    // The stick is used up by the tap itself, so its stock goes from 1 back to 0 where the others
    // become armed.
    if (c.type == kClassicPropsMagicStick)
        EXPECT_EQ(stock(c.type), 0);
    else
        EXPECT_EQ(play->isAnyBonusClicked(), c.type);
}

// The prices follow from the balances: 1000 - 900 = 100, 5 - 2 = 3 and 3 - 3 = 0. RocketExactPrice
// shows that a balance equal to the price is enough.
INSTANTIATE_TEST_SUITE_P(
    Props, PlaySceneBuyProps,
    ::testing::Values(BuyCase{"Rocket", kClassicPropsRocket, settings::kSilverCoinsCountKey, 1000, 100, 9},
                      BuyCase{"RocketExactPrice", kClassicPropsRocket, settings::kSilverCoinsCountKey, 900, 0, 9},
                      BuyCase{"MagicStar", kClassicPropsMagicStar, settings::kGoldenCoinsCountKey, 5, 3, 2},
                      BuyCase{"MagicStick", kClassicPropsMagicStick, settings::kGoldenCoinsCountKey, 3, 0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

struct ShortCase {
    const char* name;
    int type;
    const char* coinKey;
    std::string stored;  // the coin text in the store
    int stock;
};

class PlaySceneBuyWithoutCoins : public PlaySceneShop, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(PlaySceneBuyWithoutCoins, TooFewCoinsSpendNothingAndPointToTheCoinShop) {
    const ShortCase c = GetParam();
    db()->setStringForKey(c.coinKey, c.stored);
    startWithStocks(0, 0, 0);
    // Written after the start, over the zeros, so that a damaged stock such as -3 is in the store
    // when the prop is tapped.
    db()->setIntegerForKey(("kPower" + std::to_string(c.type + 1) + "LocalSaveKey").c_str(), c.stock);
    tapProp(c.type);
    // A negative stock opens the shop just as an empty one does.
    ASSERT_NE(shop(), nullptr);
    tapNode(buyButton(c.type));
    // Compares the stored text itself, so a refused purchase may not even rewrite a damaged
    // balance.
    EXPECT_EQ(db()->getStringForKey(c.coinKey), c.stored);
    EXPECT_EQ(stock(c.type), c.stock);
    EXPECT_EQ(flyingCoins(), 0);
    // No coin shop in this build: its note says so, on the screen.
    EXPECT_NE(play->getChildByTag(50190), nullptr);
}

// 899 and 1 are each one coin below the price. A negative balance and a text that is no coin count
// must be refused in the same way.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaySceneBuyWithoutCoins,
    ::testing::Values(ShortCase{"RocketShort", kClassicPropsRocket, settings::kSilverCoinsCountKey,
                                coins::encodeCoinCount(899), 0},
                      ShortCase{"MagicStarShort", kClassicPropsMagicStar, settings::kGoldenCoinsCountKey,
                                coins::encodeCoinCount(1), 0},
                      ShortCase{"NegativeBalance", kClassicPropsMagicStick, settings::kGoldenCoinsCountKey,
                                coins::encodeCoinCount(-7), -3},
                      ShortCase{"DamagedCoinText", kClassicPropsMagicStick, settings::kGoldenCoinsCountKey,
                                "!!not-coins!!", 0}),
    [](const auto& info) { return std::string(info.param.name); });
