// A Classic run killed at random moments, many times over, loses nothing it stored:
// the settings always load, and what only grows (silver coins, the high score, the
// launch count) never goes back.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/CoinCodec.h"
#include "app/SettingsKeys.h"

extern char** environ;
namespace fs = std::filesystem;

namespace {

std::string binary() {
    const char* b = std::getenv("GLINTRA_BINARY");
    return b ? b : GLINTRA_BINARY_PATH;
}

std::string capture(const std::string& args) {
    std::string out;
    FILE* p = popen((binary() + " " + args + " 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

std::string value(const std::string& dir, const std::string& key) {
    std::string out = capture("settings --data-dir " + dir + " get " + key);
    auto space = out.find(' ');
    if (space == std::string::npos) return "";
    std::string v = out.substr(space + 1);
    while (!v.empty() && v.back() == '\n') v.pop_back();
    return v;
}

int intValue(const std::string& dir, const std::string& key) {
    std::string v = value(dir, key);
    return v.empty() ? 0 : std::stoi(v);
}

}  // namespace

TEST(ClassicKill, KilledRunsNeverLoseWhatWasStored) {
    const fs::path dir = fs::temp_directory_path() / ("glintra-kill-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string data = dir.string();
    capture("settings --data-dir " + data + " set kClassicClickModeKey int 1");

    // Sweep every cell of the board again and again: in single-tap mode that pops groups
    // until the level ends, then plays on into the next levels.
    {
        std::ofstream s(dir / "sweep.txt");
        s << "wait 3\n";
        for (int pass = 0; pass < 6; ++pass)
            for (int r = 0; r < 10; ++r)
                for (int c = 0; c < 10; ++c) s << "tap " << 42 + 62 * c << " " << 200 + 62 * r << "\nwait 0.05\n";
    }
    std::mt19937 rng(20261223);
    int silver = 0, best = 0, launches = 0;
    const int runs = 30;
    for (int i = 0; i < runs; ++i) {
        std::string script = (dir / "sweep.txt").string();
        std::vector<std::string> args = {binary(), "--headless", "--start", "classic", "--seed", std::to_string(i),
                                         "--data-dir", data, "--script", script};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(30, 900)(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        // The store loads as it was: never moved aside as damaged.
        for (auto& e : fs::directory_iterator(dir))
            ASSERT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << "run " << i;
        const int nowSilver = coins::decodeCoinCount(value(data, settings::kSilverCoinsCountKey));
        const int nowBest = intValue(data, settings::kHighestScoreAtClassicKey);
        const int nowLaunches = intValue(data, settings::kCurrentAppLaunchTimeKey);
        EXPECT_GE(nowSilver, silver) << "run " << i;
        EXPECT_GE(nowBest, best) << "run " << i;
        EXPECT_GE(nowLaunches, launches) << "run " << i;
        silver = nowSilver;
        best = nowBest;
        launches = nowLaunches;
    }
    EXPECT_GT(launches, 0);
    EXPECT_GT(best, 0) << "the sweeps popped something";
    fs::remove_all(dir);
}
