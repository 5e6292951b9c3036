// Recorded runs of the Classic screen: scripted headless games (both click modes, three
// seeds, three frame sizes, every prop, a pass, a fail with a revive, a run killed and
// resumed) whose node dumps and stored settings, taken at many points, must match the
// recordings in tests/desktop/classic_record/ byte for byte. A change to the Classic screen
// that keeps what a player sees and what is stored keeps these runs identical.
//
// A deliberate change of what the screen shows or stores calls for new recordings: run
//   GLINTRA_RECORD_WRITE=1 build/desktop_tests --gtest_filter='ClassicRecord*'
// on the code whose behaviour is the reference, and commit the files it writes.
// A failing run leaves what it saw next to the binary, as <name>.actual.txt.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GlintraProgram.h"
#include "app/CoinCodec.h"

namespace fs = std::filesystem;
using namespace glintra::testsupport;

namespace {

// The exit status of a run of the program; -1 for one that was killed.
int run(const std::string& args) { return runGlintra(args, RunSettings().dropStderr()).code; }

std::string readGzip(const fs::path& p) {
    std::string out;
    gzFile f = gzopen(p.c_str(), "rb");
    if (!f) return out;
    char buf[65536];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    gzclose(f);
    return out;
}

bool writeGzip(const fs::path& p, const std::string& text) {
    gzFile f = gzopen(p.c_str(), "wb9");
    if (!f) return false;
    const bool ok = gzwrite(f, text.data(), unsigned(text.size())) == int(text.size());
    return gzclose(f) == Z_OK && ok;
}

// The centres of the board's cells at a frame size, learnt from a settled new board.
struct CellCentres {
    std::vector<float> xs, ys;  // columns left to right, rows bottom to top

    static void collect(const rapidjson::Value& node, CellCentres& out) {
        if (std::string(node["class"].GetString()) == "TSprite") {
            auto add = [](std::vector<float>& v, float a) {
                if (std::none_of(v.begin(), v.end(), [a](float b) { return std::fabs(a - b) < 2; })) v.push_back(a);
            };
            add(out.xs, node["world"][0].GetFloat());
            add(out.ys, node["world"][1].GetFloat());
        }
        for (const auto& c : node["children"].GetArray()) collect(c, out);
    }
    static CellCentres learn(const fs::path& dir, const std::string& frame) {
        std::ofstream(dir / "probe.txt") << "wait 5\ndump " << (dir / "probe.json").string() << "\n";
        run("--headless --start classic --seed 1 --frame-size " + frame + " --data-dir " + (dir / "probe").string() +
            " --script " + (dir / "probe.txt").string());
        rapidjson::Document d;
        const std::string text = readFile(dir / "probe.json");
        d.Parse(text.c_str(), text.size());
        CellCentres g;
        if (!d.HasParseError() && d.IsObject()) collect(d, g);
        std::sort(g.xs.begin(), g.xs.end());
        std::sort(g.ys.begin(), g.ys.end());
        return g;
    }
};

struct Preset {
    const char* key;
    const char* type;
    std::string value;
};

// One recorded game. Steps, one a line of script, with these of the recorder's own:
//   cell C R        a tap on the centre of cell (C, R), column 0 at the left, row 0 at the bottom
//   sweep [F L]     a tap on every cell (cells F to L), row by row from the bottom (two
//                   taps a cell in the double-tap mode), a snapshot after every 25th cell
//   snap            a snapshot: the node dump and a copy of the stored settings
//   restart SEED    the run quits (or was killed) and a new one starts on the same data
struct Recording {
    const char* name;
    int clickMode;  // "kClassicClickModeKey" before the first run
    int seed;
    const char* frame;
    std::vector<Preset> presets;
    std::vector<std::string> steps;
};

const std::string kRocket = "tap-tag 1000/600/100/50/50";
const std::string kMagicStar = "tap-tag 1000/600/101/50/50";
const std::string kMagicStick = "tap-tag 1000/600/102/50/50";
const std::string kNewRecordContinue = "tap-tag 1000/12099/4000/4000";
const std::string kDialogRevive = "tap-tag 1000/700/500/500";
const std::string kDialogMain = "tap-tag 1000/700/600/600";

std::vector<std::string> concat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}
std::vector<std::string> repeat(int n, const std::vector<std::string>& steps) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.insert(out.end(), steps.begin(), steps.end());
    return out;
}

