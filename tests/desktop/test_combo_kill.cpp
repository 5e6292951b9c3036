// Combo games killed at random moments, many times over: during the game, on the results
// screen, or as it opens. The store always loads, and the silver coins always match the
// games counted in it: a game's coins are stored in the same flush as its result, so a
// kill never pays them twice nor loses them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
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

int intValue(const std::string& dir, const std::string& key) {
    const std::string v = settingValue(dir, key);
    return v.empty() ? 0 : std::stoi(v);
}

// Silver coins of the first `games` games from a fresh start: ten times the level of each
// (level 1 once, level 2 twice, level 3 twice, level 4 three times).
int coinsAfterGames(int games) {
    static const int levels[] = {1, 2, 2, 3, 3, 4, 4, 4};
    int total = 0;
    for (int g = 0; g < games && g < 8; ++g) total += 10 * levels[g];
    return total;
}

// One game: the guide on level 1, then taps over the whole board until the results.
void writeScript(const fs::path& file, int level) {
    std::ofstream s(file);
    s << "wait 3\n";
    if (level == 1) {
        for (int k = 0; k < 3; ++k) s << "tap 56 339\nwait 1.5\n";
        s << "tap-tag 1000/10100/10100\nwait 0.5\n";
    }
    // A sweep lasts about 7.5 s (each tap takes two frames besides its wait): long enough for
    // the game and its end, too short for a second game started from the results.
    const int passes = level == 1 ? 6 : 10;
    for (int pass = 0; pass < passes; ++pass)
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 7; ++c) s << "tap " << 56 + 88 * c << " " << 163 + 88 * r << "\nwait 0.1\n";
    s << "wait 10\nquit\n";
}

}  // namespace

TEST(ComboKill, KilledGamesNeverLoseOrRepeatTheirResult) {
    TempDir dir("combo-kill");
    const std::string data = dir.str();
    std::mt19937 rng(20261224);
    int lastGames = 0;
    int wholeRunMs = 0;
    const int runs = 24;
    for (int i = 0; i < runs && lastGames < 8; ++i) {
        const int level = std::max(1, intValue(data, settings::kCurrentLevelIndexAtComboKey));
        const fs::path script = dir / "game.txt";
        writeScript(script, level);
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t pid = startGlintra({"--headless", "--start", "combo", "--seed", std::to_string(i), "--data-dir", data,
                                        "--script", script.string()});
        ASSERT_GT(pid, 0);
        // The first run goes to its end and measures how long a whole run takes on this
        // machine and build; the others are killed anywhere within one and a half times that
        // (so that some of them reach the results and beyond). Every third run is left to finish,
        // so the store moves on however slow a loaded machine makes the runs.
        const bool killed = i % 3 != 0;
        if (killed) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::uniform_int_distribution<int>(20, wholeRunMs * 3 / 2)(rng)));
            kill(pid, SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (i == 0) {
            wholeRunMs = std::max(100, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                            std::chrono::steady_clock::now() - t0).count()));
            ASSERT_EQ(intValue(data, settings::kFixPercentageIndexAtComboKey), 1) << "the whole run plays one game";
        }

        for (auto& e : fs::directory_iterator(dir.path()))
            ASSERT_EQ(e.path().filename().string().find("corrupt"), std::string::npos) << "run " << i;
        const int games = intValue(data, settings::kFixPercentageIndexAtComboKey);
        const int silver = coins::decodeCoinCount(settingValue(data, settings::kSilverCoinsCountKey));
        EXPECT_GE(games, lastGames) << "run " << i;
        EXPECT_LE(games, lastGames + 1) << "run " << i << ": one game a run";
        EXPECT_EQ(silver, coinsAfterGames(games)) << "run " << i << " after " << games << " games";
        lastGames = games;
    }
    EXPECT_GT(lastGames, 1) << "the games went on from run to run";
    RecordProperty("games", lastGames);
    RecordProperty("whole_run_ms", wholeRunMs);
}
