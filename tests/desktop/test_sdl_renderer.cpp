// The SDL backend drawn through the software renderer on a plain surface: no window, no
// video subsystem. Pixels are read back and checked.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/ClippingNode.h"
#include "engine/Image.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "sdl/FrameClock.h"
#include "sdl/SdlInput.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlWindow.h"

namespace engine {
// Has to live in Color4B's own namespace, where gtest finds it by argument-dependent lookup. The
// casts make the channels print as numbers, since a uint8_t would go out as a character.
void PrintTo(const Color4B& c, std::ostream* os) {
    *os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace engine

namespace {

using engine::BlendFactor;
using engine::BlendFunc;
using engine::Color4B;
using engine::Image;
using engine::RefPtr;
using engine::Rect;
using engine::Size;
using engine::Texture2D;
using engine::Triangles;
using engine::Vec2;
using engine::Vertex;
using engine::sdl::SdlRenderer;

constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};
// What a target's pixel reads back as when nothing was drawn on it.
constexpr Color4B kClear{0, 0, 0, 0};

Color4B pixel(const Image& img, int x, int row) {
    const uint8_t* p = img.at(x, row);
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(const Color4B& got, const Color4B& want, int tol = 2, bool withAlpha = true) {
    // Both sides become int first, so the difference keeps its sign until abs. A channel is off
    // only when it differs by more than tol, so exactly tol still passes.
    auto off = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) > tol; };
    if (off(got.r, want.r) || off(got.g, want.g) || off(got.b, want.b) || (withAlpha && off(got.a, want.a))) {
        return ::testing::AssertionFailure() << "got " << ::testing::PrintToString(got) << ", want "
                                             << ::testing::PrintToString(want);
    }
    return ::testing::AssertionSuccess();
}

// Pixel (x, row) of an image, checked against a colour; rows count from the top.
#define EXPECT_PIXEL(img, x, row, want) EXPECT_TRUE(near(pixel(img, x, row), want)) << "at " << (x) << "," << (row)
// Leaves alpha out of the comparison, for the blend cases where only the visible colour is
// checked.
#define EXPECT_RGB(img, x, row, want) \
    EXPECT_TRUE(near(pixel(img, x, row), want, 2, false)) << "at " << (x) << "," << (row)

Image solidImage(int w, int h, Color4B c) {
    Image img;
    img.width = w;
    img.height = h;
    // The cast comes first so that the whole product is computed in size_t and not in int.
    img.pixels.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.at(x, y);
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    return img;
}

RefPtr<Texture2D> solidTexture(int w, int h, Color4B c) { return Texture2D::createWithImage(solidImage(w, h, c)); }

// Opaque white inside the inscribed circle, fully transparent in the corners.
RefPtr<Texture2D> circleTexture(int size) {
    Image img = solidImage(size, size, kWhite);
    float r = size / 2.f;
    // Distance is measured from pixel centres, hence the half. At size 32 the radius is 16: the
    // corner pixel is about 21.9 from the centre and turns transparent, while pixel (15, 0) is
    // about 15.5 away and stays. Only alpha is changed, so the corners are still white in colour
    // and a mask has to look at alpha to tell them apart.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::hypot(x + 0.5f - r, y + 0.5f - r) > r) img.at(x, y)[3] = 0;
    return Texture2D::createWithImage(std::move(img));
}

// A quad the way sprites send it: four corners, two indexed triangles, v = 0 at the top.
struct Quad {
    Vertex v[4];
    // The corners run bottom-left, bottom-right, top-left, top-right. The two triangles share the
    // diagonal from corner 1 to corner 2, so damage to either of those corners touches both, while
    // corners 0 and 3 belong to one triangle each.
    uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    Quad(Rect r, Color4B c) {
        v[0] = {{r.getMinX(), r.getMinY()}, {0, 1}, c};
        v[1] = {{r.getMaxX(), r.getMinY()}, {1, 1}, c};
        v[2] = {{r.getMinX(), r.getMaxY()}, {0, 0}, c};
        v[3] = {{r.getMaxX(), r.getMaxY()}, {1, 0}, c};
    }
    // The result points into this Quad's arrays and copies nothing, so the Quad has to outlive the
    // drawTriangles call. Callers change single fields of the returned value to build faulty
    // draws.
    Triangles triangles(const Texture2D* tex = nullptr, BlendFunc blend = {}, bool grey = false) const {
        Triangles t;
        t.texture = tex;
        t.blend = blend;
        t.grey = grey;
        t.vertices = v;
        t.vertexCount = 4;
        t.indices = idx;
        t.indexCount = 6;
        return t;
    }
};

class SoftwareRenderer : public ::testing::Test {
protected:
    void SetUp() override { open(64, 64); }
    void TearDown() override { close(); }

    void open(int w, int h) {
        // SetUp has already opened a 64x64 surface, so a test that wants another size comes
        // through here again and the old one has to be released first.
        close();
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        r = std::make_unique<SdlRenderer>(sdl);
    }
    // Releases in reverse order of creation, since each object uses the one made before it.
    // Clearing the raw pointers makes a second call harmless, which open relies on, as does
    // TearDown after an open that stopped halfway.
    void close() {
        r.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        sdl = nullptr;
        surface = nullptr;
    }

