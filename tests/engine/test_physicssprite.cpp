// Physics sprites: drawn where the Box2D body is (32 pixels a metre) and turned as it is.
#include <gtest/gtest.h>

#include <box2d/box2d.h>

#include <cmath>

#include "EngineFixture.h"
#include "engine/PhysicsSprite.h"
#include "engine/Texture.h"

using namespace engine;
using engine::testing::RecordingRenderer;

namespace {

constexpr float kPi = 3.14159265358979f;

// Fixture that ties one sprite to one dynamic body, so a test can move either side and look at the
// other. The body starts at (2, 3) metres and the picture is 20 by 10 pixels.
class PhysicsSpriteTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(2, 3);
        body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 1;
        body->CreateFixture(&circle, 1);
        sprite = PhysicsSprite::createWithTexture(Texture2D::createWithImage(Image::blank(20, 10, 0xffffffff)));
        ASSERT_TRUE(sprite);
        sprite->setB2Body(body);
        scene->addChild(sprite.get());
    }
    // The sprite is given a raw body pointer, so it is detached here, while the world that owns
    // the body still exists. The world goes only when the fixture object is destroyed.
    void TearDown() override {
        sprite->setB2Body(nullptr);
        EngineTest::TearDown();
    }
    // The corners of the quad as drawn (bottom-left, bottom-right, top-left, top-right).
    std::vector<Vec2> drawnCorners() {
        RecordingRenderer r;
        Director::getInstance()->drawScene(r);
        EXPECT_EQ(r.draws.size(), 1u);
        if (r.draws.empty()) return {};
        // Corner 3 appears only in the second triangle, as its last vertex, which is index 5 of
        // the list.
        const auto& v = r.draws[0].vertices;  // triangles 0,1,2 and 2,1,3
        return {v[0].pos, v[1].pos, v[2].pos, v[5].pos};
    }
    b2World world{b2Vec2(0, -10)};
    b2Body* body = nullptr;
    RefPtr<PhysicsSprite> sprite;
};

::testing::AssertionResult near(Vec2 got, Vec2 want, float tol = 1e-3f) {
    if (got.distance(want) <= tol) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << got.x << ", " << got.y << "), want (" << want.x << ", " << want.y
                                         << ")";
}

TEST_F(PhysicsSpriteTest, DrawnAtTheBodysPositionAndTurnedByItsAngle) {
    auto c = drawnCorners();
    ASSERT_EQ(c.size(), 4u);
    // Corners 0 and 3 are diagonal opposites, so their midpoint is the picture's centre at any
    // angle.
    EXPECT_TRUE(near((c[0] + c[3]) / 2, {64, 96}));  // (2, 3) m at 32 px a metre
    // Half the 20 by 10 picture to the left of and below the centre: 64 - 10 and 96 - 5.
    EXPECT_TRUE(near(c[0], {54, 91}));

    // A quarter turn counter-clockwise in Box2D is -90 degrees for a node.
    body->SetTransform(body->GetPosition(), kPi / 2);
    // The corner's offset from the centre, (-10, -5), becomes (5, -10) after the quarter turn, so
    // it is expected at (69, 86).
    c = drawnCorners();
    EXPECT_NEAR(sprite->getRotation(), -90, 1e-3);
    // The picture's bottom-left corner swings round to the bottom-right.
    EXPECT_TRUE(near(c[0], {64 + 5, 96 - 10}));
    EXPECT_TRUE(near((c[0] + c[3]) / 2, {64, 96}));
}

TEST_F(PhysicsSpriteTest, FollowsTheBodyAsTheWorldSteps) {
    body->SetAngularVelocity(2);
    for (int frame = 0; frame < 30; ++frame) {
        world.Step(1.0f / 60, 8, 3);  // the game steps its world as it draws
        auto c = drawnCorners();
        ASSERT_EQ(c.size(), 4u);
        const b2Vec2 p = body->GetPosition();
        EXPECT_TRUE(near((c[0] + c[3]) / 2, {p.x * 32, p.y * 32}, 1e-2f));
        EXPECT_NEAR(sprite->getRotation(), -body->GetAngle() * 180 / kPi, 1e-3);
    }
    EXPECT_LT(body->GetPosition().y, 3);  // it did fall
}

TEST_F(PhysicsSpriteTest, OriginRatioAndMovingTheSpriteMovesTheBody) {
    sprite->setPhysicsOrigin({100, 50});
    sprite->setPTMRatio(10);
    sprite->setPTMRatio(NAN);  // ignored
    sprite->setPTMRatio(-4);   // ignored
    EXPECT_EQ(sprite->getPTMRatio(), 10);
    auto c = drawnCorners();
    // Body (2, 3) times 10 plus the origin gives 100 + 20 and 50 + 30.
    EXPECT_TRUE(near((c[0] + c[3]) / 2, {120, 80}));

    sprite->setPosition(150, 50);
    // The same mapping backwards: (150 - 100) / 10 = 5 metres and (50 - 50) / 10 = 0.
    EXPECT_NEAR(body->GetPosition().x, 5, 1e-5);
    EXPECT_NEAR(body->GetPosition().y, 0, 1e-5);
    sprite->setRotation(90);
    EXPECT_NEAR(body->GetAngle(), -kPi / 2, 1e-5);

    sprite->setIgnoreBodyRotation(true);
    sprite->setRotation(30);
    body->SetTransform(body->GetPosition(), 1);
    // One radian would show as about -57 degrees; the sprite must keep its own 30 through the
    // draw.
    drawnCorners();
    EXPECT_EQ(sprite->getRotation(), 30);
}

TEST_F(PhysicsSpriteTest, WithoutABodyItIsAPlainSprite) {
    sprite->setB2Body(nullptr);
    sprite->setPosition(10, 20);
    sprite->setRotation(0);
    auto c = drawnCorners();
    EXPECT_TRUE(near((c[0] + c[3]) / 2, {10, 20}));
    EXPECT_FALSE(PhysicsSprite::create("no-such-wheel.png"));
}

}  // namespace
