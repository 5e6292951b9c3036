// Motion streaks: the ribbon drawn along the path the node was moved through, and how it
// fades once the node stops.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/MotionStreak.h"
#include "engine/Texture.h"

using namespace engine;
using engine::testing::RecordingRenderer;

namespace {

class StreakTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        texture = Texture2D::createWithImage(Image::blank(8, 8, 0xffffffff));
        streak = MotionStreak::create(0.3f, 1, 10, Color3B(255, 200, 100), texture);
        scene->addChild(streak.get());
    }
    // Moves the streak along y = 500 from x = 0 by `step` each frame.
    void fly(int frames, float step) {
        for (int i = 0; i < frames; ++i) {
            streak->setPosition(x, 500);
            x += step;
            engine::testing::stepFrames(1);
        }
    }
    RecordingRenderer render() {
        RecordingRenderer r;
        Director::getInstance()->drawScene(r);
        return r;
    }
    RefPtr<Texture2D> texture;
    RefPtr<MotionStreak> streak;
    float x = 0;
};

TEST_F(StreakTest, RibbonFollowsThePathAndFadesTowardsTheTail) {
    fly(10, 10);  // points at x = 0, 10, ..., 90
    RecordingRenderer r = render();
    ASSERT_EQ(r.draws.size(), 1u);
    const auto& d = r.draws[0];
    EXPECT_EQ(d.texture, texture.get());
    ASSERT_EQ(d.vertices.size(), 9u * 6);  // nine segments of two triangles
    float headAlpha = -1, tailAlpha = 256;
    for (const Vertex& v : d.vertices) {
        // A band the stroke wide around the path.
        EXPECT_NEAR(std::fabs(v.pos.y - 500), 5, 1e-3);
        EXPECT_GE(v.pos.x, -1e-3);
        EXPECT_LE(v.pos.x, 90 + 1e-3);
        EXPECT_TRUE(v.uv.x == 0 || v.uv.x == 1);  // across the ribbon
        EXPECT_EQ(Color3B(v.color.r, v.color.g, v.color.b), Color3B(255, 200, 100));
        if (v.pos.x > 89) headAlpha = v.color.a;
        if (v.pos.x < 1) tailAlpha = v.color.a;
    }
    // The newest point is young, the oldest close to gone.
    EXPECT_GT(headAlpha, 230);
    EXPECT_LT(tailAlpha, 120);
    EXPECT_LT(tailAlpha, headAlpha);
}

TEST_F(StreakTest, StoppedStreakFadesAwayWithinItsFadeTime) {
    fly(10, 10);
    EXPECT_GT(streak->getPointCount(), 2u);
    engine::testing::advance(0.15f);
    EXPECT_FALSE(render().draws.empty());
    engine::testing::advance(0.2f);
    EXPECT_EQ(streak->getPointCount(), 0u);
    EXPECT_TRUE(render().draws.empty());
}

TEST_F(StreakTest, MovesShorterThanTheMinimumSegmentAddNoPoint) {
    auto coarse = MotionStreak::create(1.0f, 20, 4, Color3B::white(), texture);
    scene->addChild(coarse.get());
    for (int i = 0; i <= 10; ++i) coarse->setPosition(float(i) * 5, 0);  // 5 apart
    EXPECT_EQ(coarse->getPointCount(), 3u);  // x = 0, 20, 40
}

TEST_F(StreakTest, PointsLiveInTheParentsSpace) {
    auto parent = Node::create();
    parent->setPosition(100, 50);
    parent->setScale(2);
    scene->addChild(parent.get());
    auto s = MotionStreak::create(1.0f, 1, 4, Color3B::white(), texture);
    parent->addChild(s.get());
    s->setPosition(0, 0);
    s->setPosition(0, 10);
    RecordingRenderer r = render();
    ASSERT_EQ(r.draws.size(), 1u);
    // A vertical segment from (0,0) to (0,10), doubled and moved by the parent; the ribbon
    // is 4 wide in the parent's units.
    for (const Vertex& v : r.draws[0].vertices) {
        EXPECT_NEAR(std::fabs(v.pos.x - 100), 4, 1e-3);
        EXPECT_GE(v.pos.y, 50 - 1e-3);
        EXPECT_LE(v.pos.y, 70 + 1e-3);
    }
}

TEST_F(StreakTest, BadSettingsDrawNothingAndNeverCrash) {
    auto s = MotionStreak::create(NAN, -1, INFINITY, Color3B::white(), "no-such-trail.png");
    ASSERT_TRUE(s);
    scene->addChild(s.get());
    s->setPosition(0, 0);
    s->setPosition(NAN, 5);
    s->setPosition(10, 0);
    engine::testing::stepFrames(2);
    EXPECT_TRUE(render().draws.empty());
    EXPECT_EQ(s->getTexture(), nullptr);
}

}  // namespace
