// Whole runs of the glintra program on the Classic board: what a pop stores, what a
// settled board saves, and that a run started again on the same data shows the same game.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "GlintraProgram.h"
#include "app/SettingsKeys.h"
#include "classic/ClassicBoard.h"
#include "classic/SavedBoard.h"
#include "engine/Base64.h"

namespace fs = std::filesystem;
using classic::ClassicBoard;
using namespace glintra::testsupport;

namespace {

struct Star {
    float x, y;
    int color;
};

void collectStars(const rapidjson::Value& node, std::vector<Star>& out) {
    if (!node.IsObject()) return;
    if (node.HasMember("class") && std::string(node["class"].GetString()) == "TSprite" && node.HasMember("frame")) {
        std::string frame = node["frame"].GetString();
        int color = frame.size() > 4 ? frame[4] - '0' : 0;
        const auto& w = node["world"];
        out.push_back({w[0].GetFloat(), w[1].GetFloat(), color});
    }
    if (node.HasMember("children"))
        for (const auto& c : node["children"].GetArray()) collectStars(c, out);
}

std::vector<Star> starsOf(const fs::path& dump) {
    rapidjson::Document d;
    std::string text = readFile(dump);
    d.Parse(text.c_str(), text.size());
    std::vector<Star> stars;
    if (!d.HasParseError()) collectStars(d, stars);
    return stars;
}

// The cell centres, learnt from a full board.
struct Grid {
    std::vector<float> xs, ys;  // columns left to right, rows bottom to top
    static Grid from(const std::vector<Star>& full) {
        Grid g;
        for (auto& s : full) {
            auto near = [](std::vector<float>& v, float a) {
                for (float b : v)
                    if (std::fabs(a - b) < 2) return;
                v.push_back(a);
            };
            near(g.xs, s.x);
            near(g.ys, s.y);
        }
        std::sort(g.xs.begin(), g.xs.end());
        std::sort(g.ys.begin(), g.ys.end());
        return g;
    }
    ClassicBoard board(const std::vector<Star>& stars) const {
        ClassicBoard b;
        for (auto& s : stars) {
            int c = -1, r = -1;
            for (size_t i = 0; i < xs.size(); ++i)
                if (std::fabs(xs[i] - s.x) < 2) c = int(i);
            for (size_t i = 0; i < ys.size(); ++i)
                if (std::fabs(ys[i] - s.y) < 2) r = int(i);
            if (c >= 0 && r >= 0) b.set(c, r, s.color);
        }
        return b;
    }
};

int intSetting(const std::string& dir, const char* key) {
    const std::string v = settingValue(dir, key);
    return v.empty() ? 0 : std::stoi(v);
}

std::optional<ClassicBoard> savedBoard(const std::string& dir) {
    auto bytes = engine::base64Decode(settingValue(dir, settings::kLevelStarStatusAtClassicKey));
    if (!bytes) return std::nullopt;
    return classic::decodeSavedBoard(*bytes);
}

}  // namespace

