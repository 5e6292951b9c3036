// The Combo game: one frame of a busy board in fire mode (fire walls, falling stars,
// bursts, hint circles), built alone and built and drawn by the software renderer; and a
// whole 60-second headless game with a scripted player, each run a fresh process.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/GameApp.h"
#include "app/UtilityScreen.h"
#include "combo/ComboScene.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Random.h"
#include "engine/UserDefault.h"
#include "sdl/SdlWindow.h"
#include "testing/Harness.h"

extern char** environ;
using namespace engine;

namespace {

// Counts what would be drawn and draws nothing: the frame's build cost alone.
class NullRenderer : public Renderer {
public:
    void drawTriangles(const Triangles& t) override { ++calls; }
    uint64_t calls = 0;
};

struct ComboBench {
    std::unique_ptr<UserDefault> previousStore;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<sdl::SdlWindow> window;
    NullRenderer null;
    comboScene* game = nullptr;
    RefPtr<Scene> scene;

    explicit ComboBench(bool software, int level = 3) {
        testing::resetEngine();
        previousStore = UserDefault::setInstance(UserDefault::createInMemory());
        UserDefault::getInstance()->setIntegerForKey("kCurrentLevelIndexAtComboKey", level);
        UserDefault::getInstance()->setBoolForKey("kMagicFireTutorialLaunchedKey", true);
        FileUtils::getInstance()->setResourceRoot(std::string(GLINTRA_SOURCE_DIR) + "/Resources");
        setRandomSeed(7);
        Director::getInstance()->setFrameSize({640, 1136});
        app = std::make_unique<GameApp>();
        UtilityTool::configGlobalResouceSetting();
        if (software) {
            sdl::WindowConfig wc;
            wc.offscreen = true;
            window = sdl::SdlWindow::open(wc);
        }
        Director::getInstance()->setRenderer(window ? static_cast<Renderer*>(&window->renderer()) : &null);
        scene = comboScene::createScene();
        Director::getInstance()->runWithScene(scene.get());
        game = dynamic_cast<comboScene*>(scene->getChildByTag(1000));
        testing::advance(3.0f);  // Ready, Go and the first fill
        for (int i = 0; i < 11; ++i) popOnce(30);  // eleven quick pops: fire mode
    }
    ~ComboBench() {
        Director::getInstance()->setRenderer(nullptr);
        scene = nullptr;
        Director::destroyInstance();
        window.reset();
        app.reset();
        testing::resetEngine();
        UserDefault::setInstance(std::move(previousStore));
    }

