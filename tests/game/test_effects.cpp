// The special sprites and the one-shot effects: sizes by platform, the wobble, the
// facing Bezier, the pieces each effect leaves and how they go away.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "GameFixture.h"
#include "engine/ActionInterval.h"
#include "engine/ClippingNode.h"
#include "engine/ParticleSystem.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "ui/BFDoubleSprite.h"
#include "ui/BodyBezier.h"
#include "ui/GTAnimMenuItemSprite.h"
#include "ui/UtilityEffects.h"

using namespace engine;
using engine::testing::advance;
using engine::testing::findAll;
using engine::testing::stepFrames;

namespace {

// Shared stage for the effect tests: a running scene with one layer, the sprite sheets the effects
// draw from, and a counter of finished pieces. Tests drive time by hand with stepFrames and
// advance, so what an effect leaves on the layer can be checked at chosen moments.
class EffectTest : public GameTest {
protected:
    // The base fixture and start() come first because app and the director are used from here on.
    // The scene is run and stepped one frame before any test body, so nodes added to the layer
    // enter a running stage at once; the wobble test relies on that when it expects an active item
    // straight after addChild.
    void SetUp() override {
        GameTest::SetUp();
        start();
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer.get(), 1, kMainLayerTag);
        Director::getInstance()->runWithScene(scene.get());
        stepFrames(1);
        SpriteFrameCache* frames = SpriteFrameCache::getInstance();
        // Sprites are later made by frame name alone, so the sheets holding those names have to be
        // in the cache before a test body starts.
        for (const char* sheet : {"TopBarPubRes", "UpgradeStuffRes", "PlayScenePubRes", "EffectRes"})
            frames->addSpriteFramesWithFile(std::string(sheet) + ".plist", std::string(sheet) + ".pvr.ccz");
    }
    // The fixture's own references to the layer and scene are dropped before the base class tears
    // down, the reverse of the order in SetUp.
    void TearDown() override {
        layer.reset();
        scene.reset();
        GameTest::TearDown();
    }
    // The end call-back the game passes, counting its calls.
    UtilityTool::NodeCallback removeSelf() {
        // The lambda captures the fixture, so it must not run after the test ends. It counts the
        // call before handing the node to app for removal, so ended tells how many pieces finished
        // by themselves, not how many were removed.
        return [this](Node* n) {
            ++ended;
            app->actionOverThenRemoveSelf(n);
        };
    }

    RefPtr<Scene> scene;
    RefPtr<Layer> layer;
    int ended = 0;
};

// ---- BFDoubleSprite ----

TEST_F(EffectTest, DoubleSpriteIsItsPictureSizeOffTablets) {
    for (Platform platform : {Platform::Android, Platform::Desktop}) {
        app->setTargetPlatform(platform);
        RefPtr<BFDoubleSprite> s = BFDoubleSprite::createWithSpriteFrameName("GoldenCoinsIconAtTop.png", 2);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(48, 48));
        // The layout size and the drawn quad are checked separately, because scaling only one of
        // them would leave the picture out of step with its own bounds.
        EXPECT_EQ(s->getVertexRect().size, Size(48, 48));
        EXPECT_EQ(s->getSpriteFrameName(), "GoldenCoinsIconAtTop.png");
    }
}

TEST_F(EffectTest, DoubleSpriteDoublesOnTheTabletPlatform) {
    app->setTargetPlatform(Platform::iPad);
    RefPtr<BFDoubleSprite> s = BFDoubleSprite::createWithSpriteFrameName("GoldenCoinsIconAtTop.png", 2);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(96, 96));
    EXPECT_EQ(s->getVertexRect().size, Size(96, 96));
    // A new frame keeps the factor.
    s->setSpriteFrame("StarIconAtTop.png");
    // The factor of 2 given at creation is applied to the new frame too: 58 becomes 116.
    EXPECT_EQ(s->getContentSize(), Size(116, 116));
    app->setTargetPlatform(Platform::Android);
}

TEST_F(EffectTest, DoubleSpriteMissingPictureIsNull) {
    EXPECT_EQ(BFDoubleSprite::createWithSpriteFrameName("NoSuchFrame.png", 2), nullptr);
    EXPECT_EQ(BFDoubleSprite::create("NoSuchFile.png", 2), nullptr);
}

// ---- darkening ----