TEST(ClassicRun, APopIsScoredAndSavedAndARestartShowsTheSameGame) {
    const TempDir temp("classic-run");
    const fs::path& dir = temp.path();
    const std::string data = "--data-dir " + dir.string();
    ASSERT_EQ(runGlintra("settings " + data + " set kClassicClickModeKey int 1").code, 0);

    // First run: the new board falls in, settles and is saved.
    std::ofstream(dir / "a.txt") << "wait 5\ndump " << (dir / "a.json").string() << "\n";
    ASSERT_EQ(runGlintra("--headless --start classic --seed 11 " + data + " --script " + (dir / "a.txt").string()).code, 0);
    std::vector<Star> first = starsOf(dir / "a.json");
    ASSERT_EQ(first.size(), 100u);
    const Grid grid = Grid::from(first);
    ASSERT_EQ(grid.xs.size(), 10u);
    ASSERT_EQ(grid.ys.size(), 10u);
    const ClassicBoard board = grid.board(first);
    auto saved = savedBoard(dir.string());
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, board) << "the saved board is the one on screen";

    // The largest group, popped in a second run with another seed on the same data.
    std::vector<classic::Cell> best;
    for (int c = 0; c < 10; ++c)
        for (int r = 0; r < 10; ++r) {
            auto g = classic::findGroup(board, c, r);
            if (g.size() > best.size()) best = g;
        }
    ASSERT_GE(best.size(), 2u);
    const int n = int(best.size());
    std::ofstream(dir / "b.txt") << "wait 5\ndump " << (dir / "b.json").string() << "\ntap " << grid.xs[size_t(best[0].column)]
                                 << " " << grid.ys[size_t(best[0].row)] << "\nwait 6\ndump " << (dir / "c.json").string()
                                 << "\n";
    ASSERT_EQ(runGlintra("--headless --start classic --seed 99 " + data + " --script " + (dir / "b.txt").string()).code, 0);
    EXPECT_EQ(grid.board(starsOf(dir / "b.json")), board) << "the saved board comes back, not a new one";
    EXPECT_EQ(intSetting(dir.string(), settings::kCurrentLevelScoreAtClassicKey), 5 * n * n);

    ClassicBoard after = board;
    classic::removeStars(after, best);
    after = classic::applyGravity(after, classic::planGravity(after));
    after = classic::applyColumnCollapse(after, classic::planColumnCollapse(after));
    EXPECT_EQ(grid.board(starsOf(dir / "c.json")), after);
    saved = savedBoard(dir.string());
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, after);

    // A third run shows the board and the score where the second one left them.
    std::ofstream(dir / "d.txt") << "wait 5\ndump " << (dir / "d.json").string() << "\n";
    EXPECT_EQ(runGlintra("--headless --start classic --seed 5 " + data + " --script " + (dir / "d.txt").string()).code, 0);
    EXPECT_EQ(grid.board(starsOf(dir / "d.json")), after);
    EXPECT_EQ(intSetting(dir.string(), settings::kCurrentLevelScoreAtClassicKey), 5 * n * n);
}

// --lang takes the codes a user knows and the strings files' own names alike.
TEST(ClassicRun, TheMenuSpeaksTheChosenLanguage) {
    const TempDir temp("lang-run");
    const fs::path& dir = temp.path();
    struct Case { const char* lang; const char* file; };
    for (const Case& c : {Case{"fr", "Localized_fr"}, Case{"zh", "Localized_zh"}, Case{"de", "Localized_ge"},
                          Case{"ge", "Localized_ge"}, Case{"es", "Localized_sp"}, Case{"sp", "Localized_sp"},
                          Case{"ja", "Localized_jp"}, Case{"jp", "Localized_jp"}, Case{"nl", "Localized_en"}}) {
        // The Classic button's text as the strings file of that language has it.
        std::string strings = readFile(fs::path(GLINTRA_SOURCE_DIR) / "Resources/normal" / c.file);
        size_t at = strings.find("\"ClassicMenuText\" = \"");
        ASSERT_NE(at, std::string::npos) << c.file;
        at += std::string("\"ClassicMenuText\" = \"").size();
        const std::string text = strings.substr(at, strings.find('"', at) - at);
        std::ofstream(dir / "s.txt") << "wait 1\ndump " << (dir / "m.json").string() << "\n";
        ASSERT_EQ(runGlintra(std::string("--headless --lang ") + c.lang + " --data-dir " + (dir / c.lang).string() +
                             " --script " + (dir / "s.txt").string()).code, 0);
        EXPECT_NE(readFile(dir / "m.json").find("\"text\": \"" + text + "\""), std::string::npos) << c.lang << " " << text;
    }
}

