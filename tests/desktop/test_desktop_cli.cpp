// The glintra program's command line, scripts and settings command, and a headless run
// that writes a screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "CommandLine.h"
#include "DesktopPlatform.h"
#include "GlintraProgram.h"
#include "Script.h"
#include "engine/Image.h"

using namespace glintra::desktop;
using namespace glintra::testsupport;
namespace fs = std::filesystem;

// One command line carries all the options together, so the test also covers each option taking
// its own value and leaving the next one alone.
TEST(CommandLine, ParsesEveryOption) {
    ParseResult r = parseCommandLine({"--headless", "--data-dir", "/tmp/x", "--seed", "42", "--lang", "fr",
                                      "--frame-size", "768x1024", "--start", "classic", "--config-server",
                                      "http://127.0.0.1:8000/", "--script", "s.txt", "--frames", "120",
                                      "--screenshot", "o.png"});
    ASSERT_TRUE(r.ok) << r.error;
    const Options& o = r.options;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dataDir, "/tmp/x");
    // seed and frames are optional values; the dereference relies on the option having been given
    // above.
    EXPECT_EQ(*o.seed, 42u);
    EXPECT_EQ(o.frameWidth, 768);
    EXPECT_EQ(o.frameHeight, 1024);
    EXPECT_EQ(o.start, "classic");
    EXPECT_EQ(o.configServer, "http://127.0.0.1:8000/");
    EXPECT_EQ(*o.frames, 120);
}

// Three kinds of bad input: options that are unknown or lack a value, numbers with signs, blanks
// or a hex prefix that lenient C conversions would let through, and numbers out of range.
// 18446744073709551616 is 2^64, one more than a 64-bit seed can hold, and 4097 is one above the
// largest frame side. As a frame size, "0x10" means width 0 and height 10.
TEST(CommandLine, RejectsBadInputWithAMessage) {
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"}, {"--frame-size", "768"}, {"--frame-size", "0x10"}, {"--frame-size", "axb"},
        {"--seed", "-1"}, {"--seed", " -1"}, {"--seed", "+1"}, {"--seed", "1 "}, {"--seed", "0x10"},
        {"--seed", "18446744073709551616"}, {"--frames", " 5"}, {"--frames", "5\n"}, {"--frame-size", "4097x100"},
        {"--frame-size", "100x16384"}, {"--frame-size", " 100x100"}, {"--frame-size", "100x+100"},
        {"--frames", "0"}, {"--start", "shop"}, {"--script"},
        {"settings", "set", "k", "float", "1"}, {"settings", "get"}, {"settings"}};
    for (auto& args : bad) {
        ParseResult r = parseCommandLine(args);
        EXPECT_FALSE(r.ok) << args[0];
        // A refusal without a text would leave the user with nothing to go on, so the message is
        // checked as well as the result.
        EXPECT_FALSE(r.error.empty());
    }
}

// The accepting side of the same limits: 2^64 - 1 and 4096 are the largest values that pass, and
// leading zeros do no harm, so "007" is 7.
TEST(CommandLine, NumbersAreDigitsUpToTheirLimits) {
    ParseResult r = parseCommandLine({"--seed", "18446744073709551615", "--frame-size", "4096x4096", "--frames", "007"});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(*r.options.seed, 18446744073709551615u);
    EXPECT_EQ(r.options.frameWidth, kMaxFrameSide);
    EXPECT_EQ(*r.options.frames, 7);
    // The message has to name the limit, so that the user learns which size would be accepted.
    EXPECT_NE(parseCommandLine({"--frame-size", "5000x10"}).error.find("4096"), std::string::npos);
}

