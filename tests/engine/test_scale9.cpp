// Nine-slice sprites, checked through the triangles they draw: where each of the nine
// pieces lands and which part of the picture it samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "EngineFixture.h"
#include "engine/Scale9Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"

using namespace engine;
using engine::testing::RecordingRenderer;

namespace {

struct Box {
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    void add(Vec2 p) {
        x0 = std::min(x0, p.x); y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x); y1 = std::max(y1, p.y);
    }
};

// The nine pieces of a draw: each is two triangles (six vertices) in row order from the
// top-left piece; returns the position and texture-coordinate boxes of piece k.
void piece(const RecordingRenderer::Draw& d, int k, Box* pos, Box* uv) {
    for (int i = 0; i < 6; ++i) {
        const Vertex& v = d.vertices[size_t(k * 6 + i)];
        pos->add(v.pos);
        uv->add(v.uv);
    }
}

RecordingRenderer::Draw drawOnce(Node* node) {
    RecordingRenderer r;
    node->visit(r, AffineTransform::identity(), 255, Color3B::white());
    EXPECT_EQ(r.draws.size(), 1u);
    return r.draws.empty() ? RecordingRenderer::Draw{} : r.draws[0];
}

class Scale9Test : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        texture = Texture2D::createWithImage(Image::blank(30, 30, 0xffffffff));
    }
    RefPtr<Texture2D> texture;
};

TEST_F(Scale9Test, CornersKeepTheirSizeWhileEdgesAndCentreStretch) {
    // A 30x30 picture with the default insets (a third each side) stretched to 200x100.
    auto s = Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getCapInsets(), Rect(10, 10, 10, 10));
    s->setAnchorPoint({0, 0});
    s->setPreferredSize(Size(200, 100));
    s->setColor({10, 20, 30});
    s->setOpacity(128);
    auto d = drawOnce(s.get());
    ASSERT_EQ(d.vertices.size(), 54u);  // nine quads
    EXPECT_EQ(d.texture, texture.get());

    const float third = 1.f / 3, twoThirds = 2.f / 3;
    struct Expect {
        const char* name;
        Box pos, uv;
    };
    const Expect pieces[9] = {
        {"top-left", {0, 90, 10, 100}, {0, 0, third, third}},
        {"top", {10, 90, 190, 100}, {third, 0, twoThirds, third}},
        {"top-right", {190, 90, 200, 100}, {twoThirds, 0, 1, third}},
        {"left", {0, 10, 10, 90}, {0, third, third, twoThirds}},
        {"centre", {10, 10, 190, 90}, {third, third, twoThirds, twoThirds}},
        {"right", {190, 10, 200, 90}, {twoThirds, third, 1, twoThirds}},
        {"bottom-left", {0, 0, 10, 10}, {0, twoThirds, third, 1}},
        {"bottom", {10, 0, 190, 10}, {third, twoThirds, twoThirds, 1}},
        {"bottom-right", {190, 0, 200, 10}, {twoThirds, twoThirds, 1, 1}},
    };
    for (int k = 0; k < 9; ++k) {
        SCOPED_TRACE(pieces[k].name);
        Box pos, uv;
        piece(d, k, &pos, &uv);
        EXPECT_NEAR(pos.x0, pieces[k].pos.x0, 1e-3);
        EXPECT_NEAR(pos.y0, pieces[k].pos.y0, 1e-3);
        EXPECT_NEAR(pos.x1, pieces[k].pos.x1, 1e-3);
        EXPECT_NEAR(pos.y1, pieces[k].pos.y1, 1e-3);
        EXPECT_NEAR(uv.x0, pieces[k].uv.x0, 1e-5);
        EXPECT_NEAR(uv.y0, pieces[k].uv.y0, 1e-5);
        EXPECT_NEAR(uv.x1, pieces[k].uv.x1, 1e-5);
        EXPECT_NEAR(uv.y1, pieces[k].uv.y1, 1e-5);
    }
    for (const Vertex& v : d.vertices) EXPECT_EQ(v.color, Color4B(10, 20, 30, 128));
}

