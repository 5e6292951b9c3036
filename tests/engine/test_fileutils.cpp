/*
 * Checks how FileUtils turns names into paths and how it reads, writes and removes files, on a
 * small resource tree built afresh in a temporary folder for each fixture test. Lookups go through
 * the search paths, name aliases and a cache, so several tests change one of these or the files
 * and then look the same name up again. FileUtils is a shared instance, and the fixture saves its
 * settings and puts them back. The last two tests need no tree: one judges file names, the other
 * changes environment variables and restores them.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/FileUtils.h"

namespace fs = std::filesystem;
using engine::FileUtils;

namespace {

// Creates missing parent folders first. The temporary stream closes at the end of the statement,
// so the content is on file when the function returns.
void writeFile(const fs::path& p, const std::string& content) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << content;
}

// The order in which a directory is iterated is unspecified, so the names are sorted to make them
// comparable with a fixed list.
std::vector<std::string> listDir(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A resource root of its own:
//   root/title.png  root/only-root.txt  root/both.txt
//   root/en/both.txt  root/en/sheet.png  root/en/lang.txt
//   root/zh/lang.txt
class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/glintra-fileutils-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        // Files that share a name have different contents, so a read also shows which copy was
        // picked.
        writeFile(root / "title.png", "title");
        writeFile(root / "only-root.txt", "root");
        writeFile(root / "both.txt", "root both");
        writeFile(root / "en/both.txt", "en both");
        writeFile(root / "en/sheet.png", "sheet png");
        writeFile(root / "en/lang.txt", "en");
        writeFile(root / "zh/lang.txt", "zh");

        fu = FileUtils::getInstance();
        // Saved before the first change, so that TearDown can hand the shared instance back as it
        // was found.
        savedRoot = fu->getResourceRoot();
        savedPaths = fu->getSearchPaths();
        savedWritable = fu->getWritablePath();
        savedAliases = fu->getNameAliases();
        fu->setResourceRoot(root.string());
        // The language folder comes first; the empty entry stands for the resource root itself.
        fu->setSearchPaths({"en", ""});
    }
    void TearDown() override {
        fu->setResourceRoot(savedRoot);
        fu->setSearchPaths(savedPaths);
        fu->setWritablePath(savedWritable);
        fu->setNameAliases(savedAliases);
        fs::remove_all(root);
    }
    std::string p(const std::string& rel) const { return (root / rel).string(); }

    fs::path root;
    FileUtils* fu = nullptr;
    std::string savedRoot, savedWritable;
    std::vector<std::string> savedPaths;
    std::vector<std::pair<std::string, std::string>> savedAliases;
};

}  // namespace

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrderThenTheRoot) {
    struct Case {
        std::vector<std::string> paths;
        std::string name;
        std::string expected;  // relative to root, "" = not found
    };
    // lang.txt exists in both language folders but not in the root, so it shows the order of the
    // search paths. With no search paths at all, names are still resolved against the root, which
    // is why en/lang.txt is found there and the bare lang.txt is not.
    const Case cases[] = {
        {{"en", ""}, "both.txt", "en/both.txt"},
        {{"en", ""}, "only-root.txt", "only-root.txt"},
        {{"zh", "en"}, "lang.txt", "zh/lang.txt"},
        {{"en", "zh"}, "lang.txt", "en/lang.txt"},
        {{}, "lang.txt", ""},  // the root itself has none
        {{}, "en/lang.txt", "en/lang.txt"},
        {{"zh"}, "missing.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fu->setSearchPaths(c.paths);
        EXPECT_EQ(fu->fullPathForFilename(c.name), c.expected.empty() ? "" : p(c.expected));
    }
}

TEST_F(FileUtilsTest, AbsoluteSearchPathsAndAbsoluteNames) {
    fu->setSearchPaths({p("zh")});
    EXPECT_EQ(fu->fullPathForFilename("lang.txt"), p("zh/lang.txt"));
    // An existing absolute path comes back as it is, whatever the search paths.
    EXPECT_EQ(fu->fullPathForFilename(p("en/lang.txt")), p("en/lang.txt"));
    // An absolute path that does not exist gives an empty result; it is not looked up again below
    // the search paths.
    EXPECT_EQ(fu->fullPathForFilename(p("en/nothing.txt")), "");
    // Folders are not files.
    EXPECT_EQ(fu->fullPathForFilename("en"), "");
}

TEST_F(FileUtilsTest, NameAliasAppliesOnlyWhenTheExactNameIsMissing) {
    // Default alias: the texture names of the game's sheets.
    EXPECT_EQ(fu->fullPathForFilename("sheet.pvr.ccz"), p("en/sheet.png"));
    // The rewritten name goes through the search paths like any other: title.png is not in en and
    // is found in the root.
    EXPECT_EQ(fu->fullPathForFilename("title.pvr.ccz"), p("title.png"));
    EXPECT_TRUE(fu->isFileExist("sheet.pvr.ccz"));
    EXPECT_EQ(fu->getStringFromFile("sheet.pvr.ccz"), "sheet png");

    // The exact name wins, even in a later search path than the alias target.
    writeFile(root / "sheet.pvr.ccz", "real ccz");
    // The lookup above has already resolved this name to en/sheet.png, and a remembered answer
    // would hide the new file.
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("sheet.pvr.ccz"), p("sheet.pvr.ccz"));

    // Only the suffix is rewritten.
    EXPECT_EQ(fu->fullPathForFilename("sheet.pvr"), "");
    writeFile(root / "en/pop.ogg", "ogg");
    EXPECT_EQ(fu->fullPathForFilename("pop.caf.OGG"), "");
    // The same name failed just before, so the new alias must take effect at once, without a
    // purge.
    fu->addNameAlias(".caf.OGG", ".ogg");
    EXPECT_EQ(fu->fullPathForFilename("pop.caf.OGG"), p("en/pop.ogg"));
}

TEST_F(FileUtilsTest, LookupsFollowChangesOfSearchPathsAndFiles) {
    fu->setSearchPaths({"en"});
    EXPECT_EQ(fu->fullPathForFilename("lang.txt"), p("en/lang.txt"));
    // The first lookup may have been cached, so changing the search paths must also drop the
    // answers found under the old ones.
    fu->setSearchPaths({"zh"});
    EXPECT_EQ(fu->fullPathForFilename("lang.txt"), p("zh/lang.txt"));

    // A cached hit whose file went away is not returned.
    fs::remove(root / "zh/lang.txt");
    EXPECT_EQ(fu->fullPathForFilename("lang.txt"), "");
    // A miss is not remembered: the file can appear later.
    writeFile(root / "zh/lang.txt", "zh again");
    EXPECT_EQ(fu->fullPathForFilename("lang.txt"), p("zh/lang.txt"));
}

TEST_F(FileUtilsTest, ReadsWholeFilesAsBytes) {
    // The explicit length of 5 keeps the bytes after the embedded zero; built from the literal
    // alone, the string would end at "a".
    const std::string binary("a\0b\xff\n", 5);
    writeFile(root / "en/blob.bin", binary);
    auto data = fu->getDataFromFile("blob.bin");
    EXPECT_EQ(std::string(data.begin(), data.end()), binary);
    EXPECT_EQ(fu->getStringFromFile(p("en/blob.bin")), binary);
    EXPECT_TRUE(fu->getDataFromFile("missing.bin").empty());
    EXPECT_TRUE(fu->getDataFromFile("").empty());
    writeFile(root / "empty.txt", "");
    EXPECT_TRUE(fu->isFileExist("empty.txt"));
    // An empty file and a missing one both read as empty data; isFileExist is what tells them
    // apart.
    EXPECT_TRUE(fu->getDataFromFile("empty.txt").empty());
}

TEST_F(FileUtilsTest, WritesReplaceFilesWholeAndLeaveNoTemporaries) {
    const std::string target = p("out/data.bin");
    fs::create_directories(root / "out");
    ASSERT_TRUE(fu->writeStringToFile("first version", target));
    // The new content is 3 bytes and the old 13, so any part of the old file left in place would
    // show up in the comparison.
    ASSERT_TRUE(fu->writeDataToFile(std::vector<uint8_t>{1, 2, 3}, target));
    auto data = fu->getDataFromFile(target);
    EXPECT_EQ(data, (std::vector<uint8_t>{1, 2, 3}));
    // The folder holds the target alone, so a helper file used while writing must be gone by the
    // time the call returns.
    EXPECT_EQ(listDir(root / "out"), std::vector<std::string>{"data.bin"});

    // Failures leave nothing behind and report false.
    EXPECT_FALSE(fu->writeStringToFile("x", p("no-such-folder/data.bin")));
    EXPECT_FALSE(fs::exists(root / "no-such-folder"));
    EXPECT_FALSE(fu->writeStringToFile("x", "relative/path.bin"));
    EXPECT_FALSE(fu->writeStringToFile("x", p("out") + "/"));
    EXPECT_EQ(listDir(root / "out"), std::vector<std::string>{"data.bin"});
}

// Unlike a lookup, removal does not resolve names. only-root.txt can be found through the search
// paths and is still refused until its full path is given.
TEST_F(FileUtilsTest, RemoveFileTakesOnlyAbsoluteFilePaths) {
    EXPECT_FALSE(fu->removeFile("only-root.txt"));  // a name, not a path
    EXPECT_TRUE(fs::exists(root / "only-root.txt"));
    EXPECT_TRUE(fu->isFileExist("only-root.txt"));
    EXPECT_TRUE(fu->removeFile(p("only-root.txt")));
    // The name was looked up before the removal, so a cached path must not make the file seem to
    // exist.
    EXPECT_FALSE(fu->isFileExist("only-root.txt"));
    EXPECT_FALSE(fu->removeFile(p("only-root.txt")));
    // A folder is refused, and the check below confirms that its contents are untouched.
    EXPECT_FALSE(fu->removeFile(p("en")));  // folders stay
    EXPECT_TRUE(fs::exists(root / "en/lang.txt"));
}

// Missing folders are created at each level, and the stored path ends in exactly one slash whether
// or not the caller supplied it, so a file name can be appended directly.
TEST_F(FileUtilsTest, WritablePathIsCreatedAndEndsWithSlash) {
    const std::string dir = p("data/nested");
    ASSERT_TRUE(fu->setWritablePath(dir));
    EXPECT_EQ(fu->getWritablePath(), dir + "/");
    EXPECT_TRUE(fs::is_directory(dir));
    ASSERT_TRUE(fu->setWritablePath(dir + "/"));
    EXPECT_EQ(fu->getWritablePath(), dir + "/");

    EXPECT_EQ(fu->writablePathFor("PlayerIconFile.png"), dir + "/PlayerIconFile.png");
    // A name with a separator gives an empty string instead of a path, so callers have to check
    // for empty before they write.
    EXPECT_EQ(fu->writablePathFor("../settings.json"), "");
    EXPECT_EQ(fu->writablePathFor("a/b.png"), "");
}

TEST(FileUtilsSafeName, AcceptsOnlyPlainFileNames) {
    // 255 bytes is the longest name accepted; the 256-byte one below must fail.
    const std::string longest(255, 'a');
    for (std::string_view good : {std::string_view("PlayerIconFile.png"), std::string_view("a"),
                                  std::string_view("icon_12-3.v2.jpg"), std::string_view("name with space.png"),
                                  std::string_view("\xe4\xb8\xad.png"), std::string_view(longest)}) {
        EXPECT_TRUE(FileUtils::isSafeFileName(good)) << good;
    }
    const std::string tooLong(256, 'a');
    // The names are string views because one of them contains a zero byte, which a plain C string
    // could not carry; its length of 3 is given explicitly. Two dots are refused even in the
    // middle of a name, and so is a leading dot, while the non-ASCII name in the list above
    // passes.
    for (std::string_view bad :
         {std::string_view(""), std::string_view("."), std::string_view(".."), std::string_view(".hidden"),
          std::string_view("../x.png"), std::string_view("a/b.png"), std::string_view("/etc/passwd"),
          std::string_view("a\\b.png"), std::string_view("..\\x"), std::string_view("a..b"),
          std::string_view("x/"), std::string_view("a\0b", 3), std::string_view("line\nbreak"),
          std::string_view("del\x7f"), std::string_view(tooLong)}) {
        EXPECT_FALSE(FileUtils::isSafeFileName(bad)) << bad;
    }
}

TEST(FileUtilsDataFolder, TheHostsNameGoesIntoTheUserDataFolder) {
    struct Case {
        const char* xdg;
        const char* home;
        std::string expected;
    };
    // With neither variable set the folder falls back to /tmp, where the user id in the name keeps
    // the folders of different users apart.
    const std::string uid = std::to_string(::getuid());
    const Case cases[] = {
        {"/xdg/data", "/home/u", "/xdg/data/puzzle/"},
        {"/xdg/data/", "/home/u", "/xdg/data/puzzle/"},
        {"relative/xdg", "/home/u", "/home/u/.local/share/puzzle/"},  // XDG wants an absolute path
        {nullptr, "/home/u", "/home/u/.local/share/puzzle/"},
        {nullptr, nullptr, "/tmp/puzzle-" + uid + "/"},
    };
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate what getenv returned. After
    // the loop the old pointers serve only to tell whether a variable was set at all.
    const std::string xdgBefore = savedXdg ? savedXdg : "", homeBefore = savedHome ? savedHome : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xdg ? c.xdg : "-") + " " + (c.home ? c.home : "-"));
        // Null in a row means that the variable is absent, which is not the same as set to an
        // empty string.
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(FileUtils::userDataFolder("puzzle"), c.expected);
    }
    // A variable that was not set before is removed again instead of being left behind empty.
    savedXdg ? ::setenv("XDG_DATA_HOME", xdgBefore.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    savedHome ? ::setenv("HOME", homeBefore.c_str(), 1) : ::unsetenv("HOME");
}