    // Pops a group (a ring around it in fire mode), shows a hint, and runs `frames` frames.
    void popOnce(int frames) {
        for (int row = 0; row < combo::kComboRows; ++row)
            for (int column = 0; column < combo::kComboColumns; ++column) {
                combo::ComboBoard copy = game->board();
                const combo::ComboStar* s = copy.starAt(column, row);
                if (!s || s->moving || !copy.checkAllMatchedStar(column, row, true, nullptr, false, combo::kMatchTypeGroup))
                    continue;
                testing::tap(game->getBoardNode()->convertToWorldSpace(game->cellCentre(column, row)));
                game->checkToShowMatchedStarTip();
                testing::stepFrames(frames);
                return;
            }
        testing::stepFrames(frames);
    }
};

// Every 15th frame a pop happens outside the timing, so that bursts, falls and hints are
// always on the board while the walls burn.
void runBusyFrames(benchmark::State& state, ComboBench& bench) {
    int frame = 0;
    for (auto _ : state) {
        if (++frame % 15 == 0) {
            state.PauseTiming();
            bench.popOnce(0);
            state.ResumeTiming();
        }
        Director::getInstance()->mainLoop(1.0f / 60);
        // SDL queues the drawing; it is rasterised here, as presenting would.
        if (bench.window) SDL_RenderFlush(bench.window->renderer().sdlRenderer());
    }
    if (bench.game->phase() != ComboPhase::kPlaying) state.SkipWithError("the game ended during the run");
    state.counters["fire_mode_at_end"] = bench.game->chain().fireMode;
}

// As runBusyFrames, and every 40th frame a line diamond or a group diamond is made and
// tapped outside the timing, so that a fire ball, fire lines or beams are always running.
void runDiamondFrames(benchmark::State& state, ComboBench& bench) {
    int frame = 0;
    int diamonds = 0;
    for (auto _ : state) {
        ++frame;
        if (frame % 15 == 0 || frame % 40 == 0) {
            state.PauseTiming();
            if (frame % 40 == 0) {
                comboScene* game = bench.game;
                game->presentFlashLine(diamonds++ % 2 ? combo::kSquareGroupDiamond : combo::kSquareLineDiamond);
                for (int column = 0; column < combo::kComboColumns; ++column)
                    for (int row = 0; row < combo::kComboRows; ++row)
                        if (combo::isDiamondSquare(game->board().cell(column, row).squareType) && game->starAt(column, row))
                            testing::tap(game->getBoardNode()->convertToWorldSpace(game->cellCentre(column, row)));
            } else {
                bench.popOnce(0);
            }
            state.ResumeTiming();
        }
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    if (bench.game->phase() != ComboPhase::kPlaying) state.SkipWithError("the game ended during the run");
    state.counters["diamonds"] = diamonds;
}

std::string program() {
    const char* p = std::getenv("GLINTRA_BINARY");
    return p ? p : GLINTRA_BINARY_PATH;
}

}  // namespace

static void BM_ComboFireFrameBuild(benchmark::State& state) {
    ComboBench bench(false);
    runBusyFrames(state, bench);
    state.counters["draw_calls_per_frame"] = double(bench.null.calls) / double(state.iterations());
}
// 1800 frames: 30 s of the 60-second game, which is still running at the end.
BENCHMARK(BM_ComboFireFrameBuild)->Unit(benchmark::kMillisecond)->Iterations(1800);

// The same busy frames on level 5 with line and group diamonds running.
static void BM_ComboDiamondFrameBuild(benchmark::State& state) {
    ComboBench bench(false, 5);
    runDiamondFrames(state, bench);
    state.counters["draw_calls_per_frame"] = double(bench.null.calls) / double(state.iterations());
}
BENCHMARK(BM_ComboDiamondFrameBuild)->Unit(benchmark::kMillisecond)->Iterations(1800);

static void BM_ComboFireFrameSoftware(benchmark::State& state) {
    ComboBench bench(true);
    if (!bench.window) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    runBusyFrames(state, bench);
}
BENCHMARK(BM_ComboFireFrameSoftware)->Unit(benchmark::kMillisecond)->Iterations(1800);

// A level-3 game of 60 s from the titles to the results, a tap every 0.1 s over the board.
static void BM_ComboWholeGameHeadless(benchmark::State& state) {
    const auto dir = std::filesystem::temp_directory_path() / ("glintra-combo-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string script = (dir / "player.txt").string();
    {
        std::ofstream s(script);
        s << "wait 2.5\n";
        for (int pass = 0; pass < 11; ++pass)
            for (int r = 0; r < 8; ++r)
                for (int c = 0; c < 7; ++c) s << "tap " << 56 + 88 * c << " " << 163 + 88 * r << "\nwait 0.1\n";
        s << "wait 8\nquit\n";
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(dir / "data");
        const std::string data = (dir / "data").string();
        std::vector<std::string> set = {program(), "settings", "--data-dir", data, "set",
                                        "kCurrentLevelIndexAtComboKey", "int", "3"};
        std::vector<std::string> run = {program(), "--headless", "--start", "combo", "--seed", "1",
                                        "--data-dir", data, "--script", script};
        auto spawn = [](std::vector<std::string>& args) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            pid_t pid = 0;
            int status = -1;
            if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0) waitpid(pid, &status, 0);
            return status;
        };
        spawn(set);
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        const int status = spawn(run);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (status != 0) state.SkipWithError("glintra failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ComboWholeGameHeadless)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
