// Sprite sheets, sprites and labels as they reach the renderer.
#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "testing/LogCapture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Builds a format 2 sheet from pairs of frame name and rectangle text such as "{{0,0},{10,10}}".
// Every frame is unrotated, has no offset and has a source size of 10x10. Names go into the XML as
// they are, so they must not contain characters such as & or <.
std::string sheetPlist(const std::string& texture, const std::vector<std::pair<std::string, std::string>>& frames) {
    std::string s = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>frames</key><dict>)";
    for (auto& [name, rect] : frames) {
        s += "<key>" + name + "</key><dict><key>frame</key><string>" + rect +
             "</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
             "<key>sourceSize</key><string>{10,10}</string></dict>";
    }
    s += "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</key><string>" +
         texture + "</string></dict></dict></plist>";
    return s;
}

class SpriteTest : public EngineTest {
protected:
    // Both sheets supply Shared.png, at x 0 in a.plist and at x 10 in b.plist, so the origin of
    // its rectangle tells which sheet a frame came from. The process id in the folder name keeps
    // test processes running side by side out of each other's files.
    void SetUp() override {
        EngineTest::SetUp();
        dir = fs::temp_directory_path() / ("glintra-sprites-" + std::to_string(getpid()));
        fs::create_directories(dir);
        Image img = Image::blank(20, 10, 0xff0000ff);
        for (int y = 0; y < 10; ++y)
            for (int x = 10; x < 20; ++x) img.at(x, y)[1] = 255;  // right half yellow
        img.saveToFile((dir / "a.png").string());
        img.saveToFile((dir / "b.png").string());
        // The unnamed stream is closed at the end of the statement, so the sheet is completely on
        // disk before a test loads it.
        std::ofstream(dir / "a.plist") << sheetPlist("a.png", {{"Shared.png", "{{0,0},{10,10}}"}, {"OnlyA.png", "{{10,0},{10,10}}"}});
        std::ofstream(dir / "b.plist") << sheetPlist("b.png", {{"Shared.png", "{{10,0},{10,10}}"}});
        FileUtils::getInstance()->setResourceRoot(dir.string());
        FileUtils::getInstance()->setSearchPaths({});
    }
    void TearDown() override {
        EngineTest::TearDown();
        fs::remove_all(dir);
    }
    fs::path dir;
};

}  // namespace

TEST_F(SpriteTest, MissingFrameGivesNoSprite) {
    EXPECT_EQ(Sprite::createWithSpriteFrameName("Nowhere.png"), nullptr);
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("missing.plist"));
}

// A sheet that does not load says why, once however often it is asked for, and
// stays in the failure list that the program checks before showing its first screen.
TEST_F(SpriteTest, ASheetThatDoesNotLoadIsReportedOnceWithItsReason) {
    // Each sheet fails at a different step: lost.plist names a picture that does not exist,
    // cut.plist one that is cut short, junk.plist is broken XML, and missing.plist is never
    // written.
    std::ofstream(dir / "lost.plist") << sheetPlist("lost.png", {{"X.png", "{{0,0},{10,10}}"}});
    std::ofstream(dir / "cut.plist") << sheetPlist("cut.png", {{"X.png", "{{0,0},{10,10}}"}});
    std::ofstream(dir / "cut.png") << std::ifstream(dir / "a.png").rdbuf();
    // 40 bytes keep the PNG signature (8) and the header chunk (25) but no complete image data, so
    // the file is found and looks like a PNG, yet cannot be decoded.
    fs::resize_file(dir / "cut.png", 40);
    std::ofstream(dir / "junk.plist") << "<plist><dict><key>frames</key>";
    auto* cache = SpriteFrameCache::getInstance();
    // The cache is shared, so failures left by earlier tests would upset the count below.
    cache->clearLoadFailures();
    engine::testing::LogCapture log;
    // The second round asks for the same sheets again, which must add to the failure list but not
    // to the log.
    for (int round = 0; round < 2; ++round)
        for (const char* sheet : {"missing.plist", "lost.plist", "cut.plist", "junk.plist"})
            EXPECT_FALSE(cache->addSpriteFramesWithFile(sheet)) << sheet;
    // A sheet that loads must not wipe the failures recorded before it; the count of 8 below
    // depends on that.
    EXPECT_TRUE(cache->addSpriteFramesWithFile("a.plist"));
    std::string said;
    for (const std::string& line : log.lines()) said += line + "\n";

    const struct { const char* sheet; const char* reason; } cases[] = {
        {"missing.plist", "not found in "}, {"lost.plist", "texture is not found in "},
        {"cut.plist", "cut.png does not load"}, {"junk.plist", "not a readable plist"}};
    for (const auto& c : cases) {
        const std::string line = std::string("sprite sheet: \"") + c.sheet + "\" did not load: ";
        const size_t at = said.find(line);
        ASSERT_NE(at, std::string::npos) << said;
        // Searching again from just past the first match finds a second report of the same sheet.
        EXPECT_EQ(said.find(line, at + 1), std::string::npos) << "reported twice: " << said;
        // Only the text up to the end of this line is searched, so a reason logged for another
        // sheet cannot satisfy the check.
        EXPECT_NE(said.substr(at, said.find('\n', at) - at).find(c.reason), std::string::npos) << said;
    }
    EXPECT_NE(said.find(dir.string()), std::string::npos) << "names where it looked: " << said;
    // Four sheets in two rounds give 8 entries: the list keeps every failed request, in order,
    // while the log has one line for each sheet.
    ASSERT_EQ(cache->loadFailures().size(), 8u);
    EXPECT_EQ(cache->loadFailures()[0].plist, "missing.plist");
    cache->clearLoadFailures();
    EXPECT_TRUE(cache->loadFailures().empty());
}