    // With the default design size equal to the default surface, one design unit is one pixel, and
    // the unit-high strip starting at design y lands on row 63 - y. Most expected positions below
    // are worked out that way.
    void frame(Color4B clear = kBlack, Size design = {64, 64}) { r->beginFrame(design, clear); }
    void fill(Rect rect, Color4B c, const Texture2D* tex = nullptr, BlendFunc blend = {}, bool grey = false) {
        // The quad is gone when fill returns, although the draw may wait in a batch until later.
        // The renderer therefore has to take its vertices and indices during the call.
        Quad q(rect, c);
        r->drawTriangles(q.triangles(tex, blend, grey));
    }
    Image shot() {
        // Ending the frame comes before the read because draws can still be waiting in a batch,
        // and because it closes masks and targets left open.
        r->endFrame();
        return r->readPixels();
    }

    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> r;
};

// ---- where things land ----

TEST_F(SoftwareRenderer, SolidQuadLandsBottomLeftWithYFlipped) {
    frame();
    fill({0, 0, 16, 8}, kRed);
    Image img = shot();
    ASSERT_EQ(img.width, 64);
    ASSERT_EQ(img.height, 64);
    // Design y 0 to 8 becomes rows 56 to 63, so the red corners are (0, 63) and (15, 56). The next
    // checks step one pixel past the right and top edges to catch an off-by-one.
    EXPECT_PIXEL(img, 0, 63, kRed);
    EXPECT_PIXEL(img, 15, 56, kRed);
    EXPECT_PIXEL(img, 16, 63, kBlack);
    EXPECT_PIXEL(img, 0, 55, kBlack);
    EXPECT_PIXEL(img, 0, 0, kBlack);
}

TEST_F(SoftwareRenderer, DesignAreaIsScaledToFitAndCentred) {
    struct Case {
        const char* name;
        int outW, outH;
        Size design;
        Rect quad;
        SDL_Rect expect;  // pixels, rows from the top
        SDL_Rect area;    // where the design area is (outside: black bars)
    };
    // The scale is the smaller of the two output/design ratios. In the first case that is
    // min(100/50, 100/100) = 1, leaving 50 spare columns, so 25 on each side, and the quad's 10
    // units of height fall on rows 90 to 99. In the last case both ratios are 0.5: x 32 to 64
    // becomes columns 16 to 31, and y 0 to 20 becomes rows 47 to 56.
    const Case cases[] = {
        {"bars left and right", 100, 100, {50, 100}, {0, 0, 10, 10}, {25, 90, 10, 10}, {25, 0, 50, 100}},
        {"bars top and bottom", 100, 100, {100, 50}, {0, 0, 10, 10}, {0, 65, 10, 10}, {0, 25, 100, 50}},
        {"half scale", 32, 57, {64, 114}, {32, 0, 32, 20}, {16, 47, 16, 10}, {0, 0, 32, 57}},
    };
    const Color4B clear{0, 0, 90, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(c.outW, c.outH);
        frame(clear, c.design);
        fill(c.quad, kRed);
        Image img = shot();
        const SDL_Rect& e = c.expect;
        EXPECT_PIXEL(img, e.x, e.y, kRed);
        EXPECT_PIXEL(img, e.x + e.w - 1, e.y + e.h - 1, kRed);
        // A neighbouring pixel shows the clear colour only when it is still inside the design
        // area. Where the quad touches the area's edge the neighbour is a bar or lies outside the
        // image, so that side is skipped.
        if (e.x > c.area.x) {
            EXPECT_PIXEL(img, e.x - 1, e.y, clear);
        }
        if (e.y > c.area.y) {
            EXPECT_PIXEL(img, e.x, e.y - 1, clear);
        }
        if (e.x + e.w < c.area.x + c.area.w) {
            EXPECT_PIXEL(img, e.x + e.w, e.y + e.h - 1, clear);
        }
        // The clear colour fills just the design area and the bars stay black, so the pixels right
        // outside the area must not show it.
        if (c.area.x > 0) {
            EXPECT_PIXEL(img, c.area.x - 1, c.area.y, kBlack);
            EXPECT_PIXEL(img, c.area.x + c.area.w, c.area.y, kBlack);
        }
        if (c.area.y > 0) {
            EXPECT_PIXEL(img, c.area.x, c.area.y - 1, kBlack);
            EXPECT_PIXEL(img, c.area.x, c.area.y + c.area.h, kBlack);
        }

        // The mapping that input goes through agrees with what was drawn.
        Vec2 d = r->screenMapping().toDesign({e.x + 0.5f, e.y + e.h - 0.5f});
        // The point fed in is the centre of the quad's bottom-left pixel, which lies half a pixel
        // inside the corner. At half scale that is a whole design unit: pixel (16.5, 56.5) maps to
        // (33, 1) against a corner of (32, 0), just within the tolerance.
        EXPECT_NEAR(d.x, c.quad.getMinX(), 1.0);
        EXPECT_NEAR(d.y, c.quad.getMinY(), 1.0);
    }
}

TEST_F(SoftwareRenderer, DrawingOutsideTheDesignAreaStaysOutOfTheBars) {
    open(100, 100);
    frame(kBlue, {50, 100});
    // With 25-pixel bars this quad would span columns -15 to 125, across both bars, if the design
    // area did not clip it.
    fill({-40, 0, 140, 100}, kRed);
    Image img = shot();
    EXPECT_PIXEL(img, 10, 50, kBlack);
    EXPECT_PIXEL(img, 50, 50, kRed);
    EXPECT_PIXEL(img, 90, 50, kBlack);
}

// ---- textures, colours, blending ----

TEST_F(SoftwareRenderer, TexturedQuadSamplesTopRowAtVZero) {
    Image img = solidImage(2, 2, kWhite);
    auto set = [&](int x, int y, Color4B c) {
        uint8_t* p = img.at(x, y);
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
    };
    set(0, 0, kRed);
    set(1, 0, kGreen);
    set(0, 1, kBlue);
    auto tex = Texture2D::createWithImage(std::move(img));
    frame();
    fill({0, 0, 64, 64}, kWhite, tex.get());
    Image out = shot();
    // Each texel covers 32x32 pixels. The samples are the extreme corners, where a single texel
    // decides the colour even if neighbouring texels are smoothed together.
    EXPECT_PIXEL(out, 0, 0, kRed);
    EXPECT_PIXEL(out, 63, 0, kGreen);
    EXPECT_PIXEL(out, 0, 63, kBlue);
    EXPECT_PIXEL(out, 63, 63, kWhite);
}

TEST_F(SoftwareRenderer, VertexColoursTintTexels) {
    auto tex = solidTexture(4, 4, {200, 100, 50, 255});
    frame();
    // A tint multiplies channel by channel: 200 * 128 / 255 is about 100, and likewise 100 gives
    // 50 and 50 gives 25.
    fill({0, 0, 32, 32}, {128, 128, 128, 255}, tex.get());
    fill({32, 0, 32, 32}, {255, 128, 0, 255});  // solid fill takes the vertex colour
    // Different colours at the corners: a gradient, left red to right blue.
    Quad q({0, 32, 64, 32}, kRed);
    // Corners 1 and 3 are the right-hand ones. The texture's blue is only 50, so full blue at the
    // right edge can reach no more than 50, which is why that check asks for just over 40 while
    // red on the left must pass 180.
    q.v[1].color = q.v[3].color = kBlue;
    r->drawTriangles(q.triangles(tex.get()));
    Image img = shot();
    EXPECT_PIXEL(img, 10, 50, Color4B(100, 50, 25, 255));
    EXPECT_PIXEL(img, 40, 50, Color4B(255, 128, 0, 255));
    Color4B left = pixel(img, 1, 10), right = pixel(img, 62, 10);
    EXPECT_GT(left.r, 180);
    EXPECT_LT(left.b, 10);
    EXPECT_LT(right.r, 10);
    EXPECT_GT(right.b, 40);
}

TEST_F(SoftwareRenderer, BlendFunctionsCombineWithWhatIsBelow) {
    struct Case {
        const char* name;
        BlendFunc blend;
        Color4B below, src, want;
    };
    // In the alpha case 200 * 128/255 gives 100 red and 100 * 127/255 gives 50 blue. Additive
    // keeps the blue below at its full 100. Multiply takes 200 * 128/255 = 100 and leaves channels
    // met by 255 as they were. Premultiplied adds the source unscaled: 100 + 20 * 127/255 is about
    // 110.
    const Case cases[] = {
        {"alpha", BlendFunc::alphaNonPremultiplied(), {0, 0, 100, 255}, {200, 0, 0, 128}, {100, 0, 50, 255}},
        {"additive", BlendFunc::additive(), {0, 0, 100, 255}, {200, 0, 0, 128}, {100, 0, 100, 255}},
        {"multiply", {BlendFactor::DstColor, BlendFactor::Zero}, {200, 100, 50, 255}, {128, 255, 255, 255},
         {100, 100, 50, 255}},
        {"premultiplied", BlendFunc::alphaPremultiplied(), {20, 40, 60, 255}, {100, 50, 0, 128}, {110, 70, 30, 255}},
        {"copy", {BlendFactor::One, BlendFactor::Zero}, {0, 0, 100, 255}, {200, 0, 0, 255}, {200, 0, 0, 255}},
    };
    auto white = solidTexture(2, 2, kWhite);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The colour below comes from the frame's clear, so the quads are the only blended draws.
        frame(c.below);
        fill({0, 0, 32, 64}, c.src, nullptr, c.blend);       // solid
        // White texels leave the vertex colour unchanged, so the textured half must give the same
        // result as the solid half.
        fill({32, 0, 32, 64}, c.src, white.get(), c.blend);  // textured
        Image img = shot();
        EXPECT_RGB(img, 10, 10, c.want);
        EXPECT_RGB(img, 50, 10, c.want);
    }
}

