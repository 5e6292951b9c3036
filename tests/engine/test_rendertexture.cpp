// Render textures without a real backend: the target calls they make, the picture a
// headless run leaves, and saving it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "EngineFixture.h"
#include "engine/FileUtils.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;
using engine::testing::RecordingRenderer;
using Kind = RecordingRenderer::Event::Kind;
namespace fs = std::filesystem;

namespace {

class RenderTextureTest : public EngineTest {
protected:
    // mkdtemp writes the unique suffix over the XXXXXX in place, so it needs a buffer it may
    // change, not a constant string. The writable path belongs to the shared FileUtils, so the old
    // one is kept for TearDown to put back.
    void SetUp() override {
        EngineTest::SetUp();
        std::string tmpl = (fs::temp_directory_path() / "glintra-rt-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        savedWritable = FileUtils::getInstance()->getWritablePath();
        ASSERT_TRUE(FileUtils::getInstance()->setWritablePath(dir.string()));
        texture = Texture2D::createWithImage(Image::blank(10, 10, 0xff0000ff));
    }
    // Puts the old writable path back before the folder goes, so FileUtils is not left pointing at
    // a deleted folder.
    void TearDown() override {
        FileUtils::getInstance()->setWritablePath(savedWritable);
        fs::remove_all(dir);
        EngineTest::TearDown();
    }
    fs::path dir;
    std::string savedWritable;
    RefPtr<Texture2D> texture;
};

TEST_F(RenderTextureTest, DrawsTheSubtreeOnceIntoATargetOfItsSize) {
    auto rt = RenderTexture::create(64, 32);
    auto s = Sprite::createWithTexture(texture);
    s->setPosition(10, 20);
    s->setGrey(true);
    auto child = Sprite::createWithTexture(texture);
    // The child makes the subtree two sprites, hence the two draw calls expected between opening
    // and closing the target.
    s->addChild(child.get());
    RecordingRenderer r;
    rt->begin(&r);
    EXPECT_TRUE(rt->isDrawing());
    rt->renderNode(s.get());
    rt->end();
    EXPECT_FALSE(rt->isDrawing());
    const std::vector<Kind> expected = {Kind::BeginTarget, Kind::DrawCall, Kind::DrawCall, Kind::EndTarget};
    EXPECT_EQ(r.eventKinds(), expected);
    EXPECT_EQ(r.events[0].width, 64);
    EXPECT_EQ(r.events[0].height, 32);
    EXPECT_EQ(r.events[0].origin, Vec2(0, 0));
    ASSERT_EQ(r.draws.size(), 2u);
    // A depth of 1 means the draw was recorded while one target was open.
    EXPECT_EQ(r.draws[0].targetDepth, 1);
    EXPECT_TRUE(r.draws[0].grey);  // grey sprites stay grey in the picture
    // Placed by its own transform in the picture's pixels.
    EXPECT_EQ(r.draws[0].vertices[0].pos, Vec2(5, 15));
    // Drawing outside begin/end goes nowhere.
    rt->renderNode(s.get());
    // Still the two draws from before: the call after end() added none.
    EXPECT_EQ(r.draws.size(), 2u);
}

TEST_F(RenderTextureTest, HeadlessPictureHasTheRightSizeAndTheClearColour) {
    auto rt = RenderTexture::create(40, 30);
    auto s = Sprite::createWithTexture(texture);
    rt->render({s.get()});  // no renderer anywhere: a headless run
    const Image& img = rt->getImage();
    ASSERT_EQ(img.width, 40);
    ASSERT_EQ(img.height, 30);
    // Alpha 0 shows that a picture rendered without a clear colour starts out transparent.
    EXPECT_EQ(img.at(20, 15)[3], 0);

    rt->beginWithClear(Color4B(10, 20, 30, 255));
    rt->end();
    // Opposite corners are read, red at the first pixel and blue at the last, so the clear has to
    // fill the whole 40x30 picture.
    EXPECT_EQ(rt->getImage().at(0, 0)[0], 10);
    EXPECT_EQ(rt->getImage().at(39, 29)[2], 30);
}

TEST_F(RenderTextureTest, TheTextureKeepsItsIdentityAndSpritesSeeTheNewPicture) {
    auto rt = RenderTexture::create(16, 16);
    Texture2D* tex = rt->getTexture();
    // The sprite takes the texture before anything is drawn. It can show the green picture later
    // only if the texture object is updated and not replaced.
    auto user = Sprite::createWithTexture(rt->getTextureRef());
    // The version is read before drawing, as its growth is what tells a backend that its uploaded
    // copy is out of date.
    const uint64_t before = tex->getVersion();
    rt->beginWithClear(Color4B(0, 255, 0, 255));
    rt->end();
    EXPECT_EQ(rt->getTexture(), tex);
    EXPECT_GT(tex->getVersion(), before);  // backends upload it again
    EXPECT_EQ(user->getTexture(), tex);
    EXPECT_EQ(user->getTexture()->getImage().at(3, 3)[1], 255);
    // The node shows its own picture through a child sprite that fills it.
    ASSERT_NE(rt->getSprite(), nullptr);
    EXPECT_EQ(rt->getSprite()->getParent(), rt.get());
    EXPECT_EQ(rt->getSprite()->getTexture(), tex);
    EXPECT_EQ(rt->getContentSize(), Size(16, 16));
}

TEST_F(RenderTextureTest, SavesPngOrJpegByNameIntoTheWritableFolder) {
    auto rt = RenderTexture::create(20, 10);
    rt->beginWithClear(Color4B(200, 100, 50, 255));
    rt->end();
    // The ending of the name chooses the format; both files are written from the same picture.
    ASSERT_TRUE(rt->saveToFile("ShareScoreImage.jpg"));
    ASSERT_TRUE(rt->saveToFile("wheel.png"));
    Image jpg, png;
    ASSERT_TRUE(Image::loadFile((dir / "ShareScoreImage.jpg").string(), &jpg));
    ASSERT_TRUE(Image::loadFile((dir / "wheel.png").string(), &png));
    EXPECT_EQ(jpg.width, 20);
    EXPECT_EQ(jpg.height, 10);
    // JPEG loses a little, so red may be off by up to 6, while the PNG below must give back
    // exactly 100.
    EXPECT_NEAR(jpg.at(5, 5)[0], 200, 6);
    EXPECT_EQ(png.at(5, 5)[1], 100);
    std::ifstream f(dir / "ShareScoreImage.jpg", std::ios::binary);
    // Every JPEG starts with the bytes FF D8, so this checks the real format whatever the name
    // says.
    EXPECT_EQ(f.get(), 0xff);
    EXPECT_EQ(f.get(), 0xd8);  // a JPEG, not a PNG with the wrong name
}

TEST_F(RenderTextureTest, UnsafeNamesAndBadSizesAreRefusedQuietly) {
    auto rt = RenderTexture::create(8, 8);
    // An empty name, a path out of the folder, a subfolder, a leading dot and a line break must
    // each make saveToFile return false.
    for (const char* name : {"", "../escape.png", "sub/dir.png", ".hidden.png", "a\nb.png"}) {
        EXPECT_FALSE(rt->saveToFile(name)) << name;
    }
    // A false result alone would not prove that nothing was written, so this looks beside the
    // writable folder, where "../" would have led.
    EXPECT_FALSE(fs::exists(dir.parent_path() / "escape.png"));

    struct Case {
        int w, h, wantW, wantH;
    };
    // Each side is limited by itself: 0 and -5 both become 1, and 100000 drops to kMaxSide while
    // the 10 next to it stays.
    for (Case c : {Case{0, -5, 1, 1}, Case{100000, 10, RenderTexture::kMaxSide, 10}}) {
        auto bad = RenderTexture::create(c.w, c.h);
        bad->begin();
        bad->end();
        EXPECT_EQ(bad->getImage().width, c.wantW);
        EXPECT_EQ(bad->getImage().height, c.wantH);
    }
    // Unbalanced calls do nothing harmful.
    rt->end();
    rt->begin();
    rt->begin();
    rt->end();
    rt->end();
    EXPECT_FALSE(rt->isDrawing());
}

}  // namespace
