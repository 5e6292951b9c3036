// Notes, the condition dialog, menu buttons and their touch feedback, the top-bar tip and
// the new-record overlay, driven on a running screen.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "app/SettingsKeys.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scale9Sprite.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "ui/GTAnimMenuItemSprite.h"
#include "ui/TextFormat.h"
#include "ui/TouchScaleMenu.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
using engine::testing::advance;
using engine::testing::findAll;
using engine::testing::stepFrames;
using engine::testing::tap;
using engine::testing::worldCentre;

namespace {

// A screen's main layer that records what the toolkit tells it.
class RecordingScreen : public Layer, public PublicSceneProtocol, public MenuTouchScaleDelegate {
public:
    // init() needs a finished object, so it is called after construction and before anyone else
    // sees the layer.
    static RefPtr<RecordingScreen> create() {
        auto s = makeRef<RecordingScreen>();
        s->init();
        return s;
    }
    void setFrozenCurrentScene(bool frozen) override { frozenCalls.push_back(frozen); }
    void menuTouchBeginHandle(int tag) override { touchedTags.push_back(tag); }
    // Keeps the order of the calls, so a test can tell one freeze followed by one thaw from any
    // other sequence.
    std::vector<bool> frozenCalls;
    // The tags as the buttons report them at touch-down, whether or not the touch ends in a click.
    std::vector<int> touchedTags;
};

// Puts a RecordingScreen on a running scene under kMainLayerTag. Notes that are given no parent
// look for their screen by that tag.
class DialogTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        start();
        scene = Scene::create();
        screen = RecordingScreen::create();
        scene->addChild(screen.get(), 1, kMainLayerTag);
        Director::getInstance()->runWithScene(scene.get());
        // One frame lets the scene become the running one before a test adds anything to it.
        stepFrames(1);
    }
    void TearDown() override {
        // The references are dropped in the reverse order of SetUp(), before the base class takes
        // the game down.
        screen.reset();
        scene.reset();
        GameTest::TearDown();
    }

    Vec2 centre() const {
        const Size vs = Director::getInstance()->getVisibleSize();
        return {vs.width / 2, vs.height / 2};
    }
    // A note whose pieces remove themselves, counting the end calls.
    Node* timedNote(const std::string& text, Node* parent = nullptr) {
        // The end callback comes for the background, the icon and the text separately. It records
        // the pointer first and then removes the node, because the removal may destroy it.
        return UtilityTool::createNoteDialog({.kind = kNoteDialogTimed,
                                              .parent = parent ? parent : screen.get(),
                                              .position = centre(),
                                              .text = text,
                                              .resolutionType = kScreenResolutionPhone,
                                              .opacity = 200,
                                              .modal = true,
                                              .onEnd = [this](Node* n) {
                                                  ended.push_back(n);
                                                  app->actionOverThenRemoveSelf(n);
                                              }});
    }
    int countTag(Node* parent, int tag) const {
        int n = 0;
        // Looks at direct children only, which is enough because a note's three pieces all sit
        // directly on its parent.
        for (const auto& c : parent->getChildren()) n += c->getTag() == tag;
        return n;
    }
    // A plain button with a callback counter on `parent`.
    MenuItemSprite* button(Node* parent, int tag, int* clicks, bool touchScale = true) {
        // The pictures are looked up by frame name, so their sheet is loaded before the button is
        // made.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ModelDialogRes.plist", "ModelDialogRes.pvr.ccz");
        // The tag goes to the menu as well as to the item inside it. The item is returned, and its
        // menu is reached through getParent().
        return UtilityTool::addMenuSprite({.normalImage = "DialogButtonYellowAtProgress.png",
                                           .onClick = [clicks](Ref*) { ++*clicks; },
                                           .parent = parent,
                                           .touchDelegate = screen.get(),
                                           .position = centre(),
                                           .depth = 5,
                                           .touchScale = touchScale,
                                           .text = "OK",
                                           .fontFile = "DialogButtonFont.fnt",
                                           .textOffset = Vec2(0, 2),
                                           .textScale = 0.9f,
                                           .tag = tag});
    }

    RefPtr<Scene> scene;
    RefPtr<RecordingScreen> screen;
    // Held for comparing addresses only: a node in this list may already be destroyed, so it must
    // not be dereferenced.
    std::vector<Node*> ended;
};

// ---- notes ----