TEST_F(SoftwareRenderer, GreyDrawsLuminanceAndLeavesTheColourCopyAlone) {
    auto red = solidTexture(4, 4, kRed);
    frame();
    // The grey draw comes first, so if it altered the colour upload of the same texture, the plain
    // draw after it would show.
    fill({0, 0, 32, 64}, kWhite, red.get(), {}, true);
    fill({32, 0, 32, 64}, kWhite, red.get());
    Image img = shot();
    Color4B g = pixel(img, 10, 10);
    EXPECT_EQ(g.r, g.g);
    EXPECT_EQ(g.g, g.b);
    EXPECT_NEAR(g.r, 77, 3);  // red's share of luminance
    EXPECT_PIXEL(img, 50, 10, kRed);
}

// ---- texture cache ----

TEST_F(SoftwareRenderer, TextureWhoseVersionChangedIsUploadedAgain) {
    auto tex = solidTexture(2, 2, kRed);
    frame();
    fill({0, 0, 64, 64}, kWhite, tex.get());
    // The macro uses its image argument once, so shot() ends and reads the frame a single time.
    EXPECT_PIXEL(shot(), 5, 5, kRed);

    frame();
    fill({0, 0, 64, 64}, kWhite, tex.get());
    EXPECT_PIXEL(shot(), 5, 5, kRed);
    // Copied as a number after two frames with the same texture, so that the later comparison
    // counts only what the update causes.
    const auto uploads = r->stats().uploads;

    // The texture object stays the same while its content changes, so a cache that went by
    // identity alone would keep showing red. The new size also means the old upload cannot simply
    // be refilled.
    tex->updateImage(solidImage(8, 3, kBlue));  // new pixels, new size
    frame();
    fill({0, 0, 64, 64}, kWhite, tex.get());
    EXPECT_PIXEL(shot(), 5, 5, kBlue);
    EXPECT_EQ(r->stats().uploads, uploads + 1);
}

TEST_F(SoftwareRenderer, UploadsOfDeadTexturesAreDropped) {
    auto keep = solidTexture(2, 2, kRed);
    auto gone = solidTexture(2, 2, kBlue);
    frame();
    fill({0, 0, 10, 10}, kWhite, keep.get());
    fill({0, 0, 10, 10}, kWhite, gone.get());
    // Drawn in grey as well as in colour, yet the count below is 2: both forms of one texture
    // count as one entry, and they have to go together.
    fill({0, 0, 10, 10}, kWhite, gone.get(), {}, true);
    shot();
    EXPECT_EQ(r->cachedTextureCount(), 2u);
    // Drops the test's own reference, and the sweep must then notice that the texture is dead. The
    // other texture is still referenced and has to survive.
    gone.reset();
    r->collectGarbage();
    EXPECT_EQ(r->cachedTextureCount(), 1u);

    // The sweep also runs on its own as frames go by.
    gone = solidTexture(2, 2, kBlue);
    frame();
    fill({0, 0, 10, 10}, kWhite, gone.get());
    shot();
    gone.reset();
    // Running a whole interval of frames makes the result independent of how many came before.
    for (int i = 0; i < SdlRenderer::kSweepInterval; ++i) {
        frame();
        shot();
    }
    EXPECT_EQ(r->cachedTextureCount(), 1u);
}

