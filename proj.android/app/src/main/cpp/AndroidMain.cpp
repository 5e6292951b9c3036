// The game on a phone: SDL's activity starts this on its own thread. The activity hands
// over the folder it unpacked the assets into; the writable folder is the application's
// files folder as the Java side reports it. Then the frame loop runs until SDL quits.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "AndroidPlatform.h"
#include "app/GameApp.h"
#include "app/GameScreens.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/UserDefault.h"
#include "openal/OpenALAudioPlayer.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityPlatform.h"
#include "platform/jni/MainThreadGate.h"
#include "platform/jni/ShareBridgeJava.h"
#include "sdl/FrameClock.h"
#include "sdl/InputDelivery.h"
#include "sdl/SdlWindow.h"

namespace {
using namespace engine;

// The device's first preferred language as a two-letter code.
std::string deviceLanguageCode() {
    std::string code = "en";
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        if (locales[0].language) code = locales[0].language;
        SDL_free(locales);
    }
    return code;
}

// The engine's records go to the system log (logcat) through SDL.
void logToSystem(const LogRecord& r) {
    static constexpr SDL_LogPriority kPriority[] = {SDL_LOG_PRIORITY_DEBUG, SDL_LOG_PRIORITY_INFO, SDL_LOG_PRIORITY_WARN,
                                                    SDL_LOG_PRIORITY_ERROR};
    SDL_LogMessage(SDL_LOG_CATEGORY_APPLICATION, kPriority[int(r.level)], "%s: %s", r.tag.c_str(), r.message.c_str());
}

void setUpServices(const std::string& resourceRoot) {
    FileUtils* files = FileUtils::getInstance();
    files->setResourceRoot(resourceRoot);
    const std::string data = UtilityTool::getWritablePath();
    files->setWritablePath(data);
    UserDefault::setInstance(UserDefault::createWithFile(data + "settings.json"));
    setRandomSeed(uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    Application::setServices(std::make_unique<glintra::android::AndroidPlatform>());
    share::setShareService(share::createJavaShareService());
    setAudioPlayer(createBestAudioPlayer(
        [](const std::string& name) { return FileUtils::getInstance()->fullPathForFilename(name); }));
}

}  // namespace

extern "C" int SDL_main(int argc, char* argv[]) {
    setLogSink(logToSystem);
    if (argc < 2 || !*argv[1]) {
        logError("glintra", "the activity passed no resource folder");
        return 1;
    }
    setUpServices(argv[1]);
    SDL_DisplayMode mode{};
    SDL_GetCurrentDisplayMode(0, &mode);
    sdl::WindowConfig config;
    config.frameWidth = std::max(mode.w, 1);
    config.frameHeight = std::max(mode.h, 1);
    std::string why;
    auto window = sdl::SdlWindow::open(config, &why);
    if (!window) {
        logError("glintra", "cannot open the window (%s)", why.c_str());
        return 1;
    }
    Director* director = Director::getInstance();
    director->createView("Glintra", Size(float(config.frameWidth), float(config.frameHeight)));
    director->setRenderer(&window->renderer());
    jni::openMainThreadGate();

    registerGameScreens();
    auto app = std::make_unique<GameApp>(LaunchOptions{});
    app->setTargetPlatform(Platform::Android);
    app->setCurrentLanguage(languageTypeFromCode(deviceLanguageCode()));
    app->applicationDidFinishLaunching();

    sdl::FrameClock clock;
    std::vector<sdl::InputEvent> input;
    for (;;) {
        input.clear();
        window->pollEvents(&input);
        // The activity forwards the back key itself (nativeOnBackPressed); SDL's copy is dropped.
        std::erase_if(input, [](const sdl::InputEvent& e) { return e.kind == sdl::InputEvent::BackKey; });
        if (!sdl::deliverInput(input, *director->getEventDispatcher())) break;
        director->mainLoop(float(clock.tick()));
        getAudioPlayer()->update();
        window->present();
    }
    jni::closeMainThreadGate();
    app.reset();
    if (UserDefault::getInstance()) UserDefault::getInstance()->flush();
    Director::destroyInstance();
    return 0;
}