TEST_F(DialogTest, EachNoteKindUsesItsTagsAndDepths) {
    // What differs between the kinds: the background's tag and whether the icon is a spinner. The
    // icon and text tags, 40091 and 50091, are shared by the three.
    struct Case {
        NoteDialogTypeTags kind;
        int backgroundTag;
        bool spinner;
    };
    for (const Case c : {Case{kNoteDialogWaiting, 50200, true}, Case{kNoteDialogTimed, 50190, false},
                         Case{kNoteDialogLasting, 50210, false}}) {
        SCOPED_TRACE(c.kind);
        // The background is returned, while the icon and the text are its siblings on the parent.
        // That is why they are looked up on the screen.
        Node* background = UtilityTool::createNoteDialog({.kind = c.kind,
                                                          .parent = screen.get(),
                                                          .position = centre(),
                                                          .text = "Connecting...",
                                                          .resolutionType = kScreenResolutionPhone});
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->getTag(), c.backgroundTag);
        EXPECT_EQ(background->getLocalZOrder(), 20000);
        EXPECT_EQ(background->getParent(), screen.get());
        Node* icon = screen->getChildByTag(40091);
        Node* text = screen->getChildByTag(50091);
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(text, nullptr);
        // The three depths follow one another, 20000, 20001 and 20002, which draws the icon over
        // the background and the text over both.
        EXPECT_EQ(icon->getLocalZOrder(), 20001);
        EXPECT_EQ(text->getLocalZOrder(), 20002);
        auto* sprite = dynamic_cast<Sprite*>(icon);
        ASSERT_NE(sprite, nullptr);
        // The spinner starts on its second picture and runs; the done icon stands still.
        EXPECT_EQ(sprite->getSpriteFrameName(), c.spinner ? "WaitAnim1.png" : "WaitDoneIcon.png");
        EXPECT_EQ(dynamic_cast<Label*>(text)->getString(), "Connecting...");
        EXPECT_EQ(dynamic_cast<Label*>(text)->getSystemFontSize(), 27.0f);
        // Closing must remove the three pieces one by one, because they do not hang from a common
        // node. It also clears the screen for the next kind.
        UtilityTool::closeNoteDialog(screen.get(), c.kind);
        EXPECT_EQ(screen->getChildByTag(c.backgroundTag), nullptr);
        EXPECT_EQ(screen->getChildByTag(40091), nullptr);
        EXPECT_EQ(screen->getChildByTag(50091), nullptr);
    }
}

TEST_F(DialogTest, WaitingSpinnerCyclesItsFrames) {
    UtilityTool::createNoteDialog({.kind = kNoteDialogWaiting,
                                   .shine = true,
                                   .parent = screen.get(),
                                   .position = centre(),
                                   .text = "Wait",
                                   .resolutionType = kScreenResolutionPad,
                                   .opacity = 255,
                                   .duration = 0});
    auto* spinner = dynamic_cast<Sprite*>(screen->getChildByTag(40091));
    ASSERT_NE(spinner, nullptr);
    auto* text = dynamic_cast<Label*>(screen->getChildByTag(50091));
    // The tablet size of 49 grows by a quarter with shine, to 61.25; the phone notes above use 27.
    EXPECT_FLOAT_EQ(text->getSystemFontSize(), 49 * 1.25f);  // tablet size, shine
    std::set<std::string> seen;
    for (int i = 0; i < 90; ++i) {
        stepFrames(1);
        seen.insert(spinner->getSpriteFrameName());
    }
    // The set drops repeats, so 24 is the number of different pictures shown during the 90 frames.
    EXPECT_EQ(seen.size(), 24u);
    EXPECT_NE(screen->getChildByTag(50200), nullptr);  // stays until closed
}

TEST_F(DialogTest, SecondNoteReplacesTheFirstAtOnce) {
    timedNote("first");
    // A note of another kind on purpose: the replacement has to clear the timed background under
    // 50190, not just one with its own tag.
    UtilityTool::createNoteDialog({.kind = kNoteDialogLasting,
                                   .parent = screen.get(),
                                   .position = centre(),
                                   .text = "second",
                                   .resolutionType = kScreenResolutionPhone,
                                   .opacity = 255});
    EXPECT_EQ(countTag(screen.get(), 50190), 0);
    EXPECT_EQ(countTag(screen.get(), 50210), 1);
    // Both kinds use the same icon and text tags, so a leftover piece of the first note would
    // raise these counts to 2.
    EXPECT_EQ(countTag(screen.get(), 40091), 1);
    ASSERT_EQ(countTag(screen.get(), 50091), 1);
    EXPECT_EQ(dynamic_cast<Label*>(screen->getChildByTag(50091))->getString(), "second");
    // The replaced note's end call-backs never come.
    advance(3);
    // A timed note is over after about 2.6 s, so after 3 s the callbacks would have come if the
    // first note's actions were still running.
    EXPECT_TRUE(ended.empty());
}

// Follows the note along its timeline: transparent at the start, fully shown by 0.5 s, still there
// at 2.3 s and gone by 2.6 s.
TEST_F(DialogTest, TimedNoteFadesInWaitsFadesOutAndEndsOncePerPiece) {
    Node* background = timedNote("You got 5 gold coins!");
    Node* icon = screen->getChildByTag(40091);
    Node* text = screen->getChildByTag(50091);
    EXPECT_EQ(background->getOpacity(), 0);
    advance(0.5f);
    // The background fades in to the opacity it was given, 200, while the icon and the text go all
    // the way to 255.
    EXPECT_EQ(background->getOpacity(), 200);
    EXPECT_EQ(icon->getOpacity(), 255);
    EXPECT_EQ(text->getOpacity(), 255);
    advance(1.8f);  // 2.3 s: fading out
    EXPECT_TRUE(ended.empty());
    EXPECT_NE(screen->getChildByTag(50190), nullptr);
    advance(0.3f);
    // Compared as a set, since the order in which the pieces end does not matter. The size check
    // after it makes sure that none ended twice.
    EXPECT_EQ((std::set<Node*>(ended.begin(), ended.end())), (std::set<Node*>{background, icon, text}));
    EXPECT_EQ(ended.size(), 3u);
    EXPECT_EQ(screen->getChildByTag(50190), nullptr);
    EXPECT_EQ(screen->getChildByTag(40091), nullptr);
    EXPECT_EQ(screen->getChildByTag(50091), nullptr);
}