TEST_F(SoftwareRenderer, BatchesDrawsThatShareStateAndKeepsTheirOrder) {
    auto a = solidTexture(2, 2, kRed);
    auto b = solidTexture(2, 2, kGreen);
    frame();
    // Counted from after the start of the frame, so calls made by beginFrame itself are left out.
    auto calls = r->stats().geometryCalls;
    // The remainder keeps x between 0 and 59, so every quad stays within the 64-unit design area
    // while there are far more draws than distinct places.
    for (int i = 0; i < 100; ++i) fill({float(i % 60), 0, 4, 4}, kWhite, a.get());
    shot();
    EXPECT_EQ(r->stats().geometryCalls - calls, 1u);

    // Each change of texture is a new call, and later draws stay on top.
    frame();
    calls = r->stats().geometryCalls;
    // Each fill is narrower than the one before and lies on top of it, so every layer leaves a
    // visible strip. The second use of the first texture cannot join its earlier batch, because
    // the green quad would then end up above it. The order of states is a, b, a, none: four calls.
    fill({0, 0, 64, 64}, kWhite, a.get());
    fill({0, 0, 32, 64}, kWhite, b.get());
    fill({0, 0, 16, 64}, kWhite, a.get());
    fill({0, 0, 8, 64}, kBlue);
    Image img = shot();
    EXPECT_EQ(r->stats().geometryCalls - calls, 4u);
    EXPECT_PIXEL(img, 4, 10, kBlue);
    EXPECT_PIXEL(img, 12, 10, kRed);
    EXPECT_PIXEL(img, 20, 10, kGreen);
    EXPECT_PIXEL(img, 40, 10, kRed);
}

TEST_F(SoftwareRenderer, UnindexedTriangleListsDraw) {
    frame();
    Vertex v[6] = {{{0, 0}, {0, 1}, kRed},  {{32, 0}, {1, 1}, kRed},  {{0, 32}, {0, 0}, kRed},
                   {{0, 32}, {0, 0}, kRed}, {{32, 0}, {1, 1}, kRed}, {{32, 32}, {1, 0}, kRed}};
    Triangles t;
    t.vertices = v;
    t.vertexCount = 6;
    // No indices are set, so each group of three vertices forms a triangle and the shared corners
    // are written out twice.
    r->drawTriangles(t);
    Image img = shot();
    EXPECT_PIXEL(img, 0, 63, kRed);
    EXPECT_PIXEL(img, 31, 32, kRed);
    EXPECT_PIXEL(img, 32, 63, kBlack);
    EXPECT_PIXEL(img, 0, 31, kBlack);
}

TEST_F(SoftwareRenderer, MalformedDrawsAreSkippedWithoutHarm) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Quad q({0, 0, 64, 64}, kRed);
    auto empty = Texture2D::createWithImage(Image{});
    Image shortImage = solidImage(4, 4, kRed);
    // Width and height still say 4x4, which needs 64 bytes, but only 10 are left. The size fields
    // cannot be relied on alone when the pixels are uploaded.
    shortImage.pixels.resize(10);
    auto truncated = Texture2D::createWithImage(std::move(shortImage));

    frame();
    // Each case starts again from a good draw and spoils only what it tests, so one fault cannot
    // hide another.
    Triangles t = q.triangles();
    t.vertices = nullptr;
    r->drawTriangles(t);
    t = q.triangles();
    t.vertexCount = 0;
    r->drawTriangles(t);
    t = q.triangles();
    // Two indices, or two vertices without indices as further down, are too few for a single
    // triangle.
    t.indexCount = 2;
    r->drawTriangles(t);
    t = q.triangles();
    t.indices = nullptr;
    t.vertexCount = 2;
    r->drawTriangles(t);
    // Each triangle holds one index beyond the four vertices, 7 in the first and 9 in the second,
    // so nothing of this draw may appear.
    uint16_t bad[6] = {0, 1, 7, 2, 1, 9};
    t = q.triangles();
    t.indices = bad;
    r->drawTriangles(t);
    r->drawTriangles(q.triangles(empty.get()));
    r->drawTriangles(q.triangles(truncated.get()));
    r->drawTriangles(q.triangles(truncated.get(), {}, true));
    Quad nanQuad = q;
    // Corner 2 belongs to both triangles, so a single NaN rules out the whole quad.
    nanQuad.v[2].pos.x = nan;
    r->drawTriangles(nanQuad.triangles());
    Image img = shot();
    EXPECT_PIXEL(img, 32, 32, kBlack);

    // One bad triangle does not take the good one of the same draw with it.
    frame();
    // The first triangle is sound and covers the bottom-left half. The second refers to vertex 40,
    // so the top-right half must stay black.
    uint16_t half[6] = {0, 1, 2, 2, 1, 40};
    t = q.triangles();
    t.indices = half;
    r->drawTriangles(t);
    img = shot();
    EXPECT_PIXEL(img, 2, 61, kRed);
    EXPECT_PIXEL(img, 61, 2, kBlack);

    // Absurdly far vertices and texture coordinates: drawn clamped, never a crash.
    frame();
    Quad huge({-1e30f, -1e30f, 2e30f, 2e30f}, kGreen);
    huge.v[1].uv = {nan, 1e20f};
    r->drawTriangles(huge.triangles());
    // The texture is a temporary that dies at the end of this statement, before shot() ends the
    // frame, so the draw must not depend on it living longer.
    r->drawTriangles(huge.triangles(solidTexture(2, 2, kGreen).get()));
    img = shot();
    // Only the size is checked: the point is to get through the frame, and the test does not fix
    // where clamped vertices land.
    EXPECT_EQ(img.width, 64);
}