// The platform version goes into the configuration request's address as it is.
TEST(DesktopPlatform, ThePlatformVersionHasNoBlanks) {
    EXPECT_EQ(platformVersionText("Linux", "6.1.0-18-amd64"), "Linux-6.1.0-18-amd64");
    // Name and version are joined by a hyphen, and each character that could upset an address
    // becomes one underscore. The blank and "(" before "beta" give two, ")" and "&" after it give
    // two more, and "=" gives one; dots and digits stay.
    EXPECT_EQ(platformVersionText("My OS", "1.0 (beta)&x=1"), "My_OS-1.0__beta__x_1");
    // The text depends on the machine that runs the test, so only the absence of harmful
    // characters is checked.
    const std::string real = DesktopPlatform().platformVersion();
    EXPECT_FALSE(real.empty());
    EXPECT_EQ(real.find_first_of(" \t\n&?#%"), std::string::npos) << real;
}

TEST(Script, ParsesCommandsAndReportsTheBadLine) {
    // Eight lines give six commands, because the comment and the empty line produce none.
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

// settings takes exactly one file name and kill takes nothing, so a missing or an extra word is an
// error.
TEST(Script, CopiesOfTheSettingsAndAKill) {
    ScriptParse ok = parseScript("settings s.json\nkill\n");
    ASSERT_TRUE(ok.ok) << ok.error;
    ASSERT_EQ(ok.commands.size(), 2u);
    EXPECT_EQ(ok.commands[0].kind, ScriptCommand::Kind::Settings);
    EXPECT_EQ(ok.commands[0].text, "s.json");
    EXPECT_EQ(ok.commands[1].kind, ScriptCommand::Kind::Kill);
    for (const char* bad : {"settings\n", "settings a b\n", "kill now\n"}) EXPECT_FALSE(parseScript(bad).ok) << bad;
}

// Code 2 means that the input was refused, in contrast to the 1 of a run that failed on the way.
TEST(GlintraProgram, BadCommandLinesExitWithCodeTwo) {
    TempDir d("cli-bad");
    std::ofstream(d / "bad.txt") << "wait 1\nfly away\n";
    EXPECT_EQ(runGlintra("--bogus").code, 2);
    EXPECT_EQ(runGlintra("--frame-size 12").code, 2);
    EXPECT_EQ(runGlintra("--headless --script " + (d / "missing.txt").string()).code, 2);
    // The first command of this script is valid, yet the result is still 2 and not 1: a bad line
    // anywhere makes the whole script unusable.
    ProgramRun r = runGlintra("--headless --script " + (d / "bad.txt").string());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.out.find("line 2"), std::string::npos) << r.out;
    EXPECT_EQ(runGlintra("--version").code, 0);
}

// A script command that cannot be carried out stops the run with status 1 and its line.
TEST(GlintraProgram, AScriptCommandThatFailsStopsTheRunWithItsLine) {
    TempDir d("cli-fail");
    const struct { std::string script, said; } cases[] = {
        {"wait 0.5\ntap-tag 424242\nquit\n", "line 2: no node at tag path 424242"},
        {"wait 0.1\n\ndump " + (d / "no/such/folder/x.json").string() + "\n", "line 3: could not write the dump"},
        {"screenshot " + (d / "no/such/folder/x.png").string() + "\n", "line 1: could not write the screenshot"},
    };
    for (const auto& c : cases) {
        // Opening the file again empties it, so each run sees only its own script.
        std::ofstream(d / "s.txt") << c.script;
        ProgramRun r = runGlintra("--headless --data-dir " + (d / "data").string() + " --script " + (d / "s.txt").string());
        EXPECT_EQ(r.code, 1) << c.script << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    }
    // The counterpart to the failing tap: the same command on a tag that exists ends with 0, so
    // the failure above is due to the tag.
    std::ofstream(d / "ok.txt") << "wait 0.5\ntap-tag 1000\nquit\n";  // the main layer exists
    EXPECT_EQ(runGlintra("--headless --data-dir " + (d / "data").string() + " --script " + (d / "ok.txt").string()).code, 0);
}

// A data folder that is a file is refused before anything runs, by the game and by the
// settings command.
TEST(GlintraProgram, ADataFolderThatIsAFileIsRefused) {
    TempDir d("cli-datafile");
    std::ofstream(d / "file") << "x";
    // The last path lies below a file, so the folder cannot be created there either.
    for (const std::string& args : {"--headless --frames 1 --data-dir " + (d / "file").string(),
                                    "settings --data-dir " + (d / "file").string() + " dump",
                                    "--headless --frames 1 --data-dir " + (d / "file/below").string()}) {
        ProgramRun r = runGlintra(args);
        EXPECT_EQ(r.code, 2) << args << r.out;
        EXPECT_NE(r.out.find("data folder"), std::string::npos) << r.out;
    }
}

