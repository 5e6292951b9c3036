// The lucky wheel while it spins: the physics step alone, and whole frames (the step plus
// the drawing) through the software renderer.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <memory>

#include "app/GameApp.h"
#include "app/GameScreens.h"
#include "app/UtilityScreen.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/UserDefault.h"
#include "screens/WheelLayer.h"
#include "screens/WheelSpin.h"
#include "sdl/SdlWindow.h"
#include "testing/FakeHttpTransport.h"
#include "testing/Harness.h"

using namespace engine;

namespace {

struct WheelBench {
    std::unique_ptr<UserDefault> previousStore;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<sdl::SdlWindow> window;
    RefPtr<Scene> scene;
    WheelLayer* layer = nullptr;

    WheelBench() {
        testing::resetEngine();
        previousStore = UserDefault::setInstance(UserDefault::createInMemory());
        UserDefault::getInstance()->setIntegerForKey("kCurrentLevelIndexAtComboKey", 8);
        UserDefault::getInstance()->setBoolForKey("kWheelTutorialGuideKey", true);
        FileUtils::getInstance()->setResourceRoot(std::string(GLINTRA_SOURCE_DIR) + "/Resources");
        setRandomSeed(7);
        Director::getInstance()->setFrameSize({640, 1136});
        app = std::make_unique<GameApp>();
        // A known server time, and no time check leaves the machine.
        engine::testing::FakeHttpTransport::install();
        app->_currentTime.tm_year = 126, app->_currentTime.tm_mon = 11, app->_currentTime.tm_mday = 24;
        app->_currentTime.tm_hour = 15;
        UtilityTool::configGlobalResouceSetting();
        sdl::WindowConfig wc;
        wc.offscreen = true;
        window = sdl::SdlWindow::open(wc);
        if (window) Director::getInstance()->setRenderer(&window->renderer());
        scene = WheelLayer::createScene();
        Director::getInstance()->runWithScene(scene.get());
        layer = dynamic_cast<WheelLayer*>(scene->getChildByTag(kMainLayerTag));
        testing::stepFrames(2);
    }
    ~WheelBench() {
        Director::getInstance()->setRenderer(nullptr);
        scene = nullptr;
        Director::destroyInstance();
        window.reset();
        app.reset();
        testing::resetEngine();
        UserDefault::setInstance(std::move(previousStore));
    }
};

}  // namespace

// The model alone, always spinning: a stopped wheel gets a new impulse outside the timing.
static void BM_WheelPhysicsStep(benchmark::State& state) {
    struct Contacts : b2ContactListener {
        wheel::WheelSpin* spin = nullptr;
        void EndContact(b2Contact*) override { spin->contactEnded(); }
    } contacts;
    wheel::WheelSpin::Setup setup;
    setup.listener = &contacts;
    setup.restingAngle = 100;
    wheel::WheelSpin spin(setup);
    contacts.spin = &spin;
    uint32_t r = 1;
    spin.spin(r);
    for (auto _ : state) {
        if (spin.phase() != wheel::WheelSpin::Phase::Spinning) {
            state.PauseTiming();
            spin.spin(r = r * 1664525u + 1013904223u);
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(spin.step());
    }
}
BENCHMARK(BM_WheelPhysicsStep)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// A frame of the wheel screen while it spins: the physics step, the tree and the drawing.
static void BM_WheelSpinningFrameSoftware(benchmark::State& state) {
    WheelBench bench;
    if (!bench.window || !bench.layer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    bench.layer->handleWheelRotationCallback(nullptr);
    int frames = 0;
    for (auto _ : state) {
        Director::getInstance()->mainLoop(1.0f / 60);
        SDL_RenderFlush(bench.window->renderer().sdlRenderer());
        ++frames;
    }
    const bool spinning = bench.layer->spinModel()->phase() == wheel::WheelSpin::Phase::Spinning;
    state.counters["still_spinning"] = spinning;
}
// 120 frames: the first two seconds of the spin, while the wheel turns fast.
BENCHMARK(BM_WheelSpinningFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK_MAIN();