// ---- clipping ----

TEST_F(SoftwareRenderer, ClipRectsNestByIntersectingAndPopBack) {
    frame();
    r->pushClipRect({8, 8, 16, 16});  // pixels x 8..23, rows 40..55
    fill({0, 0, 64, 64}, kRed);
    // The clip is removed before the frame ends, so the fill has to keep the clip that was in
    // force when it was issued.
    r->popClipRect();
    Image img = shot();
    EXPECT_PIXEL(img, 8, 55, kRed);
    EXPECT_PIXEL(img, 23, 40, kRed);
    EXPECT_PIXEL(img, 7, 50, kBlack);
    EXPECT_PIXEL(img, 24, 50, kBlack);
    EXPECT_PIXEL(img, 10, 56, kBlack);
    EXPECT_PIXEL(img, 10, 39, kBlack);

    frame();
    r->pushClipRect({0, 0, 32, 32});
    r->pushClipRect({16, 16, 32, 32});
    fill({0, 0, 64, 64}, kRed);  // only 16..32 both ways
    r->popClipRect();
    fill({0, 0, 8, 8}, kGreen);  // back to the outer clip
    // The intersection is empty, and that has to hide everything rather than count as having no
    // clip at all.
    r->pushClipRect({40, 40, 10, 10});  // outside the outer clip: nothing
    fill({0, 0, 64, 64}, kBlue);
    r->popClipRect();
    r->popClipRect();
    r->popClipRect();  // one too many: ignored
    fill({60, 60, 4, 4}, kWhite);  // unclipped again
    img = shot();
    // Row 40 is design y 23.5: x 20 is inside both clips, and x 10 only inside the outer one. Row
    // 20 is design y 43.5, inside the inner rectangle but above the outer one, so it stays black
    // too.
    EXPECT_PIXEL(img, 20, 40, kRed);
    EXPECT_PIXEL(img, 10, 40, kBlack);
    EXPECT_PIXEL(img, 20, 20, kBlack);
    EXPECT_PIXEL(img, 2, 62, kGreen);
    EXPECT_PIXEL(img, 45, 20, kBlack);
    EXPECT_PIXEL(img, 62, 2, kWhite);
}

// ---- masks ----

class SoftwareMask : public SoftwareRenderer {
protected:
    // Stencil: a texture over design (16,16)-(48,48); content: the whole frame in green.
    Image masked(const Texture2D* stencil, float threshold, bool inverted, Color4B content = kGreen) {
        // This is the order a mask needs: the stencil is opened and drawn, then the content phase
        // is opened and drawn, and then the mask is closed. The threshold and the inversion are
        // given when switching to the content.
        frame();
        r->beginStencil();
        fill({16, 16, 32, 32}, kWhite, stencil);
        r->beginMaskedContent(threshold, inverted);
        fill({0, 0, 64, 64}, content);
        r->endMask();
        return shot();
    }
    // Rows from the top for design points.
    static constexpr int kCentre = 32;
    // Pixel (17, 47) has its centre at design (17.5, 16.5), about 21 units from the middle of a
    // circle of radius 16. It is within the stencil quad, which tells a mask by alpha from a mask
    // by shape.
    static constexpr int kCornerX = 17, kCornerRow = 64 - 17;  // inside the quad, outside the circle
    static constexpr int kOutside = 4;
};

