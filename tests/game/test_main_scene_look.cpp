// How the main menu sits on the three frame shapes the game meets: everything on screen,
// nothing overlapping, texts inside their buttons, and a real picture drawn by the SDL
// software renderer. Set GLINTRA_MENU_SHOTS to a folder to keep the pictures.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "platform/LocalizedString.h"
#include "sdl/SdlRenderer.h"
#include "sdl/SdlWindow.h"
#include "test_main_scene_fixture.h"

using namespace engine;
namespace tags = main_scene_tags;

namespace {

// The local box runs from 0,0 to the content size and goes through the node's world transform, so
// the position and scale of the node and its parents all count. Boxes of nodes in different
// parents can then be compared with each other and with the visible size. The node must not be
// null.
Rect worldBox(const Node* n) {
    const Size s = n->getContentSize();
    return n->getNodeToWorldTransform().applyToRect(Rect(0, 0, s.width, s.height));
}

// Two boxes overlap only if their spans cross on both axes. The comparisons are strict, so boxes
// that merely touch count as apart: spans 0 to 100 and 100 to 200 fail on 100 < 100.
bool overlaps(const Rect& a, const Rect& b) {
    return a.getMinX() < b.getMaxX() && b.getMinX() < a.getMaxX() && a.getMinY() < b.getMaxY() &&
           b.getMinY() < a.getMaxY();
}

// The name goes into the names of the saved pictures as it stands, and into the test name with its
// x replaced.
struct FrameCase {
    const char* name;
    float width, height;
};

class MainSceneLookTest : public MainSceneTest, public ::testing::WithParamInterface<FrameCase> {
protected:
    // Runs before each test body, so the frame size, pictures and settings are in place by the
    // time startMenu builds the menu. Anything added here that the menu reads while it is built
    // needs the same order.
    void SetUp() override {
        MainSceneTest::SetUp();
        frame = Size(GetParam().width, GetParam().height);
        // Everything the menu can show at once: banner button, prize picture, both sheets
        // of the settings panel's buttons.
        writePicture("TopBannerImage.jpg", 640, 320);
        writePicture("BonusTipImage.png", 240, 160);
        kv()->setBoolForKey(settings::kHugeBannerDisplay, true);
        kv()->setStringForKey(settings::kHugeBannerMenuTextKey, "More games");
        kv()->setBoolForKey(settings::kLeaderboardTipImageSwitchKey, true);
        kv()->setBoolForKey(settings::kRedemptionOpenKey, true);
    }
};

}  // namespace

TEST_P(MainSceneLookTest, EverythingIsOnScreenAndApart) {
    startMenu(1.5f);
    // The visible size is in scene units, the same as worldBox, and not in frame pixels.
    const Size visible = Director::getInstance()->getVisibleSize();
    const Rect screen(0, 0, visible.width, visible.height);
    struct Piece {
        const char* name;
        Node* node;
    };
    std::vector<Piece> pieces = {
        {"title", menu->getChildByTag(tags::kTitle)},       {"classic", item(tags::kClassicButton)},
        {"combo", item(tags::kComboButton)},                 {"rank", item(tags::kRankButton)},
        {"forum", item(tags::kForumButton)},                 {"settings", item(tags::kSettingButton)},
        {"banner button", item(tags::kRecommendButton)},
    };
    // This loop also guards the ones below: a missing piece ends the test here, before the pair
    // check would take the box of a null node.
    for (const Piece& p : pieces) {
        ASSERT_NE(p.node, nullptr) << p.name;
        const Rect box = worldBox(p.node);
        EXPECT_GE(box.getMinX(), screen.getMinX()) << p.name;
        EXPECT_LE(box.getMaxX(), screen.getMaxX()) << p.name;
        EXPECT_GE(box.getMinY(), screen.getMinY()) << p.name;
        EXPECT_LE(box.getMaxY(), screen.getMaxY()) << p.name;
    }
    // Starting j at i + 1 compares each pair once and no piece with itself, so seven pieces give
    // 21 pairs.
    for (size_t i = 0; i < pieces.size(); ++i)
        for (size_t j = i + 1; j < pieces.size(); ++j)
            EXPECT_FALSE(overlaps(worldBox(pieces[i].node), worldBox(pieces[j].node)))
                << pieces[i].name << " and " << pieces[j].name;
    // The texts stay inside their buttons.
    for (int tag : {tags::kClassicButton, tags::kComboButton, tags::kRankButton, tags::kRecommendButton}) {
        Node* label = item(tag)->getChildByTag(ui_tags::kMenuButtonLabel);
        ASSERT_NE(label, nullptr) << tag;
        // Only the left and right edges are compared; a text that is too tall would pass.
        const Rect text = worldBox(label), button = worldBox(item(tag));
        EXPECT_GE(text.getMinX(), button.getMinX()) << tag;
        EXPECT_LE(text.getMaxX(), button.getMaxX()) << tag;
    }
    // The prize picture stays on screen; the open settings panel keeps clear of the mode buttons.
    Node* tip = menu->getChildByTag(tags::kBonusTip);
    ASSERT_NE(tip, nullptr);
    EXPECT_LE(worldBox(tip).getMaxX(), screen.getMaxX());
    EXPECT_LE(worldBox(tip).getMaxY(), screen.getMaxY());
    // Opening the panel comes last because it changes the screen: the checks above see the menu
    // with the panel still closed.
    openSettings();
    for (int tag : {tags::kSoundSwitch, tags::kMusicSwitch, tags::kRedemptionButton, tags::kAboutButton}) {
        const Rect box = worldBox(item(tag));
        EXPECT_LE(box.getMaxY(), screen.getMaxY()) << tag;
        for (int mode : {tags::kClassicButton, tags::kComboButton, tags::kRankButton})
            EXPECT_FALSE(overlaps(box, worldBox(item(mode)))) << tag << " over " << mode;
        EXPECT_FALSE(overlaps(box, worldBox(item(tags::kSettingButton)))) << tag;
    }
}

