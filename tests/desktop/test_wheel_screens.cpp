// The lucky wheel drawn by the software renderer at the phone, short-phone and pad frames,
// in the ten languages: the tutorial, the spinning wheel and the prize dialog keep every
// piece on the screen and their texts clear of each other. GLINTRA_SCREENSHOT_DIR keeps
// the English pictures for a look.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "app/GameScreens.h"
#include "app/UtilityScreen.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "screens/WheelLayer.h"
#include "sdl/SdlWindow.h"
#include "testing/FakeHttpTransport.h"
#include "testing/Harness.h"

using namespace engine;

namespace {

// Position is the lower left corner in world units; text stays empty for nodes that are not
// labels.
struct Box {
    std::string cls, text;
    float x = 0, y = 0, w = 0, h = 0;
};

// Every shown node with its bounding box on the screen, every scale and turn applied.
void collect(Node* node, bool shown, std::vector<Box>& out) {
    // The flag carries the ancestors' state down, so a hidden or fully transparent node drops its
    // whole subtree, even children that are visible themselves.
    shown = shown && node->isVisible() && node->getOpacity() > 0;
    if (!shown) return;
    Box b;
    b.cls = node->getDescription();
    if (auto* label = dynamic_cast<Label*>(node)) b.text = label->getString();
    const Size size = node->getContentSize();
    const AffineTransform t = node->getNodeToWorldTransform();
    // The limits start inverted, so the first corner replaces all four of them.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    // All four corners are needed because a turned node reaches beyond its own width: a 100x100
    // square turned by 45 degrees has a box about 141 wide.
    for (Vec2 corner : {Vec2(0, 0), Vec2(size.width, 0), Vec2(0, size.height), Vec2(size.width, size.height)}) {
        const Vec2 w = t.apply(corner);
        x0 = std::min(x0, w.x), y0 = std::min(y0, w.y), x1 = std::max(x1, w.x), y1 = std::max(y1, w.y);
    }
    b.x = x0, b.y = y0, b.w = x1 - x0, b.h = y1 - y0;
    if (b.cls == "PhysicsSprite") {
        // The wheel is round: its box is its circle's, whatever its turn.
        const Vec2 centre = t.apply(Vec2(size.width / 2, size.height / 2));
        // The radius runs from the centre to the middle of the right edge after the transform, so
        // scale counts and rotation does not. A sprite 200 wide at scale 0.5 gives a radius of 50
        // and a 100x100 box.
        const float r = (t.apply(Vec2(size.width, size.height / 2)) - centre).length();
        b.x = centre.x - r, b.y = centre.y - r, b.w = b.h = 2 * r;
    }
    // Menus and layers span the screen; their pieces are checked one by one.
    const bool container = b.cls == "Menu" || b.cls == "TouchScaleMenu" || b.cls == "Layer" ||
                           b.cls == "LayerColor" || b.cls == "Scene" || b.cls == "WheelLayer";
    // Only the container's own box is left out; the walk still goes into its children.
    if (!container) out.push_back(b);
    for (const RefPtr<Node>& child : node->getChildren()) collect(child.get(), shown, out);
}

// Gives the shared area as a fraction of the smaller box, so a small label buried in a large one
// scores 1. Boxes of 100x20 and 50x20 sharing 10x20 give 200 / 1000 = 0.2. Boxes that only touch
// give 0, and the floor of 1 keeps an empty box from dividing by zero.
float overlap(const Box& a, const Box& b) {
    const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
    if (w <= 0 || h <= 0) return 0;
    return (w * h) / std::max(1.0f, std::min(a.w * a.h, b.w * b.h));
}

// Measures the running scene as it stands, so the caller must step the frames first. The checks do
// not stop at a failure, and one run reports every misplaced piece under the given stage name.
void expectLaidOut(const std::string& what) {
    SCOPED_TRACE(what);
    std::vector<Box> boxes;
    collect(Director::getInstance()->getRunningScene(), true, boxes);
    const Size v = Director::getInstance()->getVisibleSize();
    std::vector<const Box*> texts;
    for (const Box& b : boxes) {
        if (b.w <= 0 || b.h <= 0) continue;
        // One unit of slack absorbs rounding in the transforms: a left edge at -0.5 passes, one at
        // -1.5 fails.
        EXPECT_TRUE(b.x >= -1 && b.y >= -1 && b.x + b.w <= v.width + 1 && b.y + b.h <= v.height + 1)
            << b.cls << " '" << b.text << "' at " << b.x << "," << b.y << " " << b.w << "x" << b.h;
        // The pointers stay valid because boxes no longer grows after collect.
        if (b.cls == "Label" && !b.text.empty()) texts.push_back(&b);
    }
    // Each pair is compared once, and a tenth of the smaller label may be covered, since label
    // boxes can touch without the letters doing so.
    for (size_t i = 0; i < texts.size(); ++i)
        for (size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_LE(overlap(*texts[i], *texts[j]), 0.1f) << "'" << texts[i]->text << "' and '" << texts[j]->text << "'";
}

// The name ends up in both the test's name and the picture's file name, so it must be unique in
// the table.
struct Case {
    Size frame;
    LanguageType language;
    const char* name;
};

class WheelScreens : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        engine::testing::resetEngine();
        GameHooks::reset();
        // The player's store is swapped for one in memory; the old one is held here until TearDown
        // puts it back.
        previousStore = UserDefault::setInstance(UserDefault::createInMemory());
        FileUtils::getInstance()->setResourceRoot(std::string(GLINTRA_SOURCE_DIR) + "/Resources");
        // A fixed seed makes random choices repeat from run to run.
        setRandomSeed(11);
        const Case c = GetParam();
        Director::getInstance()->setFrameSize(c.frame);
        app = std::make_unique<GameApp>();
        // A known server time, and no time check leaves the machine.
        engine::testing::FakeHttpTransport::install();
        // tm_year counts from 1900 and tm_mon from 0, so month 11 is December.
        app->_currentTime.tm_year = 126, app->_currentTime.tm_mon = 11, app->_currentTime.tm_mday = 24;
        app->_currentTime.tm_hour = 15;
        app->setCurrentLanguage(c.language);
        GameApp::_screenResolutionType = c.frame.width == 768 ? kScreenResolutionPad : kScreenResolutionPhone;
        UtilityTool::configGlobalResouceSetting();
        PurgeLocalizedStringCache();
        sdl::WindowConfig wc;
        wc.offscreen = true;
        wc.frameWidth = int(c.frame.width);
        wc.frameHeight = int(c.frame.height);
        // Opening may give null. The layout checks then run without a renderer, and shoot does
        // nothing.
        window = sdl::SdlWindow::open(wc);
        if (window) Director::getInstance()->setRenderer(&window->renderer());
        registerGameScreens();
    }
    void TearDown() override {
        // The director holds a plain pointer into the window, so it has to let go before the
        // window is destroyed.
        Director::getInstance()->setRenderer(nullptr);
        Director::destroyInstance();
        window.reset();
        app.reset();
        GameHooks::reset();
        // This is static and outlives the test, so a pad case would otherwise leak into the next
        // one.
        GameApp::_screenResolutionType = kScreenResolutionPhone;
        engine::testing::resetEngine();
        UserDefault::setInstance(std::move(previousStore));
        PurgeLocalizedStringCache();
    }
    // Writes names such as wheel_tutorial_640x1136.png, and only for English cases with an open
    // window and the variable set.
    void shoot(const std::string& name) {
        const char* dir = std::getenv("GLINTRA_SCREENSHOT_DIR");
        if (!dir || !window || GetParam().language != LanguageType::ENGLISH) return;
        window->renderer().saveScreenshot((std::filesystem::path(dir) / (name + "_" + GetParam().name + ".png")).string());
    }
    std::unique_ptr<UserDefault> previousStore;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<sdl::SdlWindow> window;
};