TEST_F(EffectTest, DarkSpriteShiftsFromTheBaseColour) {
    RefPtr<BFDoubleSprite> s = BFDoubleSprite::createWithSpriteFrameName("StarIconAtTop.png", 2);
    UtilityTool::darkSprite(s.get(), 1, 70);
    EXPECT_EQ(s->getColor(), Color3B(69, 69, 69));  // (255 + 70) mod 256
    UtilityTool::darkSprite(s.get(), 1, 70);        // again: from the base, not from the dark colour
    EXPECT_EQ(s->getColor(), Color3B(69, 69, 69));
    // A second argument of 0 brings back the base colour, whatever shift was applied before.
    UtilityTool::darkSprite(s.get(), 0, 70);
    EXPECT_EQ(s->getColor(), Color3B::white());
    // A shift past the bottom wraps as well: 255 - 300 = -45, which is 211 modulo 256.
    UtilityTool::darkSprite(s.get(), 1, -300);
    EXPECT_EQ(s->getColor(), Color3B(211, 211, 211));
    // A null sprite has no result to check; the call only has to return.
    UtilityTool::darkSprite(nullptr, 1, 70);
}

TEST_F(EffectTest, GraySpriteDrawsGrey) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("StarIconAtTop.png");
    UtilityTool::graySprite(s.get());
    EXPECT_TRUE(s->isGrey());
    UtilityTool::graySprite(nullptr);
}

// ---- GTAnimMenuItemSprite ----

TEST_F(EffectTest, WobbleRunsAfterEachEntryAndFades) {
    RefPtr<Sprite> normal = Sprite::createWithSpriteFrameName("AddPropertyAtTop.png");
    RefPtr<GTAnimMenuItemSprite> item = GTAnimMenuItemSprite::create(normal.get(), nullptr, nullptr);
    // Creating the item does not start the wobble; entering the stage does.
    EXPECT_FALSE(item->isActive());
    layer->addChild(item.get());
    EXPECT_TRUE(item->isActive());
    EXPECT_FLOAT_EQ(item->getAmplitude(), 1.2f);
    stepFrames(30);
    EXPECT_NE(item->getScaleX(), item->getScaleY());  // the two axes breathe out of step
    EXPECT_GT(item->getScaleX(), 1.0f);
    EXPECT_LT(item->getScaleX(), 1.25f);
    advance(3.5f);  // 1.2 / 0.35 s and a little more
    EXPECT_FALSE(item->isActive());
    // Once the amplitude has run out the scale must stay put, hence the exact comparison after ten
    // more frames.
    const float restX = item->getScaleX();
    stepFrames(10);
    EXPECT_EQ(item->getScaleX(), restX);

    // Off the stage and back: from the start again.
    item->removeFromParentAndCleanup(false);
    stepFrames(5);
    layer->addChild(item.get());
    EXPECT_TRUE(item->isActive());
    EXPECT_FLOAT_EQ(item->getTime(), 0.0f);
    EXPECT_FLOAT_EQ(item->getAmplitude(), 1.2f);
    stepFrames(1);
    EXPECT_GT(item->getTime(), 0.0f);
}

TEST_F(EffectTest, WobbleStopsOffTheStage) {
    RefPtr<GTAnimMenuItemSprite> item = GTAnimMenuItemSprite::create(nullptr, nullptr, nullptr);
    layer->addChild(item.get());
    stepFrames(3);
    item->removeFromParentAndCleanup(false);
    // Time is read after the removal, so any progress made while the item has no parent shows up
    // as a difference.
    const float t = item->getTime();
    stepFrames(20);
    EXPECT_EQ(item->getTime(), t);
}

// ---- BodyBezier ----

TEST_F(EffectTest, BezierBodyFacesItsDirectionOfTravel) {
    struct Case {
        Vec2 to;
        float rotation;
    };
    // Straight lines (control points on the line): the heading is the line's.
    for (const Case c :
         {Case{{0, 100}, 0}, Case{{100, 0}, 90}, Case{{0, -100}, 180}, Case{{-100, 0}, -90}, Case{{100, 100}, 45}}) {
        RefPtr<Node> body = Node::create();
        layer->addChild(body.get());
        BezierConfig config{c.to, c.to * 0.25f, c.to * 0.75f};
        body->runAction(BodyBezier::create(1.0f, config));
        advance(0.5f);
        EXPECT_NEAR(body->getRotation(), c.rotation, 0.01f) << c.to.x << "," << c.to.y;
        // Together with the first half second this makes 1.1 s, past the 1 s duration, so the body
        // must rest on the end point.
        advance(0.6f);
        EXPECT_NEAR(body->getPosition().x, c.to.x, 0.01f);
        EXPECT_NEAR(body->getPosition().y, c.to.y, 0.01f);
        body->removeFromParent();
    }
}

