#pragma once
// The main menu: the first screen after launch and the one every mode returns to. It
// offers Classic and Combo, the leaderboards, the community window and a settings panel
// (sound, music, redemption code, about), and shows what the remote configuration has
// prepared: the large banner, the alert window and the prize picture by the leaderboard
// button.
//
// The work is split by concern: MainScene.cpp (building, lifecycle, the screen protocol
// and the game buttons), MainSceneMenus.cpp (forum button and settings panel),
// MainScenePromotions.cpp (banner, alert, prize picture) and MainSceneDecor.cpp
// (background, title and the moving decorations).
#include <string>

#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

// Puts the main menu into the application's table of screens.
void registerMenuScreens();

namespace main_scene_tags {
// Menus on the screen (each button sits in a menu of its own with the same tag).
constexpr int kClassicButton = 100;
constexpr int kComboButton = 200;
constexpr int kRankButton = 300;
constexpr int kBottomBg = 400;
constexpr int kRecommendButton = 410;  // on the bottom picture
constexpr int kTitle = 450;
constexpr int kForumButton = 500;
constexpr int kSettingButton = 600;
// The settings panel (a clipping node) and its buttons.
constexpr int kSettingPanel = 650;
constexpr int kSoundSwitch = 610;
constexpr int kMusicSwitch = 620;
constexpr int kRedemptionButton = 630;
constexpr int kAboutButton = 640;
// The gear on the settings button.
constexpr int kSettingGear = 601;
// The prize picture's bubble beside the leaderboard button.
constexpr int kBonusTip = 700;
// Children of the forum button.
constexpr int kForumBubble = 3000;
constexpr int kForumBadge = 4000;
// The open banner (the same tag the condition dialog uses: one of them at a time).
constexpr int kHugeAdsLayer = 10000;
constexpr int kHugeAdsPicture = 10010;
constexpr int kHugeAdsClose = 10020;
// The about screen over the menu.
constexpr int kAboutLayer = 10500;
constexpr int kAboutLayerDepth = 10000;
}  // namespace main_scene_tags

namespace main_scene {
// The texts and files the menu names.
constexpr const char* kSheet = "MainSceneRes.plist";
constexpr const char* kSheetTexture = "MainSceneRes.pvr.ccz";
constexpr const char* kMenuFont = "MenuTextFont.fnt";
constexpr const char* kBannerFont = "fonts/BottomTextAtMainScene.fnt";
constexpr const char* kBannerFile = "TopBannerImage.jpg";
constexpr const char* kBonusTipFile = "BonusTipImage.png";
constexpr const char* kMusic = "PositiveMainTitle.caf.OGG";
constexpr const char* kButtonSound = "ButtonSound.caf.OGG";
// Shown where a screen of the menu is not part of this build yet.
constexpr const char* kComingSoonKey = "ComingSoonNote";
}  // namespace main_scene

class MainScene : public engine::Layer, public MenuTouchScaleDelegate, public PublicSceneProtocol {
public:
    // A scene whose main layer (z 1, tag 1000) is a new MainScene.
    static engine::RefPtr<engine::Scene> createScene();
    static engine::RefPtr<MainScene> create();
    MainScene();
    ~MainScene() override;
    bool init() override;

    void onEnterTransitionDidFinish() override;
    void onExit() override;
    const char* getDescription() const override { return "MainScene"; }

    // ---- PublicSceneProtocol, MenuTouchScaleDelegate ----
    void setFrozenCurrentScene(bool frozen) override;
    void pauseCurrentSceneTouch() override;
    void resumeCurrentSceneTouch() override;
    void ktplayActivityStatusChanged() override;
    void menuTouchBeginHandle(int tag) override;