namespace {

// What a dump shows of the click-mode tutorial: the stars of each miniature board by the
// board's tag, and whether the props bar (tag 600 with its three items) is on the screen.
struct TutorialView {
    std::map<int, std::vector<Star>> miniStars;
    bool propsBar = false;
    bool tutorial() const { return !miniStars.empty(); }
    // The centre of (column, row) of a miniature board: its stars sorted by row, then column.
    std::string tap(int board, int column, int row) const {
        std::vector<Star> s = miniStars.at(board);
        std::sort(s.begin(), s.end(), [](const Star& a, const Star& b) {
            return std::fabs(a.y - b.y) > 2 ? a.y < b.y : a.x < b.x;
        });
        const Star& star = s.at(size_t(row * 3 + column));
        return "tap " + std::to_string(star.x) + " " + std::to_string(star.y) + "\nwait 1\n";
    }
};

void collectTutorial(const rapidjson::Value& node, int miniTag, TutorialView& view) {
    if (!node.IsObject()) return;
    const std::string cls = node["class"].GetString();
    if (cls == "MiniPlayLayer") {
        miniTag = node["tag"].GetInt();
        view.miniStars[miniTag];
    }
    if (node["tag"].GetInt() == 600 && node.HasMember("children") && node["children"].Size() == 3) view.propsBar = true;
    if (miniTag != 0 && cls == "TSprite") {
        const auto& w = node["world"];
        view.miniStars[miniTag].push_back({w[0].GetFloat(), w[1].GetFloat(), 0});
    }
    if (node.HasMember("children"))
        for (const auto& c : node["children"].GetArray()) collectTutorial(c, miniTag, view);
}

TutorialView tutorialOf(const fs::path& dump) {
    rapidjson::Document d;
    const std::string text = readFile(dump);
    d.Parse(text.c_str(), text.size());
    TutorialView view;
    if (!d.HasParseError()) collectTutorial(d, 0, view);
    return view;
}

}  // namespace

// A new player's run killed in the middle of the click-mode tutorial, and again right after
// the choice: the store loads, holds the board that was dealt and no click mode until one
// was chosen; the next run shows the tutorial again over the same board, or, once a mode
// was chosen, the board with its props bar and no tutorial.
TEST(ClassicRun, AKillDuringTheClickTutorialLeavesAConsistentStore) {
    const TempDir temp("click-tutorial-kill");
    const fs::path& dir = temp.path();
    const std::string data = "--data-dir " + dir.string();
    auto play = [&](const std::string& name, const std::string& script, int seed) {
        std::ofstream(dir / (name + ".txt")) << "wait 6\ndump " << (dir / (name + ".json")).string() << "\n" << script;
        return runGlintra("--headless --start classic --seed " + std::to_string(seed) + " " + data + " --script " +
                              (dir / (name + ".txt")).string(),
                          RunSettings().dropStderr())
            .code;
    };
    auto storeIsWhole = [&] {
        for (auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find("corrupt") != std::string::npos) return false;
        return true;
    };

    ASSERT_EQ(play("a", "", 11), 0);
    const TutorialView first = tutorialOf(dir / "a.json");
    ASSERT_TRUE(first.tutorial());
    ASSERT_EQ(first.miniStars.at(1000).size(), 9u);
    EXPECT_FALSE(first.propsBar);
    const auto dealt = savedBoard(dir.string());
    ASSERT_TRUE(dealt);

    // Killed after the single-tap try and the first double tap.
    EXPECT_EQ(play("b", first.tap(1000, 0, 0) + first.tap(2000, 1, 0) + "kill\n", 12), -1);
    EXPECT_TRUE(storeIsWhole());
    EXPECT_EQ(intSetting(dir.string(), settings::kClassicClickModeKey), 0);
    EXPECT_EQ(savedBoard(dir.string()), dealt);

    // The tutorial again, over the same board; killed just after choosing single tap.
    const std::string choose = first.tap(1000, 0, 0) + first.tap(2000, 1, 0) + first.tap(2000, 1, 1) +
                               "tap-tag 1000/10001/7000/7000\nwait 0.5\nkill\n";
    EXPECT_EQ(play("c", choose, 13), -1);
    const TutorialView again = tutorialOf(dir / "c.json");
    EXPECT_TRUE(again.tutorial());
    EXPECT_TRUE(storeIsWhole());
    EXPECT_EQ(intSetting(dir.string(), settings::kClassicClickModeKey), 1) << "the choice is stored when it is made";
    EXPECT_EQ(savedBoard(dir.string()), dealt);

    // The choice holds: no tutorial, the props bar, the same board.
    ASSERT_EQ(play("d", "", 14), 0);
    const TutorialView after = tutorialOf(dir / "d.json");
    EXPECT_FALSE(after.tutorial());
    EXPECT_TRUE(after.propsBar);
    EXPECT_EQ(savedBoard(dir.string()), dealt);
}
