// A Classic run killed at random moments, many times over, loses nothing it stored:
// the settings always load, and what only grows (silver coins, the high score, the
// launch count) never goes back. The thirty kills are six chains of five on their own data
// folders, so that the chains run side by side. A headless run is over in well under a
// second, so a kill is timed by the run's own writes: a random number of settings writes
// into the run (its launch, its new board, then its pops), and a random fraction of a
// millisecond or a few after that, while the next write may be under way. That holds on a
// loaded machine and in a sanitizer build alike.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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
#include "classic/ClassicBoard.h"
#include "classic/ClassicScoring.h"
#include "classic/SavedBoard.h"
#include "engine/Base64.h"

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

std::optional<classic::ClassicBoard> savedBoard(const std::string& dir) {
    const auto bytes = engine::base64Decode(settingValue(dir, settings::kLevelStarStatusAtClassicKey));
    if (!bytes) return std::nullopt;
    return classic::decodeSavedBoard(*bytes);
}

// The centres of the cells, columns and rows from the bottom left, from a dump of a board.
struct CellCentres {
    std::vector<float> xs, ys;
    void collect(const rapidjson::Value& node) {
        if (std::string(node["class"].GetString()) == "TSprite") {
            auto add = [](std::vector<float>& v, float a) {
                if (std::none_of(v.begin(), v.end(), [a](float b) { return std::fabs(a - b) < 2; })) v.push_back(a);
            };
            add(xs, node["world"][0].GetFloat());
            add(ys, node["world"][1].GetFloat());
        }
        for (const auto& c : node["children"].GetArray()) collect(c);
    }
    static CellCentres of(const fs::path& dump) {
        CellCentres g;
        rapidjson::Document d;
        const std::string text = readFile(dump);
        d.Parse(text.c_str(), text.size());
        if (!d.HasParseError() && d.IsObject()) g.collect(d);
        std::sort(g.xs.begin(), g.xs.end());
        std::sort(g.ys.begin(), g.ys.end());
        return g;
    }
};

std::vector<classic::Cell> largestGroup(const classic::ClassicBoard& board) {
    std::vector<classic::Cell> best;
    for (int c = 0; c < classic::kBoardColumns; ++c)
        for (int r = 0; r < classic::kBoardRows; ++r)
            if (auto g = classic::findGroup(board, c, r); g.size() > best.size()) best = g;
    return best;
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

// A run killed at any frame of a pop, of the falls after it or of the closing of columns
// resumes on a board and a score of one moment: the stored score is the score of the
// stored board's history, so no group is scored twice. Each run taps the largest group of
// the board the last one left, and its script kills it a random time after the tap, most
// often while the stars still explode or fall.
TEST(ClassicKill, AKillDuringAPopNeverScoresTheGroupTwice) {
    TempDir dir("kill-pop");
    const std::string data = dir.str();
    ASSERT_EQ(runGlintra({"settings", "--data-dir", data, "set", settings::kClassicClickModeKey, "int", "1"}).code, 0);
    std::ofstream(dir / "land.txt") << "wait 5\ndump " << (dir / "land.json").string() << "\n";
    ASSERT_EQ(runGlintra({"--headless", "--start", "classic", "--seed", "9", "--data-dir", data, "--script",
                          (dir / "land.txt").string()})
                  .code,
              0);
    std::optional<classic::ClassicBoard> board = savedBoard(data);
    ASSERT_TRUE(board);
    int score = intValue(data, settings::kCurrentLevelScoreAtClassicKey);
    ASSERT_EQ(score, 0);
    const CellCentres cells = CellCentres::of(dir / "land.json");
    ASSERT_EQ(cells.xs.size(), 10u);
    ASSERT_EQ(cells.ys.size(), 10u);

    std::mt19937 rng(20261224);
    int cutShort = 0;  // kills that came before the board had settled
    for (int k = 0; k < 12; ++k) {
        const std::vector<classic::Cell> group = largestGroup(*board);
        const classic::ClassicBoard after = classic::boardAfterPop(*board, group);
        if (!classic::isAnyMatchedStarsExist(after)) break;  // the level's last pop; not this test's
        const int gain = classic::groupScore(int(group.size()));
        // The stars go one after another, 0.12 s apart; the falls and columns take some 0.5 s.
        const float span = 0.12f * float(group.size()) + 0.6f;
        const int frames = std::uniform_int_distribution<int>(0, int(span * 60))(rng);
        cutShort += frames < int((0.12f * float(group.size() - 1) + 0.2f) * 60);
        {
            std::ofstream s(dir / "pop.txt");
            s << "wait 4\ntap " << cells.xs[size_t(group[0].column)] << " " << cells.ys[size_t(group[0].row)] << "\n";
            if (frames > 0) s << "wait " << float(frames) / 60.0f << "\n";
            s << "kill\n";
        }
        EXPECT_EQ(runGlintra({"--headless", "--start", "classic", "--seed", std::to_string(k), "--data-dir", data,
                              "--script", (dir / "pop.txt").string()})
                      .code,
                  -1)
            << "run " << k << " was not killed";
        const std::optional<classic::ClassicBoard> stored = savedBoard(data);
        ASSERT_TRUE(stored) << "run " << k;
        const int storedScore = intValue(data, settings::kCurrentLevelScoreAtClassicKey);
        EXPECT_EQ(*stored, after) << "run " << k << ", killed " << frames << " frames after the tap";
        EXPECT_EQ(storedScore, score + gain) << "run " << k << ", killed " << frames << " frames after the tap";
        if (*stored != after || storedScore != score + gain) break;
        board = stored;
        score = storedScore;
    }
    EXPECT_GT(score, 0);
    EXPECT_GT(cutShort, 2) << "kills in the middle of a pop";
}