    // ---- the buttons ----
    void enterPlaySceneCallback(engine::Ref* sender);
    void enterComboSceneCallback(engine::Ref* sender);
    void enterLeaderboardSceneCallback(engine::Ref* sender);
    void enterKTPlay(engine::Ref* sender);
    void enterSetting(engine::Ref* sender);
    void switchSoundMenuCallback(engine::Ref* sender);
    void switchMusicMenuCallback(engine::Ref* sender);
    void switchRedemptionMenuCallback(engine::Ref* sender);
    void switchAboutMenuCallback(engine::Ref* sender);
    // The resume question: No starts a new run, Yes continues the stored one.
    void enterPlayScene(engine::Ref* sender);
    void resumeProgressDialog(engine::Ref* sender);
    void closeProgressDialog(engine::Ref* sender);

    // ---- promotions ----
    bool checkToDisplayHugeAds();
    void popHugeAdsFrame(float dt);
    void enterHugeAdsDisplay(engine::Ref* sender);
    void clickHugeAdsFrame(engine::Ref* sender);
    void closeHugeAdsFrame(engine::Ref* sender);
    bool checkToDisplayAlertAds();
    void fadeInMenuOverCheckToPresentBonusTipImage(engine::Ref* sender);

    // ---- layout and effects ----
    void createMainSceneBg();
    void displayBottomMenu(float dt);
    void displayForumMenu();
    void displaySettingMenu();
    void openSettingChildMenus(engine::Node* panel, bool open);
    void setSettingAnimationOver(engine::Ref* sender, bool open);
    void displayStarShining();
    void createMaskAnimatio(float scale, int pass);
    void shineDotAgain();
    void runRepeatLightAction();

    // ---- state, for the screen's own tests and tools ----
    bool isSettingOpen() const { return _isSettingOpen; }
    bool isSettingAnimating() const { return _isSettingAnimating; }
    bool isFrozen() const { return _isFrozen; }
    engine::MenuItemSprite* getForumButton() const { return _forumButton.get(); }
    engine::MenuItemSprite* getSettingButton() const { return _settingButton.get(); }

private:
    void buildTitle();
    void buildModeButtons();
    void buildSettingPanel();
    void refreshSwitchPictures();
    void refreshSettingPictures(bool open);
    // The panel's buttons answer only while it stands open and the screen is not frozen.
    void updatePanelMenus();
    void closeSettingPanel();
    // Leaving for a game: no interstitial, no fireworks left behind.
    void prepareToLeave();
    // Replaces the screen by the Classic one (a new run, or the stored one continued).
    void enterClassicScreen(bool newRun);
    // The checks before a social-gaming feature; shows the reason and returns false.
    bool checkSocialServiceReady();
    // A short note in the middle of the screen.
    void showNote(const std::string& text);
    void showComingSoonNote();
    // A downloaded picture of the writable folder, or null when it is missing or unreadable.
    engine::RefPtr<engine::Sprite> loadDownloadedPicture(const char* fileName) const;
    // Opens what the banner advertises.
    void openHugeAdsTarget(int openType, const std::string& address, const std::string& appId);
    // True while a dialog, banner or overlay covers the screen.
    bool isModalOpen() const;

    kScreenResolutionTypes _screenResolutionType = kScreenResolutionPhone;
    engine::Size _visibleSize;
    engine::Vec2 _visibleOrigin;
    float _layoutScale = 1.0f;
    engine::RefPtr<engine::MenuItemSprite> _forumButton;
    engine::RefPtr<engine::MenuItemSprite> _settingButton;
    engine::RefPtr<engine::Sprite> _settingGear;
    engine::RefPtr<engine::Node> _settingClip;   // the clipping node of the panel
    engine::RefPtr<engine::Node> _settingPanel;  // the panel's background, inside the clip
    float _settingPanelHeight = 0.0f;
    engine::RefPtr<engine::MenuItemSprite> _soundSwitch;
    engine::RefPtr<engine::MenuItemSprite> _musicSwitch;
    engine::RefPtr<engine::Sprite> _title;
    engine::RefPtr<engine::Sprite> _shineDot;
    int _shineDotIndex = 0;
    bool _isSettingOpen = false;
    bool _isSettingAnimating = false;
    bool _isFrozen = false;
    bool _holdsSheet = false;
};
