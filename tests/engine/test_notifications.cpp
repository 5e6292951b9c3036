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
    nc->addObserver(a.get(), [&](Ref*) { log.push_back("a"); nc->removeObserver(a.get(), "Ping"); nc->removeAllObservers(b.get()); }, "Ping");
    nc->addObserver(b.get(), [&](Ref*) { log.push_back("b"); }, "Ping");
    nc->addObserver(c.get(), [&](Ref* o) {
        log.push_back("c:" + std::to_string(static_cast<Integer*>(o)->value));
        nc->addObserver(b.get(), [&](Ref*) { log.push_back("late"); }, "Ping");  // not part of this post
        nc->postNotification("Pong");
    }, "Ping");
    nc->addObserver(a.get(), [&](Ref*) { log.push_back("pong"); }, "Pong");
    nc->postNotification("Ping", Integer::create(7).get());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c:7", "pong"}));
    EXPECT_TRUE(nc->isObserving(b.get(), "Ping"));
    EXPECT_FALSE(nc->isObserving(a.get(), "Ping"));
}