TEST_F(DialogTest, TimedNoteLayoutAroundIconAndText) {
    Node* background = timedNote("Short");
    Node* icon = screen->getChildByTag(40091);
    Node* text = screen->getChildByTag(50091);
    const Size b = background->getContentSize(), i = icon->getContentSize(), t = text->getContentSize();
    // With an icon 40 wide and a text 100 wide the background is 2 * 40 + 1.3 * 100 = 210 wide.
    EXPECT_NEAR(b.width, 2 * i.width + 1.3f * t.width, 2.0f);  // to whole pixels
    EXPECT_NEAR(b.height, 2 * std::max(i.height, t.height), 2.0f);
    // The background's position is its centre, so half the width is taken off to reach the left
    // edge.
    const float left = background->getPositionX() - b.width / 2;
    EXPECT_NEAR(icon->getPositionX(), left + i.width, 0.01f);
    // The text is centred between the icon's right edge and the background's right edge. In the
    // example above the icon is centred at 40 and ends at 60, so the text's centre is (60 + 210) /
    // 2 = 135 from the left.
    EXPECT_NEAR(text->getPositionX(), (left + 1.5f * i.width + left + b.width) / 2, 0.01f);
    EXPECT_FLOAT_EQ(icon->getPositionY(), background->getPositionY());
}

TEST_F(DialogTest, LongTimedNoteOnPhoneWrapsAndStaysOnScreen) {
    const std::string text(40, 'W');
    std::string words;
    // Twelve times 16 characters, far too long for one line on a phone.
    for (int i = 0; i < 12; ++i) words += "Congratulations ";
    Node* background = timedNote(words);
    const float visible = Director::getInstance()->getVisibleSize().width;
    auto* label = dynamic_cast<Label*>(screen->getChildByTag(50091));
    // The wrapped text is held to a fixed share of the screen: 384 points of 640. The background
    // around it may take up to 576.
    EXPECT_FLOAT_EQ(label->getContentSize().width, 0.6f * visible);
    EXPECT_LE(background->getContentSize().width, 0.9f * visible);
    EXPECT_GT(label->getContentSize().height, 40.0f);  // more than one line
}

TEST_F(DialogTest, TabletNotesStayOnTheScreen) {
    // Tablet text sizes on the 640-point design: the lasting note shrinks its one line, the
    // timed note wraps.
    const float visible = Director::getInstance()->getVisibleSize().width;
    // The timed note replaces the lasting one on the second pass, so nothing needs closing in
    // between.
    for (NoteDialogTypeTags kind : {kNoteDialogLasting, kNoteDialogTimed}) {
        Node* background = UtilityTool::createNoteDialog({.kind = kind,
                                                          .shine = true,
                                                          .parent = screen.get(),
                                                          .position = centre(),
                                                          .text = "Thanks for logging in! You got 30 gold coins!",
                                                          .resolutionType = kScreenResolutionPad,
                                                          .opacity = 255});
        EXPECT_LE(background->getContentSize().width, 0.9f * visible) << kind;
        const Node* text = screen->getChildByTag(50091);
        // Shrinking a label changes its scale but not its content size, so the width on screen is
        // the product of the two.
        EXPECT_LE(text->getContentSize().width * text->getScale(), 0.9f * visible) << kind;
    }
}

TEST_F(DialogTest, ModalWaitingNoteHoldsTouchesUntilItCloses) {
    int clicks = 0;
    MenuItemSprite* item = button(screen.get(), 41, &clicks);
    // Taken before the note opens, and the note sits elsewhere at (100, 100). A blocked tap is
    // therefore due to the modal hold and not to something lying over the button.
    const Vec2 at = worldCentre(item);
    UtilityTool::createNoteDialog({.kind = kNoteDialogWaiting,
                                   .parent = screen.get(),
                                   .position = Vec2(100, 100),
                                   .text = "Wait",
                                   .resolutionType = kScreenResolutionPhone,
                                   .modal = true,
                                   .duration = 0});
    tap(at);
    EXPECT_EQ(clicks, 0);
    UtilityTool::closeNoteDialog(screen.get(), kNoteDialogWaiting);
    // The touches are given a moment to come back after the note has closed.
    advance(0.2f);
    // The same spot works again, which shows that the first tap missed because of the note and not
    // because of its position.
    tap(at);
    EXPECT_EQ(clicks, 1);
}

