// The game in a real window (run it under Xvfb: `make bench` does), measured the way a
// player's machine feels it: for 10 s each of the main menu left alone, the Classic board
// left alone, and the board with a click every 200 ms, the CPU the whole process used per
// second of wall time (user + system, as a share of one core), the frames presented, and
// the anonymous memory at the end of the phase. Also the time from the start of the
// process to the first frame presented.
//
//   window_bench [--seconds S] [--frame-size WxH]
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <condition_variable>
#include <string>
#include <thread>
#include <vector>

#include "CommandLine.h"
#include "GameHost.h"
#include "app/GameApp.h"
#include "app/GameScreens.h"
#include "engine/Director.h"
#include "testing/Harness.h"

#include <SDL2/SDL_events.h>

namespace {

using namespace std::chrono;
using namespace glintra::desktop;
using engine::Director;

double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double anonymousMiB() {
    std::ifstream f("/proc/self/smaps_rollup");
    std::string key;
    long kb = 0;
    while (f >> key) {
        if (key == "Anonymous:") {
            f >> kb;
            return kb / 1024.0;
        }
        f.ignore(1 << 12, '\n');
    }
    return -1;
}

// Seconds since this process started, from the kernel's start time (10 ms steps).
double secondsSinceProcessStart() {
    std::ifstream f("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::vector<std::string> fields;
    std::string cur;
    for (size_t i = close + 2; i < stat.size(); ++i) {
        if (stat[i] == ' ') { fields.push_back(cur); cur.clear(); }
        else cur += stat[i];
    }
    if (fields.size() < 20) return -1;
    const double started = std::stod(fields[19]) / double(sysconf(_SC_CLK_TCK));  // field 22
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9 - started;
}

// Runs fn on the frame loop and waits for it.
template <class Fn>
void onFrameLoop(Fn fn) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    Director::getInstance()->runOnMainThread([&] {
        fn();
        std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_all();
    });
    std::unique_lock<std::mutex> lock(m);
    cv.wait(lock, [&] { return done; });
}

// A touch down and, a frame or two later, up at a design point.
void click(engine::Vec2 p) {
    onFrameLoop([p] { Director::getInstance()->getEventDispatcher()->touchBegan(0, p); });
    std::this_thread::sleep_for(milliseconds(40));
    onFrameLoop([p] { Director::getInstance()->getEventDispatcher()->touchEnded(0, p); });
}

struct Phase {
    const char* name;
    double cpuShare = 0;
    uint64_t frames = 0;
    double anonMiB = 0;
};

template <class During>
Phase measure(const char* name, double seconds, During during) {
    Phase p{name};
    const double cpu0 = cpuSeconds();
    const uint64_t frames0 = framesPresented();
    const auto t0 = steady_clock::now();
    during(t0 + duration_cast<steady_clock::duration>(duration<double>(seconds)));
    const double wall = duration<double>(steady_clock::now() - t0).count();
    p.cpuShare = (cpuSeconds() - cpu0) / wall;
    p.frames = framesPresented() - frames0;
    p.anonMiB = anonymousMiB();
    return p;
}

void idleUntil(steady_clock::time_point end) { std::this_thread::sleep_until(end); }

// The centre of some star still on the board (the k-th one, wrapping), in design space.
bool starCentre(int k, engine::Vec2* out) {
    bool found = false;
    onFrameLoop([&] {
        engine::Node* board = engine::testing::findByTagPath("1000");
        if (!board) return;
        std::vector<engine::Node*> stars;
        for (const auto& c : board->getChildren())
            if (c->getTag() >= 1000 && c->getTag() < 1100 && c->isVisible()) stars.push_back(c.get());
        if (stars.empty()) return;
        *out = engine::testing::worldCentre(stars[size_t(k) % stars.size()]);
        found = true;
    });
    return found;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 10;
    std::string frameSize = "550x976";
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--seconds") seconds = std::atof(argv[i + 1]);
        else if (a == "--frame-size") frameSize = argv[i + 1];
    }
    if (!std::getenv("DISPLAY")) {
        std::cerr << "window_bench: needs an X display (run it under xvfb-run)\n";
        return 2;
    }
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("glintra-window-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(data);
    ParseResult parsed = parseCommandLine({"--data-dir", data.string() + "/", "--frame-size", frameSize});
    if (!parsed.ok) {
        std::cerr << "window_bench: " << parsed.error << "\n";
        return 2;
    }

    std::vector<Phase> phases;
    double firstFrame = -1;
    std::atomic<bool> gameOver{false};
    std::thread driver([&] {
        while (framesPresented() == 0 && !gameOver) std::this_thread::sleep_for(microseconds(500));
        firstFrame = secondsSinceProcessStart();
        std::this_thread::sleep_for(duration_cast<steady_clock::duration>(duration<double>(2.0)));
        phases.push_back(measure("menu idle", seconds, idleUntil));
        onFrameLoop([] {
            if (engine::Node* button = engine::testing::findByTagPath("100")) {
                const engine::Vec2 p = engine::testing::worldCentre(button);
                Director::getInstance()->getEventDispatcher()->touchBegan(0, p);
                Director::getInstance()->getEventDispatcher()->touchEnded(0, p);
            }
        });
        std::this_thread::sleep_for(duration_cast<steady_clock::duration>(duration<double>(4.0)));  // the board comes in and settles
        phases.push_back(measure("Classic board idle", seconds, idleUntil));
        phases.push_back(measure("a click every 200 ms", seconds, [](steady_clock::time_point end) {
            int k = 0;
            for (auto next = steady_clock::now(); next < end; next += milliseconds(200)) {
                std::this_thread::sleep_until(next);
                engine::Vec2 p;
                if (starCentre(k++ * 7, &p)) click(p);
            }
            std::this_thread::sleep_until(end);
        }));
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
    });

    registerGameScreens();
    const int code = runGame(parsed.options, argv[0], [](const Options& opts) {
        LaunchOptions launch;
        launch.startScreen = opts.start;
        return std::make_unique<GameApp>(launch);
    }, std::cerr);
    gameOver = true;
    driver.join();
    std::error_code ec;
    std::filesystem::remove_all(data, ec);

    std::printf("glintra in a %s window, %.0f s a phase, %ld cores\n", frameSize.c_str(), seconds,
                sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("first frame presented %.0f ms after the start\n", firstFrame * 1000);
    std::printf("%-22s %12s %8s %10s\n", "phase", "CPU (core)", "frames", "anon MiB");
    for (const Phase& p : phases)
        std::printf("%-22s %11.1f%% %8llu %10.1f\n", p.name, p.cpuShare * 100, (unsigned long long)p.frames, p.anonMiB);
    return code;
}