TEST_P(WheelScreens, TutorialSpinAndPrizeStayOnScreen) {
    UserDefault::getInstance()->setIntegerForKey("kCurrentLevelIndexAtComboKey", 8);
    RefPtr<Scene> scene = WheelLayer::createScene();
    Director::getInstance()->runWithScene(scene.get());
    auto* layer = dynamic_cast<WheelLayer*>(scene->getChildByTag(kMainLayerTag));
    ASSERT_NE(layer, nullptr);
    engine::testing::stepFrames(10);
    expectLaidOut("tutorial");
    shoot("wheel_tutorial");
    // The callbacks are called directly in place of taps, with no sender.
    layer->overTutorialCallback(nullptr);
    layer->handleWheelRotationCallback(nullptr);
    engine::testing::stepFrames(30);
    expectLaidOut("spinning");
    shoot("wheel_spinning");
    // The spin's length is not fixed here, so the loop polls frame by frame and gives up after
    // 3600 frames; the assertion below tells the two endings apart.
    for (int i = 0; i < 3600 && !layer->isResultDialogOpen(); ++i) engine::testing::stepFrames(1);
    ASSERT_TRUE(layer->isResultDialogOpen());
    // The dialog is measured some frames after it opens, not in the frame that opens it.
    engine::testing::stepFrames(40);
    expectLaidOut("prize");
    shoot("wheel_prize");
    layer->doneCallback(nullptr);
    engine::testing::stepFrames(30);
    expectLaidOut("after the prize");
    shoot("wheel_after");
}

// English runs at all three frames, and each other language at one of them. A frame 768 wide
// selects the pad resources in SetUp.
const Case kCases[] = {
    {{640, 1136}, LanguageType::ENGLISH, "640x1136"},  {{640, 960}, LanguageType::ENGLISH, "640x960"},
    {{768, 1024}, LanguageType::ENGLISH, "768x1024"},  {{640, 1136}, LanguageType::CHINESE, "640x1136_zh"},
    {{640, 960}, LanguageType::FRENCH, "640x960_fr"},  {{768, 1024}, LanguageType::GERMAN, "768x1024_ge"},
    {{640, 960}, LanguageType::HUNGARIAN, "640x960_hu"}, {{768, 1024}, LanguageType::ITALIAN, "768x1024_it"},
    {{640, 1136}, LanguageType::JAPANESE, "640x1136_jp"}, {{640, 960}, LanguageType::KOREAN, "640x960_ko"},
    {{768, 1024}, LanguageType::RUSSIAN, "768x1024_ru"}, {{640, 960}, LanguageType::SPANISH, "640x960_sp"},
};
INSTANTIATE_TEST_SUITE_P(Frames, WheelScreens, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
