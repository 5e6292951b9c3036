// The glintra program's command line, scripts and settings command, and a headless run
// that writes a screenshot.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CommandLine.h"
#include "Script.h"
#include "engine/Image.h"

using namespace glintra::desktop;
namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int code;
    std::string out;
};

std::string binary() {
    const char* b = std::getenv("GLINTRA_BINARY");
    return b ? b : GLINTRA_BINARY_PATH;
}

// Runs the program with the shell-free argument list joined for popen; arguments here
// are simple words and temporary paths.
ProgramRun runGlintra(const std::string& args) {
    std::string cmd = binary() + " " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ProgramRun r{-1, ""};
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

fs::path tempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("glintra-cli-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

}  // namespace

TEST(CommandLine, ParsesEveryOption) {
    ParseResult r = parseCommandLine({"--headless", "--data-dir", "/tmp/x", "--seed", "42", "--lang", "fr",
                                      "--frame-size", "768x1024", "--start", "classic", "--config-server",
                                      "http://127.0.0.1:8000/", "--script", "s.txt", "--frames", "120",
                                      "--screenshot", "o.png"});
    ASSERT_TRUE(r.ok) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(o.frameWidth, 768);
    EXPECT_EQ(o.frameHeight, 1024);
    EXPECT_EQ(o.start, "classic");
    EXPECT_EQ(*o.frames, 120);
}

TEST(CommandLine, RejectsBadInputWithAMessage) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--frame-size", "768"}, {"--frame-size", "0x10"}, {"--frame-size", "axb"},
        {"--seed", "-1"}, {"--frames", "0"}, {"--start", "shop"}, {"--script"},
        {"settings", "set", "k", "float", "1"}, {"settings", "get"}, {"settings"}};
    for (auto& args : bad) {
        ParseResult r = parseCommandLine(args);
        EXPECT_FALSE(r.ok) << args[0];
        EXPECT_FALSE(r.error.empty());
    }
}

TEST(Script, ParsesCommandsAndReportsTheBadLine) {
    ScriptParse ok = parseScript("# a comment\n\ntap 320 400\ntap-tag 1000/799/3\nwait 1.5\nscreenshot a.png\ndump b.json\nquit\n");
    ASSERT_TRUE(ok.ok) << ok.error;
    ASSERT_EQ(ok.commands.size(), 6u);
    EXPECT_EQ(ok.commands[0].kind, ScriptCommand::Kind::Tap);
    EXPECT_FLOAT_EQ(ok.commands[0].y, 400);
    EXPECT_EQ(ok.commands[1].text, "1000/799/3");
    EXPECT_FLOAT_EQ(ok.commands[2].seconds, 1.5f);

    const std::vector<std::pair<std::string, int>> bad = {
        {"tap 1\n", 1}, {"wait 1\njump 3\n", 2}, {"tap-tag 10//2\n", 1}, {"wait -1\n", 1}, {"tap x y\n", 1},
        {"\n\nwait nan\n", 3}};
    for (auto& [text, line] : bad) {
        ScriptParse r = parseScript(text);
        EXPECT_FALSE(r.ok) << text;
        EXPECT_EQ(r.error.rfind("line " + std::to_string(line) + ":", 0), 0u) << r.error;
    }
}

TEST(Script, CopiesOfTheSettingsAndAKill) {
    ScriptParse ok = parseScript("settings s.json\nkill\n");
    ASSERT_TRUE(ok.ok) << ok.error;
    ASSERT_EQ(ok.commands.size(), 2u);
    EXPECT_EQ(ok.commands[0].kind, ScriptCommand::Kind::Settings);
    EXPECT_EQ(ok.commands[0].text, "s.json");
    EXPECT_EQ(ok.commands[1].kind, ScriptCommand::Kind::Kill);
    for (const char* bad : {"settings\n", "settings a b\n", "kill now\n"}) EXPECT_FALSE(parseScript(bad).ok) << bad;
}

TEST(GlintraProgram, BadCommandLinesExitWithCodeTwo) {
    fs::path d = tempDir("bad");
    std::ofstream(d / "bad.txt") << "wait 1\nfly away\n";
    EXPECT_EQ(runGlintra("--bogus").code, 2);
    EXPECT_EQ(runGlintra("--frame-size 12").code, 2);
    EXPECT_EQ(runGlintra("--headless --script " + (d / "missing.txt").string()).code, 2);
    ProgramRun r = runGlintra("--headless --script " + (d / "bad.txt").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("line 2"), std::string::npos) << r.out;
    EXPECT_EQ(runGlintra("--version").code, 0);
    fs::remove_all(d);
}

TEST(GlintraProgram, SettingsRoundTripEveryType) {
    fs::path d = tempDir("settings");
    const std::string dir = "--data-dir " + d.string();
    struct Case { std::string key, type, value, shown; };
    const std::vector<Case> cases = {{"kB", "bool", "true", "bool true"},
                                     {"kI", "int", "-2147483648", "int -2147483648"},
                                     {"kD", "double", "0.1", "double 0.1"},
                                     {"kT", "text", "hello", "text hello"},
                                     {"kY", "bytes", "AAEC/w==", "bytes AAEC/w=="}};
    for (auto& c : cases) ASSERT_EQ(runGlintra("settings " + dir + " set " + c.key + " " + c.type + " " + c.value).code, 0);
    for (auto& c : cases) {
        ProgramRun r = runGlintra("settings " + dir + " get " + c.key);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, c.shown + "\n");
    }
    EXPECT_EQ(runGlintra("settings " + dir + " get kMissing").code, 1);
    EXPECT_EQ(runGlintra("settings " + dir + " set kI int 99999999999").code, 2);
    EXPECT_EQ(runGlintra("settings " + dir + " set kY bytes @@@").code, 2);
    ProgramRun dump = runGlintra("settings " + dir + " dump");
    EXPECT_NE(dump.out.find("\"kY\""), std::string::npos);
    fs::remove_all(d);
}

TEST(GlintraProgram, HeadlessRunWritesAScreenshotOfTheFirstScene) {
    fs::path d = tempDir("shot");
    const fs::path png = d / "out.png";
    ProgramRun r = runGlintra("--headless --seed 5 --frames 120 --data-dir " + d.string() + " --screenshot " + png.string());
    ASSERT_EQ(r.code, 0) << r.out;
    engine::Image img;
    ASSERT_TRUE(engine::Image::loadFile(png.string(), &img));
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.height, 1136);
    // The first scene draws something: a good share of the pixels is neither black nor
    // transparent, and there is more than one colour.
    size_t lit = 0;
    uint32_t first = 0, distinct = 0;
    for (int y = 0; y < img.height; y += 4) {
        for (int x = 0; x < img.width; x += 4) {
            const uint8_t* p = img.at(x, y);
            if (p[0] + p[1] + p[2] > 60) ++lit;
            uint32_t c = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            if (x == 0 && y == 0) first = c;
            else if (c != first) ++distinct;
        }
    }
    const size_t samples = size_t(img.width / 4) * size_t(img.height / 4);
    EXPECT_GT(lit, samples / 4);
    EXPECT_GT(distinct, samples / 10);
    fs::remove_all(d);
}
