// Clipping nodes drawn by the SDL software renderer: the content shows only inside the
// stencil's pixels (or only outside them, inverted), and the stencil itself never shows.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/ClippingNode.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "sdl/SdlRenderer.h"
#include "testing/Harness.h"

using namespace engine;

namespace {

constexpr int kSize = 64;

// Opaque white inside the inscribed circle, fully transparent in the corners.
RefPtr<Texture2D> circleTexture(int size) {
    Image img = Image::blank(size, size, 0xffffffff);
    const float r = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::hypot(x + 0.5f - r, y + 0.5f - r) > r) img.at(x, y)[3] = 0;
    return Texture2D::createWithImage(std::move(img));
}

Color4B pixel(const Image& img, int x, int row) {
    const uint8_t* p = img.at(x, row);
    return {p[0], p[1], p[2], p[3]};
}

bool near(Color4B a, Color4B b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

class ClippingPixels : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::resetEngine();
        surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        renderer = std::make_unique<sdl::SdlRenderer>(sdl);
    }
    void TearDown() override {
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        engine::testing::resetEngine();
    }
    Image draw(Node* root) {
        renderer->beginFrame(Size(kSize, kSize), Color4B(0, 0, 0, 255));
        root->visit(*renderer, AffineTransform::identity(), 255, Color3B::white());
        renderer->endFrame();
        return renderer->readPixels();
    }
    // A clipping node whose stencil is a 32x32 circle centred on the frame, holding a
    // picture that covers the whole frame.
    RefPtr<ClippingNode> maskedPicture(const RefPtr<Texture2D>& picture, bool inverted) {
        auto stencil = Sprite::createWithTexture(circleTexture(32));
        stencil->setPosition(32, 32);
        auto clip = ClippingNode::create(stencil.get());
        clip->setAlphaThreshold(0);
        clip->setInverted(inverted);
        auto content = Sprite::createWithTexture(picture);
        content->setAnchorPoint({0, 0});
        content->setScale(kSize / float(picture->getPixelsWide()));
        clip->addChild(content.get());
        return clip;
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<sdl::SdlRenderer> renderer;
};

TEST_F(ClippingPixels, NothingShowsOutsideTheStencilAndOnlyThatWhenInverted) {
    auto green = Texture2D::createWithImage(Image::blank(4, 4, 0x00ff00ff));
    const Color4B kGreen(0, 255, 0, 255), kBlack(0, 0, 0, 255);
    struct Case {
        const char* name;
        bool inverted;
    };
    for (Case c : {Case{"normal", false}, Case{"inverted", true}}) {
        SCOPED_TRACE(c.name);
        auto clip = maskedPicture(green, c.inverted);
        Image img = draw(clip.get());
        ASSERT_EQ(img.width, kSize);
        const Color4B in = c.inverted ? kBlack : kGreen, out = c.inverted ? kGreen : kBlack;
        // Every pixel: inside the circle (well clear of its rim) it is one colour, outside
        // (also clear of the rim) the other. The white stencil never shows.
        int checked = 0;
        for (int row = 0; row < kSize; ++row)
            for (int x = 0; x < kSize; ++x) {
                const float d = std::hypot(x + 0.5f - 32, row + 0.5f - 32);
                if (std::fabs(d - 16) < 1.5f) continue;
                const Color4B want = d < 16 ? in : out;
                ASSERT_TRUE(near(pixel(img, x, row), want)) << "at " << x << "," << row;
                ++checked;
            }
        EXPECT_GT(checked, kSize * kSize * 9 / 10);
    }
}

TEST_F(ClippingPixels, GreySpritesStayGreyInsideTheMask) {
    auto red = Texture2D::createWithImage(Image::blank(4, 4, 0xff0000ff));
    auto clip = maskedPicture(red, false);
    static_cast<Sprite*>(clip->getChildren()[0].get())->setGrey(true);
    Image img = draw(clip.get());
    const Color4B c = pixel(img, 32, 32);
    EXPECT_GT(c.r, 20);
    EXPECT_LT(c.r, 200);
    EXPECT_NEAR(c.r, c.g, 2);
    EXPECT_NEAR(c.g, c.b, 2);
    EXPECT_TRUE(near(pixel(img, 2, 2), Color4B(0, 0, 0, 255)));
}

TEST_F(ClippingPixels, TheStencilMovesWithTheClippingNode) {
    auto green = Texture2D::createWithImage(Image::blank(4, 4, 0x00ff00ff));
    auto clip = maskedPicture(green, false);
    clip->setPosition(-16, 16);  // circle now centred on (16, 48): top-left quarter
    Image img = draw(clip.get());
    EXPECT_TRUE(near(pixel(img, 16, 16), Color4B(0, 255, 0, 255)));
    EXPECT_TRUE(near(pixel(img, 32, 32), Color4B(0, 0, 0, 255)));
    EXPECT_TRUE(near(pixel(img, 48, 48), Color4B(0, 0, 0, 255)));
}

}  // namespace