TEST_F(SoftwareMask, ShowsContentOnlyInsideTheStencilOrOnlyOutsideWhenInverted) {
    auto circle = circleTexture(32);
    struct Case {
        const char* name;
        bool inverted;
        bool centre, corner, outside;
    };
    // In the inverted case the corner is shown although the stencil quad covers it, because its
    // texels are transparent there.
    const Case cases[] = {
        {"normal", false, true, false, false},
        {"inverted", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img = masked(circle.get(), 0.5f, c.inverted);
        EXPECT_PIXEL(img, kCentre, kCentre, c.centre ? kGreen : kBlack);
        EXPECT_PIXEL(img, kCornerX, kCornerRow, c.corner ? kGreen : kBlack);
        EXPECT_PIXEL(img, kOutside, kOutside, c.outside ? kGreen : kBlack);
        EXPECT_PIXEL(img, 60, 60, c.outside ? kGreen : kBlack);
    }
}

TEST_F(SoftwareMask, AlphaThresholdDecidesWhatCountsAsStencil) {
    struct Case {
        const char* name;
        uint8_t stencilAlpha;
        float threshold;
        bool shown;  // inside the stencil quad
    };
    // An alpha of 100 is about 0.39, so it passes a threshold of 0.2 and fails one of 0.5. Zero
    // alpha fails even the low threshold, and only the special value 1 lets it through.
    const Case cases[] = {
        {"above threshold", 100, 0.2f, true},
        {"below threshold", 100, 0.5f, false},
        {"zero alpha, low threshold", 0, 0.05f, false},
        {"threshold 1: the stencil's shape counts, not its alpha", 0, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto stencil = solidTexture(4, 4, {255, 255, 255, c.stencilAlpha});
        Image img = masked(stencil.get(), c.threshold, false);
        EXPECT_PIXEL(img, kCentre, kCentre, c.shown ? kGreen : kBlack);
        // This stencil has the same alpha all over, so the corner must agree with the centre,
        // unlike with the circle.
        EXPECT_PIXEL(img, kCornerX, kCornerRow, c.shown ? kGreen : kBlack);
        EXPECT_PIXEL(img, kOutside, kOutside, kBlack);
    }
}

TEST_F(SoftwareMask, TranslucentContentLooksAsItDoesUnmasked) {
    auto circle = circleTexture(32);
    const Color4B halfRed{255, 0, 0, 128};
    frame(kBlue);
    fill({0, 0, 64, 64}, halfRed);
    // The expected colour comes from an unmasked draw, about (128, 0, 127). Applying the content's
    // alpha twice on its way through the mask would leave only about 64 of red.
    Color4B direct = pixel(shot(), kCentre, kCentre);

    frame(kBlue);
    r->beginStencil();
    fill({16, 16, 32, 32}, kWhite, circle.get());
    r->beginMaskedContent(0.5f, false);
    fill({0, 0, 64, 64}, halfRed);
    r->endMask();
    Image img = shot();
    EXPECT_PIXEL(img, kCentre, kCentre, direct);
    EXPECT_PIXEL(img, kOutside, kOutside, kBlue);
}

TEST_F(SoftwareMask, NestedMasksIntersect) {
    auto circle = circleTexture(32);
    auto white = solidTexture(2, 2, kWhite);
    frame();
    r->beginStencil();
    fill({16, 16, 32, 32}, kWhite, circle.get());
    r->beginMaskedContent(0.5f, false);
    // Drawn before the inner mask opens, so it belongs to the outer content and must be hidden by
    // the circle even after the inner mask has come and gone.
    fill({0, 60, 4, 4}, kRed);  // outside the circle: hidden
    r->beginStencil();
    fill({0, 0, 32, 64}, kWhite, white.get());  // left half
    r->beginMaskedContent(0.5f, false);
    fill({0, 0, 64, 64}, kGreen);
    // The first call closes the inner mask and puts its result into the outer content, and the
    // second applies the circle to all of that. Each opened mask needs its own end.
    r->endMask();
    r->endMask();
    Image img = shot();
    EXPECT_PIXEL(img, 28, 32, kGreen);  // circle and left half
    EXPECT_PIXEL(img, 36, 32, kBlack);  // circle, right half
    EXPECT_PIXEL(img, 4, 32, kBlack);   // left half, outside the circle
    EXPECT_PIXEL(img, 1, 1, kBlack);
}

TEST_F(SoftwareMask, OutOfOrderCallsDoNotBreakLaterFrames) {
    auto circle = circleTexture(32);
    frame();
    // No mask is open yet, so this call and the next one have nothing to act on and must leave no
    // state behind.
    r->endMask();
    r->beginMaskedContent(0.5f, false);
    r->beginStencil();
    fill({16, 16, 32, 32}, kWhite, circle.get());
    r->beginStencil();  // a mask inside a stencil: drawn as is into the stencil
    fill({0, 0, 4, 4}, kWhite, circle.get());
    // This inversion belongs to the inner mask. The outer one is still collecting its stencil and
    // gets its own threshold and direction two calls later, so the centre must come out green.
    r->beginMaskedContent(0.5f, true);
    r->endMask();
    r->beginMaskedContent(0.5f, false);
    fill({0, 0, 64, 64}, kGreen);
    // left open: the frame's end closes it
    Image img = shot();
    EXPECT_PIXEL(img, kCentre, kCentre, kGreen);
    EXPECT_PIXEL(img, 60, 60, kBlack);

    // Begun directly and never ended. The next beginFrame has to drop the open stencil, or the red
    // fill would go into the stencil instead of onto the screen.
    r->beginFrame({64, 64}, kBlack);
    r->beginStencil();  // left open across the frame boundary
    frame();
    fill({0, 0, 8, 8}, kRed);
    img = shot();
    EXPECT_PIXEL(img, 2, 62, kRed);
    EXPECT_EQ(img.width, 64);
}

// ---- offscreen targets ----

TEST_F(SoftwareRenderer, TargetCapturesItsDrawsRightWayUp) {
    frame();
    // The third argument is the design point at the target's bottom-left corner, at one unit per
    // pixel. Design (104, 102) therefore lands in column 4, and its two units of height fill rows
    // 0 and 1 of 4.
    r->beginTarget(8, 4, {100, 100});
    fill({100, 100, 4, 2}, kRed);                 // bottom-left quarter
    fill({104, 102, 4, 2}, {0, 255, 0, 128});     // top-right quarter, half transparent
    fill({0, 0, 64, 64}, kBlue);                  // nowhere near the target's area
    Image img = r->endTarget();
    fill({0, 0, 4, 4}, kWhite);  // the screen again, mapped as before
    Image screen = shot();

    ASSERT_EQ(img.width, 8);
    ASSERT_EQ(img.height, 4);
    EXPECT_PIXEL(img, 0, 3, kRed);
    EXPECT_PIXEL(img, 3, 2, kRed);
    EXPECT_PIXEL(img, 4, 3, kClear);
    EXPECT_PIXEL(img, 0, 1, kClear);
    EXPECT_PIXEL(img, 7, 0, Color4B(0, 255, 0, 128));  // straight alpha, not darkened
    // The blue fill would have covered the whole screen if the target had let it through.
    EXPECT_PIXEL(screen, 32, 32, kBlack);
    EXPECT_PIXEL(screen, 1, 62, kWhite);
}

TEST_F(SoftwareRenderer, TargetsNestAndMaskInside) {
    auto circle = circleTexture(32);
    frame();
    r->beginTarget(64, 64, {0, 0});
    fill({0, 0, 64, 64}, kBlue);
    // Opened while the outer target is in use. Ending it must bring back the outer target and not
    // the screen, or the mask that follows would miss the outer picture.
    r->beginTarget(4, 4, {0, 0});
    fill({0, 0, 2, 4}, kRed);
    Image inner = r->endTarget();
    r->beginStencil();
    fill({16, 16, 32, 32}, kWhite, circle.get());
    r->beginMaskedContent(0.5f, false);
    fill({0, 0, 64, 64}, kGreen);
    r->endMask();
    Image outer = r->endTarget();
    shot();

    ASSERT_EQ(inner.width, 4);
    EXPECT_PIXEL(inner, 0, 0, kRed);
    EXPECT_PIXEL(inner, 3, 0, kClear);
    ASSERT_EQ(outer.width, 64);
    EXPECT_PIXEL(outer, 32, 32, kGreen);
    // The corner outside the circle keeps its blue, so the mask lays its content over the target
    // without wiping what was there.
    EXPECT_PIXEL(outer, 2, 2, kBlue);
}

TEST_F(SoftwareRenderer, TargetSizesAreCheckedAndClamped) {
    struct Case {
        const char* name;
        int w, h;
        int wantW, wantH;
    };
    // A side of zero or less gives no picture at all, even when the other side is usable. An
    // oversized side is cut to the limit on its own, and the height of 3 stays.
    const Case cases[] = {
        {"zero", 0, 0, 0, 0},
        {"negative", -5, 10, 0, 0},
        {"huge", 100000, 3, SdlRenderer::kMaxTargetSide, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frame();
        r->beginTarget(c.w, c.h, {0, 0});
        // With an unusable size this fill has nowhere to go. It must be dropped and not fall
        // through to the screen, which the last check of the loop looks at.
        fill({0, 0, 64, 64}, kRed);
        Image img = r->endTarget();
        EXPECT_EQ(img.width, c.wantW);
        EXPECT_EQ(img.height, c.wantH);
        if (c.wantW > 0) {
            EXPECT_PIXEL(img, 0, 0, kRed);
        } else {
            EXPECT_TRUE(img.empty());
        }
        EXPECT_PIXEL(shot(), 10, 10, kBlack);
    }
    frame();
    EXPECT_TRUE(r->endTarget().empty());  // no target open
    r->beginTarget(4, 4, {0, 0});         // left open: the frame's end closes it
    shot();
    // If the target left open had stayed current, the red fill would miss the screen.
    frame();
    fill({0, 0, 64, 64}, kRed);
    EXPECT_PIXEL(shot(), 10, 10, kRed);
}

// The engine's own nodes against this renderer: a render texture's clear fill and a
// clipping node's stencil, outside any screen frame.
TEST_F(SoftwareRenderer, EngineNodesDrawIntoPicturesThroughIt) {
    auto rt = engine::RenderTexture::create(16, 8);
    auto red = engine::Sprite::createWithTexture(solidTexture(4, 4, kRed));
    // No anchor is set, so a position is the sprite's centre: this one covers 0 to 4 both ways,
    // and the circle and the green sprite cover x 8 to 16 over the full height.
    red->setPosition(2, 2);
    auto stencil = engine::Sprite::createWithTexture(circleTexture(8));
    stencil->setPosition(12, 4);
    auto clip = engine::ClippingNode::create(stencil.get());
    clip->setAlphaThreshold(0.5f);
    auto green = engine::Sprite::createWithTexture(solidTexture(8, 8, kGreen));
    green->setPosition(12, 4);
    clip->addChild(green.get());
    // Half-transparent on purpose: the untouched pixels must read back with blue at 255 and alpha
    // 128, not with blue darkened by its alpha.
    const Color4B clear{0, 0, 255, 128};
    rt->render({red.get(), clip.get()}, clear, r.get());

    const Image& img = rt->getImage();
    ASSERT_EQ(img.width, 16);
    ASSERT_EQ(img.height, 8);
    EXPECT_PIXEL(img, 1, 6, kRed);
    EXPECT_PIXEL(img, 6, 1, clear);
    EXPECT_PIXEL(img, 12, 4, kGreen);
    EXPECT_PIXEL(img, 8, 0, clear);  // the stencil's transparent corner
}

// ---- screenshots ----

TEST_F(SoftwareRenderer, ScreenshotIsAPngOfTheFrame) {
    frame({10, 20, 30, 255});
    fill({0, 0, 8, 8}, kRed);
    r->endFrame();
    // The process id keeps test runs going on at the same time from using the same file.
    auto path = std::filesystem::temp_directory_path() / ("glintra_sdl_shot_" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(r->saveScreenshot(path.string()));
    Image back;
    ASSERT_TRUE(Image::loadFile(path.string(), &back));
    // The picture is in memory by now, so the file is removed before a later ASSERT can leave the
    // test.
    std::filesystem::remove(path);
    ASSERT_EQ(back.width, 64);
    ASSERT_EQ(back.height, 64);
    EXPECT_PIXEL(back, 1, 62, kRed);
    EXPECT_PIXEL(back, 40, 10, Color4B(10, 20, 30, 255));
}

// ---- input ----

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    // SDL_Event is a union, and its type says which member is in use, so each of these builders
    // fills only the member that goes with its type.
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event key(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}
SDL_Event windowEvent(Uint8 what, int d1 = 0, int d2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    // For size events SDL passes the new width and height here; focus events leave both unused.
    e.window.data1 = d1;
    e.window.data2 = d2;
    return e;
}

using engine::sdl::InputEvent;
using engine::sdl::InputTranslator;
using engine::sdl::Letterbox;

TEST(SdlInput, MouseIsOneFingerInDesignUnits) {
    InputTranslator in;
    // A 320x600 window showing 640x1136: half scale, 16-pixel bars top and bottom.
    in.setMapping(Letterbox::fit({640, 1136}, 320, 600));
    InputEvent ev;
    EXPECT_FALSE(in.translate(mouseMotion(10, 10), &ev));  // hovering is not touching
    EXPECT_FALSE(in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), &ev));

    // Pixel (0, 583) has its centre at (0.5, 583.5). The picture ends at 584, so at two design
    // units per pixel that is 1 unit from the left and 1 from the bottom.
    ASSERT_TRUE(in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 0, 583), &ev));
    EXPECT_EQ(ev.kind, InputEvent::TouchBegan);
    EXPECT_EQ(ev.touchId, 0);
    EXPECT_NEAR(ev.position.x, 1, 0.01);  // the middle of the bottom-left design pixel pair
    EXPECT_NEAR(ev.position.y, 1, 0.01);
    EXPECT_FALSE(in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5), &ev));  // already down

    ASSERT_TRUE(in.translate(mouseMotion(160, 300), &ev));
    EXPECT_EQ(ev.kind, InputEvent::TouchMoved);
    EXPECT_NEAR(ev.position.x, 321, 0.01);
    // The upper bar of 16 is taken off first, then the distance from the top is doubled and turned
    // round: 1136 - 569 = 567.
    EXPECT_NEAR(ev.position.y, 1136 - (300.5 - 16) * 2, 0.01);

    ASSERT_TRUE(in.translate(mouseButton(SDL_MOUSEBUTTONUP, 319, 16), &ev));
    EXPECT_EQ(ev.kind, InputEvent::TouchEnded);
    EXPECT_NEAR(ev.position.x, 639, 0.01);
    EXPECT_NEAR(ev.position.y, 1135, 0.01);
    // After the release there is no finger, so motion is hovering again and another button-up has
    // no touch to end.
    EXPECT_FALSE(in.translate(mouseMotion(10, 10), &ev));
    EXPECT_FALSE(in.translate(mouseButton(SDL_MOUSEBUTTONUP, 10, 10), &ev));
}

