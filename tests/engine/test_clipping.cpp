// Clipping nodes, checked through the renderer calls they make: the stencil is drawn
// into the mask (never onto the screen), then the content inside it.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/ActionInterval.h"
#include "engine/ClippingNode.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;
using engine::testing::RecordingRenderer;
using Kind = RecordingRenderer::Event::Kind;

namespace {

// Puts one clipping node at (100, 200) into the running scene, with a 40 by 40 sprite as its
// stencil and a 10 by 10 sprite as its child. The two use different textures, so a recorded draw
// can be traced to its sprite. The fixture keeps references to all of them, so a test can still
// inspect a node after taking it off the stage.
class ClippingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        maskTexture = Texture2D::createWithImage(Image::blank(40, 40, 0xffffffff));
        contentTexture = Texture2D::createWithImage(Image::blank(10, 10, 0x00ff00ff));
        mask = Sprite::createWithTexture(maskTexture);
        clip = ClippingNode::create(mask.get());
        clip->setPosition(100, 200);
        // Differs from the default of 1 that the nesting test checks, so the value seen in the
        // events must come from this node.
        clip->setAlphaThreshold(0);
        content = Sprite::createWithTexture(contentTexture);
        clip->addChild(content.get());
        scene->addChild(clip.get());
    }
    // Draws the whole scene once into a fresh recorder, so the indices into draws and events start
    // at 0 for each call.
    RecordingRenderer render() {
        RecordingRenderer r;
        Director::getInstance()->drawScene(r);
        return r;
    }
    RefPtr<Texture2D> maskTexture, contentTexture;
    RefPtr<Sprite> mask, content;
    RefPtr<ClippingNode> clip;
};

TEST_F(ClippingTest, DrawsTheStencilIntoTheMaskThenTheContent) {
    clip->setInverted(true);
    RecordingRenderer r = render();
    const std::vector<Kind> expected = {Kind::BeginStencil, Kind::DrawCall, Kind::BeginMaskedContent, Kind::DrawCall,
                                        Kind::EndMask};
    EXPECT_EQ(r.eventKinds(), expected);
    ASSERT_EQ(r.draws.size(), 2u);
    const auto& stencil = r.draws[0];
    EXPECT_EQ(stencil.texture, maskTexture.get());
    EXPECT_TRUE(stencil.stencil);
    // The outermost stencil is drawn before a mask is in force, hence depth 0; the content that
    // follows is at depth 1.
    EXPECT_EQ(stencil.maskDepth, 0);
    // The stencil sits in the clipping node's space: centred on (100, 200).
    EXPECT_EQ(stencil.vertices.front().pos, Vec2(80, 180));
    const auto& inside = r.draws[1];
    EXPECT_EQ(inside.texture, contentTexture.get());
    EXPECT_FALSE(inside.stencil);
    EXPECT_EQ(inside.maskDepth, 1);
    // Event 2 is BeginMaskedContent, which carries the threshold and the inversion to the
    // renderer.
    EXPECT_EQ(r.events[2].alphaThreshold, 0);
    EXPECT_TRUE(r.events[2].inverted);
}

TEST_F(ClippingTest, TheStencilShapesTheMaskEvenWhenHiddenAndIsNotAChild) {
    mask->setVisible(false);  // "invisible itself"
    // The one child is the content sprite; the stencil is held apart from the child list.
    EXPECT_EQ(clip->getChildrenCount(), 1u);
    RecordingRenderer r = render();
    ASSERT_EQ(r.draws.size(), 2u);
    EXPECT_TRUE(r.draws[0].stencil);
    // Drawing a hidden stencil must not leave its visible flag switched on.
    EXPECT_FALSE(mask->isVisible());
}

// The stencil keeps alpha 255 while the content drops to 100. If the fade reached the stencil, its
// lower alpha could fall under the threshold and change the shape of the mask.
TEST_F(ClippingTest, FadingTheNodeFadesTheContentNotTheShape) {
    clip->setCascadeOpacityEnabled(true);
    clip->setOpacity(100);
    RecordingRenderer r = render();
    ASSERT_EQ(r.draws.size(), 2u);
    EXPECT_EQ(r.draws[0].vertices[0].color.a, 255);
    EXPECT_EQ(r.draws[1].vertices[0].color.a, 100);
}

TEST_F(ClippingTest, GreySpritesStayGreyInsideTheMask) {
    content->setGrey(true);
    RecordingRenderer r = render();
    ASSERT_EQ(r.draws.size(), 2u);
    EXPECT_TRUE(r.draws[1].grey);
    EXPECT_EQ(r.draws[1].maskDepth, 1);
}

TEST_F(ClippingTest, WithoutAStencilOrHiddenNothingIsMasked) {
    clip->setStencil(nullptr);
    RecordingRenderer r = render();
    // Without a stencil the children are still drawn, as a plain draw call with no mask events
    // around it.
    EXPECT_EQ(r.eventKinds(), std::vector<Kind>{Kind::DrawCall});
    clip->setVisible(false);
    EXPECT_TRUE(render().events.empty());
}

// The inner mask is opened and closed entirely within the outer one. The outer content comes first
// because it was added first, then the inner stencil, then the leaf at depth 2, and the two
// EndMask events close the inner mask before the outer.
TEST_F(ClippingTest, MasksNestInsideMasks) {
    auto innerMask = Sprite::createWithTexture(maskTexture);
    auto inner = ClippingNode::create(innerMask.get());
    auto leaf = Sprite::createWithTexture(contentTexture);
    inner->addChild(leaf.get());
    clip->addChild(inner.get());
    RecordingRenderer r = render();
    const std::vector<Kind> expected = {Kind::BeginStencil, Kind::DrawCall,           Kind::BeginMaskedContent,
                                        Kind::DrawCall,     Kind::BeginStencil,       Kind::DrawCall,
                                        Kind::BeginMaskedContent, Kind::DrawCall,     Kind::EndMask,
                                        Kind::EndMask};
    EXPECT_EQ(r.eventKinds(), expected);
    EXPECT_EQ(r.draws.back().maskDepth, 2);
    EXPECT_EQ(inner->getAlphaThreshold(), 1);  // default: the stencil's shape counts
    // Event 6 is the inner node's BeginMaskedContent; the outer one is event 2 with threshold 0.
    EXPECT_EQ(r.events[6].alphaThreshold, 1);
}

// As the stencil is not a child, the clipping node has to pass entering and leaving the stage on
// to it, or its actions would not run or would outlive the node's time on stage. Half of a 60
// point move in one second is 30; the tolerance of 2 allows for stepping in whole frames.
TEST_F(ClippingTest, TheStencilRunsActionsWhileOnTheStageAndStopsWithIt) {
    mask->runAction(MoveBy::create(1.0f, {60, 0}));
    engine::testing::advance(0.5f);
    EXPECT_NEAR(mask->getPositionX(), 30, 2);
    clip->removeFromParent();
    engine::testing::advance(0.5f);
    EXPECT_EQ(mask->getNumberOfRunningActions(), 0u);
}

}  // namespace
