#pragma once
// Scenario tests of the main menu: the real MainScene, headless, with the downloaded
// pictures in the test's own data folder.
#include <string>

#include "GameFixture.h"
#include "app/SettingsKeys.h"
#include "engine/Application.h"
#include "engine/Image.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "screens/MainScene.h"
#include "ui/UtilityDialogs.h"

class MainSceneTest : public GameTest {
protected:
    void TearDown() override {
        GameTest::TearDown();
        engine::Application::setServices(std::make_unique<engine::PlatformServices>());
    }

    // The settings store the game sees.
    static engine::UserDefault* kv() { return engine::UserDefault::getInstance(); }

    // A clean start for the next case of a table.
    void fresh() {
        TearDown();
        SetUp();
    }

    // Starts the controller and runs a new main menu as the first scene, then lets it
    // settle: the buttons have faded in and the bottom row is there.
    void startMenu(float settle = 1.0f) {
        start();
        registerMenuScreens();
        scene = MainScene::createScene();
        engine::Director::getInstance()->runWithScene(scene.get());
        menu = dynamic_cast<MainScene*>(scene->getChildByTag(kMainLayerTag));
        ASSERT_NE(menu, nullptr);
        if (settle > 0) engine::testing::advance(settle);
    }

    // The button of a menu with this tag, anywhere below the menu screen.
    engine::MenuItemSprite* item(int tag) const {
        const std::string t = std::to_string(tag);
        return dynamic_cast<engine::MenuItemSprite*>(engine::testing::findByTagPath("1000/" + t + "/" + t));
    }
    engine::Menu* menuOf(int tag) const {
        return dynamic_cast<engine::Menu*>(engine::testing::findByTagPath("1000/" + std::to_string(tag)));
    }
    static std::string normalFrame(engine::MenuItemSprite* i) {
        auto* s = i ? dynamic_cast<engine::Sprite*>(i->getNormalImage()) : nullptr;
        return s ? s->getSpriteFrameName() : "";
    }
    void tapItem(int tag) {
        engine::MenuItemSprite* i = item(tag);
        ASSERT_NE(i, nullptr) << "no button " << tag;
        engine::testing::tap(engine::testing::worldCentre(i));
    }
    // Opens the settings panel and waits until it stands open.
    void openSettings() {
        tapItem(main_scene_tags::kSettingButton);
        engine::testing::advance(0.5f);
        ASSERT_TRUE(menu->isSettingOpen());
    }

    // The text of the timed note on the menu, "" when there is none.
    std::string noteText() const {
        auto* label = dynamic_cast<engine::Label*>(menu->getChildByTag(ui_tags::kNoteText));
        return label ? label->getString() : "";
    }
    // The main layer of whatever scene runs now.
    engine::Node* runningMainLayer() const {
        engine::Scene* running = engine::Director::getInstance()->getRunningScene();
        return running ? running->getChildByTag(kMainLayerTag) : nullptr;
    }

    // A picture in the writable folder, as the remote configuration downloads them.
    void writePicture(const char* name, int width, int height) {
        engine::Image img = engine::Image::blank(width, height, 0xff3399ff);
        ASSERT_TRUE(img.saveToFile((dataDir / name).string()));
    }
    void writeBytes(const char* name, const std::string& bytes) {
        ASSERT_TRUE(engine::FileUtils::getInstance()->writeStringToFile(bytes, (dataDir / name).string()));
    }

    engine::RefPtr<engine::Scene> scene;
    MainScene* menu = nullptr;
};

// The answers of a device without a network.
struct OfflineServices : engine::PlatformServices {
    bool isNetworkConnected() override { return false; }
};