TEST(SdlInput, HighDensityWindowsScalePointsToPixels) {
    InputTranslator in;
    in.setMapping(Letterbox::fit({640, 1136}, 640, 1136), 2, 2);  // a 320x568 window of 640x1136 pixels
    InputEvent ev;
    ASSERT_TRUE(in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 160, 284), &ev));
    // The half is added before scaling: (160 + 0.5) * 2 = 321. Scaling first would give 320.5 and
    // miss the tolerance.
    EXPECT_NEAR(ev.position.x, 321, 0.01);
    EXPECT_NEAR(ev.position.y, 567, 0.01);
    ASSERT_TRUE(in.translate(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 400, 500), &ev));
    EXPECT_EQ(ev.kind, InputEvent::Resized);
    // Resize events arrive in window points as well and are reported in pixels, using the same
    // factor of 2.
    EXPECT_EQ(ev.width, 800);
    EXPECT_EQ(ev.height, 1000);
}

TEST(SdlInput, KeysQuitAndFocus) {
    InputTranslator in;
    InputEvent ev;
    ASSERT_TRUE(in.translate(key(SDLK_ESCAPE), &ev));
    EXPECT_EQ(ev.kind, InputEvent::BackKey);
    ASSERT_TRUE(in.translate(key(SDLK_AC_BACK), &ev));
    EXPECT_EQ(ev.kind, InputEvent::BackKey);
    EXPECT_FALSE(in.translate(key(SDLK_ESCAPE, true), &ev));  // held down: one back press
    EXPECT_FALSE(in.translate(key(SDLK_a), &ev));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_TRUE(in.translate(quit, &ev));
    EXPECT_EQ(ev.kind, InputEvent::Quit);

    // Losing focus with the button down cancels the touch, once.
    EXPECT_FALSE(in.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), &ev));
    ASSERT_TRUE(in.translate(mouseButton(SDL_MOUSEBUTTONDOWN, 3, 3), &ev));
    // The cancel takes the place of the end of the touch: the finger counts as lifted, so the
    // later button-up gives no second event.
    ASSERT_TRUE(in.translate(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), &ev));
    EXPECT_EQ(ev.kind, InputEvent::TouchCancelled);
    EXPECT_FALSE(in.fingerDown());
    EXPECT_FALSE(in.translate(mouseButton(SDL_MOUSEBUTTONUP, 3, 3), &ev));
}