TEST_F(SpriteTest, FramesMapToTheirRegionOfTheTexture) {
    // The second argument names a texture that SetUp never writes; the sheet has to load all the
    // same.
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("a.plist", "a.pvr.ccz"));
    auto s = Sprite::createWithSpriteFrameName("OnlyA.png");
    ASSERT_TRUE(s);
    s->setPosition(100, 100);
    scene->addChild(s.get());
    engine::testing::RecordingRenderer r;
    Director::getInstance()->drawScene(r);
    ASSERT_EQ(r.draws.size(), 1u);
    const auto& v = r.draws[0].vertices;
    // One quad drawn as two triangles.
    ASSERT_EQ(v.size(), 6u);
    // Centred on its position, the right half of the texture.
    float minX = 1e9, maxX = -1e9, minU = 1, maxU = 0;
    for (auto& p : v) {
        minX = std::min(minX, p.pos.x); maxX = std::max(maxX, p.pos.x);
        minU = std::min(minU, p.uv.x); maxU = std::max(maxU, p.uv.x);
    }
    // The frame is 10 wide and centred on x 100, so it reaches from 95 to 105. Its region starts
    // at pixel 10 of a texture 20 wide, which gives u from 10/20 = 0.5 to 20/20 = 1.
    EXPECT_FLOAT_EQ(minX, 95);
    EXPECT_FLOAT_EQ(maxX, 105);
    EXPECT_FLOAT_EQ(minU, 0.5f);
    EXPECT_FLOAT_EQ(maxU, 1.0f);
}

TEST_F(SpriteTest, UnloadingOneSheetKeepsANameAnotherSheetSupplies) {
    auto* cache = SpriteFrameCache::getInstance();
    ASSERT_TRUE(cache->addSpriteFramesWithFile("a.plist"));
    ASSERT_TRUE(cache->addSpriteFramesWithFile("b.plist"));
    // Unloading b must not take the shared name away with it, as sheet a still supplies it. The
    // name goes only when a is unloaded too.
    cache->removeSpriteFramesFromFile("b.plist");
    auto shared = cache->getSpriteFrameByName("Shared.png");
    ASSERT_TRUE(shared);
    EXPECT_FLOAT_EQ(shared->getRect().origin.x, 0);  // sheet a's copy is back
    cache->removeSpriteFramesFromFile("a.plist");
    EXPECT_FALSE(cache->getSpriteFrameByName("Shared.png"));
    EXPECT_FALSE(cache->getSpriteFrameByName("OnlyA.png"));
}

