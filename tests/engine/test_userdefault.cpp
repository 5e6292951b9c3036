/*
 * Exercises the settings store in memory and on disk: typed reads and writes, the JSON it saves,
 * how it loads damaged input and what survives a killed writer. Setters change memory and flush()
 * writes the file, so the disk tests open a second store on the same path to see what was really
 * saved. Loading has two grades of failure: a file that does not parse as one JSON object is moved
 * aside, while a bad value inside a sound file costs just that key. The last test forks a process
 * that flushes without pause, kills it again and again, and requires each reload to show one whole
 * state.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/UserDefault.h"
#include "testing/KillRounds.h"
#include "testing/LogCapture.h"
#include "testing/MemoryStore.h"

namespace fs = std::filesystem;
using engine::UserDefault;
using Type = UserDefault::Type;

namespace {

// Binary mode keeps the bytes exact for comparisons with what was written. A file that cannot be
// opened reads as an empty string, so existence has to be checked separately.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The stream is a temporary, so it is flushed and closed before the function returns and a store
// opened next sees the whole content. Old content is replaced.
void writeFile(const fs::path& p, const std::string& content) { std::ofstream(p, std::ios::binary) << content; }

// Sorted because directory iteration has no defined order.
std::vector<std::string> listDir(const fs::path& dir) {
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Gives each test a new, empty directory. The settings file itself is not created, so a test
// starts with a missing file unless it writes one.
class UserDefaultFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to
        // a literal.
        char tmpl[] = "/tmp/glintra-settings-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = (dir / "settings.json").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
    std::string path;
};

}  // namespace

TEST(UserDefault, EachTypeReadsBackAndOtherTypesReadAsDefaults) {
    auto store = UserDefault::createInMemory();
    store->setBoolForKey("b", true);
    store->setIntegerForKey("i", -7);
    store->setDoubleForKey("d", 0.99);
    store->setStringForKey("s", "text");
    store->setDataForKey("y", std::vector<uint8_t>{0, 1, 2});

    EXPECT_TRUE(store->getBoolForKey("b"));
    EXPECT_EQ(store->getIntegerForKey("i"), -7);
    EXPECT_DOUBLE_EQ(store->getDoubleForKey("d"), 0.99);
    EXPECT_EQ(store->getStringForKey("s"), "text");
    EXPECT_EQ(store->getDataForKey("y"), (std::vector<uint8_t>{0, 1, 2}));

    // Every key read as every other type gives that type's default, or the given one.
    for (const char* key : {"b", "i", "d", "s", "y", "missing"}) {
        SCOPED_TRACE(key);
        // Asking for the stored type skips the one getter that matches. Of the 30 pairs of key and
        // type, 25 are mismatches and must give defaults; "missing" matches nothing and goes
        // through all five blocks.
        Type t = store->typeOf(key);
        if (t != Type::Bool) {
            EXPECT_FALSE(store->getBoolForKey(key));
            EXPECT_TRUE(store->getBoolForKey(key, true));
        }
        if (t != Type::Int) {
            EXPECT_EQ(store->getIntegerForKey(key), 0);
            EXPECT_EQ(store->getIntegerForKey(key, 5), 5);
        }
        if (t != Type::Double) {
            EXPECT_EQ(store->getDoubleForKey(key), 0.0);
            EXPECT_EQ(store->getDoubleForKey(key, 1.5), 1.5);
        }
        if (t != Type::String) {
            EXPECT_EQ(store->getStringForKey(key), "");
            EXPECT_EQ(store->getStringForKey(key, "dflt"), "dflt");
        }
        if (t != Type::Bytes) {
            EXPECT_TRUE(store->getDataForKey(key).empty());
        }
    }
    EXPECT_EQ(store->typeOf("missing"), Type::None);

    // Keys are case-sensitive; writing another type replaces the value and its type.
    EXPECT_EQ(store->getIntegerForKey("I"), 0);
    store->setStringForKey("i", "now text");
    EXPECT_EQ(store->typeOf("i"), Type::String);
    EXPECT_EQ(store->getIntegerForKey("i", 9), 9);
    // "i" is listed once although it was written under two types, and the list is sorted whatever
    // the order of writing.
    EXPECT_EQ(store->keys(), (std::vector<std::string>{"b", "d", "i", "s", "y"}));
}

TEST_F(UserDefaultFile, EveryValueSurvivesAFileRoundTrip) {
    std::vector<uint8_t> allBytes(256);
    for (int i = 0; i < 256; ++i) allBytes[i] = uint8_t(i);
    // The NUL is added as a char because a literal converted to std::string would end at it, and
    // the text after it would never be tested.
    const std::string awkward = std::string("quote \" backslash \\ newline \n tab \t nul ") + '\0' +
                                " ctrl \x01 utf8 \xe4\xb8\xad\xe6\x96\x87";
    // Picked for what text formats tend to lose: the sign of zero, the smallest subnormal 5e-324,
    // and the infinities, which have no JSON number form.
    const double doubles[] = {0.1, 1.0, -2.0, 1e300, 5e-324, -0.0, 123456789.125,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    {
        auto store = UserDefault::createWithFile(path);
        store->setBoolForKey("bool.true", true);
        store->setBoolForKey("bool.false", false);
        store->setIntegerForKey("int.min", std::numeric_limits<int32_t>::min());
        store->setIntegerForKey("int.max", std::numeric_limits<int32_t>::max());
        for (size_t i = 0; i < std::size(doubles); ++i) store->setDoubleForKey("double." + std::to_string(i), doubles[i]);
        store->setDoubleForKey("double.nan", std::nan(""));
        store->setStringForKey("text.awkward", awkward);
        store->setStringForKey("text.empty", "");
        store->setStringForKey("key with \"quotes\" and \xc3\xa9", "v");
        store->setDataForKey("bytes.all", allBytes);
        store->setDataForKey("bytes.empty", std::vector<uint8_t>{});
        ASSERT_TRUE(store->flush());
    }
    auto back = UserDefault::createWithFile(path);
    EXPECT_TRUE(back->getBoolForKey("bool.true"));
    // false is also what a missing key reads as, so the type is checked to prove that the entry
    // was saved. The empty text and empty bytes below are checked the same way.
    EXPECT_EQ(back->typeOf("bool.false"), Type::Bool);
    EXPECT_EQ(back->getIntegerForKey("int.min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(back->getIntegerForKey("int.max"), std::numeric_limits<int32_t>::max());
    for (size_t i = 0; i < std::size(doubles); ++i) {
        // The default 42 is in none of the cases, so a lost entry cannot pass for a stored zero.
        double d = back->getDoubleForKey("double." + std::to_string(i), 42);
        EXPECT_EQ(d, doubles[i]) << i;
        // -0.0 == 0.0 is true, so only the sign bit shows whether the minus survived.
        EXPECT_EQ(std::signbit(d), std::signbit(doubles[i])) << i;
    }
    // NaN is unequal even to itself, which is why it is kept out of the array and tested on its
    // own.
    EXPECT_TRUE(std::isnan(back->getDoubleForKey("double.nan")));
    EXPECT_EQ(back->getStringForKey("text.awkward"), awkward);
    EXPECT_EQ(back->typeOf("text.empty"), Type::String);
    EXPECT_EQ(back->getStringForKey("key with \"quotes\" and \xc3\xa9"), "v");
    EXPECT_EQ(back->getDataForKey("bytes.all"), allBytes);
    EXPECT_EQ(back->typeOf("bytes.empty"), Type::Bytes);
    EXPECT_EQ(back->keys(), UserDefault::createWithFile(path)->keys());
    // Loading and serialising again gives the same bytes, so a load followed by a flush does not
    // change an untouched file.
    EXPECT_EQ(back->toJson(), readFile(path));
}

TEST_F(UserDefaultFile, TheFileIsSortedReadableJson) {
    auto store = UserDefault::createWithFile(path);
    store->setIntegerForKey("zeta", 3);
    store->setDoubleForKey("alpha", 2.0);
    store->setDoubleForKey("big", 1e300);
    store->setDataForKey("mid", std::vector<uint8_t>{'h', 'i'});
    store->setStringForKey("beta", "x");
    ASSERT_TRUE(store->flush());
    const std::string text = readFile(path);

    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    ASSERT_FALSE(doc.HasParseError()) << text;
    ASSERT_TRUE(doc.IsObject());
    std::vector<std::string> order;
    // RapidJSON keeps members in document order, so this is the order in the file and not one made
    // by the parser.
    for (auto m = doc.MemberBegin(); m != doc.MemberEnd(); ++m) order.push_back(m->name.GetString());
    EXPECT_EQ(order, (std::vector<std::string>{"alpha", "beta", "big", "mid", "zeta"}));
    EXPECT_STREQ(doc["zeta"]["type"].GetString(), "int");
    EXPECT_STREQ(doc["beta"]["type"].GetString(), "text");
    // The bytes 0x68 0x69 split into the 6-bit groups 26, 6 and 36, which are a, G and k in
    // base64; one = pads the group of four.
    EXPECT_STREQ(doc["mid"]["value"].GetString(), "aGk=");
    // Doubles keep a decimal point, so they never read back as integers.
    EXPECT_NE(text.find("\"value\": 2.0}"), std::string::npos) << text;
    EXPECT_NE(text.find("\"value\": 1.0e+300}"), std::string::npos) << text;
    EXPECT_TRUE(doc["alpha"]["value"].IsDouble());
    // Five keys give five lines, and the opening and closing braces add one each.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 7);  // one line per key
}

TEST_F(UserDefaultFile, WritesStayInMemoryUntilFlush) {
    auto store = UserDefault::createWithFile(path);
    store->setIntegerForKey("level", 4);
    EXPECT_FALSE(fs::exists(path));
    // A missing file is an ordinary empty store, not an error.
    EXPECT_EQ(UserDefault::createWithFile(path)->getIntegerForKey("level"), 0);

    ASSERT_TRUE(store->flush());
    EXPECT_EQ(UserDefault::createWithFile(path)->getIntegerForKey("level"), 4);

    store->setIntegerForKey("level", 5);
    // The change to 5 is still in memory, so the file must go on showing the last flushed value,
    // 4.
    EXPECT_EQ(UserDefault::createWithFile(path)->getIntegerForKey("level"), 4);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(UserDefault::createWithFile(path)->getIntegerForKey("level"), 5);
    EXPECT_EQ(listDir(dir), std::vector<std::string>{"settings.json"});  // no temporaries left
}

TEST_F(UserDefaultFile, FlushCreatesTheFolderAndReportsFailure) {
    const std::string nested = (dir / "a/b/settings.json").string();
    auto store = UserDefault::createWithFile(nested);
    store->setBoolForKey("k", true);
    ASSERT_TRUE(store->flush());
    EXPECT_TRUE(UserDefault::createWithFile(nested)->getBoolForKey("k"));

    // A regular file where a folder is needed makes the save fail whatever rights the test runs
    // with, which a read-only folder would not do for root.
    writeFile(dir / "plainfile", "x");
    auto broken = UserDefault::createWithFile((dir / "plainfile/settings.json").string());
    broken->setIntegerForKey("k", 1);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(broken->flush());
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("could not save"), std::string::npos);
    EXPECT_EQ(broken->getIntegerForKey("k"), 1);  // still in memory
}

// The observer runs once per flush, with the values of that moment. 2 is overwritten before any
// flush and is never seen; the third flush has nothing new to save but still notifies, hence 1, 3,
// 3.
TEST(UserDefault, FlushObserverSeesTheFlushedState) {
    auto store = UserDefault::createInMemory();
    std::vector<int> seen;
    store->setFlushObserver([&](const UserDefault& s) { seen.push_back(s.getIntegerForKey("n")); });
    store->setIntegerForKey("n", 1);
    store->flush();
    store->setIntegerForKey("n", 2);
    store->setIntegerForKey("n", 3);
    store->flush();
    store->flush();
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 3}));
    EXPECT_EQ(store->flushCount(), 3);
}

TEST(UserDefault, ImportAcceptsTypedEntriesAndShorthandAllOrNothing) {
    auto store = UserDefault::createInMemory();
    std::string error;
    // A bare value takes its type from how it is written: 3 is an int, while 2.0 is a double
    // because of its decimal point. Bytes have no bare form here and need the typed object; "AAEC"
    // decodes to 0, 1, 2.
    ASSERT_TRUE(store->importJson(R"({"i": 3, "b": true, "d": 1.5, "d2": 2.0, "s": "x",
                                      "y": {"type": "bytes", "value": "AAEC"},
                                      "t": {"type": "int", "value": -4}})", &error)) << error;
    EXPECT_EQ(store->typeOf("i"), Type::Int);
    EXPECT_EQ(store->typeOf("d2"), Type::Double);
    EXPECT_EQ(store->getDataForKey("y"), (std::vector<uint8_t>{0, 1, 2}));
    EXPECT_EQ(store->getIntegerForKey("t"), -4);

    // All but the array carry "i": 5 ahead of the fault, so an import that applied entries as it
    // went would leave 5 where 3 is expected. 5000000000 is beyond the int32 limit of 2147483647,
    // and a single base64 character holds 6 bits, too few for one byte.
    const char* bad[] = {
        R"({"i": 5, "x": [1]})",
        R"({"i": 5, "x": 5000000000})",
        R"({"i": 5, "x": {"type": "int", "value": 1.5}})",
        R"({"i": 5, "x": {"type": "bytes", "value": "A"}})",
        R"({"i": 5, "x": {"type": "colour", "value": 1}})",
        R"({"i": 5, "x": {"value": 1}})",
        R"([1, 2])",
        R"({"i": 5)",
    };
    for (const char* doc : bad) {
        EXPECT_FALSE(store->importJson(doc, &error)) << doc;
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(store->getIntegerForKey("i"), 3) << doc;  // untouched
        EXPECT_EQ(store->typeOf("x"), Type::None) << doc;
    }
}

TEST_F(UserDefaultFile, ADamagedFileIsMovedAsideAndTheStoreStartsEmpty) {
    // In each case the document as a whole is refused, so no key can be rescued. That includes a
    // second object after the first and the leading zero in 01. The last two nest up to a million
    // levels deep and must be turned down without using up the stack; the very last is balanced,
    // so depth alone condemns it.
    const std::string damaged[] = {
        R"({"level": {"type": "int", "value": 3}, "coins": {"ty)",  // torn
        "",
        "\x89PNG\r\n\x1a\n binary junk",
        R"(["not", "an", "object"])",
        R"(3)",
        R"({"level": 1} {"level": 2})",
        R"({"level": 01})",
        std::string(1000000, '['),
        "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    int n = 0;
    for (const std::string& content : damaged) {
        ++n;
        // Cut to 80 characters because the longest case is a megabyte.
        SCOPED_TRACE(content.substr(0, 80));
        writeFile(path, content);
        ::testing::internal::CaptureStderr();
        auto store = UserDefault::createWithFile(path);
        std::string err = ::testing::internal::GetCapturedStderr();

        EXPECT_TRUE(store->keys().empty());
        // One line per damaged file, and it has to name the path.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(path), std::string::npos) << err;
        // The earlier copies stay in the directory, so the n-th damaged file must take suffix n
        // rather than overwrite one of them.
        const fs::path aside = path + ".corrupt-" + std::to_string(n);
        ASSERT_TRUE(fs::exists(aside)) << err;
        // The content is kept byte for byte, so the player's data can still be examined or
        // restored by hand.
        EXPECT_EQ(readFile(aside), content);
        EXPECT_FALSE(fs::exists(path));
    }
    // The store works normally afterwards.
    auto store = UserDefault::createWithFile(path);
    store->setIntegerForKey("level", 1);
    ASSERT_TRUE(store->flush());
    EXPECT_EQ(UserDefault::createWithFile(path)->getIntegerForKey("level"), 1);
}

// Values a store must read exactly as written, whatever their digits.
TEST(UserDefault, NumbersReadAsTheirTextSays) {
    // These numbers upset parsers that collect digits in an integer and scale afterwards. 0e400 is
    // zero, not an overflow. 184467440737095516159 is ten times the largest 64-bit value plus 9,
    // so its last digit no longer fits. The long 0.1000… is the exact value of the double nearest
    // to 0.1 and must come back as that double. 1.7976931348623157e308 is the largest finite
    // double.
    struct Case {
        const char* json;
        double want;
    } cases[] = {
        {R"({"k": 0e41})", 0.0},
        {R"({"k": 0e400})", 0.0},
        {R"({"k": {"type": "double", "value": 184467440737095516159}})", 184467440737095516159.0},
        {R"({"k": 0.184467440737095516159})", 0.184467440737095516159},
        {R"({"k": -0.0})", -0.0},
        {R"({"k": 1.7976931348623157e308})", 1.7976931348623157e308},
        {R"({"k": 4.9406564584124654e-324})", 4.9406564584124654e-324},
        {R"({"k": 0.1000000000000000055511151231257827021181583404541015625})", 0.1},
        {R"({"k": {"type": "double", "value": -7}})", -7.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        auto store = UserDefault::createInMemory();
        std::string error;
        ASSERT_TRUE(store->importJson(c.json, &error)) << error;
        // An exponent or decimal point makes a bare number a double, even when its value is whole.
        // The -7 has neither and is a double only because its entry says so.
        ASSERT_EQ(store->typeOf("k"), Type::Double);
        const double got = store->getDoubleForKey("k");
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(std::signbit(got), std::signbit(c.want));
    }
    auto store = UserDefault::createInMemory();
    // The two ends of the int32 range must still count as ints. -0 stays an int when the entry
    // says so, although a parser may see it as a negative zero.
    ASSERT_TRUE(store->importJson(R"({"a": -2147483648, "b": 2147483647, "c": {"type": "int", "value": -0}})"));
    EXPECT_EQ(store->getIntegerForKey("a"), INT32_MIN);
    EXPECT_EQ(store->getIntegerForKey("b"), INT32_MAX);
    EXPECT_EQ(store->typeOf("c"), Type::Int);
}

// A value that cannot be read costs that value only: the rest of the file is kept and
// the file stays where it is.
TEST_F(UserDefaultFile, AnUnreadableValueIsDroppedAndTheOthersKept) {
    // Each of these is well-formed JSON, which is what separates them from the damaged files
    // above: only the meaning is wrong. 3000000000 does not fit an int32, and 1e400 and -1e309 do
    // not fit a double.
    const std::string bad[] = {
        R"(3000000000)",
        R"({"type": "int", "value": 3000000000})",
        R"({"type": "int", "value": "three"})",
        R"({"type": "int", "value": 1.5})",
        R"({"type": "double", "value": 1e400})",
        R"(-1e309)",
        R"({"type": "bytes", "value": "not base64!"})",
        R"({"type": "mystery", "value": 1})",
        R"({"value": 1})",
        R"({"type": "bool"})",
        R"([1, 2])",
        R"(null)",
    };
    std::string good;
    // Each good entry ends in a comma, so the bad one can follow as the last member without
    // breaking the syntax.
    for (int i = 0; i < 20; ++i) good += "\"kGood" + std::to_string(i) + "\": {\"type\": \"int\", \"value\": " + std::to_string(i) + "},\n";
    for (const std::string& value : bad) {
        SCOPED_TRACE(value);
        const std::string content = "{" + good + "\"kCurrentLevelIndexAtClassicKey\": " + value + "}";
        writeFile(path, content);
        // Must exist before the store is created, because the warning is logged during loading.
        engine::testing::LogCapture log;
        auto store = UserDefault::createWithFile(path);

        EXPECT_EQ(store->keys().size(), 20u);
        // The default -1 keeps a lost "kGood0" from passing as its stored value, 0.
        for (int i = 0; i < 20; ++i) EXPECT_EQ(store->getIntegerForKey("kGood" + std::to_string(i), -1), i);
        EXPECT_EQ(store->typeOf("kCurrentLevelIndexAtClassicKey"), Type::None);
        EXPECT_EQ(log.count(), 1u);
        EXPECT_TRUE(log.contains(engine::LogLevel::Warning, "settings", "kCurrentLevelIndexAtClassicKey"));
        // Loading must not rewrite the file: the dropped value is still there until the next
        // flush.
        EXPECT_EQ(readFile(path), content);
        EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
    }
    // A later bad repeat of a key leaves nothing of the earlier one.
    writeFile(path, R"({"k": 1, "k": "x", "j": 2, "j": 3000000000})");
    engine::testing::LogCapture log;
    auto store = UserDefault::createWithFile(path);
    EXPECT_EQ(store->keys(), std::vector<std::string>{"k"});
    EXPECT_EQ(store->getStringForKey("k"), "x");
}

TEST_F(UserDefaultFile, LeftoverTemporaryFilesAreIgnoredAndCleanedUp) {
    {
        auto store = UserDefault::createWithFile(path);
        store->setIntegerForKey("level", 7);
        ASSERT_TRUE(store->flush());
    }
    // A writer that died half-way left a torn temporary file behind.
    pid_t dead = fork();
    // The child exits at once, which yields the id of a process that has certainly ended. _exit
    // keeps it from running the test program's own exit handlers.
    if (dead == 0) _exit(0);
    ASSERT_GT(dead, 0);
    // Until it is waited for, the child is a zombie whose id still counts as existing, and its
    // file would look like that of a live writer.
    waitpid(dead, nullptr, 0);
    // The process id in the name is how loading tells a dead writer's leftovers from a file still
    // being written.
    const std::string torn = path + ".tmp." + std::to_string(dead) + ".0";
    writeFile(torn, R"({"level": {"type": "int", "val)");
    // One of a live process (this one pretending to be another writer) is left alone.
    const std::string live = path + ".tmp." + std::to_string(getppid()) + ".3";
    writeFile(live, "{");

    ::testing::internal::CaptureStderr();
    auto store = UserDefault::createWithFile(path);
    // Clearing up leftovers is routine and must not log anything.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(store->getIntegerForKey("level"), 7);
    EXPECT_FALSE(fs::exists(torn));
    EXPECT_TRUE(fs::exists(live));
}

TEST(UserDefault, ProcessWideInstanceAndMemoryStoreHelper) {
    engine::testing::MemoryStore outer;
    UserDefault* before = UserDefault::getInstance();
    ASSERT_NE(before, nullptr);
    before->setIntegerForKey("outer", 1);
    {
        // The helper puts its own store in place as the process-wide instance and brings the
        // previous one back when it goes out of scope, so scopes can be nested. The arrow reaches
        // the store, the dot the helper itself.
        engine::testing::MemoryStore store(R"({"kLevelKey": 3, "kName": "ann"})");
        EXPECT_NE(UserDefault::getInstance(), before);
        EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("kLevelKey"), 3);
        EXPECT_EQ(store->getStringForKey("kName"), "ann");
        EXPECT_EQ(store->getIntegerForKey("outer"), 0);  // a fresh store
        store->setIntegerForKey("kLevelKey", 4);
        store->flush();
        EXPECT_EQ(store->flushCount(), 1);
        EXPECT_THROW(store.preload("{broken"), std::invalid_argument);
    }
    // The same pointer and the value 1 show that the outer store was set aside, not rebuilt; the 0
    // below shows that nothing written in the inner scope leaked out.
    EXPECT_EQ(UserDefault::getInstance(), before);
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("outer"), 1);
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("kLevelKey"), 0);
}

// ---------------------------------------------------------------------------
// Crash safety: a writer process is killed at random moments while it flushes.

namespace {

// Text and blob are computed from the counter alone, so the checking process can rebuild what
// state n must hold without being told by the writer.
std::string stateText(int32_t n) { return "state-" + std::to_string(n); }

// Two pages of bytes that differ from one state to the next.
std::vector<uint8_t> stateBlob(int32_t n) {
    std::vector<uint8_t> blob(8 * 1024);
    // Mixing in n gives each state its own sequence. The start value must not be zero, since
    // xorshift would then produce nothing but zeros.
    uint32_t x = 2463534242u ^ static_cast<uint32_t>(n);
    for (auto& b : blob) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<uint8_t>(x);
    }
    return blob;
}

// Runs in the forked child: reports -1 once loaded, then flushes again and again,
// reporting each finished flush.
[[noreturn]] void runWriter(const std::string& path, int reportFd) {
    auto store = UserDefault::createWithFile(path);
    // Counting goes on from what the previous round left on disk, so states rise across rounds
    // instead of starting again at 1.
    int32_t n = store->getIntegerForKey("counter");
    // 100 strings of 60 characters make the file larger, so each flush takes longer and a kill is
    // more likely to land inside it.
    for (int i = 0; i < 100; ++i) store->setStringForKey("filler." + std::to_string(i), std::string(60, char('a' + i % 26)));
    engine::testing::reportWrite(reportFd, -1);
    // There is no normal way out: the loop ends when the process is killed, or with exit code 3 if
    // a flush fails.
    for (;;) {
        ++n;
        store->setIntegerForKey("counter", n);
        store->setStringForKey("text", stateText(n));
        store->setDataForKey("blob", stateBlob(n));
        store->setDoubleForKey("half", n / 2.0);
        if (!store->flush()) _exit(3);
        // Reported only after flush() has returned. A kill between the two leaves state n on disk
        // while the last report says n - 1, so the file may be one ahead of the reports.
        engine::testing::reportWrite(reportFd, n);
    }
}

}  // namespace

// Each round forks a writer, kills it and reloads the file in the test process. The second
// callback checks that state and hands its counter back to the round runner.
TEST_F(UserDefaultFile, KilledWritersAlwaysLeaveTheLastOrPreviousFlushedState) {
    const int kRounds = 300;
    engine::testing::KillRoundsResult result;
    engine::testing::runKillRounds(
        kRounds, 20240611, 0, [&](int fd) { runWriter(path, fd); },
        [&](int32_t) {
            // Set up before the load, so that any complaint about the file is caught. None is
            // allowed: the settings file must be whole after each kill, not merely recoverable.
            engine::testing::LogCapture log;
            auto store = UserDefault::createWithFile(path);
            EXPECT_EQ(log.lines(), std::vector<std::string>{});
            EXPECT_FALSE(fs::exists(path + ".corrupt-1"));
            int32_t n = store->getIntegerForKey("counter");
            // 0 means that no flush had finished yet, so there is no state to compare.
            if (n > 0) {
                // One consistent state, never a mix of two flushes.
                EXPECT_EQ(store->getStringForKey("text"), stateText(n));
                EXPECT_EQ(store->getDataForKey("blob"), stateBlob(n));
                EXPECT_EQ(store->getDoubleForKey("half"), n / 2.0);
                // 99 % 26 is 21, so this is sixty times the letter v. As the last filler written
                // to the store, it stands for the rest of the block.
                EXPECT_EQ(store->getStringForKey("filler.99"), std::string(60, char('a' + 99 % 26)));
            }
            return n;
        },
        &result);
    // Failures inside the callbacks do not end this function by themselves; without this stop the
    // figures below would be judged on a broken run.
    ASSERT_FALSE(HasFailure());
    // The kills must have hit a writer that was busy flushing, not just starting up.
    EXPECT_GT(result.roundsWithProgress, kRounds / 4);
    // These two figures are only recorded in the test report; they decide nothing.
    RecordProperty("flushes", result.last);
    RecordProperty("unreportedFlushes", result.roundsWithUnreportedWrite);
    // Temporary files of the killed writers were removed when the store was loaded.
    EXPECT_EQ(listDir(dir), std::vector<std::string>{"settings.json"});
}
