// The engine's lifetime rules: no raw pointer from a temporary handle, and walks over a
// node's children that survive call-backs changing them.
#include <string>
#include <type_traits>
#include <vector>

#include "EngineFixture.h"
#include "engine/Node.h"
#include "engine/Sprite.h"

using namespace engine;

// `Node* n = Node::create();` would keep a pointer to a node the temporary handle frees
// at the end of the line. It must not compile, nor any other implicit way out of a handle.
static_assert(!std::is_convertible_v<RefPtr<Node>, Node*>);
static_assert(!std::is_convertible_v<RefPtr<Node>&&, Node*>);
static_assert(!std::is_convertible_v<const RefPtr<Node>&, Node*>);
static_assert(!std::is_convertible_v<RefPtr<Sprite>, Node*>);
// What stays: handles up the class tree, and handles made from raw pointers.
static_assert(std::is_convertible_v<RefPtr<Sprite>, RefPtr<Node>>);
static_assert(!std::is_convertible_v<RefPtr<Node>, RefPtr<Sprite>>);
static_assert(std::is_convertible_v<Node*, RefPtr<Node>>);
static_assert(std::is_constructible_v<bool, RefPtr<Node>> && !std::is_convertible_v<RefPtr<Node>, bool>);

TEST(RefPtr, ComparesByTheObjectItHolds) {
    auto sprite = Sprite::create();
    RefPtr<Node> asNode = sprite;
    EXPECT_TRUE(asNode == sprite);
    EXPECT_TRUE(asNode == sprite.get());
    EXPECT_FALSE(asNode == nullptr);
    EXPECT_TRUE(asNode != Node::create());
    EXPECT_EQ(sprite->getReferenceCount(), 2);
    asNode.reset();
    EXPECT_TRUE(asNode == nullptr);
    EXPECT_EQ(sprite->getReferenceCount(), 1);
}

using ChildrenWalkTest = EngineTest;

namespace {
std::vector<int> tagsOf(const Node& n) {
    std::vector<int> tags;
    for (const RefPtr<Node>& c : n.getChildren()) tags.push_back(c->getTag());
    return tags;
}

RefPtr<Node> tagged(int tag) {
    auto n = Node::create();
    n->setTag(tag);
    return n;
}
}  // namespace

TEST_F(ChildrenWalkTest, AddingRemovingAndReorderingDuringAWalkIsSafe) {
    auto parent = Node::create();
    scene->addChild(parent.get());
    for (int t = 1; t <= 4; ++t) parent->addChild(tagged(t).get());
    std::vector<int> walked;
    // Enough additions to make a live vector move its storage under the walk.
    for (const RefPtr<Node>& c : parent->getChildren()) {
        walked.push_back(c->getTag());
        for (int k = 0; k < 64; ++k) parent->addChild(tagged(100 + c->getTag()).get(), -1);
        if (c->getTag() == 2) parent->removeChildByTag(3);
        if (c->getTag() == 1) c->setLocalZOrder(5);
    }
    EXPECT_EQ(walked, (std::vector<int>{1, 2, 3, 4}));  // the snapshot taken when the walk began
    EXPECT_EQ(parent->getChildrenCount(), 3u + 4 * 64);
    std::vector<int> tags = tagsOf(*parent);
    EXPECT_EQ(std::vector<int>(tags.end() - 3, tags.end()), (std::vector<int>{2, 4, 1}));
}

TEST_F(ChildrenWalkTest, ChildrenAreInDrawingOrderWithoutADrawInBetween) {
    auto parent = Node::create();
    parent->addChild(tagged(1).get(), 2);
    parent->addChild(tagged(2).get(), -1);
    parent->addChild(tagged(3).get(), 2);
    parent->addChild(tagged(4).get(), 0);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{2, 4, 1, 3}));
    parent->getChildByTag(1)->setLocalZOrder(2);  // a reorder puts it last among its equals
    parent->getChildByTag(2)->setLocalZOrder(9);
    EXPECT_EQ(tagsOf(*parent), (std::vector<int>{4, 3, 1, 2}));
}