TEST(FrameClock, FirstFrameIsZeroAndStallsAreCapped) {
    engine::sdl::FrameClock clock;
    EXPECT_EQ(clock.tickAt(100.0), 0.0);
    EXPECT_NEAR(clock.tickAt(100.016), 0.016, 1e-9);
    // The real gap is nearly five seconds. Capping it keeps one stall from turning into one huge
    // step.
    EXPECT_EQ(clock.tickAt(105.0), engine::sdl::FrameClock::kMaxStep);
    // The step is zero, but the clock still takes 104.0 as its new starting point. Had it kept
    // 105.0, the next tick would give zero as well instead of 0.01.
    EXPECT_EQ(clock.tickAt(104.0), 0.0);  // a clock that went back
    EXPECT_NEAR(clock.tickAt(104.01), 0.01, 1e-9);
    // Forgets the previous time, so the next tick counts as a first frame and the pause before it
    // is not measured.
    clock.reset();
    EXPECT_EQ(clock.tickAt(200.0), 0.0);
}

// ---- the offscreen window ----

TEST(SdlWindow, OffscreenWindowDrawsAtTheFrameSize) {
    engine::sdl::WindowConfig config;
    config.offscreen = true;
    config.frameWidth = 320;
    config.frameHeight = 568;
    std::string error;
    auto win = engine::sdl::SdlWindow::open(config, &error);
    ASSERT_TRUE(win) << error;
    EXPECT_TRUE(win->isOffscreen());
    EXPECT_EQ(win->pixelWidth(), 320);
    EXPECT_EQ(win->pixelHeight(), 568);
    EXPECT_EQ(win->designSize(), Size(640, 1136));

    SdlRenderer& r = win->renderer();
    r.beginFrame(win->designSize(), kBlue);
    Quad q({0, 0, 64, 64}, kRed);
    r.drawTriangles(q.triangles());
    r.endFrame();
    // Read before present, because SDL does not promise what the back buffer holds afterwards.
    Image img = r.readPixels();
    win->present();
    std::vector<InputEvent> events;
    win->pollEvents(&events);

    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 568);
    // The frame is half the design size, so the 64-unit quad covers columns 0 to 31 and rows 536
    // to 567. Column 40 is past it and shows the clear colour.
    EXPECT_PIXEL(img, 1, 566, kRed);
    EXPECT_PIXEL(img, 40, 500, kBlue);
}

TEST(SdlWindow, DesignSizeFollowsTheFrameAspect) {
    using engine::sdl::SdlWindow;
    EXPECT_EQ(SdlWindow::designSizeFor(640, 1136), Size(640, 1136));
    // The width stays at 640 and the height follows the frame's shape: 640 * 1024 / 768 is about
    // 853.33. A frame without a usable size gets the standard 640x1136.
    Size tablet = SdlWindow::designSizeFor(768, 1024);
    EXPECT_FLOAT_EQ(tablet.width, 640);
    EXPECT_NEAR(tablet.height, 853.33, 0.01);
    EXPECT_EQ(SdlWindow::designSizeFor(0, -3), Size(640, 1136));
}

}  // namespace