const std::vector<Recording>& recordings() {
    static const std::vector<Recording> all = {
        // Single taps until level 1 is passed and the next level is played on.
        {"SingleTapPassPhone", 1, 1, "640x1136", {},
         concat({{"wait 0.5", "snap", "wait 1", "snap", "wait 3.5", "snap"}, repeat(4, {"sweep", "wait 4", "snap"})})},
        // A first tap selects, a second pops; a tap elsewhere moves the selection.
        {"DoubleTapTablet", 2, 2, "768x1024", {},
         concat({{"wait 5", "cell 0 0", "wait 0.3", "snap", "cell 5 5", "wait 0.3", "snap", "cell 5 5", "wait 0.2",
                  "snap", "wait 3", "snap"},
                 repeat(3, {"sweep", "wait 4", "snap"})})},
        // The pause overlay opened and continued, then level 1 passed on the 27th tap of the
        // third sweep: the rest stars, the bonus, the pass dialog and its next level.
        {"PassDialogPhone", 1, 1, "640x1136", {},
         {"wait 5", "tap-tag 1000/799/1010/1010", "wait 0.5", "snap", "tap-tag 1000/67900/901/901", "wait 3", "snap",
          "sweep", "sweep", "sweep 0 26",
          "wait 0.5", "snap", "wait 1.5", "snap", "wait 2", "snap", "wait 2", "snap", "wait 3", "snap", kDialogMain,
          "wait 1", "snap", "wait 5", "snap"}},
        // Level 1 failed: the new-record overlay, the game-over dialog, a revive with golden
        // coins, and the level played on.
        {"FailReviveTall", 1, 3, "1080x1920", {{"kGoldenCoinsCountKey", "text", coins::encodeCoinCount(20)}},
         concat({{"wait 5"}, repeat(2, {"sweep"}),
                 {"wait 4", "snap", kNewRecordContinue, "wait 1", "snap", "wait 3", "snap", kDialogRevive, "wait 0.5",
                  "snap", "wait 4", "snap", "sweep", "wait 4", "snap"}})},
        // Level 1 failed and tried again from the game-over dialog.
        {"FailRetryPhone", 1, 3, "640x1136", {},
         concat({{"wait 5"}, repeat(2, {"sweep"}),
                 {"wait 4", kNewRecordContinue, "wait 4", "snap", kDialogMain, "wait 1", "snap", "wait 5", "snap"}})},
        // The rocket: armed, disarmed, armed again and fired at a star; then with none left.
        {"RocketPhone", 1, 4, "640x1136", {},
         {"wait 5", kRocket, "wait 0.5", "snap", kRocket, "wait 0.5", "snap", kRocket, "wait 0.5", "cell 4 3",
          "wait 0.2", "snap", "wait 0.6", "snap", "wait 3", "snap", kRocket, "wait 1", "snap", "wait 2", "snap"}},
        // The magic star: a star recoloured from the colour panel, then the panel closed unused.
        {"MagicStarTablet", 2, 5, "768x1024", {},
         {"wait 5", kMagicStar, "wait 1", "snap", "cell 4 4", "wait 2", "snap", "tap-tag 1000/12900/10/102/102",
          "wait 0.3", "snap", "wait 3", "snap", "cell 2 2", "cell 2 2", "wait 4", "snap"}},
        // The magic stick: it recolours stars by itself and the board plays on.
        {"MagicStickTall", 1, 6, "1080x1920", {},
         {"wait 5", kMagicStick, "wait 0.5", "snap", "wait 1", "snap", "wait 2", "snap", "wait 4", "snap", "sweep",
          "wait 4", "snap"}},
        // A run killed after a pop and one killed in the middle of a pop of six; the next runs
        // resume from what was stored.
        {"KillResumePhone", 1, 7, "640x1136", {},
         {"wait 5", "sweep", "wait 4", "snap", "kill", "restart 70", "wait 0.5", "snap", "wait 5", "snap", "cell 6 1",
          "wait 0.15", "snap", "kill", "restart 71", "wait 5", "snap", "sweep", "wait 4", "snap"}},
    };
    return all;
}

void PrintTo(const Recording& rec, std::ostream* os) { *os << rec.name; }

class ClassicRecord : public ::testing::TestWithParam<Recording> {};

