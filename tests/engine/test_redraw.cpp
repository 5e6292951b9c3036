// A window loop draws only when the picture changed and sleeps while nothing is due.
#include <filesystem>
#include <functional>
#include <limits>

#include "EngineFixture.h"
#include "engine/ActionInterval.h"
#include "engine/Label.h"
#include "engine/Redraw.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

using namespace engine;

namespace {

// Counts frames at beginFrame and throws the triangles away, so a frame counts as drawn even when
// the stage holds nothing to draw.
class FrameCounter : public Renderer {
public:
    void beginFrame(const Size&, Color4B) override { ++frames; }
    void drawTriangles(const Triangles&) override {}
    int frames = 0;
};

class RedrawTest : public EngineTest {
protected:
    // The closing frame() uses up the redraw that adding the node asked for. Without it the first
    // frame of a test would draw whatever the test did.
    void SetUp() override {
        EngineTest::SetUp();
        Director::getInstance()->setRenderer(&counter);
        Director::getInstance()->setDrawOnlyWhenChanged(true);
        node = Sprite::create();
        scene->addChild(node.get());
        frame();
    }
    // The Director is shared between tests and holds a plain pointer to counter, a member of this
    // fixture, so it has to let go before the fixture is destroyed.
    void TearDown() override {
        Director::getInstance()->setDrawOnlyWhenChanged(false);
        Director::getInstance()->setRenderer(nullptr);
        EngineTest::TearDown();
    }
    // Draws if asked to; true when it drew.
    bool frame() {
        const int before = counter.frames;
        Director::getInstance()->mainLoop(1.0f / 60);
        return counter.frames > before;
    }
    FrameCounter counter;
    RefPtr<Sprite> node;
};

}  // namespace

TEST_F(RedrawTest, OnlyRealChangesOnTheStageAskForAFrame) {
    EXPECT_FALSE(frame());
    struct Case {
        const char* what;
        std::function<void(Node*)> change;
        bool redraws;
    };
    // The cases run in order on one node and build on each other: "children gone" needs the child
    // added just before it. From "hide" on the node is invisible, and changes to it are still
    // expected to ask for a frame.
    const Case cases[] = {
        {"same position", [](Node* n) { n->setPosition(n->getPosition()); }, false},
        {"same opacity", [](Node* n) { n->setOpacity(n->getOpacity()); }, false},
        {"move", [](Node* n) { n->setPosition(3, 4); }, true},
        {"scale", [](Node* n) { n->setScaleX(2); }, true},
        {"hide", [](Node* n) { n->setVisible(false); }, true},
        {"tint", [](Node* n) { n->setColor(Color3B(1, 2, 3)); }, true},
        {"reorder", [](Node* n) { n->setLocalZOrder(5); }, true},
        {"child", [](Node* n) { n->addChild(Node::create().get()); }, true},
        {"children gone", [](Node* n) { n->removeAllChildren(); }, true},
    };
    for (const Case& c : cases) {
        c.change(node.get());
        EXPECT_EQ(frame(), c.redraws) << c.what;
        // A second frame without a change must not draw, which shows that drawing uses up the
        // request.
        EXPECT_FALSE(frame()) << c.what << ": the next frame has nothing new";
    }
    // Off the stage nothing shows, so nothing asks.
    RefPtr<Sprite> loose = Sprite::create();
    loose->setPosition(9, 9);
    EXPECT_FALSE(frame());
    scene->addChild(loose.get());
    EXPECT_TRUE(frame());
}

TEST_F(RedrawTest, ALabelsNewTextAndARunningActionDrawEveryFrameTheyChange) {
    RefPtr<Label> label = Label::createWithSystemFont("a", "", 20);
    scene->addChild(label.get());
    // Draws the frame that adding the label asked for, so the next one can only come from the new
    // text.
    frame();
    label->setString("b");
    EXPECT_TRUE(frame());
    EXPECT_FALSE(frame());

    // 0.1 s is six frames of 1/60 s. The loop below runs eight, so the move is over when it ends
    // and the frame after it has nothing to draw.
    node->runAction(MoveBy::create(0.1f, Vec2(60, 0)));
    EXPECT_EQ(Director::getInstance()->secondsUntilNextStep(), 0);
    int drawn = 0;
    for (int i = 0; i < 8; ++i) drawn += frame();
    EXPECT_GE(drawn, 5);  // every frame that moved it (the first step may start at 0)
    EXPECT_FALSE(frame());
    EXPECT_GT(Director::getInstance()->secondsUntilNextStep(), 0);
}

TEST_F(RedrawTest, TheLoopMaySleepUntilTheNextTimer) {
    Director* d = Director::getInstance();
    // Infinity means that nothing at all is due, so a loop may sleep until something else wakes
    // it.
    EXPECT_EQ(d->secondsUntilNextStep(), std::numeric_limits<double>::infinity());
    node->schedule([](float) {}, 0.5f, "later");
    EXPECT_NEAR(d->secondsUntilNextStep(), 0.5, 1e-6);
    frame();
    // The frame took 1/60 s off the wait: 0.5 - 0.0167 leaves about 0.483.
    EXPECT_NEAR(d->secondsUntilNextStep(), 0.5 - 1.0 / 60, 1e-4);
    // A per-frame update is due at once and wins over the timer that still has about 0.48 s to go.
    node->scheduleUpdate();
    EXPECT_EQ(d->secondsUntilNextStep(), 0);
    node->unscheduleUpdate();
    // A queued function also makes the next step due now, until a frame has run it.
    d->runOnMainThread([] {});
    EXPECT_EQ(d->secondsUntilNextStep(), 0);
    frame();
    EXPECT_GT(d->secondsUntilNextStep(), 0);
}

TEST(TexturePixels, AFileTextureLetsGoOfItsPixelsAndReadsThemAgain) {
    const auto path = std::filesystem::temp_directory_path() / "glintra-texture-pixels.png";
    Image img = Image::blank(3, 2, 0);
    // Marks the last pixel of the 3x2 picture, so reading it back has to get both the row and the
    // column right.
    img.at(2, 1)[0] = 200;
    img.at(2, 1)[3] = 255;
    ASSERT_TRUE(img.saveToFile(path.string()));
    RefPtr<Texture2D> fromFile = Texture2D::createFromFile(img, path.string());
    RefPtr<Texture2D> inMemory = Texture2D::createWithImage(img);
    fromFile->releasePixels();
    inMemory->releasePixels();
    EXPECT_FALSE(fromFile->hasPixelsInMemory());
    EXPECT_TRUE(inMemory->hasPixelsInMemory());  // nothing to read it back from
    EXPECT_EQ(fromFile->getPixelsWide(), 3);
    // Asking for the image is what reads the pixels back, so the file may be removed only after
    // this.
    EXPECT_EQ(fromFile->getImage().at(2, 1)[0], 200);
    EXPECT_TRUE(fromFile->hasPixelsInMemory());
    std::filesystem::remove(path);
}