TEST_F(DialogTest, NoteOverAFrozenScreenDoesNotWakeItUp) {
    // An overlay paused the screen's touches; a coin note shown on the screen must not
    // give them back, and neither must closing a waiting note that never took them.
    int clicks = 0;
    MenuItemSprite* item = button(screen.get(), 42, &clicks);
    // Stands in for an overlay: the screen and its children stop getting touches until someone
    // resumes them.
    Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(screen.get(), true);
    // A modal note would pause the touches itself, but here they are paused already, so it must
    // not be the one to resume them.
    timedNote("You got 5 gold coins!");
    // No waiting note is open, so this close has nothing to give back.
    UtilityTool::closeNoteDialog(screen.get(), kNoteDialogWaiting);
    tap(worldCentre(item));
    EXPECT_EQ(clicks, 0);
}

TEST_F(DialogTest, NoteWithoutParentGoesCentredOnTheRunningScreen) {
    // No parent is given, so the note finds the running scene's main layer by itself. The position
    // (5, 5) is then replaced by the screen's centre.
    Node* background = UtilityTool::createNoteDialog({.kind = kNoteDialogLasting,
                                                      .position = Vec2(5, 5),
                                                      .text = "Hello",
                                                      .resolutionType = kScreenResolutionPhone,
                                                      .opacity = 255,
                                                      .duration = 0});
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getParent(), screen.get());
    EXPECT_EQ(background->getPosition(), centre());
}

TEST_F(DialogTest, NoteWithNoScreenToShowOnIsDropped) {
    // During a fade the running scene has no main layer; a late note shows nowhere.
    RefPtr<Scene> bare = Scene::create();
    Director::getInstance()->replaceScene(bare.get());
    // Scenes change between frames, so the bare scene has to be given time to become the running
    // one.
    stepFrames(2);
    ASSERT_EQ(Director::getInstance()->getRunningScene(), bare.get());
    EXPECT_EQ(UtilityTool::createNoteDialog({.kind = kNoteDialogTimed,
                                             .text = "Late",
                                             .resolutionType = kScreenResolutionPhone,
                                             .opacity = 200,
                                             .modal = true}),
              nullptr);
    // A null result alone would not show that no piece was left behind on the scene.
    EXPECT_EQ(bare->getChildrenCount(), 0u);
    // Closing on nothing, or on a node without a note, does nothing.
    UtilityTool::closeNoteDialog(nullptr, kNoteDialogWaiting);
    RefPtr<Node> plain = Node::create();
    RefPtr<Node> child = Node::create();
    // The tag 7 belongs to none of a note's pieces, so closing must leave this child where it is.
    plain->addChild(child.get(), 0, 7);
    UtilityTool::closeNoteDialog(plain.get(), kNoteDialogTimed);
    EXPECT_EQ(plain->getChildrenCount(), 1u);
}

