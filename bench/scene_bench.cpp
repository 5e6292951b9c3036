// One frame of the real Classic board: scheduler, actions, visit and drawing into the
// software renderer (the slowest renderer the game meets).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "app/GameScreens.h"
#include "app/UtilityScreen.h"
#include "DesktopPlatform.h"
#include "classic/PlayScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/UserDefault.h"
#include "sdl/SdlWindow.h"
#include "testing/Harness.h"

using namespace engine;

namespace {

// Times whole director frames of the Classic board drawn into an offscreen window. Constructing
// BenchGame swaps in an in-memory settings store, builds the app, opens the window, starts the
// scene and advances six seconds, all before the timed loop. runFrames then steps the director by
// 1/60 s per iteration and derives the draw calls per frame, and the destructor takes the setup
// down again.
struct BenchGame {
    std::unique_ptr<UserDefault> previousStore;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<sdl::SdlWindow> window;

    explicit BenchGame(const std::function<RefPtr<Scene>()>& makeScene) {
        testing::resetEngine();
        previousStore = UserDefault::setInstance(UserDefault::createInMemory());
        UserDefault::getInstance()->setIntegerForKey("kClassicClickModeKey", 1);
        FileUtils::getInstance()->setResourceRoot(std::string(GLINTRA_SOURCE_DIR) + "/Resources");
        setRandomSeed(7);
        glintra::desktop::useDesktopFonts();
        Director::getInstance()->setFrameSize({640, 1136});
        app = std::make_unique<GameApp>();
        UtilityTool::configGlobalResouceSetting();
        sdl::WindowConfig wc;
        wc.offscreen = true;
        window = sdl::SdlWindow::open(wc);
        Director::getInstance()->setRenderer(window ? &window->renderer() : nullptr);
        Director::getInstance()->runWithScene(makeScene().get());
        testing::advance(6.0f);  // the introduction and the fall are over
    }
    // The director was given a plain pointer to the window's renderer, so that is cleared before
    // the window goes. The previous settings store returns last, after the final engine reset.
    ~BenchGame() {
        Director::getInstance()->setRenderer(nullptr);
        Director::destroyInstance();
        window.reset();
        app.reset();
        testing::resetEngine();
        UserDefault::setInstance(std::move(previousStore));
    }
};

void runFrames(benchmark::State& state, BenchGame& game) {
    if (!game.window) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    // The setup has already drawn frames, so only the growth during the loop counts: 500 before
    // and 6500 after 100 iterations gives 60 calls per frame.
    const uint64_t before = game.window->renderer().stats().geometryCalls;
    for (auto _ : state) Director::getInstance()->mainLoop(1.0f / 60);
    state.counters["draw_calls_per_frame"] =
        double(game.window->renderer().stats().geometryCalls - before) / double(state.iterations());
}

}  // namespace

static void BM_ClassicBoardFrameSoftware(benchmark::State& state) {
    BenchGame game([] { return PlayScene::createScene(true); });
    runFrames(state, game);
}
BENCHMARK(BM_ClassicBoardFrameSoftware)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
