// The QR code the resources ship scans as the game's store page, in every language: the
// frame is drawn by the software renderer, saved, and read by a QR reader (zbarimg).
#include <SDL2/SDL.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "GameFixture.h"
#include "app/BuildConfig.h"
#include "engine/RenderTexture.h"
#include "engine/SpriteFrameCache.h"
#include "sdl/SdlRenderer.h"

using namespace engine;

namespace {

std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), int(buffer.size()), pipe)) out += buffer.data();
    pclose(pipe);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

}  // namespace

class ShareQrCode : public GameTest {};

TEST_F(ShareQrCode, EveryLanguagesCodeScansAsTheStorePage) {
    if (run("command -v zbarimg").empty()) GTEST_SKIP() << "zbarimg (zbar-tools) is not installed";
    start();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(sdl, nullptr);
    {
        sdl::SdlRenderer renderer(sdl);
        ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ShareSocialRes.plist", "ShareSocialRes.pvr.ccz"));
        for (const char* lang : {"en", "zh", "fr", "it", "ge", "sp", "ru", "ko", "jp", "hu"}) {
            RefPtr<Sprite> code = Sprite::createWithSpriteFrameName(std::string("QRCodeImage_") + lang + ".png");
            ASSERT_NE(code, nullptr) << lang;
            // Three times the size on white, as a phone camera would see it on a shared picture.
            const Size s = code->getContentSize();
            code->setScale(3);
            code->setPosition(s.width * 1.5f + 30, s.height * 1.5f + 30);
            RefPtr<RenderTexture> rt = RenderTexture::create(int(s.width * 3 + 60), int(s.height * 3 + 60));
            rt->render({code.get()}, Color4B(255, 255, 255, 255), &renderer);
            const std::string file = std::string("qr-") + lang + ".png";
            ASSERT_TRUE(rt->saveToFile(file)) << lang;
            EXPECT_EQ(run("zbarimg -q --raw '" + RenderTexture::pathForFile(file) + "' 2>/dev/null"),
                      build_config::kAppStorePage)
                << lang;
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