TEST_F(EffectTest, BezierBodyTurnsAlongACurve) {
    RefPtr<Node> body = Node::create();
    layer->addChild(body.get());
    // Up first, then to the right.
    body->runAction(BodyBezier::create(1.0f, BezierConfig{{200, 200}, {0, 200}, {0, 200}}));
    advance(0.1f);
    EXPECT_LT(body->getRotation(), 30.0f);
    advance(0.85f);
    EXPECT_GT(body->getRotation(), 60.0f);
}

// ---- one-shot effects ----

TEST_F(EffectTest, EveryPieceEndsOnceAndGoes) {
    struct Case {
        const char* name;
        std::function<void()> run;
        // The number of end calls expected, which can be lower than the number of children, as
        // particle systems do not report an end.
        int pieces;
    };
    // The exploded stars give one piece for each of the two counts passed last, plus one more: 8
    // and 10 make 19. The magic circle counts its circle and eight rays.
    const std::vector<Case> cases = {
        {"exploded stars 6/6",
         [this] { UtilityTool::createExplodedColorfulStar(layer.get(), Vec2(320, 500), 150, 5, removeSelf(), 6, 6); },
         6 + 1 + 6},
        {"exploded stars 8/10",
         [this] { UtilityTool::createExplodedColorfulStar(layer.get(), Vec2(320, 500), 150, 5, removeSelf(), 8, 10); },
         8 + 1 + 10},
        {"jumping stars",
         [this] { UtilityTool::createJumpColorfulStar(layer.get(), Vec2(320, 500), 120, 9, 5, removeSelf()); }, 9},
        {"magic circle",
         [this] {
             UtilityTool::createMagicCircle("StarShineCircle.png", "StarShineLine1.png", 1.0f, 0.2f, Vec2(320, 500),
                                            layer.get(), kScreenResolutionPhone, removeSelf(), 4);
         },
         1 + 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the counter starts afresh for each of them.
        ended = 0;
        c.run();
        // At least, not exactly, because a particle system may be on the layer beside the counted
        // pieces.
        EXPECT_GE(layer->getChildrenCount(), size_t(c.pieces));
        advance(3.0f);
        // Equality catches both a piece that never ends and one that calls back twice.
        EXPECT_EQ(ended, c.pieces);
        // Only particle systems may still be playing out; they remove themselves.
        advance(5.0f);
        EXPECT_EQ(layer->getChildrenCount(), 0u);
    }
}

TEST_F(EffectTest, BoomHaloPiecesSitAtTheirDepth) {
    UtilityTool::createBoomHaloEffect(layer.get(), 1.0f, Vec2(320, 500), removeSelf());
    ASSERT_GT(layer->getChildrenCount(), 0u);
    // The particle system is a child like the others, so it has to share the depth of 6001.
    for (const auto& child : layer->getChildren()) EXPECT_EQ(child->getLocalZOrder(), 6001);
    EXPECT_EQ(findAll<ParticleSystem>(layer.get()).size(), 1u);
    advance(2.0f);
    EXPECT_EQ(ended, 1 + 18 + 10);
}

TEST_F(EffectTest, RemovingTheMagicCircleAtOnceLeavesNothing) {
    UtilityTool::createMagicCircle("StarShineCircle.png", "StarShineLine1.png", 1.0f, 0.5f, Vec2(320, 500), layer.get(),
                                   kScreenResolutionPad, removeSelf(), 4);
    EXPECT_NE(layer->getChildByTag(100001), nullptr);
    EXPECT_NE(layer->getChildByTag(300003), nullptr);
    // Tags 200002 to 200009 are eight in number, one for each ray.
    for (int tag = 200002; tag < 200010; ++tag) EXPECT_NE(layer->getChildByTag(tag), nullptr) << tag;
    UtilityTool::removeMagicCircle(layer.get());
    EXPECT_EQ(layer->getChildrenCount(), 0u);
    advance(2.0f);
    // Removal from outside bypasses the end call-back, so a caller that waits for it gets no call
    // for pieces taken away like this.
    EXPECT_EQ(ended, 0);
    UtilityTool::removeMagicCircle(layer.get());  // nothing left to remove
}

TEST_F(EffectTest, MissingPicturesAreLeftOut) {
    UtilityTool::createMagicCircle("NoCircle.png", "NoRay.png", 1.0f, 0, Vec2(), layer.get(), kScreenResolutionPhone,
                                   removeSelf(), 4);
    EXPECT_EQ(layer->getChildrenCount(), 1u);  // the particles only
    // With no parent there is nothing to attach to, so these calls are only expected to return.
    UtilityTool::createBoomHaloEffect(nullptr, 1, Vec2(), removeSelf());
    UtilityTool::createExplodedColorfulStar(nullptr, Vec2(), 1, 1, removeSelf(), 3, 3);
    UtilityTool::createJumpColorfulStar(nullptr, Vec2(), 1, 3, 1, removeSelf());
}

// ---- fireworks ----

int fireworksSounds(const engine::testing::RecordingAudioPlayer& audio) {
    int n = 0;
    // rfind with position 0 matches only at the start of the name, and the comparison adds 1 for
    // each match. The list is cumulative, so the result covers everything played so far.
    for (const std::string& f : audio.effectFilesPlayed()) n += f.rfind("FireworksSound", 0) == 0;
    return n;
}

TEST_F(EffectTest, FireworksBurstFiveTimes) {
    app->createFireworksEffect(nullptr, layer.get());
    std::set<int> sparkTags;
    // Stepping one frame at a time and collecting tags in a set records each burst even if its
    // sparks are gone before the last one appears.
    for (int frame = 0; frame < 150; ++frame) {
        stepFrames(1);
        for (const auto& child : layer->getChildren())
            if (dynamic_cast<ParticleSystem*>(child.get())) {
                sparkTags.insert(child->getTag());
                EXPECT_EQ(child->getLocalZOrder(), 2);
            }
    }
    EXPECT_EQ(fireworksSounds(*audio), 5);
    EXPECT_EQ(sparkTags, (std::set<int>{2000, 2001, 2002, 2003, 2004}));
    app->safeRemoveFireworks(layer.get());
    for (int tag = 2000; tag < 2005; ++tag) EXPECT_EQ(layer->getChildByTag(tag), nullptr);
}

TEST_F(EffectTest, RemovingFireworksDuringTheDelaysStopsTheRest) {
    RefPtr<Node> mover = Node::create();
    layer->addChild(mover.get());
    // This action runs on the layer itself, where the removal could stop it by mistake. If it were
    // stopped along with the fireworks, the layer would halt short of x = 30.
    layer->runAction(MoveBy::create(3.0f, Vec2(30, 0)));  // the screen's own action
    app->createFireworksEffect(nullptr, layer.get());
    stepFrames(1);
    // How many bursts sound in the first frame is left open; what matters is that the count stays
    // below five and does not grow after the removal.
    const int early = fireworksSounds(*audio);
    app->safeRemoveFireworks(layer.get());
    advance(3.0f);
    EXPECT_EQ(fireworksSounds(*audio), early);
    EXPECT_LT(early, 5);
    for (int tag = 2000; tag < 2005; ++tag) EXPECT_EQ(layer->getChildByTag(tag), nullptr);
    EXPECT_NEAR(layer->getPositionX(), 30.0f, 0.01f);  // untouched by the removal
}

// ---- masks ----

TEST_F(EffectTest, MaskHoldsTheContentAtItsCentre) {
    RefPtr<Sprite> picture = Sprite::createWithSpriteFrameName("StarProgressFront.png");
    // The node built on the layer is a clip with tag 33 and depth 4, holding a child with tag 301,
    // which in turn holds the picture with tag 44 and depth 2. The return value is the stencil
    // sprite, not the clip.
    Sprite* mask = UtilityTool::handleMaskNode(Vec2(100, 50), layer.get(), 4, 33, "StarProgressMask.png",
                                               kScaleSpriteOriginal, false, picture.get(), 2, 44, true);
    ASSERT_NE(mask, nullptr);
    auto* clip = dynamic_cast<ClippingNode*>(layer->getChildByTag(33));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getLocalZOrder(), 4);
    EXPECT_EQ(clip->getPosition(), Vec2(100, 50));
    EXPECT_EQ(clip->getStencil(), mask);
    EXPECT_FLOAT_EQ(clip->getAlphaThreshold(), 0.0f);
    EXPECT_TRUE(clip->isInverted());
    Node* holder = clip->getChildByTag(301);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getLocalZOrder(), 1);
    EXPECT_EQ(holder->getChildByTag(44), picture.get());
    EXPECT_EQ(picture->getLocalZOrder(), 2);
    // The clip carries the position (100, 50), so the picture sits at the origin of its holder.
    EXPECT_EQ(picture->getPosition(), Vec2(0, 0));

    // Without its mask picture the content still shows, unmasked.
    RefPtr<Sprite> other = Sprite::createWithSpriteFrameName("StarProgressFront.png");
    // A null result means only that there is no mask sprite. The same chain of clip, holder and
    // content is still added, so the content is found by the same tags.
    EXPECT_EQ(UtilityTool::handleMaskNode(Vec2(), layer.get(), 4, 34, "NoMask.png", kScaleSpriteOriginal, true,
                                          other.get(), 1, 45, false),
              nullptr);
    EXPECT_EQ(layer->getChildByTag(34)->getChildByTag(301)->getChildByTag(45), other.get());
}

}  // namespace
