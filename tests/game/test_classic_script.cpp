// The real program, headless, on the Classic screen: a scripted tap on a seeded board
// gives the board the rules give, the same way every time.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GlintraProgram.h"
#include "classic/ClassicBoard.h"

using namespace classic;
namespace fs = std::filesystem;
using namespace glintra::testsupport;

namespace {

// A star as drawn: x and y are its centre in world coordinates, w and h its size.
struct DumpedStar {
    std::string frame;
    float x = 0, y = 0, w = 0, h = 0;
};

// The bar height starts at -1 so that a dump without the bar can be told from one with it; the
// test requires it to be above zero.
struct Dump {
    std::vector<DumpedStar> stars;
    float visibleWidth = 0;
    float bottomBarHeight = -1;
};

// Walks the node tree, parents before children, and gathers what the board is worked out from.
// Apart from the frame, the members read here must be present, since rapidjson does not allow
// access to a missing one.
void collect(const rapidjson::Value& node, Dump& out) {
    const std::string cls = node["class"].GetString();
    if (cls == "TSprite") {
        DumpedStar s;
        s.frame = node.HasMember("frame") ? node["frame"].GetString() : "";
        s.x = node["world"][0].GetFloat();
        s.y = node["world"][1].GetFloat();
        s.w = node["size"][0].GetFloat();
        s.h = node["size"][1].GetFloat();
        out.stars.push_back(s);
    }
    if (cls == "PlayScene") out.visibleWidth = node["size"][0].GetFloat();
    if (node["tag"].GetInt() == 920) out.bottomBarHeight = node["size"][1].GetFloat();
    for (const auto& child : node["children"].GetArray()) collect(child, out);
}

// Text that is not a JSON object gives an empty Dump, not a failure here, so callers must check
// the number of stars before using them.
Dump parseDump(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    Dump out;
    if (doc.HasParseError() || !doc.IsObject()) return out;
    collect(doc, out);
    return out;
}

// The colours of the dumped stars, each placed in the cell whose centre it sits on;
// `misplaced` counts stars that sit on no cell centre.
ClassicBoard boardOf(const Dump& d, int* misplaced) {
    // The grid is rebuilt from the size of the first star, with 2 between cells, centred across
    // the screen and standing 2 above the bottom bar. Row 0 is the lowest.
    ClassicBoard board;
    *misplaced = 0;
    if (d.stars.empty()) return board;
    const float w = d.stars[0].w, h = d.stars[0].h, gap = 2;
    const float x0 = (d.visibleWidth - (10 * w + 9 * gap)) / 2;
    const float y0 = d.bottomBarHeight + 2;
    for (const DumpedStar& s : d.stars) {
        // Turns the position into a fractional cell index. For example, a width of 640 and stars
        // 62 wide give x0 = 1 and a pitch of 64, so a centre at 225 is (225 - 1 - 32) / 64 =
        // column 3.
        const float c = (s.x - x0 - (w + gap) / 2) / (w + gap);
        const float r = (s.y - y0 - h / 2) / (h + gap);
        const int column = static_cast<int>(std::lround(c)), row = static_cast<int>(std::lround(r));
        int color = 0;
        // The colour is the digit in a name such as "Star3.png". Any other name leaves 0, which
        // the check below has to turn down.
        if (s.frame.size() == 9 && s.frame.rfind("Star", 0) == 0 && s.frame.substr(5) == ".png") color = s.frame[4] - '0';
        // The tolerance is a thousandth of a cell, so a star still falling counts as misplaced. So
        // does a second star in a taken cell, which would otherwise overwrite the first unnoticed.
        if (std::fabs(c - column) > 1e-3f || std::fabs(r - row) > 1e-3f || !isInside(column, row) ||
            !isStarColor(color) || board.hasStar(column, row)) {
            ++*misplaced;
            continue;
        }
        board.set(column, row, color);
    }
    return board;
}

class ClassicScriptTest : public ::testing::Test {
protected:
    // The process id keeps test processes running side by side apart. Clearing first matters
    // because ids are reused and an old folder may have been left behind.
    void SetUp() override {
        root = fs::temp_directory_path() / ("glintra-classic-script-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }

    // A fresh data folder in single-tap mode; runs the script there and returns the folder.
    fs::path runScript(const std::string& name, const std::string& script) {
        const fs::path data = root / name;
        fs::create_directories(data);
        // The mode must be stored before the game starts. Without a chosen mode the click tutorial
        // would cover the board, and in double-tap mode the first tap would only select. EXPECT is
        // used because ASSERT cannot return from a function with a result.
        EXPECT_EQ(runGlintra("settings --data-dir " + data.string() + " set kClassicClickModeKey int 1").code, 0);
        // The temporary stream is closed at the end of this statement, so the script is complete
        // on disk before the program reads it.
        std::ofstream(data / "script.txt") << script;
        const ProgramRun run = runGlintra("--headless --start classic --seed 7 --data-dir " + data.string() + " --script " +
                                          (data / "script.txt").string());
        EXPECT_EQ(run.code, 0) << run.out;
        return data;
    }

    fs::path root;
};

}  // namespace

TEST_F(ClassicScriptTest, TapOnASeededBoardGivesTheBoardOfTheRulesEveryTime) {
    // 1. The board the seed gives, once it has fallen in.
    const fs::path first = runScript("first", "wait 5\ndump " + (root / "first.json").string() + "\n");
    const std::string firstDump = readFile(root / "first.json");
    const Dump before = parseDump(firstDump);
    // Stops the test before stars[0] is read below, which an empty dump would not have.
    ASSERT_EQ(before.stars.size(), 100u) << "no Classic board in " << glintraBinary();
    ASSERT_GT(before.bottomBarHeight, 0);
    int misplaced = 0;
    const ClassicBoard board = boardOf(before, &misplaced);
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(getRestStarCount(board), 100);

    // 2. A tap on the first star that belongs to a group.
    int column = -1, row = -1;
    // Searches from the bottom row up, left to right. The test on column in both loops ends the
    // search at the first hit.
    for (int r = 0; r < kBoardRows && column < 0; ++r)
        for (int c = 0; c < kBoardColumns && column < 0; ++c)
            if (isPoppable(findGroup(board, c, r))) column = c, row = r;
    ASSERT_GE(column, 0);
    const float w = before.stars[0].w, h = before.stars[0].h;
    // The same grid as in boardOf, worked the other way from cell to position; 18 is the nine gaps
    // of 2. If one changes, the other must follow.
    const float x = (before.visibleWidth - (10 * w + 18)) / 2 + (w + 2) / 2 + column * (w + 2);
    const float y = before.bottomBarHeight + 2 + row * (h + 2) + h / 2;

    // Dumps before and after the tap, so a difference in the result can be told from a different
    // starting board. The waits let the drop-in, and later the pop and the falls, come to rest.
    auto tapScript = [&](const std::string& name) {
        std::ostringstream s;
        s << "wait 5\ndump " << (root / (name + "-1.json")).string() << "\ntap " << x << " " << y << "\nwait 4\ndump "
          << (root / (name + "-2.json")).string() << "\n";
        runScript(name, s.str());
    };
    tapScript("a");
    tapScript("b");

    // Whole files are compared, so all that the dump contains must repeat, not just the colours.
    EXPECT_EQ(readFile(root / "a-1.json"), firstDump);
    const std::string after = readFile(root / "a-2.json");
    EXPECT_EQ(readFile(root / "b-2.json"), after);
    const Dump afterDump = parseDump(after);
    // Works out the result from the rules alone, in the order of the game. Each plan is made from
    // the board the previous step left, so the columns close up only after the stars have fallen.
    const ClassicBoard expected = [&] {
        ClassicBoard b = board;
        removeStars(b, findGroup(b, column, row));
        b = applyGravity(b, planGravity(b));
        return applyColumnCollapse(b, planColumnCollapse(b));
    }();
    EXPECT_EQ(afterDump.stars.size(), static_cast<size_t>(getRestStarCount(expected)));
    // boardOf sets misplaced back to zero first, so the check that follows speaks of this second
    // board alone.
    EXPECT_EQ(boardOf(afterDump, &misplaced), expected);
    EXPECT_EQ(misplaced, 0);
}