TEST_F(DialogTest, RemoveSelfCallbackRemovesEachPieceOnce) {
    RefPtr<Node> parent = Node::create();
    // The references keep the nodes alive after they leave the parent, so the second round below
    // can safely be run on nodes that have no parent.
    std::vector<RefPtr<Node>> pieces;
    for (int i = 0; i < 3; ++i) {
        pieces.push_back(Node::create());
        parent->addChild(pieces.back().get());
    }
    for (const RefPtr<Node>& p : pieces) app->actionOverThenRemoveSelf(p.get());
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // A piece that is gone already, or none at all, is left alone.
    RefPtr<Node> other = Node::create();
    parent->addChild(other.get());
    // The pieces have no parent any more, so these calls must do nothing, and the unrelated child
    // must still be there afterwards.
    for (const RefPtr<Node>& p : pieces) app->actionOverThenRemoveSelf(p.get());
    app->actionOverThenRemoveSelf(nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
}

// ---- condition dialog ----

TEST_F(DialogTest, ConditionDialogWithTwoAnswers) {
    // The dialog fills the %d of its message from this stored level, which is why the text checked
    // below says level 7.
    UserDefault::getInstance()->setIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, 7);
    int blue = 0, yellow = 0;
    // Returns the item built last: the yellow one here, and the close button in the next test,
    // where there is one.
    MenuItemSprite* last = UtilityTool::createConditionDialog(
        {.sceneLayer = screen.get(),
         .darker = true,
         .onBlue = [&](Ref*) { ++blue; },
         .onYellow = [&](Ref*) { ++yellow; },
         .messageFormat = "You have a game in progress at level %d.\nDo you want to continue it?",
         .blueText = "No",
         .yellowText = "Yes",
         .resolutionType = kScreenResolutionPhone,
         .touchDelegate = screen.get()});
    // Opening the dialog freezes the screen exactly once; the matching thaw is checked after the
    // close.
    EXPECT_EQ(screen->frozenCalls, std::vector<bool>{true});
    // The darkened layer is what closeConditionDialog() removes, and the background with the
    // buttons hangs from it. The captions on the buttons use the tag 10000 too, but under their
    // own items.
    Node* dim = screen->getChildByTag(10000);
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->getLocalZOrder(), 10002);
    advance(0.6f);
    // The darker variant fades in to 216; without it the next test sees 165.
    EXPECT_EQ(dim->getOpacity(), 216);
    Node* background = dim->getChildren().front().get();
    EXPECT_EQ(background->getPosition(), centre());
    // Each answer is a menu with an item of the same tag inside, 517 for blue and 513 for yellow,
    // so the lookup takes two steps.
    Node* blueMenu = background->getChildByTag(517);
    Node* yellowMenu = background->getChildByTag(513);
    ASSERT_NE(blueMenu, nullptr);
    ASSERT_NE(yellowMenu, nullptr);
    auto* blueItem = dynamic_cast<MenuItemSprite*>(blueMenu->getChildByTag(517));
    auto* yellowItem = dynamic_cast<MenuItemSprite*>(yellowMenu->getChildByTag(513));
    EXPECT_EQ(last, yellowItem);
    const Size s = background->getContentSize();
    // With two answers the items sit at 33 and 63 per cent of the width, at the same height. A
    // single answer moves to the middle.
    EXPECT_EQ(blueItem->getPosition(), Vec2(s.width * 0.33f, s.height * 0.35f));
    EXPECT_EQ(yellowItem->getPosition(), Vec2(s.width * 0.63f, s.height * 0.35f));
    // 0.95 of their size, or less when the pictures would overlap.
    EXPECT_LE(yellowItem->getScale(), 0.95f);
    // When the pictures are too wide the two shrink together, so the answers stay the same size.
    EXPECT_FLOAT_EQ(blueItem->getScale(), yellowItem->getScale());
    EXPECT_LE(blueItem->getBoundingBox().getMaxX(), yellowItem->getBoundingBox().getMinX());
    EXPECT_EQ(dynamic_cast<Label*>(yellowItem->getChildByTag(10000))->getString(), "Yes");
    EXPECT_TRUE(findAll<GTAnimMenuItemSprite>(background).empty());  // no close button
    std::string message;
    // The button captions are labels as well, but they hang from their items. Only the message is
    // a direct child of the background.
    for (Label* l : findAll<Label>(background))
        if (l->getParent() == background) message = l->getString();
    EXPECT_EQ(message, "You have a game in progress at level 7.\nDo you want to continue it?");

    // Taps behind the dialog do not reach the screen.
    int behind = 0;
    MenuItemSprite* under = button(screen.get(), 43, &behind);
    // Moved to the corner, away from the dialog's own buttons, so that only the darkened layer can
    // stop the tap.
    under->setPosition(40, 40);
    tap(worldCentre(under));
    EXPECT_EQ(behind, 0);

    tap(worldCentre(blueItem));
    EXPECT_EQ(blue, 1);
    EXPECT_EQ(screen->touchedTags.back(), 517);
    // The answer's callback does not close the dialog, so the caller does this itself.
    UtilityTool::closeConditionDialog(screen.get(), false);
    EXPECT_EQ(screen->getChildByTag(10000), nullptr);
    EXPECT_EQ(screen->frozenCalls, (std::vector<bool>{true, false}));
    // Closing also drops the dialog's pictures from the frame cache, so the next dialog has to
    // load them again.
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("ProgressDialogBg.png"), nullptr);
}

TEST_F(DialogTest, ConditionDialogWithOneAnswerAndAClose) {
    int closed = 0;
    MenuItemSprite* last = UtilityTool::createConditionDialog({.sceneLayer = screen.get(),
                                                               .onYellow = [](Ref*) {},
                                                               .onClose = [&](Ref*) { ++closed; },
                                                               .messageFormat = "Level cleared!",
                                                               .yellowText = "OK",
                                                               .resolutionType = kScreenResolutionPhone,
                                                               .touchDelegate = screen.get(),
                                                               .smallText = true});
    advance(0.6f);
    Node* dim = screen->getChildByTag(10000);
    EXPECT_EQ(dim->getOpacity(), 165);
    Node* background = dim->getChildren().front().get();
    EXPECT_EQ(background->getChildByTag(517), nullptr);
    Node* yellow = background->getChildByTag(513)->getChildByTag(513);
    const Size s = background->getContentSize();
    // The single answer is centred and, in this variant with small text, sits at 0.325 of the
    // height where the pair above sat at 0.35.
    EXPECT_EQ(yellow->getPosition(), Vec2(s.width * 0.5f, s.height * 0.325f));
    EXPECT_FLOAT_EQ(yellow->getChildByTag(10000)->getScale(), 0.85f);
    // The close button is found by its class, since the two answers are plain items and do not
    // match.
    const auto closes = findAll<GTAnimMenuItemSprite>(background);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(last, closes.front());
    EXPECT_EQ(closes.front()->getPosition(), Vec2(s.width * 0.93f, s.height * 0.88f));
    tap(worldCentre(closes.front()));
    EXPECT_EQ(closed, 1);
}

