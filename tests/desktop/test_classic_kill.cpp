// A Classic run killed at random moments, many times over, loses nothing it stored:
// the settings always load, and what only grows (silver coins, the high score, the
// launch count) never goes back. The thirty kills are six chains of five on their own data
// folders, so that the chains run side by side.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "GlintraProgram.h"
#include "app/CoinCodec.h"
#include "app/SettingsKeys.h"

namespace fs = std::filesystem;
using namespace glintra::testsupport;

namespace {

constexpr int kChains = 6;
constexpr int kKillsPerChain = 5;

// The moment of every kill, in milliseconds after the start, from one fixed sequence.
std::vector<int> killDelays() {
    std::mt19937 rng(20261223);
    std::vector<int> delays;
    for (int i = 0; i < kChains * kKillsPerChain; ++i) delays.push_back(std::uniform_int_distribution<int>(30, 900)(rng));
    return delays;
}

int intValue(const std::string& dir, const std::string& key) {
    const std::string v = settingValue(dir, key);
    return v.empty() ? 0 : std::stoi(v);
}

class ClassicKill : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(ClassicKill, KilledRunsNeverLoseWhatWasStored) {
    const int chain = GetParam();
    TempDir dir("kill");
    const std::string data = dir.str();
    ASSERT_EQ(runGlintra({"settings", "--data-dir", data, "set", settings::kClassicClickModeKey, "int", "1"}).code, 0);

    // Sweep every cell of the board again and again: in single-tap mode that pops groups
    // until the level ends, then plays on into the next levels.
    {
        std::ofstream s(dir / "sweep.txt");
        s << "wait 3\n";
        for (int pass = 0; pass < 6; ++pass)
            for (int r = 0; r < 10; ++r)
                for (int c = 0; c < 10; ++c) s << "tap " << 42 + 62 * c << " " << 200 + 62 * r << "\nwait 0.05\n";
    }
    const std::vector<int> delays = killDelays();
    int silver = 0, best = 0, launches = 0;
    for (int k = 0; k < kKillsPerChain; ++k) {
        const int i = chain * kKillsPerChain + k;  // the run's number among all thirty
        const pid_t pid = startGlintra({"--headless", "--start", "classic", "--seed", std::to_string(i), "--data-dir",
                                        data, "--script", (dir / "sweep.txt").string()});
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(delays[size_t(i)]));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        // The store loads as it was: never moved aside as damaged.
        for (auto& e : fs::directory_iterator(dir.path()))
            ASSERT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << "run " << i;
        const int nowSilver = coins::decodeCoinCount(settingValue(data, settings::kSilverCoinsCountKey));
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
}

INSTANTIATE_TEST_SUITE_P(Chains, ClassicKill, ::testing::Range(0, kChains));
