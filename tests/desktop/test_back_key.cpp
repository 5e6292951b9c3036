// The back key from scripts (`key back`), as Esc gives it in the window: the menu asks
// whether to quit and yes ends the program with the settings on disk; the board opens
// the pause overlay, and back again closes it; a frozen board and a fade ignore it.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string binary() {
    const char* b = std::getenv("GLINTRA_BINARY");
    return b && *b ? b : GLINTRA_BINARY_PATH;
}

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// The centre of the first shown node whose text (or whose child's text) is `text`.
bool centreOfText(const rapidjson::Value& n, const std::string& text, float* x, float* y) {
    for (const auto& c : n["children"].GetArray()) {
        if (c.HasMember("text") && text == c["text"].GetString() && c["visible"].GetBool()) {
            const auto& b = n["box"];  // the button that holds the label
            *x = b[0].GetFloat() + b[2].GetFloat() / 2, *y = b[1].GetFloat() + b[3].GetFloat() / 2;
            return true;
        }
        if (centreOfText(c, text, x, y)) return true;
    }
    return false;
}

class BackKey : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("glintra-back-" + std::to_string(getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    int play(const std::string& start, const std::string& script) {
        std::ofstream(dir / "s.txt") << script;
        const std::string cmd = binary() + " --headless --seed 5 --lang en --config-server http://127.0.0.1:9/ --start " +
                                start + " --data-dir " +
                                (dir / "data").string() + " --script " + (dir / "s.txt").string() + " > /dev/null 2>&1";
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string dump(const std::string& name) const { return readFile(dir / name); }
    std::string dumpLine(const std::string& name) const { return "dump " + (dir / name).string() + "\n"; }
    // Where the button with this text is in a dump.
    std::string tapText(const std::string& file, const std::string& text) const {
        rapidjson::Document d;
        const std::string s = dump(file);
        d.Parse(s.data(), s.size());
        float x = 0, y = 0;
        if (d.HasParseError() || !centreOfText(d, text, &x, &y)) return "";
        return "tap " + std::to_string(x) + " " + std::to_string(y) + "\n";
    }
    fs::path dir;
};

}  // namespace

TEST_F(BackKey, OnTheMenuItAsksWhetherToQuitAndYesEndsTheProgram) {
    const std::string open = "wait 3\nkey back\nwait 1\n";
    ASSERT_EQ(play("menu", open + dumpLine("asked.json") + "key back\nwait 1\n" + dumpLine("closed.json")), 0);
    EXPECT_NE(dump("asked.json").find("Quit Glintra?"), std::string::npos);
    EXPECT_EQ(dump("closed.json").find("Quit Glintra?"), std::string::npos) << "a second back closes the question";
    const std::string yes = tapText("asked.json", "Yes");
    ASSERT_FALSE(yes.empty());
    fs::remove(dir / "data" / "settings.json");
    ASSERT_EQ(play("menu", open + yes + "wait 1\n" + dumpLine("after.json")), 0);
    EXPECT_FALSE(fs::exists(dir / "after.json")) << "the program went on after yes";
    EXPECT_TRUE(fs::exists(dir / "data" / "settings.json")) << "the settings were not flushed";
}

TEST_F(BackKey, OnTheBoardItOpensAndClosesThePauseOverlayUnlessFrozenOrFading) {
    // A player who has chosen a click mode: a new one meets the click-mode tutorial over the board.
    const std::string choose = binary() + " settings --data-dir " + (dir / "data").string() +
                               " set kClassicClickModeKey int 1 > /dev/null 2>&1";
    ASSERT_EQ(std::system(choose.c_str()), 0);
    // During the level's introduction the board is frozen: nothing opens.
    ASSERT_EQ(play("classic", "wait 0.5\nkey back\nwait 1\n" + dumpLine("intro.json")), 0);
    EXPECT_EQ(dump("intro.json").find("\"PauseLayer\""), std::string::npos);
    ASSERT_EQ(play("classic", "wait 6\nkey back\nwait 1\n" + dumpLine("paused.json") + "key back\nwait 1\n" +
                                  dumpLine("resumed.json")),
              0);
    EXPECT_NE(dump("paused.json").find("\"PauseLayer\""), std::string::npos);
    EXPECT_EQ(dump("resumed.json").find("\"PauseLayer\""), std::string::npos) << "back did not close the overlay";
    // Back during the fade from the menu to the board does nothing on either screen.
    const std::string menu = "wait 3\n" + dumpLine("menu.json");
    ASSERT_EQ(play("menu", menu), 0);
    const std::string classic = tapText("menu.json", "Classic");
    ASSERT_FALSE(classic.empty());
    ASSERT_EQ(play("menu", "wait 3\n" + classic + "wait 0.2\nkey back\nwait 3\n" + dumpLine("board.json")), 0);
    const std::string board = dump("board.json");
    EXPECT_NE(board.find("\"PlayScene\""), std::string::npos);
    EXPECT_EQ(board.find("Quit Glintra?"), std::string::npos) << "the back key went through the fade";
    EXPECT_EQ(board.find("\"PauseLayer\""), std::string::npos) << "the back key went through the fade";
}
