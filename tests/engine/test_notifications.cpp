/*
 * Checks how NotificationCenter delivers a post while call-backs change the observer list, and how
 * an observation ends when its target is destroyed. The call-backs append to a string log, so
 * comparing it shows both who was called and in which order. The observer counts hold only if no
 * observers are left over from an earlier test.
 */
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/NotificationCenter.h"

using namespace engine;

using NotificationTest = EngineTest;

TEST_F(NotificationTest, PostWalksASnapshotAndSkipsObserversRemovedMeanwhile) {
    auto* nc = NotificationCenter::getInstance();
    auto a = Node::create(), b = Node::create(), c = Node::create();
    std::vector<std::string> log;
    // Removing a from "Ping" leaves its "Pong" registration in place, which is why "pong" is still
    // logged. b was in the snapshot but is dropped before its turn.
    nc->addObserver(a.get(), [&](Ref*) { log.push_back("a"); nc->removeObserver(a.get(), "Ping"); nc->removeAllObservers(b.get()); }, "Ping");
    nc->addObserver(b.get(), [&](Ref*) { log.push_back("b"); }, "Ping");
    nc->addObserver(c.get(), [&](Ref* o) {
        log.push_back("c:" + std::to_string(static_cast<Integer*>(o)->value));
        nc->addObserver(b.get(), [&](Ref*) { log.push_back("late"); }, "Ping");  // not part of this post
        nc->postNotification("Pong");
    }, "Ping");
    nc->addObserver(a.get(), [&](Ref*) { log.push_back("pong"); }, "Pong");
    // The temporary Integer lives until the end of this statement, so its raw pointer stays valid
    // for call-backs run inside the post.
    nc->postNotification("Ping", Integer::create(7).get());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c:7", "pong"}));
    EXPECT_TRUE(nc->isObserving(b.get(), "Ping"));
    EXPECT_FALSE(nc->isObserving(a.get(), "Ping"));
}

namespace {
// A screen-like observer that touches its own members in its call-back.
class Listener : public Node {
public:
    static RefPtr<Listener> create(std::vector<std::string>* log, std::string name) {
        auto l = makeRef<Listener>();
        l->_log = log;
        l->_name = std::move(name);
        // The capture is a raw pointer: a RefPtr held in the centre's call-back would keep the
        // listener alive, and its observation would not end.
        NotificationCenter::getInstance()->addObserver(l.get(), [p = l.get()](Ref*) { p->_log->push_back(p->_name); }, "Ping");
        return l;
    }

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};
}  // namespace

TEST_F(NotificationTest, ObserversEndWithTheirTargetEvenWithoutRemoveObserver) {
    auto* nc = NotificationCenter::getInstance();
    std::vector<std::string> log;
    auto keep = Listener::create(&log, "keep");
    auto gone = Listener::create(&log, "gone");
    ASSERT_EQ(nc->observerCount(), 2u);
    Ref* goneAddress = gone.get();
    gone.reset();  // the screen forgot removeObserver()
    EXPECT_EQ(nc->observerCount(), 1u);
    EXPECT_FALSE(nc->isObserving(goneAddress, "Ping"));
    nc->postNotification("Ping");
    EXPECT_EQ(log, (std::vector<std::string>{"keep"}));
}

TEST_F(NotificationTest, ATargetDestroyedDuringAPostIsNotCalledAfterwards) {
    auto* nc = NotificationCenter::getInstance();
    std::vector<std::string> log;
    RefPtr<Listener> victim;
    auto killer = Node::create();
    nc->addObserver(killer.get(), [&](Ref*) { log.push_back("killer"); victim.reset(); }, "Ping");
    // Registered after killer, so on the first post victim is still waiting for its turn when
    // killer drops the last handle.
    victim = Listener::create(&log, "victim");
    nc->postNotification("Ping");
    nc->postNotification("Ping");
    EXPECT_EQ(log, (std::vector<std::string>{"killer", "killer"}));
    EXPECT_EQ(nc->observerCount(), 1u);
}