// Runs a recording and returns its transcript: every snapshot and every run's exit code.
std::string record(const Recording& rec, const fs::path& dir) {
    const std::string data = (dir / "data").string();
    run("settings --data-dir " + data + " set kClassicClickModeKey int " + std::to_string(rec.clickMode));
    for (const Preset& p : rec.presets) run("settings --data-dir " + data + " set " + p.key + " " + p.type + " " + p.value);
    const CellCentres cells = CellCentres::learn(dir, rec.frame);
    if (cells.xs.size() != 10 || cells.ys.size() != 10) return "no board to learn the cells from";
    auto tapCell = [&](int c, int r) {
        return "tap " + std::to_string(cells.xs[size_t(c)]) + " " + std::to_string(cells.ys[size_t(r)]) + "\n";
    };

    std::string transcript;
    int snaps = 0, runs = 0, seed = rec.seed;
    std::vector<std::string> pending;  // snapshot files of the run being written
    std::string script;
    auto snap = [&]() {
        const std::string base = (dir / ("snap" + std::to_string(snaps++))).string();
        script += "dump " + base + ".json\nsettings " + base + ".settings\n";
        pending.push_back(base);
    };
    auto finishRun = [&]() {
        const fs::path file = dir / ("run" + std::to_string(runs) + ".txt");
        std::ofstream(file) << script;
        const int code = run("--headless --start classic --seed " + std::to_string(seed) + " --frame-size " + rec.frame +
                             " --data-dir " + data + " --script " + file.string());
        transcript += "#### run " + std::to_string(runs) + " seed " + std::to_string(seed) + " exit " +
                      std::to_string(code) + "\n";
        for (const std::string& base : pending) {
            transcript += "#### " + fs::path(base).filename().string() + " dump\n" + readFile(base + ".json") + "\n";
            transcript += "#### " + fs::path(base).filename().string() + " settings\n" + readFile(base + ".settings") + "\n";
        }
        pending.clear();
        script.clear();
        ++runs;
    };
    for (const std::string& step : rec.steps) {
        std::istringstream words(step);
        std::string cmd;
        words >> cmd;
        if (cmd == "cell") {
            int c = 0, r = 0;
            words >> c >> r;
            script += tapCell(c, r);
        } else if (cmd == "sweep") {
            int first = 0, last = 99;
            words >> first >> last;
            for (int i = first; i <= last; ++i) {
                for (int t = 0; t < rec.clickMode; ++t) script += tapCell(i % 10, i / 10) + "wait 0.1\n";
                if (i % 25 == 24) snap();
            }
        } else if (cmd == "snap") {
            snap();
        } else if (cmd == "restart") {
            finishRun();
            words >> seed;
        } else {
            script += step + "\n";
        }
    }
    finishRun();
    return transcript;
}

// The first line where two transcripts part, with its number.
std::string firstDifference(const std::string& want, const std::string& got) {
    std::istringstream a(want), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        const bool moreA = bool(std::getline(a, la)), moreB = bool(std::getline(b, lb));
        if (!moreA && !moreB) return "none";
        if (la != lb || moreA != moreB)
            return "line " + std::to_string(line) + "\n  recorded: " + (moreA ? la : "<end>") + "\n  now:      " +
                   (moreB ? lb : "<end>");
    }
}

TEST_P(ClassicRecord, TheRunMatchesItsRecording) {
    const Recording& rec = GetParam();
    const TempDir dir("record-" + std::string(rec.name));
    const std::string got = record(rec, dir.path());

    const fs::path reference = fs::path(GLINTRA_SOURCE_DIR) / "tests/desktop/classic_record" / (std::string(rec.name) + ".txt.gz");
    if (const char* w = std::getenv("GLINTRA_RECORD_WRITE"); w && *w == '1') {
        fs::create_directories(reference.parent_path());
        ASSERT_TRUE(writeGzip(reference, got)) << reference;
        return;
    }
    const std::string want = readGzip(reference);
    ASSERT_FALSE(want.empty()) << "no recording at " << reference;
    if (got != want) {
        const fs::path actual = fs::path(glintraBinary()).parent_path() / (std::string(rec.name) + ".actual.txt");
        std::ofstream(actual, std::ios::binary) << got;
        ADD_FAILURE() << rec.name << " differs from its recording at " << firstDifference(want, got)
                      << "\nthe whole run is in " << actual;
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, ClassicRecord, ::testing::ValuesIn(recordings()),
                         [](const ::testing::TestParamInfo<Recording>& info) { return std::string(info.param.name); });

}  // namespace