// A format may come from translated text, so formatText() fills only the conversions it knows and
// has an argument for. Whatever else follows a percent sign is shown as it stands.
TEST(DialogText, FormatsOnlyWhatItIsGiven) {
    struct Case {
        const char* format;
        const char* shown;
    };
    const Case cases[] = {
        {"Level %d reached", "Level 7 reached"},
        {"Level cleared!", "Level cleared!"},      // no conversion: unchanged
        {"Get 100% more", "Get 100% more"},        // a lone percent sign stays
        {"%s and %f and %n", "%s and %f and %n"},  // nothing but the one number is filled
        {"%d then %d", "7 then %d"},               // one number only
        {"100%% sure, level %d", "100% sure, level 7"},
        {"ends with %", "ends with %"},
    };
    // Every case gets the single whole number 7. In "%d then %d" the first conversion uses it up
    // and the second stays as text, while "100%%" shrinks to "100%".
    for (const Case& c : cases) EXPECT_EQ(UtilityTool::formatText(c.format, {int64_t(7)}), c.shown) << c.format;
    // A finished text passes through the dialog unchanged, whatever it holds.
    for (const char* finished : {"Thanks for updating! You got 100% of 5 gold coins and %d %s.", "50%d"})
        EXPECT_EQ(UtilityTool::formatText(UtilityTool::escapeFormatText(finished), {int64_t(7)}), finished);
    // The arguments are used up from left to right, and each has to fit the type of its
    // conversion.
    EXPECT_EQ(UtilityTool::formatText("You got %d %s!", {int64_t(5), std::string("gold coins")}),
              "You got 5 gold coins!");
}

// The type of the argument decides as well as the conversion: a mismatch leaves the conversion in
// the text and does not convert the number.
TEST(DialogText, FillsFractionsOnlyWithFractions) {
    struct Case {
        const char* format;
        UtilityTool::TextArgument argument;
        // Null means that only the length of the result is checked, for the one case whose text is
        // too long to write out.
        const char* shown;
    };
    // The values are rounded as printf does it: 2.5 without decimals becomes 2, because a tie goes
    // to the even digit, and 100.5 with two decimals becomes 100.50.
    const Case cases[] = {
        {"%.2f", 0.99, "0.99"},
        {"Only %.2f!", 1.005e2, "Only 100.50!"},
        {"%.0f coins", 2.5, "2 coins"},
        {"%f", 1.5, "1.500000"},
        {"%.2f", int64_t(3), "%.2f"},          // a whole number is not a fraction
        {"%d", 0.99, "%d"},                    // nor the other way round
        {"%.12f", 1.0, "%.12f"},               // two precision digits are not read
        {"%.f", 1.0, "%.f"},
        {"%5.2f", 1.0, "%5.2f"},               // widths are not read
        {"%.2f", 1e308, nullptr},              // the largest number fits
    };
    for (const Case& c : cases) {
        const std::string out = UtilityTool::formatText(c.format, {c.argument});
        // 1e308 has 309 digits before the point; the point and two decimals make it 312
        // characters, so nothing may be cut off.
        if (c.shown) EXPECT_EQ(out, c.shown) << c.format;
        else EXPECT_EQ(out.size(), 309u + 3u) << c.format;
    }
    // Strings and fractions share one list, and the two fractions are used in the order given.
    EXPECT_EQ(UtilityTool::formatText("%s costs %.2f, was %.2f", {std::string("Pack"), 1.99, 2.49}),
              "Pack costs 1.99, was 2.49");
}

TEST_F(DialogTest, ConditionDialogShowsAFinishedTextLiterally) {
    const std::string finished = "Thanks for updating! You got 100% more: 5 gold coins.";
    UtilityTool::createConditionDialog({.sceneLayer = screen.get(),
                                        .onYellow = [](Ref*) {},
                                        .messageFormat = UtilityTool::escapeFormatText(finished),
                                        .yellowText = "OK",
                                        .resolutionType = kScreenResolutionPhone});
    bool shown = false;
    // Searches the whole dialog, because the label's place in it does not matter here. One exact
    // match is enough.
    for (Label* l : findAll<Label>(screen->getChildByTag(10000))) shown |= l->getString() == finished;
    EXPECT_TRUE(shown);
}

// ---- menu buttons ----

TEST_F(DialogTest, ButtonPressSwellsTellsTheDelegateAndFires) {
    int clicks = 0;
    MenuItemSprite* item = button(screen.get(), 77, &clicks);
    ASSERT_NE(item, nullptr);
    // The button is wrapped in a menu of its own, placed at (0, 0), so the item's position can be
    // read as a position in the parent.
    EXPECT_NE(dynamic_cast<TouchScaleMenu*>(item->getParent()), nullptr);
    EXPECT_EQ(item->getParent()->getTag(), 77);
    EXPECT_EQ(item->getParent()->getLocalZOrder(), 5);
    EXPECT_EQ(item->getParent()->getPosition(), Vec2(0, 0));
    Node* label = item->getChildByTag(10000);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLocalZOrder(), 10);
    EXPECT_FLOAT_EQ(label->getScale(), 0.9f);
    // The caption sits at the item's centre plus the offset (0, 2) that the helper passes.
    EXPECT_EQ(label->getPosition(), Vec2(item->getContentSize().width / 2, item->getContentSize().height / 2 + 2));

    EventDispatcher* touches = Director::getInstance()->getEventDispatcher();
    const Vec2 at = worldCentre(item);
    // The parts of a tap are sent one by one, because the swelling can only be seen while the
    // finger is down.
    touches->touchBegan(0, at);
    // The delegate hears of the touch at once, before the swelling has run and before any click.
    EXPECT_EQ(screen->touchedTags, std::vector<int>{77});
    advance(0.1f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.1f);
    touches->touchEnded(0, at);
    // The click comes with the release and does not wait for the button to shrink back.
    EXPECT_EQ(clicks, 1);
    advance(0.1f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);

    // A cancelled touch shrinks back too and does not fire.
    touches->touchBegan(0, at);
    advance(0.1f);
    touches->touchCancelled(0, at);
    advance(0.1f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    EXPECT_EQ(clicks, 1);
    // The cancelled touch was reported as well, so the delegate counts touches and not clicks.
    EXPECT_EQ(screen->touchedTags, (std::vector<int>{77, 77}));
}

