// Progress timers, checked through the triangles they draw: which part of the sprite's
// square is covered, and whether the covered part samples the matching texels.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EngineFixture.h"
#include "engine/ProgressTimer.h"
#include "engine/Texture.h"

using namespace engine;
using engine::testing::RecordingRenderer;

namespace {

constexpr float kPi = 3.14159265358979f;

float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool inTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    float d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

struct Coverage {
    std::vector<Vertex> v;
    const Texture2D* texture = nullptr;
    bool covers(Vec2 p) const {
        for (size_t i = 0; i + 2 < v.size(); i += 3)
            if (inTriangle(p, v[i].pos, v[i + 1].pos, v[i + 2].pos)) return true;
        return false;
    }
    float area() const {
        float a = 0;
        for (size_t i = 0; i + 2 < v.size(); i += 3) a += std::fabs(cross(v[i].pos, v[i + 1].pos, v[i + 2].pos)) / 2;
        return a;
    }
};

// The timer drawn with its local space on the world (its bottom-left corner at 0,0).
Coverage draw(ProgressTimer* p) {
    RecordingRenderer r;
    p->setAnchorPoint({0, 0});
    p->setPosition(0, 0);
    p->visit(r, AffineTransform::identity(), 255, Color3B::white());
    Coverage c;
    EXPECT_LE(r.draws.size(), 1u);
    if (!r.draws.empty()) {
        c.v = r.draws[0].vertices;
        c.texture = r.draws[0].texture;
    }
    return c;
}

class ProgressTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        texture = Texture2D::createWithImage(Image::blank(100, 100, 0xffffffff));
        sprite = Sprite::createWithTexture(texture);
        timer = ProgressTimer::create(sprite.get());
        ASSERT_TRUE(timer);
    }
    RefPtr<Texture2D> texture;
    RefPtr<Sprite> sprite;
    RefPtr<ProgressTimer> timer;
};

TEST_F(ProgressTest, RadialSweepsClockwiseFromTwelveOrReversedCounterClockwise) {
    struct Case {
        float percent;
        bool reversed;
    };
    const Case cases[] = {{25, false}, {25, true}, {12.5f, false}, {50, false}, {62.5f, true}, {75, false},
                          {90, true}, {100, false}};
    timer->setType(ProgressTimer::Type::Radial);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.percent << "%" << (c.reversed ? " reversed" : ""));
        timer->setReverseDirection(c.reversed);
        timer->setPercentage(c.percent);
        Coverage cov = draw(timer.get());
        EXPECT_EQ(cov.texture, texture.get());
        // Points at radius 30 around the centre, every 5 degrees from 12 o'clock in the
        // sweep direction (off the edges of the cases): covered exactly while within the
        // swept angle.
        const float swept = c.percent / 100 * 360;
        for (float a = 2.5f; a < 360; a += 5) {
            const float rad = a * kPi / 180;
            const Vec2 p(50 + (c.reversed ? -1 : 1) * 30 * std::sin(rad), 50 + 30 * std::cos(rad));
            EXPECT_EQ(cov.covers(p), a < swept) << "at " << a << " degrees";
        }
        // On a square with the midpoint in the centre, the share of the area equals the
        // share of the turn at the eighths.
        if (std::fmod(c.percent, 12.5f) == 0) {
            EXPECT_NEAR(cov.area(), c.percent * 100, 1);
        }
        // Every vertex samples the texel under it.
        for (const Vertex& v : cov.v) {
            EXPECT_NEAR(v.uv.x, v.pos.x / 100, 1e-4);
            EXPECT_NEAR(v.uv.y, 1 - v.pos.y / 100, 1e-4);
        }
    }
}

TEST_F(ProgressTest, RadialAtAQuarterCoversTheTopRightQuadrant) {
    timer->setPercentage(25);
    Coverage cov = draw(timer.get());
    EXPECT_NEAR(cov.area(), 2500, 0.5);
    for (const Vertex& v : cov.v) {
        EXPECT_GE(v.pos.x, 50 - 1e-3);
        EXPECT_GE(v.pos.y, 50 - 1e-3);
    }
}

TEST_F(ProgressTest, RadialAroundAnOffCentreMidpoint) {
    // From the bottom-left corner a quarter turn sweeps the whole square.
    timer->setMidpoint({0, 0});
    timer->setPercentage(25);
    EXPECT_NEAR(draw(timer.get()).area(), 10000, 1);
    timer->setPercentage(12.5f);  // up to the diagonal
    Coverage cov = draw(timer.get());
    EXPECT_NEAR(cov.area(), 5000, 1);
    EXPECT_TRUE(cov.covers({20, 80}));
    EXPECT_FALSE(cov.covers({80, 20}));
}

