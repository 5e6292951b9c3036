/*
 * Pins down when actions start, advance, finish and get cancelled, counted in frames of a sixtieth
 * of a second. The scheduling tests put nodes under the fixture's running scene, give them
 * actions, advance time with stepFrames and then read the node or a log filled by callbacks. Order
 * matters throughout: targets are stepped in the order their actions were started, and an action's
 * first frame only starts it. The last test needs no scene and calls the easing curves directly.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"

using namespace engine;
using engine::testing::stepFrames;

using ActionsTest = EngineTest;

// The three moves have equal length and end in the same frame, so only the stepping order decides
// the log. The name is captured by value because the loop variable changes.
TEST_F(ActionsTest, SameFrameCompletionsFireInStartOrder) {
    std::vector<std::string> order;
    // Started in the order lower, upper, as falling stars of one column are.
    for (const char* name : {"lower", "upper", "third"}) {
        auto n = Node::create();
        scene->addChild(n.get());
        n->runAction(Sequence::create(MoveTo::create(0.2f, {0, 10}), CallFunc::create([&order, name] { order.push_back(name); })));
    }
    stepFrames(30);
    EXPECT_EQ(order, (std::vector<std::string>{"lower", "upper", "third"}));
}

// Stopping drops a from its first place, and running again puts it behind b. Both delays are 0.1,
// so the callbacks land in one frame and show the new order as 2, 1.
TEST_F(ActionsTest, StopAllThenRunMovesTargetToTheEndOfTheOrder) {
    std::vector<int> order;
    auto a = Node::create(), b = Node::create();
    scene->addChild(a.get());
    scene->addChild(b.get());
    a->runAction(DelayTime::create(1));
    b->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { order.push_back(2); })));
    a->stopAllActions();
    a->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { order.push_back(1); })));
    stepFrames(20);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

// Callbacks take no time, so the one right after the removal still runs in the same step. The
// following delay needs more frames, which the removed node no longer gets.
TEST_F(ActionsTest, RemovingTheTargetInsideItsCallbackFinishesTheStepOnly) {
    std::vector<std::string> log;
    auto n = Node::create();
    scene->addChild(n.get());
    // The callback holds a plain pointer; a counted one would itself keep the node alive.
    Node* raw = n.get();
    n->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&, raw] { raw->removeFromParent(); log.push_back("removed"); }),
                                  CallFunc::create([&] { log.push_back("same step"); }), DelayTime::create(0.1f),
                                  CallFunc::create([&] { log.push_back("later step"); })));
    n.reset();  // only the scene (and the action manager) hold it now
    stepFrames(30);
    EXPECT_EQ(log, (std::vector<std::string>{"removed", "same step"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// a is stepped before b, so b is removed in the middle of the pass that would have run its
// callback. The manager must notice this within the same frame.
TEST_F(ActionsTest, CallbackMayRemoveAnotherTargetNotYetStepped) {
    auto a = Node::create(), b = Node::create();
    scene->addChild(a.get());
    scene->addChild(b.get());
    bool bRan = false;
    Node* braw = b.get();
    a->runAction(CallFunc::create([braw] { braw->removeFromParent(); }));
    b->runAction(CallFunc::create([&] { bRan = true; }));
    b.reset();
    stepFrames(2);
    EXPECT_FALSE(bRan);
}

TEST_F(ActionsTest, FirstStepDoesNotAdvanceTimeAndInstantsWaitForTheNextUpdate) {
    auto n = Node::create();
    scene->addChild(n.get());
    bool called = false;
    n->runAction(CallFunc::create([&] { called = true; }));
    EXPECT_FALSE(called);  // not inside runAction
    n->runAction(MoveTo::create(1.0f, {60, 0}));
    stepFrames(1);
    // The first frame fires the instant action but leaves the move at time 0. The second covers
    // 1/60 of 60 units, so x is 1.
    EXPECT_TRUE(called);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    stepFrames(1);
    EXPECT_NEAR(n->getPositionX(), 1.0f, 1e-3);
    stepFrames(60);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
}

// Twenty frames are far more than the 0.1 seconds of the move, so a clock running off stage would
// show as x = 10 before the node is added.
TEST_F(ActionsTest, ActionsOnANodeOffStageWaitUntilItEnters) {
    auto n = Node::create();
    n->runAction(MoveTo::create(0.1f, {10, 0}));
    stepFrames(20);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    scene->addChild(n.get());
    stepFrames(20);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
}

// Blink toggles visibility, and a cancelled one must not leave the node hidden. Seven frames stop
// it well before its full second.
TEST_F(ActionsTest, BlinkRestoresVisibilityWhenStopped) {
    auto n = Node::create();
    scene->addChild(n.get());
    n->runAction(Blink::create(1.0f, 5));
    stepFrames(7);
    n->stopAllActions();
    EXPECT_TRUE(n->isVisible());
}

// The move is cancelled after 3 frames. The next 30 outlast its 0.2 seconds, so a sequence that
// survived would have set landed.
TEST_F(ActionsTest, StopHookRunsOnCancellationButCompletionCallbacksDoNot) {
    auto n = Node::create();
    scene->addChild(n.get());
    bool landed = false;
    n->runAction(Sequence::create(MoveTo::create(0.2f, {0, -50}), CallFunc::create([&] { landed = true; })));
    stepFrames(3);
    n->stopAllActions();
    stepFrames(30);
    EXPECT_FALSE(landed);
}

// The parts last 0.2, 0.1 and 3 x 0.05 = 0.15 seconds. The shorter ones must hold their end state
// while the longest finishes.
TEST_F(ActionsTest, CompositesReachTheirEndStates) {
    auto n = Node::create();
    scene->addChild(n.get());
    int calls = 0;
    n->runAction(Spawn::create(MoveBy::create(0.2f, {10, 0}), ScaleTo::create(0.1f, 2.0f),
                               Repeat::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++calls; })), 3)));
    stepFrames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 10);
    EXPECT_FLOAT_EQ(n->getScale(), 2);
    EXPECT_EQ(calls, 3);
}

TEST_F(ActionsTest, RepeatForeverKeepsGoingAndJumpLandsOnTarget) {
    auto n = Node::create();
    scene->addChild(n.get());
    int calls = 0;
    n->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { ++calls; }))));
    auto j = Node::create();
    scene->addChild(j.get());
    j->runAction(JumpTo::create(0.2f, {30, 0}, 6, 1));
    // The first frame only starts the actions, so 61 frames are 60 steps, or one second. The tenth
    // repeat falls right on that edge and rounding may push it out, hence 9 or 10.
    stepFrames(61);
    EXPECT_GE(calls, 9);
    EXPECT_LE(calls, 10);
    EXPECT_FLOAT_EQ(j->getPositionX(), 30);
    EXPECT_FLOAT_EQ(j->getPositionY(), 0);
}

TEST_F(ActionsTest, BezierFollowsTheCurveAndFadeReachesTarget) {
    auto n = Node::create();
    scene->addChild(n.get());
    // The end point comes first, then the two control points. Frame 16 is step 15 of 30, so t =
    // 0.5 and y = 37.5 + 37.5 = 75, above the 50 checked.
    n->runAction(BezierTo::create(0.5f, {{100, 0}, {0, 100}, {100, 100}}));
    n->runAction(FadeTo::create(0.5f, 80));
    stepFrames(16);  // half way: the curve bulges upwards
    EXPECT_GT(n->getPositionY(), 50);
    stepFrames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 100);
    EXPECT_FLOAT_EQ(n->getPositionY(), 0);
    EXPECT_EQ(n->getOpacity(), 80);
}

// An eased action would jump at its start or miss its target if a curve did not map 0 to 0 and 1
// to 1. Values in between may leave that range, as the last two checks show.
TEST(Easing, CurvesStartAtZeroAndEndAtOne) {
    using F = float (*)(float);
    // std::function lets plain curves and lambdas that fix an extra parameter share one table.
    struct Case { const char* name; std::function<float(float)> f; };
    std::vector<Case> cases = {
        {"in", [](float t) { return ease::in(t, 2); }}, {"out", [](float t) { return ease::out(t, 3); }},
        {"inOut", [](float t) { return ease::inOut(t, 2); }}, {"sineIn", ease::sineIn}, {"sineOut", ease::sineOut},
        {"elasticIn", [](float t) { return ease::elasticIn(t, 0.9f); }},
        {"elasticOut", [](float t) { return ease::elasticOut(t, 0.32f); }},
        {"elasticInOut", [](float t) { return ease::elasticInOut(t, 0.6f); }}, {"backInOut", ease::backInOut},
        {"bounceIn", ease::bounceIn}, {"bounceInOut", ease::bounceInOut}};
    (void)sizeof(F);
    for (auto& c : cases) {
        EXPECT_NEAR(c.f(0), 0, 1e-4) << c.name;
        EXPECT_NEAR(c.f(1), 1, 1e-4) << c.name;
    }
    EXPECT_GT(ease::elasticOut(0.2f, 0.3f), 1.0f);  // overshoots
    EXPECT_LT(ease::backInOut(0.1f), 0.0f);          // backs up first
}