TEST_F(DialogTest, FeedbackReturnsToTheButtonsOwnScale) {
    int clicks = 0;
    MenuItemSprite* item = button(screen.get(), 78, &clicks);
    // A scale other than 1 tells a return to the button's own size from a return to 1. Swollen, it
    // measures 0.95 * 1.1 = 1.045.
    item->setScale(0.95f);
    EventDispatcher* touches = Director::getInstance()->getEventDispatcher();
    const Vec2 at = worldCentre(item);
    touches->touchBegan(0, at);
    advance(0.1f);
    EXPECT_NEAR(item->getScale(), 0.95f * 1.1f, 1e-5);
    touches->touchEnded(0, at);
    // One frame leaves the button part of the way back. If the next press took that larger scale
    // as its own, the button would settle above 0.95 in the end.
    stepFrames(1);
    // Pressed again while it is still on its way back.
    touches->touchBegan(0, at);
    advance(0.1f);
    touches->touchEnded(0, at);
    advance(0.2f);
    EXPECT_NEAR(item->getScale(), 0.95f, 1e-5);
}

TEST_F(DialogTest, ButtonWithoutTouchScaleKeepsItsSize) {
    int clicks = 0;
    MenuItemSprite* item = button(screen.get(), 79, &clicks, false);
    EventDispatcher* touches = Director::getInstance()->getEventDispatcher();
    touches->touchBegan(0, worldCentre(item));
    advance(0.1f);
    EXPECT_FLOAT_EQ(item->getScale(), 1.0f);
    // Switching off the swelling does not switch off the report to the delegate.
    EXPECT_EQ(screen->touchedTags, std::vector<int>{79});
    touches->touchEnded(0, worldCentre(item));
}

TEST_F(DialogTest, ButtonKinds) {
    // The sheet with the pictures used below; the lookup by name would find nothing without it.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("TopBarPubRes.plist", "TopBarPubRes.pvr.ccz");
    MenuItemSprite* wobbling = UtilityTool::addMenuSprite({.normalImage = "AddPropertyAtTop.png",
                                                           .disabledImage = "AddPropertyDisableAtTop.png",
                                                           .parent = screen.get(),
                                                           .position = centre(),
                                                           .depth = 1,
                                                           .touchScale = false,
                                                           .wobble = true,
                                                           .sizeByPlatform = true,
                                                           .tag = 3});
    ASSERT_NE(dynamic_cast<GTAnimMenuItemSprite*>(wobbling), nullptr);
    // The wobbling kind carries no picture for the disabled state even though one was named,
    // unlike the plain button below.
    EXPECT_EQ(wobbling->getDisabledImage(), nullptr);
    MenuItemSprite* plain = UtilityTool::addMenuSprite({.normalImage = "AddPropertyAtTop.png",
                                                        .disabledImage = "AddPropertyDisableAtTop.png",
                                                        .parent = screen.get(),
                                                        .position = centre(),
                                                        .depth = 1,
                                                        .touchScale = false,
                                                        .tag = 4});
    EXPECT_EQ(dynamic_cast<GTAnimMenuItemSprite*>(plain), nullptr);
    EXPECT_NE(plain->getDisabledImage(), nullptr);
    // Missing pictures and a missing parent are quiet.
    EXPECT_NE(UtilityTool::addMenuSprite({.normalImage = "NoSuchPicture.png",
                                          .parent = screen.get(),
                                          .position = centre(),
                                          .depth = 1,
                                          .sizeByPlatform = true,
                                          .tag = 5}),
              nullptr);
    EXPECT_EQ(UtilityTool::addMenuSprite({.normalImage = "AddPropertyAtTop.png",
                                          .position = centre(),
                                          .depth = 1,
                                          .sizeByPlatform = true,
                                          .tag = 6}),
              nullptr);
}

TEST_F(DialogTest, MenuSwitchReachesOnlyDirectChildren) {
    int clicks = 0;
    button(screen.get(), 80, &clicks);
    RefPtr<Node> panel = Node::create();
    screen->addChild(panel.get());
    // This button's menu is a grandchild of the screen, so the switch must pass it by.
    MenuItemSprite* nested = button(panel.get(), 81, &clicks);
    UtilityTool::setMenuEnableInNode(screen.get(), false);
    for (const auto& child : screen->getChildren())
        if (auto* menu = dynamic_cast<Menu*>(child.get())) {
            EXPECT_FALSE(menu->isEnabled());
        }
    EXPECT_TRUE(dynamic_cast<Menu*>(nested->getParent())->isEnabled());
    UtilityTool::setMenuEnableInNode(screen.get(), true);
    // A null node is accepted and changes nothing, as the loop below confirms for the screen's
    // menus.
    UtilityTool::setMenuEnableInNode(nullptr, false);
    for (const auto& child : screen->getChildren())
        if (auto* menu = dynamic_cast<Menu*>(child.get())) {
            EXPECT_TRUE(menu->isEnabled());
        }
}