TEST_F(Scale9Test, CapInsetsAndSheetRegionsPickTheRightTexels) {
    // A 100x100 sheet; the frame is the region (20, 30, 40x20), stored plain or turned a
    // quarter clockwise (then it covers 20x40 texels). Insets: 5 from the left, 4 from
    // the top, a 30x12 centre.
    auto sheet = Texture2D::createWithImage(Image::blank(100, 100, 0xffffffff));
    struct Case {
        const char* name;
        bool rotated;
        Vec2 topLeftUv;     // texture coordinates of the picture's top-left corner
        Vec2 bottomRightUv; // and of its bottom-right corner
    };
    const Case cases[] = {
        {"plain", false, {0.20f, 0.30f}, {0.60f, 0.50f}},
        {"rotated", true, {0.40f, 0.30f}, {0.20f, 0.70f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto frame = SpriteFrame::create(sheet, Rect(20, 30, 40, 20), c.rotated);
        auto s = Scale9Sprite::createWithSpriteFrame(frame, Rect(5, 4, 30, 12));
        ASSERT_TRUE(s);
        s->setAnchorPoint({0, 0});
        s->setContentSize(Size(120, 60));
        auto d = drawOnce(s.get());
        ASSERT_EQ(d.vertices.size(), 54u);
        // Find the vertices at the node's top-left and bottom-right corners.
        for (const Vertex& v : d.vertices) {
            if (v.pos == Vec2(0, 60)) {
                EXPECT_NEAR(v.uv.x, c.topLeftUv.x, 1e-5);
                EXPECT_NEAR(v.uv.y, c.topLeftUv.y, 1e-5);
            }
            if (v.pos == Vec2(120, 0)) {
                EXPECT_NEAR(v.uv.x, c.bottomRightUv.x, 1e-5);
                EXPECT_NEAR(v.uv.y, c.bottomRightUv.y, 1e-5);
            }
        }
        // The top-left corner piece keeps the inset size: 5 wide, 4 high.
        Box pos, uv;
        piece(d, 0, &pos, &uv);
        EXPECT_NEAR(pos.x1 - pos.x0, 5, 1e-3);
        EXPECT_NEAR(pos.y1 - pos.y0, 4, 1e-3);
    }
}

TEST_F(Scale9Test, SizesSmallerThanTheCornersShrinkTheCornersAndDropTheCentre) {
    auto s = Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture));
    s->setAnchorPoint({0, 0});
    s->setContentSize(Size(10, 40));  // narrower than two 10-wide corners
    auto d = drawOnce(s.get());
    for (const Vertex& v : d.vertices) {
        EXPECT_GE(v.pos.x, 0);
        EXPECT_LE(v.pos.x, 10);
    }
    Box corner, cornerUv;
    piece(d, 6, &corner, &cornerUv);  // bottom-left: half width, full height
    EXPECT_NEAR(corner.x1 - corner.x0, 5, 1e-3);
    EXPECT_NEAR(corner.y1 - corner.y0, 10, 1e-3);
    Box centre, centreUv;
    piece(d, 4, &centre, &centreUv);  // no width left for the centre
    EXPECT_NEAR(centre.x1 - centre.x0, 0, 1e-3);
}

TEST_F(Scale9Test, BadInputFallsBackQuietly) {
    EXPECT_FALSE(Scale9Sprite::createWithSpriteFrameName("NoSuchFrame.png"));
    EXPECT_FALSE(Scale9Sprite::create("no-such-file.png"));
    auto s = Scale9Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(texture),
                                                 Rect(NAN, 0, 10, 10));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getCapInsets(), Rect(10, 10, 10, 10));  // the default third
    s->setCapInsets(Rect(25, 25, 40, 40));                // runs off the picture
    EXPECT_EQ(s->getCapInsets(), Rect(25, 25, 5, 5));
    s->setContentSize(Size(-5, NAN));
    EXPECT_EQ(s->getContentSize(), Size(0, 0));
    RecordingRenderer r;
    s->visit(r, AffineTransform::identity(), 255, Color3B::white());
    for (auto& d : r.draws)
        for (auto& v : d.vertices) EXPECT_TRUE(std::isfinite(v.pos.x) && std::isfinite(v.pos.y));
}

TEST_F(Scale9Test, FrameNamesComeFromTheFrameCache) {
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(texture), "Panel.png");
    auto s = Scale9Sprite::createWithSpriteFrameName("Panel.png");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    EXPECT_EQ(s->getTexture(), texture.get());
}

}  // namespace
