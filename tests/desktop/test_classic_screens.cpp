// The main menu, the level-over panel and the end dialogs of the glintra program, headless
// at the phone and pad frames: each is drawn to a PNG, and its dump must keep the dialog's
// pieces on the screen and its texts clear of each other.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GlintraProgram.h"
#include "LevelEndBoard.h"
#include "app/SettingsKeys.h"
#include "classic/SavedBoard.h"
#include "engine/Base64.h"

namespace fs = std::filesystem;
using namespace glintra::testsupport;

namespace {

// A node of a dump with its box on the screen. Sprites, labels and buttons are centred on
// their position; the dump carries no scale, so the box is the unscaled content.
struct Piece {
    std::string cls;
    int tag = -1;
    std::string text;
    float left = 0, bottom = 0, right = 0, top = 0;
    bool shown = true;  // it and every parent visible and not fully transparent
};

bool centred(const std::string& cls) {
    return cls == "Sprite" || cls == "Label" || cls == "MenuItemSprite" || cls == "MenuItemLabel";
}

void collect(const rapidjson::Value& node, bool shown, std::vector<Piece>& out) {
    Piece p;
    p.cls = node["class"].GetString();
    p.tag = node["tag"].GetInt();
    if (node.HasMember("text")) p.text = node["text"].GetString();
    const float x = node["world"][0].GetFloat(), y = node["world"][1].GetFloat();
    const float w = node["size"][0].GetFloat(), h = node["size"][1].GetFloat();
    p.shown = shown && node["visible"].GetBool() && node["opacity"].GetInt() > 0;
    if (centred(p.cls)) {
        p.left = x - w / 2, p.right = x + w / 2, p.bottom = y - h / 2, p.top = y + h / 2;
    } else {
        p.left = x, p.right = x + w, p.bottom = y, p.top = y + h;
    }
    out.push_back(p);
    for (const auto& child : node["children"].GetArray()) collect(child, p.shown, out);
}

// The pieces below the first node with `tag` (the node itself first); empty when none.
const rapidjson::Value* findTag(const rapidjson::Value& node, int tag) {
    if (node["tag"].GetInt() == tag) return &node;
    for (const auto& child : node["children"].GetArray())
        if (const rapidjson::Value* f = findTag(child, tag)) return f;
    return nullptr;
}

struct Screen {
    rapidjson::Document doc;
    float width = 0, height = 0;
    bool ok = false;
};

void parse(const std::string& text, Screen& s) {
    s.doc.Parse(text.data(), text.size());
    s.ok = !s.doc.HasParseError() && s.doc.IsObject();
    if (s.ok) s.width = s.doc["size"][0].GetFloat(), s.height = s.doc["size"][1].GetFloat();
}

std::vector<Piece> piecesUnder(const Screen& s, int tag) {
    std::vector<Piece> out;
    if (const rapidjson::Value* root = s.ok ? findTag(s.doc, tag) : nullptr) collect(*root, true, out);
    return out;
}

// The body of a text: a bitmap font's line box carries room above and below the glyphs.
Piece glyphs(Piece p) {
    const float inset = (p.top - p.bottom) * 0.2f;
    p.top -= inset, p.bottom += inset;
    return p;
}

// How far two boxes overlap, as a share of the smaller one's area.
float overlapShare(const Piece& a, const Piece& b) {
    const float w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const float h = std::min(a.top, b.top) - std::max(a.bottom, b.bottom);
    if (w <= 0 || h <= 0) return 0;
    const float smaller = std::min((a.right - a.left) * (a.top - a.bottom), (b.right - b.left) * (b.top - b.bottom));
    return smaller > 0 ? w * h / smaller : 0;
}

// Every shown piece with a size lies on the screen (a pixel of slack for rounding), and no
// two shown texts cover more than a tenth of the smaller one.
void expectOnScreenAndClear(const std::vector<Piece>& pieces, float width, float height, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_FALSE(pieces.empty()) << "nothing to look at";
    std::vector<const Piece*> texts;
    for (const Piece& p : pieces) {
        // Menus and layers span their parent and draw nothing of their own.
        if (!centred(p.cls) || !p.shown || p.right <= p.left || p.top <= p.bottom) continue;
        EXPECT_TRUE(p.left >= -1 && p.bottom >= -1 && p.right <= width + 1 && p.top <= height + 1)
            << p.cls << " tag " << p.tag << " '" << p.text << "' at [" << p.left << ", " << p.bottom << "; " << p.right
            << ", " << p.top << "] is off the " << width << "x" << height << " screen";
        if (p.cls == "Label" && !p.text.empty()) texts.push_back(&p);
    }
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_LE(overlapShare(glyphs(*texts[i]), glyphs(*texts[j])), 0.1f)
                << "'" << texts[i]->text << "' and '" << texts[j]->text << "' overlap";
}

struct FrameSize {
    int width, height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

class ClassicScreens : public ::testing::TestWithParam<FrameSize> {
protected:
    void SetUp() override {
        // Kept when GLINTRA_SCREENS_DIR is set, to look at the pictures.
        const char* keep = std::getenv("GLINTRA_SCREENS_DIR");
        root = keep && *keep ? fs::path(keep) / GetParam().name()
                             : fs::temp_directory_path() / ("glintra-screens-" + std::to_string(getpid()) + "-" +
                                                             GetParam().name());
        keepFiles = keep && *keep;
        if (!keepFiles) fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override {
        if (!keepFiles) fs::remove_all(root);
    }

    void set(const fs::path& data, const std::string& key, const std::string& type, const std::string& value) {
        EXPECT_EQ(runGlintra("settings --data-dir " + data.string() + " set " + key + " " + type + " " + value).code, 0) << key;
    }

    // An empty data folder of that name.
    fs::path fresh(const std::string& name) {
        const fs::path data = root / name;
        fs::remove_all(data);
        fs::create_directories(data);
        return data;
    }

    // A stored run at `level` with `score`, on the board of a last pair and `rest` stars.
    fs::path lastPairRun(const std::string& name, int level, int score, int rest) {
        const fs::path data = fresh(name);
        set(data, settings::kClassicClickModeKey, "int", "1");
        set(data, settings::kCurrentLevelIndexAtClassicKey, "int", std::to_string(level));
        set(data, settings::kCurrentLevelScoreAtClassicKey, "int", std::to_string(score));
        set(data, settings::kPreviousLevelScoreAtClassicKey, "int", std::to_string(score));
        set(data, settings::kHighestScoreAtClassicKey, "int", "1000000");  // no new record
        const std::vector<uint8_t> blob = classic::encodeSavedBoard(levelEndBoard(rest));
        set(data, settings::kLevelStarStatusAtClassicKey, "bytes", engine::base64Encode(blob.data(), blob.size()));
        return data;
    }

    // Runs the script in the data folder at this frame size; dumps land in the folder.
    void play(const fs::path& data, const std::string& start, const std::string& script) {
        std::ofstream(data / "script.txt") << script << "quit\n";
        const ProgramRun run = runGlintra("--headless --seed 7 --frame-size " + GetParam().name() + " --start " + start +
                                          " --data-dir " + data.string() + " --script " + (data / "script.txt").string());
        EXPECT_EQ(run.code, 0) << run.out;
    }

    Screen screen(const fs::path& dump) {
        Screen s;
        parse(readFile(dump), s);
        EXPECT_TRUE(s.ok) << "no dump " << dump;
        return s;
    }

    // The script lines that pop the last pair: the star of cell (0, 0) on the main layer.
    static std::string popLastPair() { return "wait 4\ntap-tag 1000/1000\n"; }

    fs::path root;
    bool keepFiles = false;
};

}  // namespace

TEST_P(ClassicScreens, TheMainMenuShowsItsButtonsOnTheScreen) {
    const fs::path data = fresh("menu");
    play(data, "menu", "wait 2\nscreenshot " + (root / "menu.png").string() + "\ndump " + (data / "menu.json").string() + "\n");
    EXPECT_GT(fs::exists(root / "menu.png") ? fs::file_size(root / "menu.png") : 0, 1000u);
    const Screen s = screen(data / "menu.json");
    EXPECT_EQ(s.width, 640.0f);
    // The Classic, Combo and leaderboard buttons and the bottom row.
    for (int tag : {100, 200, 300, 500, 600}) {
        std::vector<Piece> button = piecesUnder(s, tag);
        ASSERT_GE(button.size(), 2u) << "no button " << tag;
        button.erase(button.begin());  // the menu itself spans the screen
        expectOnScreenAndClear(button, s.width, s.height, "button " + std::to_string(tag));
    }
}

TEST_P(ClassicScreens, TheLevelOverPanelAndThePassDialogStayOnTheScreen) {
    const fs::path data = lastPairRun("pass", 1, 0, 1);
    play(data, "classic",
         popLastPair() + "wait 1.6\nscreenshot " + (root / "panel.png").string() + "\ndump " +
             (data / "panel.json").string() + "\nwait 12\nscreenshot " + (root / "pass.png").string() + "\ndump " +
             (data / "pass.json").string() + "\n");
    const Screen panel = screen(data / "panel.json");
    ASSERT_NE(findTag(panel.doc, 800), nullptr) << "no level-over panel";
    expectOnScreenAndClear(piecesUnder(panel, 800), panel.width, panel.height, "level-over panel");
    const Screen pass = screen(data / "pass.json");
    ASSERT_NE(findTag(pass.doc, 700), nullptr) << "no end dialog";
    expectOnScreenAndClear(piecesUnder(pass, 700), pass.width, pass.height, "pass dialog");
}

TEST_P(ClassicScreens, TheGameOverDialogWithReviveStaysOnTheScreen) {
    const fs::path data = lastPairRun("over", 2, 1000, 12);
    play(data, "classic",
         popLastPair() + "wait 12\nscreenshot " + (root / "over.png").string() + "\ndump " + (data / "over.json").string() +
             "\n");
    const Screen over = screen(data / "over.json");
    ASSERT_NE(findTag(over.doc, 700), nullptr) << "no end dialog";
    ASSERT_NE(findTag(*findTag(over.doc, 700), 500), nullptr) << "no revive button";
    expectOnScreenAndClear(piecesUnder(over, 700), over.width, over.height, "game-over dialog");
}

INSTANTIATE_TEST_SUITE_P(Frames, ClassicScreens,
                         ::testing::Values(FrameSize{640, 960}, FrameSize{640, 1136}, FrameSize{768, 1024}),
                         [](const auto& info) { return info.param.name(); });