// Each command is a program run of its own, so a value that is read back must have passed through
// the data folder. shown is the printed form, the type followed by the value.
TEST(GlintraProgram, SettingsRoundTripEveryType) {
    TempDir d("cli-settings");
    const std::string dir = "--data-dir " + d.str();
    struct Case { std::string key, type, value, shown; };
    const std::vector<Case> cases = {{"kB", "bool", "true", "bool true"},
                                     {"kI", "int", "-2147483648", "int -2147483648"},
                                     {"kD", "double", "0.1", "double 0.1"},
                                     {"kT", "text", "hello", "text hello"},
                                     {"kY", "bytes", "AAEC/w==", "bytes AAEC/w=="}};
    // All values are set before the first is read, so a set that dropped the other keys would be
    // noticed.
    for (auto& c : cases) ASSERT_EQ(runGlintra("settings " + dir + " set " + c.key + " " + c.type + " " + c.value).code, 0);
    for (auto& c : cases) {
        ProgramRun r = runGlintra("settings " + dir + " get " + c.key);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, c.shown + "\n");
    }
    // A key that is not there gives 1, while a value that does not fit its type gives 2.
    // 99999999999 is above 2147483647, the largest 32-bit integer.
    EXPECT_EQ(runGlintra("settings " + dir + " get kMissing").code, 1);
    EXPECT_EQ(runGlintra("settings " + dir + " set kI int 99999999999").code, 2);
    // The arguments are given as a list here, so that the blank in " 5" remains part of the value.
    for (const char* notDigits : {" 5", "5 ", "+5", "0x5"})
        EXPECT_EQ(runGlintra({"settings", "--data-dir", d.str(), "set", "kI", "int", notDigits}).code, 2) << notDigits;
    EXPECT_EQ(runGlintra("settings " + dir + " set kY bytes @@@").code, 2);
    ProgramRun dump = runGlintra("settings " + dir + " dump");
    EXPECT_NE(dump.out.find("\"kY\""), std::string::npos);
}

// Without --frame-size the picture has to be 640 by 1136.
TEST(GlintraProgram, HeadlessRunWritesAScreenshotOfTheFirstScene) {
    TempDir d("cli-shot");
    const fs::path png = d / "out.png";
    ProgramRun r = runGlintra("--headless --seed 5 --frames 120 --data-dir " + d.str() + " --screenshot " + png.string());
    ASSERT_EQ(r.code, 0) << r.out;
    engine::Image img;
    ASSERT_TRUE(engine::Image::loadFile(png.string(), &img));
    EXPECT_EQ(img.width, 640);
    EXPECT_EQ(img.height, 1136);
    // The first scene draws something: a good share of the pixels is neither black nor
    // transparent, and there is more than one colour.
    size_t lit = 0;
    // distinct counts the samples that differ from the top left one, not the number of different
    // colours.
    uint32_t first = 0, distinct = 0;
    // Every fourth pixel in both directions is enough: 160 times 284 gives 45440 samples. More
    // than 11360 of them must be lit and more than 4544 must differ from the first.
    for (int y = 0; y < img.height; y += 4) {
        for (int x = 0; x < img.width; x += 4) {
            const uint8_t* p = img.at(x, y);
            // The threshold on the sum of red, green and blue keeps almost black pixels from
            // counting as lit.
            if (p[0] + p[1] + p[2] > 60) ++lit;
            uint32_t c = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            if (x == 0 && y == 0) first = c;
            else if (c != first) ++distinct;
        }
    }
    const size_t samples = size_t(img.width / 4) * size_t(img.height / 4);
    EXPECT_GT(lit, samples / 4);
    EXPECT_GT(distinct, samples / 10);
}