// ---- tip and new-record overlay ----

TEST_F(DialogTest, TopBarTipSlidesStaysAndGoes) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("PlayScenePubRes.plist", "PlayScenePubRes.pvr.ccz");
    const Vec2 at(600, 1000);
    // The position marks the tip's right end, since the anchor is at its right edge and half its
    // height.
    Node* tip = UtilityTool::displayTipMessageAtTopBar("TipMessageFrame", "Log in to see your weekly rank",
                                                       screen.get(), at, kScreenResolutionPhone);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->getTag(), 769);
    EXPECT_EQ(tip->getLocalZOrder(), 10);
    EXPECT_EQ(tip->getAnchorPoint(), Vec2(1.0f, 0.5f));
    EXPECT_EQ(tip->getOpacity(), 0);
    advance(0.5f);
    EXPECT_EQ(tip->getOpacity(), 255);
    // The tip slides up as it fades in and comes to rest half its own height above the given
    // point.
    EXPECT_NEAR(tip->getPositionY(), at.y + tip->getContentSize().height / 2, 0.01f);
    // A second tip replaces the first.
    Node* second = UtilityTool::displayTipMessageAtTopBar("TipMessageFrame", "Logged in!", screen.get(), at,
                                                          kScreenResolutionPhone);
    // The first tip has to be gone as soon as the second is made, without any frame in between.
    EXPECT_EQ(countTag(screen.get(), 769), 1);
    EXPECT_EQ(screen->getChildByTag(769), second);
    // The second tip has its own full stay: the half second the first had already been showing
    // does not shorten it.
    advance(4.3f);
    EXPECT_EQ(screen->getChildByTag(769), nullptr);
}

// The overlay itself comes from a factory in GameHooks. With none installed the call returns null;
// with one, the result is put on the screen and its children are faded in.
TEST_F(DialogTest, NewRecordLayerFadesItsChildrenIn) {
    EXPECT_EQ(UtilityTool::createNewRecordLayerWithFadeEffect(screen.get(), "kHighestScoreAtClassicKey",
                                                              kGameModeClassic, false, true),
              nullptr);  // no new-record screen in the build: nothing shown
    UserDefault::getInstance()->setIntegerForKey("kHighestScoreAtClassicKey", 4321);
    // Starts at a value that no stored score has here, so a factory that was never called cannot
    // pass the check.
    int scoreSeen = -1;
    GameHooks::shared().newRecordLayerFactory = [&](Node* host, int score, GameModeTypes mode, bool levelUpFollows,
                                                    bool share) {
        EXPECT_EQ(host, screen.get());
        EXPECT_EQ(mode, kGameModeClassic);
        EXPECT_FALSE(levelUpFollows);
        EXPECT_TRUE(share);
        scoreSeen = score;
        RefPtr<Layer> layer = Layer::create();
        RefPtr<Node> title = Node::create();
        // An opacity of its own that is not 255, to show that the fade returns to it and does not
        // make the node fully opaque.
        title->setOpacity(180);
        layer->addChild(title.get(), 0, 100);
        RefPtr<Node> shine = Node::create();
        // Added by name and not by tag, since this child is looked up by name to get its later
        // turn.
        layer->addChild(shine.get(), 0, "ShineLineInNewRecord");
        RefPtr<Node> star = Node::create();
        RefPtr<Node> number = Node::create();
        // The number sits one level deeper, under the star, and has to be faded as well.
        star->addChild(number.get(), 0, 100);
        layer->addChild(star.get(), 0, 3000);
        // The result owns the layer, so it survives the end of this function until the host has
        // taken it in.
        return RefPtr<Node>(layer.get());
    };
    Node* layer = UtilityTool::createNewRecordLayerWithFadeEffect(screen.get(), "kHighestScoreAtClassicKey",
                                                                  kGameModeClassic, false, true);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(scoreSeen, 4321);
    EXPECT_EQ(screen->getChildByTag(12099), layer);
    EXPECT_EQ(layer->getLocalZOrder(), 10001);
    Node* title = layer->getChildByTag(100);
    Node* shine = layer->getChildByName("ShineLineInNewRecord");
    Node* number = layer->getChildByTag(3000)->getChildByTag(100);
    // The children are already transparent when the call returns, so they do not flash up before
    // the fade begins.
    EXPECT_EQ(title->getOpacity(), 0);
    EXPECT_EQ(number->getOpacity(), 0);
    advance(0.6f);
    EXPECT_EQ(title->getOpacity(), 180);  // back to its own opacity
    EXPECT_EQ(number->getOpacity(), 255);
    // At 0.6 s the title has finished while the shine has hardly begun; half a second later the
    // shine is complete.
    EXPECT_LT(shine->getOpacity(), 80);  // still waiting for its turn
    advance(0.5f);
    EXPECT_EQ(shine->getOpacity(), 255);
    EXPECT_GT(audio->count(engine::testing::AudioCall::Op::PreloadEffect), 0);
}

}  // namespace