// A frame whose rectangle or offset is not a finite number is left out; the others on
// the sheet load. Every comparison with NaN is false, so a range check alone lets it by.
TEST_F(SpriteTest, FramesWithNonFiniteNumbersAreLeftOut) {
    // Writes a frame in the layout with a separate key for each number, unlike the single
    // rectangle string of sheetPlist. Only x, width and offsetX vary, so each bad frame below has
    // exactly one faulty number.
    auto format0 = [](const std::string& name, const std::string& x, const std::string& w, const std::string& ox) {
        return "<key>" + name + "</key><dict><key>x</key><real>" + x + "</real><key>y</key><integer>0</integer>" +
               "<key>width</key><real>" + w + "</real><key>height</key><integer>10</integer>" +
               "<key>offsetX</key><real>" + ox + "</real></dict>";
    };
    // 1e300 is finite as a double but far above the largest float, about 3.4e38, so it turns
    // infinite once it is stored as one. The 1e39 in the rectangles below does the same.
    std::string frames = format0("Good0.png", "0", "10", "0") + format0("NanX.png", "nan", "10", "0") +
                         format0("InfWidth.png", "0", "inf", "0") + format0("NanWidth.png", "0", "nan", "0") +
                         format0("HugeWidth.png", "0", "1e300", "0") + format0("NanOffset.png", "0", "10", "nan");
    // The rectangle text becomes part of the frame's name, which gives each bad frame its own key
    // to look up afterwards.
    for (const char* rect : {"{{nan,0},{10,10}}", "{{0,0},{inf,10}}", "{{0,0},{10,1e39}}"})
        frames += std::string("<key>Bad") + rect + "</key><dict><key>frame</key><string>" + rect +
                  "</string><key>sourceSize</key><string>{10,10}</string></dict>";
    // In this layout a bad offset costs only the offset and the frame stays, whereas NanOffset.png
    // above, with its offset in a key of its own, is dropped.
    frames += "<key>Good2.png</key><dict><key>frame</key><string>{{10,0},{10,10}}</string>"
              "<key>offset</key><string>{0,nan}</string><key>sourceSize</key><string>{10,10}</string></dict>";
    std::ofstream(dir / "c.plist") << "<plist><dict><key>frames</key><dict>" << frames
                                   << "</dict><key>metadata</key><dict><key>textureFileName</key><string>a.png"
                                      "</string></dict></dict></plist>";
    auto* cache = SpriteFrameCache::getInstance();
    // The load must succeed although most frames on the sheet are bad: they are dropped one by one
    // and do not fail the sheet.
    ASSERT_TRUE(cache->addSpriteFramesWithFile("c.plist"));
    EXPECT_TRUE(cache->getSpriteFrameByName("Good0.png"));
    for (const char* bad : {"NanX.png", "InfWidth.png", "NanWidth.png", "HugeWidth.png", "NanOffset.png",
                            "Bad{{nan,0},{10,10}}", "Bad{{0,0},{inf,10}}", "Bad{{0,0},{10,1e39}}"})
        EXPECT_FALSE(cache->getSpriteFrameByName(bad)) << bad;
    // An offset that does not read falls back to none, as a missing one does.
    auto good2 = cache->getSpriteFrameByName("Good2.png");
    ASSERT_TRUE(good2);
    EXPECT_FLOAT_EQ(good2->getRect().origin.x, 10);
    // Takes the sheet's frames out of the shared cache again.
    cache->removeSpriteFramesFromFile("c.plist");
}

TEST_F(SpriteTest, OpacityCascadesThroughLabelsButNotPlainNodes) {
    auto plain = Node::create();
    plain->setOpacity(100);
    auto label = Label::createWithBMFont("none.fnt", "12");
    label->setOpacity(128);
    auto child = Node::create();
    // The child is added after the label's opacity was set, so it has to take over the 128 on
    // joining and not only when the opacity changes.
    label->addChild(child.get());
    auto inPlain = Node::create();
    plain->addChild(inPlain.get());
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    // The plain parent's 100 stays with the parent; its child still shows at its own full 255.
    EXPECT_EQ(inPlain->getDisplayedOpacity(), 255);
}

TEST_F(SpriteTest, BitmapLabelMeasuresItsText) {
    // SetUp writes no none.fnt, so the label has to measure its text without that font file.
    auto one = Label::createWithBMFont("none.fnt", "1");
    auto four = Label::createWithBMFont("none.fnt", "1234");
    EXPECT_GT(one->getContentSize().width, 0);
    // Every digit counts as equally wide, so four take four times the width of one. After
    // setString the size must be measured again, down to two.
    EXPECT_FLOAT_EQ(four->getContentSize().width, 4 * one->getContentSize().width);
    four->setString("12");
    EXPECT_FLOAT_EQ(four->getContentSize().width, 2 * one->getContentSize().width);
}
