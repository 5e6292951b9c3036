// Partial redraw in the SDL backend (software renderer on a plain surface): a frame equal
// to the last one draws nothing, a small change redraws a small area, and the picture is
// always the one a whole redraw gives.
#include <gtest/gtest.h>
#include <SDL2/SDL.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/Image.h"
#include "engine/Texture.h"
#include "sdl/SdlRenderer.h"

namespace {

using namespace engine;
using engine::sdl::SdlRenderer;

// Owns a software surface, the SDL renderer drawing into it and the SdlRenderer under test. If SDL
// fails to create either of the first two, renderer stays empty, so tests assert on it before use.
// The unique_ptr member also rules out copying, so the raw pointers can't be freed twice.
struct Surface {
    Surface(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (sdl) renderer = std::make_unique<SdlRenderer>(sdl);
    }
    ~Surface() {
        // Teardown runs in reverse order of creation. Without this explicit reset the unique_ptr
        // would be destroyed only after the destructor body, when the SDL_Renderer it was built on
        // is already gone.
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
};

RefPtr<Texture2D> circle(int size) {
    Image img = Image::blank(size, size, 0);
    const float r = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measures from the pixel's centre, hence the 0.5. With size 24, r is 12 and the
            // corner pixel lies hypot(11.5, 11.5), about 16.3, away, so it keeps the zero fill.
            if (std::hypot(x + 0.5f - r, y + 0.5f - r) > r) continue;
            uint8_t* p = img.at(x, y);
            p[0] = p[1] = p[2] = p[3] = 255;
        }
    return Texture2D::createWithImage(std::move(img));
}

void quad(Renderer& r, Rect rect, Color4B c, const Texture2D* tex = nullptr) {
    Vertex v[4] = {{{rect.getMinX(), rect.getMinY()}, {0, 1}, c},
                   {{rect.getMaxX(), rect.getMinY()}, {1, 1}, c},
                   {{rect.getMinX(), rect.getMaxY()}, {0, 0}, c},
                   {{rect.getMaxX(), rect.getMaxY()}, {1, 0}, c}};
    // Two triangles sharing the diagonal between vertices 1 and 2.
    const uint16_t idx[6] = {0, 1, 2, 2, 1, 3};
    Triangles t;
    t.texture = tex;
    // Points at arrays on this stack frame, so the pointers are valid only until quad returns.
    t.vertices = v;
    t.vertexCount = 4;
    t.indices = idx;
    t.indexCount = 6;
    r.drawTriangles(t);
}

// A background, a mover at x, and a striped square seen through a round mask.
void scene(Renderer& r, float x, const Texture2D* mask, Color4B masked = {0, 200, 0, 255}) {
    r.beginFrame({64, 80}, {0, 0, 90, 255});
    quad(r, {0, 0, 64, 80}, {40, 40, 40, 255});
    quad(r, {x, 4, 6, 6}, {255, 0, 0, 255});
    // The quad drawn between beginStencil and beginMaskedContent supplies the mask shape. The
    // content that follows is 28 wide against the mask's 24, sticking out 2 on each side, so the
    // visible edge comes from the mask and not from the content.
    r.beginStencil();
    quad(r, {30, 40, 24, 24}, {255, 255, 255, 255}, mask);
    r.beginMaskedContent(0, false);
    quad(r, {28, 38, 28, 28}, masked);
    quad(r, {28, 50, 28, 4}, {255, 255, 0, 255});
    r.endMask();
    r.endFrame();
}

// Exact comparison with no tolerance: one differing pixel value fails the test.
bool samePixels(const Image& a, const Image& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

}  // namespace

// The bool is handed to setScreenKeepsPicture, so each TEST_P on this fixture runs once with true
// and once with false.
class PartialRedrawBoth : public ::testing::TestWithParam<bool> {};

// Straight onto a screen that keeps its picture, and through the canvas.
INSTANTIATE_TEST_SUITE_P(PartialRedraw, PartialRedrawBoth, ::testing::Values(true, false));

TEST_P(PartialRedrawBoth, DrawsOnlyWhatChangedAndShowsWhatAWholeRedrawShows) {
    Surface partial(64, 96), whole(64, 96);  // letterboxed: bars above and below
    ASSERT_TRUE(partial.renderer && whole.renderer);
    partial.renderer->setPartialRedraw(true);
    partial.renderer->setScreenKeepsPicture(GetParam());
    RefPtr<Texture2D> mask = circle(24);

    scene(*partial.renderer, 2, mask.get());
    EXPECT_TRUE(partial.renderer->lastFrameChanged());
    const uint64_t first = partial.renderer->stats().pixelsRedrawn;
    EXPECT_EQ(first, 64u * 96u);  // the first frame is drawn whole

    scene(*partial.renderer, 2, mask.get());
    EXPECT_FALSE(partial.renderer->lastFrameChanged());
    // pixelsRedrawn is a running total, so an unchanged value means the repeated frame added
    // nothing. Later checks subtract a value read just before the frame.
    EXPECT_EQ(partial.renderer->stats().pixelsRedrawn, first);

    struct Step {
        const char* what;
        float x;
        Color4B masked;
    };
    // Each step is compared with the frame before it, so the order matters: the mover goes from 2
    // to 20, stays there while the colour changes, then goes to 40 together with another colour.
    const Step steps[] = {
        {"the mover moves", 20, {0, 200, 0, 255}},
        {"the masked content changes colour", 20, {200, 0, 200, 255}},
        {"both", 40, {0, 0, 255, 255}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const uint64_t before = partial.renderer->stats().pixelsRedrawn;
        scene(*partial.renderer, s.x, mask.get(), s.masked);
        EXPECT_TRUE(partial.renderer->lastFrameChanged());
        // Half the surface is 3072 pixels. Even the last step changes only about 36 + 36 for the
        // mover's old and new places plus at most 28 x 28 = 784 of masked content.
        EXPECT_LT(partial.renderer->stats().pixelsRedrawn - before, 64u * 96u / 2);
        scene(*whole.renderer, s.x, mask.get(), s.masked);
        EXPECT_TRUE(samePixels(partial.renderer->readPixels(), whole.renderer->readPixels()));
    }

    // A window that lost its picture gets it whole again.
    partial.renderer->invalidate();
    const uint64_t before = partial.renderer->stats().pixelsRedrawn;
    // Same arguments as the last step, so only the invalidate call can make this frame count as
    // changed.
    scene(*partial.renderer, 40, mask.get(), {0, 0, 255, 255});
    EXPECT_TRUE(partial.renderer->lastFrameChanged());
    EXPECT_EQ(partial.renderer->stats().pixelsRedrawn - before, 64u * 96u);
}

TEST(PartialRedraw, ATextureUpdateIsAChange) {
    Surface partial(32, 32), whole(32, 32);
    ASSERT_TRUE(partial.renderer && whole.renderer);
    partial.renderer->setPartialRedraw(true);
    RefPtr<Texture2D> tex = Texture2D::createWithImage(Image::blank(4, 4, 0xff0000ffu));
    auto draw = [&](Renderer& r) {
        r.beginFrame({32, 32}, {0, 0, 0, 255});
        quad(r, {8, 8, 8, 8}, {255, 255, 255, 255}, tex.get());
        r.endFrame();
    };
    draw(*partial.renderer);
    // The texture object and the quad's vertices stay the same between the two draws; only the
    // texture's contents differ.
    tex->updateImage(Image::blank(4, 4, 0xff00ff00u));
    draw(*partial.renderer);
    EXPECT_TRUE(partial.renderer->lastFrameChanged());
    draw(*whole.renderer);
    EXPECT_TRUE(samePixels(partial.renderer->readPixels(), whole.renderer->readPixels()));
}

// A draw that appears or goes between draws that stay is redrawn on its own, also when
// something else changes later in the frame: the wide strip between the two is left alone.
TEST_P(PartialRedrawBoth, ADrawThatComesOrGoesRedrawsOnlyItsOwnArea) {
    Surface partial(256, 320), whole(256, 320);
    ASSERT_TRUE(partial.renderer && whole.renderer);
    partial.renderer->setPartialRedraw(true);
    partial.renderer->setScreenKeepsPicture(GetParam());
    auto frame = [](Renderer& r, bool spark, float moverX) {
        r.beginFrame({256, 320}, {0, 0, 90, 255});
        quad(r, {0, 0, 256, 320}, {40, 40, 40, 255});
        quad(r, {2, 2, 4, 4}, {0, 255, 0, 255});
        // Sits in the middle of the list, so when it comes or goes the strip and the mover shift
        // by one position although the strip itself is unchanged.
        if (spark) quad(r, {120, 120, 4, 4}, {255, 255, 255, 255});
        quad(r, {0, 200, 256, 40}, {0, 0, 200, 255});
        quad(r, {moverX, 290, 4, 4}, {255, 0, 0, 255});
        r.endFrame();
    };
    frame(*partial.renderer, false, 2);
    struct Step {
        const char* what;
        bool spark;
        float moverX;
    };
    const Step steps[] = {{"a draw appears", true, 10}, {"it goes again", false, 20}, {"it comes back", true, 20}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const uint64_t before = partial.renderer->stats().pixelsRedrawn;
        frame(*partial.renderer, s.spark, s.moverX);
        EXPECT_TRUE(partial.renderer->lastFrameChanged());
        // The strip is 10240 pixels. In the first step, one box around both the spark and the
        // mover would span x 2 to 124 and y 120 to 294, which is 122 x 174 = 21228, and fail; the
        // two changed places taken separately are tiny.
        EXPECT_LT(partial.renderer->stats().pixelsRedrawn - before, 256u * 40u);  // less than the strip
        frame(*whole.renderer, s.spark, s.moverX);
        EXPECT_TRUE(samePixels(partial.renderer->readPixels(), whole.renderer->readPixels()));
    }
}
