// Where the program finds its resources, and what it does without them: an installed copy
// run from another folder, a build outside the source tree, and resource folders with a
// sheet missing or damaged, each of which the program refuses in one line with status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "GlintraProgram.h"

namespace fs = std::filesystem;
using namespace glintra::testsupport;

namespace {

const fs::path kSource = GLINTRA_SOURCE_DIR;

size_t lineCount(const std::string& text) { return size_t(std::count(text.begin(), text.end(), '\n')); }

// A resource folder of links to the real files, without `removed` (a name under normal/).
void linkResources(const fs::path& to, const std::string& removed) {
    const fs::path from = kSource / "Resources";
    fs::create_directories(to / "normal");
    for (const auto& e : fs::directory_iterator(from))
        if (e.path().filename() != "normal") fs::create_symlink(e.path(), to / e.path().filename());
    for (const auto& e : fs::directory_iterator(from / "normal"))
        if (e.path().filename() != removed) fs::create_symlink(e.path(), to / "normal" / e.path().filename());
}

}  // namespace

TEST(Resources, NoResourceFolderIsOneLineAndStatusOne) {
    TempDir d("res-none");
    const std::string missing = (d / "nowhere").string();
    ProgramRun r = runGlintra("--headless --frames 5 --data-dir " + (d / "data").string(), RunSettings().setEnv("GLINTRA_RESOURCES=" + missing));
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(lineCount(r.out), 1u) << r.out;
    EXPECT_NE(r.out.find("no resource folder found"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(missing), std::string::npos) << "names where it looked: " << r.out;
}

// A sheet of the first screen that is missing or does not load stops the program before it
// shows an empty screen; the line names the sheet and the folder.
TEST(Resources, AFirstScreenSheetThatDoesNotLoadIsOneLineAndStatusOne) {
    TempDir d("res-sheet");
    const struct { const char* start; const char* removed; const char* damaged; const char* said; } cases[] = {
        {"menu", "MainSceneRes.plist", nullptr, "\"MainSceneRes.plist\" did not load: not found in "},
        {"classic", "PlayScenePubRes.plist", nullptr, "\"PlayScenePubRes.plist\" did not load: not found in "},
        {"classic", "PlayScenePubRes.png", "PlayScenePubRes.png", "PlayScenePubRes.png does not load"},
    };
    int n = 0;
    for (const auto& c : cases) {
        const fs::path res = d / ("r" + std::to_string(n++));
        linkResources(res, c.removed);
        if (c.damaged) {  // the first 3000 bytes of the real picture
            std::string bytes = readFile(kSource / "Resources/normal" / c.damaged);
            std::ofstream(res / "normal" / c.damaged, std::ios::binary) << bytes.substr(0, 3000);
        }
        ProgramRun r = runGlintra({"--headless", "--frames", "5", "--start", c.start, "--data-dir", (d / "data").string()},
                                  RunSettings().setEnv("GLINTRA_RESOURCES=" + res.string()));
        EXPECT_EQ(r.code, 1) << c.removed << ": " << r.out;
        EXPECT_EQ(lineCount(r.out), 1u) << r.out;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(res.string()), std::string::npos) << r.out;
    }
    // The same folder with nothing removed plays.
    linkResources(d / "whole", "");
    ProgramRun whole = runGlintra({"--headless", "--frames", "5", "--start", "classic", "--data-dir", (d / "data").string()},
                                  RunSettings().setEnv("GLINTRA_RESOURCES=" + (d / "whole").string()));
    EXPECT_EQ(whole.code, 0) << whole.out;
}

// cmake --install into a fresh prefix; the installed program runs from another folder on its
// installed data (a sheet taken out of the installed copy is what it then misses).
TEST(Install, TheInstalledProgramRunsFromAnywhereOnItsInstalledData) {
    TempDir d("install");
    const fs::path prefix = d / "prefix";
    ProgramRun install = runProgram({GLINTRA_CMAKE, "--install", GLINTRA_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.code, 0) << install.out;
    for (const char* file : {"bin/glintra", "share/glintra/normal/MainSceneRes.plist", "share/glintra/OggFiles",
                             "share/applications/glintra.desktop", "share/icons/hicolor/256x256/apps/glintra.png"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;
    const std::string entry = readFile(prefix / "share/applications/glintra.desktop");
    for (const char* line : {"Type=Application\n", "Exec=glintra\n", "Icon=glintra\n", "Categories=Game;"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    fs::create_directories(d / "elsewhere");
    const RunSettings elsewhere = RunSettings().setEnv("GLINTRA_RESOURCES=").in(d / "elsewhere");
    const std::string program = (prefix / "bin/glintra").string();
    const std::vector<std::string> args = offlineArgv(
        {program, "--headless", "--frames", "30", "--data-dir", (d / "data").string(), "--screenshot", "shot.png"});
    ProgramRun run = runProgram(args, elsewhere);
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("did not load"), std::string::npos) << run.out;
    EXPECT_TRUE(fs::exists(d / "elsewhere/shot.png"));

    fs::remove(prefix / "share/glintra/normal/MainSceneRes.plist");
    ProgramRun broken = runProgram(args, elsewhere);
    EXPECT_EQ(broken.code, 1) << broken.out;
    EXPECT_NE(broken.out.find((prefix / "share/glintra").lexically_normal().string()), std::string::npos) << broken.out;
}

#ifdef GLINTRA_OUT_OF_TREE_TEST
// A build folder outside the source tree finds the source tree's resources. The folder is
// kept between runs, so that only the first run builds everything.
TEST(Install, ABuildOutsideTheSourceTreeFindsItsResources) {
    const fs::path build = fs::temp_directory_path() /
                           ("glintra-out-of-tree-" + std::to_string(std::hash<std::string>{}(kSource.string())));
    std::vector<std::string> configure = {GLINTRA_CMAKE, "-S", kSource.string(), "-B", build.string(), "-G",
                                          GLINTRA_CMAKE_GENERATOR, "-DCMAKE_BUILD_TYPE=Release", "-DGLINTRA_BENCH=OFF"};
    if (std::string launcher = GLINTRA_COMPILER_LAUNCHER; !launcher.empty()) {
        configure.push_back("-DCMAKE_CXX_COMPILER_LAUNCHER=" + launcher);
        configure.push_back("-DCMAKE_C_COMPILER_LAUNCHER=" + launcher);
    }
    ProgramRun c = runProgram(configure);
    ASSERT_EQ(c.code, 0) << c.out;
    const unsigned jobs = std::clamp(std::thread::hardware_concurrency() / 2, 2u, 8u);
    ProgramRun b = runProgram({GLINTRA_CMAKE, "--build", build.string(), "--target", "glintra", "-j", std::to_string(jobs)});
    ASSERT_EQ(b.code, 0) << b.out;

    TempDir d("out-of-tree-run");
    ProgramRun run = runProgram(offlineArgv({(build / "glintra").string(), "--headless", "--frames", "30", "--start",
                                             "classic", "--data-dir", (d / "data").string()}),
                                RunSettings().setEnv("GLINTRA_RESOURCES=").in(d.path()));
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_EQ(run.out.find("did not load"), std::string::npos) << run.out;
}
#endif
