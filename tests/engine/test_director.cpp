/*
 * Checks how the director switches scenes and how nodes enter, leave and are released. Scenes that
 * write their lifecycle hooks to a log make the order of calls comparable as a list, and
 * stepFrames moves the engine on, since a replacement takes effect only with the next frame. The
 * remaining tests cover timers during a fade, changes to the child list during a removal, the
 * design resolution and the release of replaced scenes. The engine is reset before and after each
 * test because the director is shared.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/NotificationCenter.h"
#include "engine/ActionInterval.h"
#include "engine/Transition.h"

using namespace engine;
using engine::testing::stepFrames;

namespace {
// Points at the running test's log. The hooks write through it without a null check, so a logging
// scene may only enter or leave the stage while a fixture has set it.
std::vector<std::string>* g_log;

// Each hook calls the base class first and logs afterwards, so an entry means that the base
// class's work for that step is done.
class LoggingScene : public Scene {
public:
    explicit LoggingScene(std::string n) : name(std::move(n)) { init(); }
    void onEnter() override { Scene::onEnter(); g_log->push_back(name + ".enter"); }
    void onEnterTransitionDidFinish() override { Scene::onEnterTransitionDidFinish(); g_log->push_back(name + ".finish"); }
    void onExitTransitionDidStart() override { Scene::onExitTransitionDidStart(); g_log->push_back(name + ".exitStart"); }
    void onExit() override { Scene::onExit(); g_log->push_back(name + ".exit"); }
    void cleanup() override { Scene::cleanup(); g_log->push_back(name + ".cleanup"); }
    std::string name;
};
}  // namespace

class DirectorTest : public ::testing::Test {
protected:
    void SetUp() override { engine::testing::resetEngine(); g_log = &log; }
    // The reset comes before the pointer is cleared, because scenes that are still running may log
    // their exit during it.
    void TearDown() override { engine::testing::resetEngine(); g_log = nullptr; }
    std::vector<std::string> log;
};

TEST_F(DirectorTest, FadeReplacementIsDeferredAndOldSceneExitsAfterNewSceneEnters) {
    Director* d = Director::getInstance();
    auto a = makeRef<LoggingScene>("a");
    d->runWithScene(a.get());
    auto b = makeRef<LoggingScene>("b");
    d->replaceScene(TransitionFade::create(0.5f, b.get()).get());
    EXPECT_EQ(d->getRunningScene(), a.get());  // nothing happens until the next frame
    // Drops the entries from a's own start, so the final list holds only the replacement.
    log.clear();
    stepFrames(1);
    EXPECT_NE(d->getRunningScene(), a.get());
    EXPECT_EQ(d->getRunningScene()->getChildByTag(1000), nullptr);  // the wrapper has no main layer
    // Events are switched off during the fade and come back on once b is the running scene.
    EXPECT_FALSE(d->getEventDispatcher()->isEnabled());
    // A second request during the fade is ignored.
    auto c = makeRef<LoggingScene>("c");
    d->replaceScene(c.get());
    // Enough frames to take the half-second fade to its end.
    stepFrames(40);
    EXPECT_EQ(d->getRunningScene(), b.get());
    EXPECT_TRUE(d->getEventDispatcher()->isEnabled());
    // Both scenes are on stage in the middle of the fade: b enters before a exits, and a is
    // cleaned up last. No entry for c appears, so the ignored request did not even enter its
    // scene.
    EXPECT_EQ(log, (std::vector<std::string>{"a.exitStart", "b.enter", "a.exit", "b.finish", "a.cleanup"}));
}

TEST_F(DirectorTest, BothScenesKeepRunningTheirTimersDuringTheFade) {
    Director* d = Director::getInstance();
    auto a = makeRef<LoggingScene>("a");
    d->runWithScene(a.get());
    int aTicks = 0, bTicks = 0;
    a->schedule([&](float) { ++aTicks; }, 0, "t");
    auto b = makeRef<LoggingScene>("b");
    b->schedule([&](float) { ++bTicks; }, 0, "t");
    d->replaceScene(TransitionFade::create(0.5f, b.get()).get());
    stepFrames(20);
    // The bounds stay below the 20 frames stepped to leave room for the switch itself; b's is
    // lower because its timer can only start once the fade has brought it on stage.
    EXPECT_GE(aTicks, 18);
    EXPECT_GE(bTicks, 15);
}

TEST_F(DirectorTest, NodeAddedToARunningParentGetsEnterAndEnterFinished) {
    Director* d = Director::getInstance();
    auto a = makeRef<LoggingScene>("host");
    d->runWithScene(a.get());
    auto child = makeRef<LoggingScene>("overlay");
    log.clear();
    a->addChild(child.get());
    // Both hooks arrive within addChild itself, with no frame in between.
    EXPECT_EQ(log, (std::vector<std::string>{"overlay.enter", "overlay.finish"}));
}

// The overlay adds a sibling from its own onExit, while the parent is still removing it. The
// parent pointer must therefore still be set in that hook, and the parent must not rely on a
// position in its child list found before the hook ran. In the end the overlay alone is gone, and
// both the old sibling and the new one remain.
TEST_F(DirectorTest, ExitHookMayAddSiblingsDuringRemoval) {
    Director* d = Director::getInstance();
    auto host = Scene::create();
    d->runWithScene(host.get());
    struct Overlay : Node {
        void onExit() override {
            Node::onExit();
            getParent()->addChild(Node::create().get(), 0, 77);
        }
    };
    auto o = makeRef<Overlay>();
    host->addChild(o.get(), 5, 12099);
    host->addChild(Node::create().get(), 0, 1);
    host->removeChildByTag(12099);
    EXPECT_EQ(host->getChildByTag(12099), nullptr);
    EXPECT_NE(host->getChildByTag(77), nullptr);
    EXPECT_NE(host->getChildByTag(1), nullptr);
}

TEST_F(DirectorTest, FixedWidthDesignResolution) {
    Director* d = Director::getInstance();
    d->setFrameSize({768, 1024});
    d->setDesignResolutionSize(640, 1136, ResolutionPolicy::FixedWidth);
    EXPECT_FLOAT_EQ(d->getVisibleSize().width, 640);
    // The width fixes the scale at 768 / 640 = 1.2, and the visible height follows as 1024 / 1.2 =
    // 853.33; the design height of 1136 is not used.
    EXPECT_NEAR(d->getVisibleSize().height, 853.33f, 0.01f);
    d->setFrameSize({640, 1136});
    EXPECT_FLOAT_EQ(d->getVisibleSize().height, 1136);
}

TEST_F(DirectorTest, BuildingAndReplacingManyScenesLeavesNothingBehind) {
    // ASan's leak checker judges the whole run; the weak handles show each replaced
    // scene, its nodes and their actions and timers are let go of at once.
    Director* d = Director::getInstance();
    d->runWithScene(Scene::create().get());
    WeakPtr<Scene> previousScene;
    WeakPtr<Node> previousNode;
    int stillAlive = 0;
    for (int i = 0; i < 1000; ++i) {
        auto s = Scene::create();
        Node* first = nullptr;
        for (int k = 0; k < 5; ++k) {
            auto n = Node::create();
            // An endless action and a repeating timer do not finish by themselves, so they go away
            // only if replacing the scene cleans them up.
            n->runAction(RepeatForever::create(RefPtr<ActionInterval>(MoveBy::create(1, {1, 0}).get())));
            n->schedule([](float) {}, 0, "tick");
            s->addChild(n.get());
            if (!first) first = n.get();
        }
        d->replaceScene(s.get());
        stepFrames(1);
        // Runs after the frame that made the switch, when the scene from the previous pass has
        // been replaced and its local references are gone. One survivor, scene or node, is enough
        // to add to the count.
        stillAlive += !previousScene.expired() || !previousNode.expired();
        ASSERT_EQ(d->getRunningScene(), s.get());
        ASSERT_EQ(d->getActionManager()->getNumberOfRunningActionsInTarget(first), 1u);
        // Set only after the check above, so the handles there still refer to the previous pass.
        // They are weak and do not keep the scene alive themselves.
        previousScene = s.get();
        previousNode = first;
    }
    EXPECT_EQ(stillAlive, 0);
    EXPECT_EQ(d->getRunningScene()->getChildrenCount(), 5u);
}
