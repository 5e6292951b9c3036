/*
 * Checks who gets a tap or a back key press when several nodes are listening. The tests build a
 * small scene, attach listeners or menus to its nodes and inject input, then compare a log or a
 * press counter with what should have run. Touch listeners write "name.began" and "name.ended"
 * into a vector owned by the test body, so one log shows both the order of delivery and who was
 * left out. The listeners hold that vector by reference, so input must not be sent once it has
 * gone.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/Menu.h"

using namespace engine;
using engine::testing::tap;

namespace {
// A full-screen node whose listener records touches and claims them.
RefPtr<EventListenerTouchOneByOne> listen(Node* node, std::vector<std::string>& log, std::string name, bool swallow) {
    auto l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(swallow);
    // The name is copied because the parameter dies when this function returns, while the log is
    // shared by reference. Returning true claims the touch, which is what earns the listener its
    // later "ended" call.
    l->onTouchBegan = [&log, name](Touch*, Event*) { log.push_back(name + ".began"); return true; };
    l->onTouchEnded = [&log, name](Touch*, Event*) { log.push_back(name + ".ended"); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return l;
}
}  // namespace

using TouchTest = EngineTest;

// The listeners are registered as board, overlay, behind, but the log must follow the z-orders 10,
// 1, -1. The overlay claims the touch without swallowing it, so the board still sees it; the board
// swallows, so "behind" gets neither call.
TEST_F(TouchTest, FrontMostListenerFirstAndSwallowingStopsTheRest) {
    std::vector<std::string> log;
    auto board = Layer::create(), overlay = Layer::create(), behind = Layer::create();
    scene->addChild(board.get(), 1);
    scene->addChild(overlay.get(), 10);
    scene->addChild(behind.get(), -1);
    listen(board.get(), log, "board", true);
    listen(overlay.get(), log, "overlay", false);
    listen(behind.get(), log, "behind", true);
    tap({100, 100});
    EXPECT_EQ(log, (std::vector<std::string>{"overlay.began", "board.began", "overlay.ended", "board.ended"}));
}

TEST_F(TouchTest, MenuOverASwallowingBoardStillGetsItsTap) {
    std::vector<std::string> log;
    auto screen = Layer::create();
    scene->addChild(screen.get(), 1, 1000);
    listen(screen.get(), log, "board", true);  // claims every touch
    int pressed = 0;
    auto item = MenuItemSprite::create(Node::create().get(), nullptr, [&](Ref*) { ++pressed; });
    item->setContentSize({100, 50});
    auto menu = Menu::create(item);
    menu->setPosition(0, 0);
    // With the menu at the origin, the item's position within the menu is also where the tap has
    // to land.
    item->setPosition(200, 200);
    screen->addChild(menu.get(), 5);
    tap({200, 200});
    EXPECT_EQ(pressed, 1);
    // An empty log shows that the menu, a child of the board's node, was asked first and kept the
    // touch to itself.
    EXPECT_TRUE(log.empty());
    tap({500, 900});  // off the button: the board gets it
    EXPECT_EQ(log.size(), 2u);
}

// Each of the first three taps has exactly one reason to be refused, undone before the next. The
// last tap hits the same spot with nothing in the way, which proves that the earlier zero did not
// come from missing the button.
TEST_F(TouchTest, DisabledOrHiddenMenusIgnoreTouches) {
    int pressed = 0;
    auto holder = Node::create();
    scene->addChild(holder.get());
    auto item = MenuItemSprite::create(Node::create().get(), nullptr, [&](Ref*) { ++pressed; });
    item->setContentSize({100, 100});
    auto menu = Menu::create(item);
    menu->setPosition(100, 100);
    holder->addChild(menu.get());
    menu->setEnabled(false);
    tap({100, 100});
    menu->setEnabled(true);
    holder->setVisible(false);  // an invisible ancestor
    tap({100, 100});
    holder->setVisible(true);
    item->setEnabled(false);
    tap({100, 100});
    EXPECT_EQ(pressed, 0);
    item->setEnabled(true);
    tap({100, 100});
    EXPECT_EQ(pressed, 1);
}

TEST_F(TouchTest, CallbackMayRemoveTheMenusOwnOverlay) {
    auto overlay = Layer::create();
    scene->addChild(overlay.get(), 10);
    Layer* raw = overlay.get();
    // A raw pointer is captured because a counted one would close a cycle: overlay, menu, item,
    // callback and back to the overlay.
    auto item = MenuItemSprite::create(Node::create().get(), nullptr, [raw](Ref*) { raw->removeFromParent(); });
    item->setContentSize({100, 100});
    auto menu = Menu::create(item);
    menu->setPosition(100, 100);
    overlay->addChild(menu.get());
    // Dropping the local references leaves the scene tree as the owner, so the removal inside the
    // callback hits objects that nothing in this test keeps alive.
    item.reset();
    menu.reset();
    overlay.reset();
    tap({100, 100});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(TouchTest, PauseAndResumeAreFlagsNotCounts) {
    std::vector<std::string> log;
    auto host = Layer::create();
    scene->addChild(host.get());
    auto child = Layer::create();
    host->addChild(child.get());
    listen(host.get(), log, "host", false);
    listen(child.get(), log, "child", false);
    auto* d = Director::getInstance()->getEventDispatcher();
    d->pauseEventListenersForTarget(host.get(), true);
    d->pauseEventListenersForTarget(host.get(), true);
    tap({10, 10});
    EXPECT_TRUE(log.empty());
    d->resumeEventListenersForTarget(host.get(), true);  // one resume undoes both pauses
    tap({10, 10});
    // Two listeners with "began" and "ended" each make 4 entries. Were pauses counted, 2 pauses
    // minus 1 resume would leave one in force and the log empty.
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(TouchTest, ListenersOfNodesOffStageOrDestroyedAreSkipped) {
    std::vector<std::string> log;
    auto n = Layer::create();
    // Registering before the node joins the scene is allowed: the listener stays silent until the
    // node is added, without a second registration.
    listen(n.get(), log, "off", true);
    tap({10, 10});
    EXPECT_TRUE(log.empty());
    scene->addChild(n.get());
    tap({10, 10});
    EXPECT_EQ(log.size(), 2u);
    n->removeFromParent();
    n.reset();
    tap({10, 10});
    EXPECT_EQ(log.size(), 2u);
    // The log cannot tell a skipped listener from a forgotten one; the count shows that the
    // registration went with the node.
    EXPECT_EQ(Director::getInstance()->getEventDispatcher()->listenerCount(), 0u);
}

// ---- the back key ----

namespace {
RefPtr<EventListenerBackKey> listenBack(Node* node, std::vector<std::string>& log, std::string name) {
    auto l = EventListenerBackKey::create([&log, name] { log.push_back(name); });
    Director::getInstance()->getEventDispatcher()->addBackKeyListener(l, node);
    return l;
}
}  // namespace

// The hidden layer has the highest z-order, 20, yet is passed over. The dialog beats the screen
// because it is the screen's child, and unlike a touch the key stops at one listener.
TEST_F(TouchTest, BackKeyGoesToTheFrontMostShownListenerOnly) {
    std::vector<std::string> log;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    EXPECT_FALSE(events->backKey());  // nobody listens: nothing happens
    auto screen = Layer::create(), dialog = Layer::create(), hidden = Layer::create();
    scene->addChild(screen.get(), 1);
    screen->addChild(dialog.get(), 5);
    scene->addChild(hidden.get(), 20);
    hidden->setVisible(false);
    listenBack(screen.get(), log, "screen");
    listenBack(dialog.get(), log, "dialog");
    listenBack(hidden.get(), log, "hidden");
    EXPECT_TRUE(events->backKey());
    EXPECT_EQ(log, (std::vector<std::string>{"dialog"}));
    dialog->removeFromParent();  // the dialog's listener leaves with it
    events->backKey();
    EXPECT_EQ(log, (std::vector<std::string>{"dialog", "screen"}));
}

TEST_F(TouchTest, BackKeyIsIgnoredWhenTheFrontMostIsPausedOrTouchIsOff) {
    std::vector<std::string> log;
    EventDispatcher* events = Director::getInstance()->getEventDispatcher();
    auto screen = Layer::create(), overlay = Layer::create();
    scene->addChild(screen.get(), 1);
    scene->addChild(overlay.get(), 2);
    listenBack(screen.get(), log, "screen");
    // Kept so that the callback can be replaced below, and so that the listener outlives the
    // removal of its node while that callback is still running.
    RefPtr<EventListenerBackKey> top = listenBack(overlay.get(), log, "overlay");
    events->pauseEventListenersForTarget(overlay.get());
    EXPECT_FALSE(events->backKey());  // frozen: the screen behind does not get it either
    events->resumeEventListenersForTarget(overlay.get());
    // The overlay is resumed first, so the refusal that follows can only come from the
    // dispatcher's own switch.
    events->setEnabled(false);  // a transition runs
    EXPECT_FALSE(events->backKey());
    events->setEnabled(true);
    // A listener that removes itself (and its node) while it runs is safe.
    top->onBackKey = [&] { overlay->removeFromParent(); log.push_back("closed"); };
    EXPECT_TRUE(events->backKey());
    EXPECT_TRUE(events->backKey());
    EXPECT_EQ(log, (std::vector<std::string>{"closed", "screen"}));
}
