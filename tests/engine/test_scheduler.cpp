/*
 * Runs timers through the Director's main loop in small fixed steps and checks how often they fire
 * and how much elapsed time they are given. A node's timers advance only while the node is on the
 * stage, so most tests add it to the scene before stepping. A timer is known by its key, which is
 * how it is replaced or stopped, even from its own callback. A private scheduler gets no time by
 * itself and moves only when the main one passes its step on.
 */
#include <vector>

#include "EngineFixture.h"

using namespace engine;
using engine::testing::stepFrames;

using SchedulerTest = EngineTest;

TEST_F(SchedulerTest, ReschedulingALiveKeyUpdatesItAndNeverDuplicates) {
    auto n = Node::create();
    scene->addChild(n.get());
    int calls = 0;
    n->scheduleOnce([&](float) { ++calls; }, 0.01f, "collapse");
    // The same key replaces the waiting timer. Five frames are well past 0.01 s, so a duplicate
    // would have shown up as a second call.
    n->scheduleOnce([&](float) { ++calls; }, 0.01f, "collapse");  // asked twice in one frame
    stepFrames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(SchedulerTest, OneSixtiethTimerFiresEveryFrameAndOneSecondTimerPassesAFullSecond) {
    auto n = Node::create();
    scene->addChild(n.get());
    int fast = 0, idle = 0;
    n->schedule([&](float) { ++fast; }, 1.0f / 60, "fast");
    // The idle counter rounds down what it is given: it must see at least 1.0 each time.
    n->schedule([&](float elapsed) { idle = int(idle + elapsed); }, 1.0f, "idle");
    stepFrames(60 * 3);
    EXPECT_EQ(fast, 180);
    EXPECT_EQ(idle, 3);
}

TEST_F(SchedulerTest, LongFrameGivesOneCallWithTheAccumulatedTime) {
    auto n = Node::create();
    scene->addChild(n.get());
    std::vector<float> got;
    n->schedule([&](float e) { got.push_back(e); }, 1.0f / 60, "clock");
    stepFrames(1);
    // 0.1 s covers six intervals of 1/60 s, yet the timer is called once with the whole 0.1 and
    // not six times.
    Director::getInstance()->mainLoop(0.1f);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_NEAR(got[1], 0.1f, 1e-5);
}

TEST_F(SchedulerTest, TimerMayUnscheduleOrRescheduleItselfInItsCallback) {
    auto n = Node::create();
    scene->addChild(n.get());
    Node* raw = n.get();
    int selfStop = 0;
    n->schedule([&, raw](float) { if (++selfStop == 3) raw->unschedule("stopper"); }, 0, "stopper");
    std::vector<float> elapsed;
    n->schedule([&, raw](float e) {
        elapsed.push_back(e);
        // This replaces the timer whose callback is still running. The new callback refers to the
        // test's own vector, so it does not depend on the old one staying alive.
        if (elapsed.size() == 2) raw->schedule([&](float e2) { elapsed.push_back(e2); }, 0.1f, "counter");
    }, 1.0f / 60, "counter");
    stepFrames(20);
    EXPECT_EQ(selfStop, 3);
    // Two calls per frame for two frames, then one call every 0.1 s.
    ASSERT_GE(elapsed.size(), 4u);
    EXPECT_NEAR(elapsed[2], 0.1f, 0.02f);
}

TEST_F(SchedulerTest, RepeatAndDelayGiveTheRightNumberOfCalls) {
    auto n = Node::create();
    scene->addChild(n.get());
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0.1f, 2, 0.7f, "transfer");  // repeat 2 = three calls
    // 40 frames are about 0.67 s, still inside the 0.7 s delay. The next 60 reach about 1.67 s,
    // long after the third call, so an extra one would be counted.
    stepFrames(40);
    EXPECT_EQ(calls, 0);
    stepFrames(60);
    EXPECT_EQ(calls, 3);
}

TEST_F(SchedulerTest, TimersOfNodesOffStageWaitAndRemovalUnschedules) {
    auto n = Node::create();
    int calls = 0;
    n->schedule([&](float) { ++calls; }, 0, "tick");
    stepFrames(5);
    EXPECT_EQ(calls, 0);
    scene->addChild(n.get());
    stepFrames(5);
    EXPECT_EQ(calls, 5);
    n->removeFromParent();
    stepFrames(5);
    EXPECT_EQ(calls, 5);
    EXPECT_FALSE(n->isScheduled("tick"));
}

TEST_F(SchedulerTest, PrivateSchedulerDrivenByTheDirectorsOne) {
    auto priv = Scheduler::create();
    Scheduler* main = Director::getInstance()->getScheduler();
    // The private scheduler gets its time only through this callback, which holds a plain pointer
    // to it, so priv has to live as long as the entry does.
    main->scheduleUpdate(priv.get(), 0, false, [p = priv.get()](float dt) { p->update(dt); });
    auto owner = Node::create();  // any reference-counted object can be a target
    int calls = 0;
    priv->schedule([&](float) { ++calls; }, owner.get(), 0, 0, 0.1f, false, "once");
    stepFrames(10);
    EXPECT_EQ(calls, 1);
    main->unscheduleAllForTarget(priv.get());
    priv->schedule([&](float) { ++calls; }, owner.get(), 0, 0, 0.1f, false, "once");
    stepFrames(10);
    EXPECT_EQ(calls, 1);  // no longer ticked
}

TEST_F(SchedulerTest, FirstFrameAfterRestartHasZeroDelta) {
    auto n = Node::create();
    scene->addChild(n.get());
    std::vector<float> dts;
    n->schedule([&](float e) { dts.push_back(e); }, 0, "every");
    Director* d = Director::getInstance();
    d->mainLoop(1.0f / 60);
    d->stopAnimation();
    d->mainLoop(1.0f / 60);  // stopped: nothing runs
    d->startAnimation();
    d->mainLoop(5.0f);       // the time spent in the background is not passed on
    d->mainLoop(1.0f / 60);
    ASSERT_EQ(dts.size(), 3u);
    // The three calls got 1/60, 0 and 1/60: the stopped frame made none, and the 5 s after the
    // restart were passed on as 0.
    EXPECT_FLOAT_EQ(dts[1], 0);
}