// Draws one frame into an offscreen window of the case's size, reads the pixels back and samples a
// single point, which ties the node positions to what is really painted.
TEST_P(MainSceneLookTest, DrawsTheMenuWithTheSoftwareRenderer) {
    sdl::WindowConfig config;
    config.offscreen = true;
    config.frameWidth = int(GetParam().width);
    config.frameHeight = int(GetParam().height);
    std::string error;
    auto window = sdl::SdlWindow::open(config, &error);
    ASSERT_TRUE(window) << error;
    startMenu(2.0f);

    Director::getInstance()->drawScene(window->renderer());
    Image shot = window->renderer().readPixels();
    ASSERT_EQ(shot.width, config.frameWidth);
    ASSERT_EQ(shot.height, config.frameHeight);
    // The Classic button is drawn where the node tree says (its purple, not the night sky).
    const float toPixels = float(shot.width) / Director::getInstance()->getVisibleSize().width;
    const Vec2 at = engine::testing::worldCentre(item(tags::kClassicButton));
    // Scene y grows upwards while picture rows count from the top, hence the subtraction. With a
    // picture of 768 by 1024 and a visible width of 640 the factor is 1.2, so a centre at 320,500
    // is sampled at column 240, row 424. The button must reach at least 120 units left of its
    // centre.
    const uint8_t* p = shot.at(int((at.x - 120) * toPixels), int(shot.height - at.y * toPixels));
    // The three channels add up to at most 765, so the point must average more than 100 per
    // channel. The casts make the message print numbers, as a uint8_t would be streamed as a
    // character.
    EXPECT_GT(int(p[0]) + int(p[1]) + int(p[2]), 300) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);

    if (const char* dir = std::getenv("GLINTRA_MENU_SHOTS")) {
        const std::string path = std::string(dir) + "/menu-" + GetParam().name + ".png";
        EXPECT_TRUE(shot.saveToFile(path)) << path;
        // The pictures build on one another: the panel is opened on the running menu, then the
        // banner frame is popped without closing the panel first. Each state is drawn again before
        // it is saved.
        openSettings();
        Director::getInstance()->drawScene(window->renderer());
        EXPECT_TRUE(window->renderer().saveScreenshot(std::string(dir) + "/menu-" + GetParam().name + "-settings.png"));
        menu->popHugeAdsFrame(0);
        engine::testing::advance(1.0f);
        Director::getInstance()->drawScene(window->renderer());
        EXPECT_TRUE(window->renderer().saveScreenshot(std::string(dir) + "/menu-" + GetParam().name + "-banner.png"));
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, MainSceneLookTest,
                         ::testing::Values(FrameCase{"640x960", 640, 960}, FrameCase{"640x1136", 640, 1136},
                                           FrameCase{"768x1024", 768, 1024}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must be unique. "640x960" becomes "640_960"; a case name
                             // with a dash or a space would need replacing too.
                             std::string n = info.param.name;
                             for (char& ch : n)
                                 if (ch == 'x') ch = '_';
                             return n;
                         });

// Every language has its title picture, and its button texts fit their buttons.
class MainSceneLanguageTest : public MainSceneTest, public ::testing::WithParamInterface<LanguageType> {};

TEST_P(MainSceneLanguageTest, TitleAndButtonTextsFit) {
    // Set before the menu starts, so that its title and texts are built in this language and match
    // the LocalizedString lookup below.
    language = GetParam();
    startMenu(1.0f);
    auto* title = dynamic_cast<Sprite*>(menu->getChildByTag(tags::kTitle));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getSpriteFrameName(), LocalizedString("VelmoraTitleImage"));
    for (int tag : {tags::kClassicButton, tags::kComboButton, tags::kRankButton}) {
        auto* label = dynamic_cast<Label*>(item(tag)->getChildByTag(ui_tags::kMenuButtonLabel));
        ASSERT_NE(label, nullptr);
        EXPECT_FALSE(label->getString().empty());
        // find returns 0 only when the text begins with "MenuText", as a bare key would. Text
        // without it gives npos and passes.
        EXPECT_NE(label->getString().find("MenuText"), 0u) << "a text is missing: " << label->getString();
        const Rect text = worldBox(label), button = worldBox(item(tag));
        EXPECT_GE(text.getMinX(), button.getMinX()) << label->getString();
        EXPECT_LE(text.getMaxX(), button.getMaxX()) << label->getString();
    }
    if (const char* dir = std::getenv("GLINTRA_MENU_SHOTS")) {
        sdl::WindowConfig config;
        config.offscreen = true;
        auto window = sdl::SdlWindow::open(config);
        ASSERT_TRUE(window);
        Director::getInstance()->drawScene(window->renderer());
        // The file name carries the numeric value of the language, so it changes if the enum is
        // reordered.
        window->renderer().saveScreenshot(std::string(dir) + "/menu-lang-" + std::to_string(int(GetParam())) + ".png");
    }
}

// Without a name generator the cases are named by their position, 0 to 9, so inserting a language
// in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(Languages, MainSceneLanguageTest,
                         ::testing::Values(LanguageType::ENGLISH, LanguageType::CHINESE, LanguageType::FRENCH,
                                           LanguageType::ITALIAN, LanguageType::GERMAN, LanguageType::SPANISH,
                                           LanguageType::RUSSIAN, LanguageType::KOREAN, LanguageType::JAPANESE,
                                           LanguageType::HUNGARIAN));
