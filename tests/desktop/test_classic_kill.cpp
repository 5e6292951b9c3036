// A Classic run killed at random moments, many times over, loses nothing it stored:
// the settings always load, and what only grows (silver coins, the high score, the
// launch count) never goes back. The thirty kills are six chains of five on their own data
// folders, so that the chains run side by side. A headless run is over in well under a
// second, so a kill is timed by the run's own writes: a random number of settings writes
// into the run (its launch, its new board, then its pops), and a random fraction of a
// millisecond or a few after that, while the next write may be under way. That holds on a
// loaded machine and in a sanitizer build alike.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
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

// When a run is killed: after its `writes`-th settings write, `delayUs` later.
struct KillMoment {
    int writes;
    int delayUs;
};

// Every kill's moment, from one fixed sequence.
std::vector<KillMoment> killMoments() {
    std::mt19937 rng(20261223);
    std::vector<KillMoment> moments;
    for (int i = 0; i < kChains * kKillsPerChain; ++i) {
        const int writes = std::uniform_int_distribution<int>(1, 24)(rng);
        moments.push_back({writes, std::uniform_int_distribution<int>(0, 4000)(rng)});
    }
    return moments;
}

// The time the settings file was last replaced, or none while there is no file.
std::optional<fs::file_time_type> writeTime(const fs::path& file) {
    std::error_code ec;
    const auto t = fs::last_write_time(file, ec);
    return ec ? std::nullopt : std::optional(t);
}

struct RunEnd {
    bool killed = false;
    int writesSeen = 0;
};

// Kills the run at its moment; a run that ends before it is only waited for.
// `last`: the store's write time before the run started.
RunEnd killAt(pid_t pid, const fs::path& store, std::optional<fs::file_time_type> last, KillMoment moment) {
    RunEnd end;
    int status = 0;
    while (end.writesSeen < moment.writes) {
        if (waitpid(pid, &status, WNOHANG) == pid) return end;
        if (auto now = writeTime(store); now != last) {
            last = now;
            ++end.writesSeen;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    std::this_thread::sleep_for(std::chrono::microseconds(moment.delayUs));
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    end.killed = WIFSIGNALED(status);
    return end;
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
    const std::vector<KillMoment> moments = killMoments();
    int silver = 0, best = 0, launches = 0, killed = 0;
    // After every run, killed or not: the store loads as it was (never moved aside as
    // damaged), and what only grows has not gone back.
    auto check = [&](int i) {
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
    };
    for (int k = 0; k < kKillsPerChain; ++k) {
        const int i = chain * kKillsPerChain + k;  // the run's number among all thirty
        // A run that ends before its moment has come is started again on what it left, to
        // be killed earlier: after half the writes it made.
        KillMoment moment = moments[size_t(i)];
        for (int attempt = 0; attempt < 4; ++attempt) {
            const auto before = writeTime(dir / "settings.json");
            const pid_t pid = startGlintra({"--headless", "--start", "classic", "--seed", std::to_string(i), "--data-dir",
                                            data, "--script", (dir / "sweep.txt").string()});
            ASSERT_GT(pid, 0);
            const RunEnd end = killAt(pid, dir / "settings.json", before, moment);
            check(i);
            if (end.killed) {
                ++killed;
                break;
            }
            moment.writes = std::max(1, end.writesSeen / 2);
        }
    }
    EXPECT_GT(launches, 0);
    EXPECT_EQ(killed, kKillsPerChain) << "runs that ended before their kill";
    EXPECT_GT(best, 0) << "the sweeps popped something";
}

INSTANTIATE_TEST_SUITE_P(Chains, ClassicKill, ::testing::Range(0, kChains));