TEST_F(ProgressTest, BarShowsTheSubRectangleThatGrowsFromTheMidpoint) {
    struct Case {
        const char* name;
        Vec2 midpoint, rate;
        bool reversed;
        float percent;
        Rect shown;
    };
    const Case cases[] = {
        {"from the left", {0, 0.5f}, {1, 0}, false, 30, {0, 0, 30, 100}},
        {"from the right", {1, 0.5f}, {1, 0}, false, 30, {70, 0, 30, 100}},
        {"from the left, reversed", {0, 0.5f}, {1, 0}, true, 30, {70, 0, 30, 100}},
        {"from the bottom", {0.5f, 0}, {0, 1}, false, 40, {0, 0, 100, 40}},
        {"from the centre outwards", {0.5f, 0.5f}, {1, 0}, false, 50, {25, 0, 50, 100}},
        {"both axes", {0, 0}, {1, 1}, false, 50, {0, 0, 50, 50}},
        {"full", {0, 0.5f}, {1, 0}, false, 100, {0, 0, 100, 100}},
    };
    timer->setType(ProgressTimer::Type::Bar);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setReverseDirection(c.reversed);
        timer->setPercentage(c.percent);
        Coverage cov = draw(timer.get());
        ASSERT_EQ(cov.v.size(), 6u);
        for (const Vertex& v : cov.v) {
            EXPECT_GE(v.pos.x, c.shown.getMinX() - 1e-3);
            EXPECT_LE(v.pos.x, c.shown.getMaxX() + 1e-3);
            EXPECT_GE(v.pos.y, c.shown.getMinY() - 1e-3);
            EXPECT_LE(v.pos.y, c.shown.getMaxY() + 1e-3);
            // Shows the same part of the picture, not a squeezed whole picture.
            EXPECT_NEAR(v.uv.x, v.pos.x / 100, 1e-4);
            EXPECT_NEAR(v.uv.y, 1 - v.pos.y / 100, 1e-4);
        }
        EXPECT_NEAR(cov.area(), c.shown.size.width * c.shown.size.height, 0.5);
    }
    timer->setPercentage(0);
    EXPECT_TRUE(draw(timer.get()).v.empty());
}

TEST_F(ProgressTest, FollowsAChangeOfTheSpritesFrame) {
    // The time bar turns red: the inner sprite gets a frame from another sheet.
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint({0, 0.5f});
    timer->setBarChangeRate({1, 0});
    timer->setPercentage(50);
    auto red = Texture2D::createWithImage(Image::blank(200, 100, 0xff0000ff));
    sprite->setSpriteFrame(SpriteFrame::create(red, Rect(100, 50, 80, 20)));
    Coverage cov = draw(timer.get());
    EXPECT_EQ(cov.texture, red.get());
    EXPECT_EQ(timer->getContentSize(), Size(80, 20));
    for (const Vertex& v : cov.v) {
        EXPECT_LE(v.pos.x, 40 + 1e-3);
        EXPECT_LE(v.pos.y, 20 + 1e-3);
        EXPECT_NEAR(v.uv.x, (100 + v.pos.x) / 200, 1e-4);
        EXPECT_NEAR(v.uv.y, (50 + 20 - v.pos.y) / 100, 1e-4);
    }
}

TEST_F(ProgressTest, TrimmedFramesShowOnlyWhereThePictureHasPixels) {
    // A 100x100 picture trimmed to its middle 50x50: a quarter turn shows the quarter of
    // the kept middle that lies in the top-right quadrant.
    sprite->setSpriteFrame(SpriteFrame::create(texture, Rect(0, 0, 50, 50), false, Vec2(), Size(100, 100)));
    timer->setPercentage(25);
    Coverage cov = draw(timer.get());
    EXPECT_NEAR(cov.area(), 625, 0.5);
    for (const Vertex& v : cov.v) {
        EXPECT_GE(v.pos.x, 50 - 1e-3);
        EXPECT_LE(v.pos.x, 75 + 1e-3);
        EXPECT_GE(v.pos.y, 50 - 1e-3);
        EXPECT_LE(v.pos.y, 75 + 1e-3);
    }
}

TEST_F(ProgressTest, ColourAndOpacityAreTheSpritesTimesTheTimers) {
    sprite->setColor({255, 0, 128});
    sprite->setOpacity(128);
    timer->setColor({255, 255, 0});
    timer->setPercentage(100);
    RecordingRenderer r;
    timer->visit(r, AffineTransform::identity(), 255, Color3B::white());
    ASSERT_EQ(r.draws.size(), 1u);
    for (const Vertex& v : r.draws[0].vertices) EXPECT_EQ(v.color, Color4B(255, 0, 0, 128));
}

TEST_F(ProgressTest, PercentageIsClampedAndNaNReadsAsZero) {
    struct Case {
        float in, stored;
    };
    for (Case c : {Case{150, 100}, Case{-5, 0}, Case{NAN, 0}, Case{INFINITY, 0}, Case{42.5f, 42.5f}}) {
        timer->setPercentage(c.in);
        EXPECT_EQ(timer->getPercentage(), c.stored) << c.in;
    }
    timer->setMidpoint({NAN, 3});
    EXPECT_EQ(timer->getMidpoint(), Vec2(0, 1));
    EXPECT_FALSE(ProgressTimer::create(nullptr));
}

}  // namespace
