// Render textures drawn by the SDL software renderer: the picture saved to a file reads
// back with the pixels that were drawn, and a sprite of its texture shows them on screen.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/FileUtils.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "sdl/SdlRenderer.h"
#include "testing/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The four bytes are red, green, blue and alpha, and row 0 is the top of the picture, while design
// y grows upwards from the bottom.
Color4B pixel(const Image& img, int x, int row) {
    const uint8_t* p = img.at(x, row);
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult near(Color4B got, Color4B want, int tol = 3) {
    // Channels widen to int before the subtraction, so abs sees negative differences too. The
    // bound is inclusive: with tol 3, a channel of 252 matches 255 and 251 does not.
    if (std::abs(got.r - want.r) <= tol && std::abs(got.g - want.g) <= tol && std::abs(got.b - want.b) <= tol &&
        std::abs(got.a - want.a) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(got.r) << "," << int(got.g) << "," << int(got.b) << ","
                                         << int(got.a) << ")";
}

// Stretches a 2x2 texture over the area: 16x8 gives scales 8 and 4. The colour is packed as
// 0xRRGGBBAA, and the zero anchor makes the position the bottom-left corner.
RefPtr<Sprite> block(uint32_t rgba, Rect where) {
    auto s = Sprite::createWithTexture(Texture2D::createWithImage(Image::blank(2, 2, rgba)));
    s->setAnchorPoint({0, 0});
    s->setPosition(where.origin);
    s->setScale(where.size.width / 2, where.size.height / 2);
    return s;
}

class RenderTexturePixels : public ::testing::Test {
protected:
    void SetUp() override {
        engine::testing::resetEngine();
        std::string tmpl = (fs::temp_directory_path() / "glintra-rtpx-XXXXXX").string();
        // mkdtemp rewrites the XXXXXX in place, so it needs the string's own writable buffer.
        dir = mkdtemp(tmpl.data());
        // FileUtils is shared by the tests of this process, so the old path is kept for TearDown
        // to put back.
        saved = FileUtils::getInstance()->getWritablePath();
        ASSERT_TRUE(FileUtils::getInstance()->setWritablePath(dir.string()));
        surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(surface, nullptr) << SDL_GetError();
        sdl = SDL_CreateSoftwareRenderer(surface);
        ASSERT_NE(sdl, nullptr) << SDL_GetError();
        renderer = std::make_unique<sdl::SdlRenderer>(sdl);
    }
    void TearDown() override {
        // The wrapper goes first, then the SDL renderer it draws with, then the surface under
        // that. The null checks matter because gtest runs TearDown even when an ASSERT made SetUp
        // return early.
        renderer.reset();
        if (sdl) SDL_DestroyRenderer(sdl);
        if (surface) SDL_FreeSurface(surface);
        FileUtils::getInstance()->setWritablePath(saved);
        fs::remove_all(dir);
        engine::testing::resetEngine();
    }
    // A 32x16 picture: red bottom-left, blue bottom-right, half-transparent green at the
    // top-left, nothing at the top-right.
    RefPtr<RenderTexture> paint() {
        auto rt = RenderTexture::create(32, 16);
        auto red = block(0xff0000ff, {0, 0, 16, 8});
        auto blue = block(0x0000ffff, {16, 0, 16, 8});
        auto green = block(0x00ff0080, {0, 8, 8, 8});
        rt->begin(renderer.get());
        rt->renderNode(red.get());
        rt->renderNode(blue.get());
        rt->renderNode(green.get());
        rt->end();
        return rt;
    }
    static void expectPainted(const Image& img, int tol = 3) {
        // An ASSERT leaves only this helper: it guards the pixel reads below but does not stop the
        // calling test.
        ASSERT_EQ(img.width, 32);
        ASSERT_EQ(img.height, 16);
        EXPECT_TRUE(near(pixel(img, 4, 12), {255, 0, 0, 255}, tol));   // rows count from the top
        EXPECT_TRUE(near(pixel(img, 28, 12), {0, 0, 255, 255}, tol));
        // Row 4 of 16 is design y 11.5, within the green block's 8 to 16. Green stays 255 beside
        // alpha 128 because the picture holds straight alpha.
        EXPECT_TRUE(near(pixel(img, 4, 4), {0, 255, 0, 128}, tol));
        EXPECT_EQ(pixel(img, 28, 4).a, 0);
    }
    fs::path dir;
    std::string saved;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<sdl::SdlRenderer> renderer;
};

TEST_F(RenderTexturePixels, SavedPngReadsBackWithThePixelsItDrew) {
    auto rt = paint();
    // Checked in memory first, so a failure further down points to the save or the load and not to
    // the drawing.
    expectPainted(rt->getImage());
    ASSERT_TRUE(rt->saveToFile("picture.png"));
    Image back;
    ASSERT_TRUE(Image::loadFile((dir / "picture.png").string(), &back));
    expectPainted(back);
}

TEST_F(RenderTexturePixels, SavedJpegReadsBackClose) {
    auto rt = RenderTexture::create(32, 16);
    // JPEG stores no alpha, so the two blocks cover the whole picture and the clear colour is
    // opaque.
    auto red = block(0xff0000ff, {0, 0, 16, 16});
    auto blue = block(0x0000ffff, {16, 0, 16, 16});
    rt->render({red.get(), blue.get()}, Color4B(255, 255, 255, 255), renderer.get());
    ASSERT_TRUE(rt->saveToFile("ShareScoreImage.jpg"));
    Image back;
    ASSERT_TRUE(Image::loadFile((dir / "ShareScoreImage.jpg").string(), &back));
    ASSERT_EQ(back.width, 32);
    // The wide tolerance allows for lossy compression, and both samples lie well away from the
    // colour edge at x = 16.
    EXPECT_TRUE(near(pixel(back, 4, 8), {255, 0, 0, 255}, 24));
    EXPECT_TRUE(near(pixel(back, 28, 8), {0, 0, 255, 255}, 24));
}

TEST_F(RenderTexturePixels, ASpriteOfItsTextureShowsThePictureOnScreen) {
    // Drawn in the middle of a frame: the screen keeps what it had and gets the picture
    // where the sprite is.
    renderer->beginFrame(Size(64, 64), Color4B(0, 0, 0, 255));
    auto white = block(0xffffffff, {0, 0, 8, 8});
    white->visit(*renderer, AffineTransform::identity(), 255, Color3B::white());
    // Painting here opens and closes an offscreen target in mid-frame, so the white block drawn
    // before it and the sprite drawn after it must both still reach the screen.
    auto rt = paint();
    auto shown = Sprite::createWithTexture(rt->getTextureRef());
    shown->setAnchorPoint({0, 0});
    shown->setPosition(32, 32);
    shown->visit(*renderer, AffineTransform::identity(), 255, Color3B::white());
    renderer->endFrame();
    Image screen = renderer->readPixels();
    EXPECT_TRUE(near(pixel(screen, 2, 62), {255, 255, 255, 255}));  // the white block, bottom-left
    // Row 28 is design y 35.5. With the sprite at (32, 32) that is 3.5 units up the picture,
    // inside its red block.
    EXPECT_TRUE(near(pixel(screen, 36, 28), {255, 0, 0, 255}));     // picture's red, at (36, 36)
    EXPECT_TRUE(near(pixel(screen, 60, 28), {0, 0, 255, 255}));
    EXPECT_TRUE(near(pixel(screen, 60, 20), {0, 0, 0, 255}));       // its empty corner shows black
}

TEST_F(RenderTexturePixels, GreySpritesDrawGreyIntoThePicture) {
    auto rt = RenderTexture::create(8, 8);
    auto red = block(0xff0000ff, {0, 0, 8, 8});
    red->setGrey(true);
    rt->render({red.get()}, Color4B(0, 0, 0, 0), renderer.get());
    const Color4B c = pixel(rt->getImage(), 4, 4);
    // The wide bounds rule out black and untouched red (255) without fixing the luminance weights;
    // equal channels are what make it grey.
    EXPECT_GT(c.r, 20);
    EXPECT_LT(c.r, 200);
    EXPECT_NEAR(c.r, c.g, 2);
    EXPECT_NEAR(c.g, c.b, 2);
    EXPECT_EQ(c.a, 255);
}

}  // namespace
