// The bottom row of the main menu: the community (forum) button with its news badge, and
// the settings button whose panel holds the sound and music switches, the redemption
// code and the about screen.
#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ClippingNode.h"
#include "engine/UserDefault.h"
#include "ktplay/KTPlayC.h"
#include "screens/MainScene.h"
#include "screens/AboutLayer.h"
#include "sound/GameSoundManager.h"
#include "sound/SoundSwitches.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
namespace tags = main_scene_tags;

namespace {

// One level above the panel, so the panel slides out from behind the settings button and not
// across it.
constexpr int kBottomMenuZ = 7;
constexpr int kSettingPanelZ = 6;
constexpr float kBottomRowY = 75.0f;
constexpr float kBottomRowInset = 75.0f;
// Opening runs the panel and then the gear, 0.15 + 0.15 = 0.30 seconds; closing runs both together
// and is over after 0.15.
constexpr float kGearTime = 0.15f;
constexpr float kPanelTime = 0.15f;
// The part of the panel that stays behind the settings button.
constexpr float kPanelHiddenBottom = 50.0f;

// The argument is the manager's isSoundClose or isMusicClose value, so true picks the "off"
// picture.
const char* soundFrame(bool off) { return off ? "SoundOffMenuAtMainScene.png" : "SoundOnMenuAtMainScene.png"; }
const char* musicFrame(bool off) { return off ? "MusicOffMenuAtMainScene.png" : "MusicOnMenuAtMainScene.png"; }

// Shows another frame on both pictures of a button.
void setItemFrame(MenuItemSprite* item, const char* frame) {
    // A button that was not made is skipped here, so the callers need no test of their own.
    if (!item) return;
    // The images come back as a general type, and only a Sprite can change its frame; an image of
    // another kind keeps its look.
    if (auto* normal = dynamic_cast<Sprite*>(item->getNormalImage())) normal->setSpriteFrame(frame);
    if (auto* selected = dynamic_cast<Sprite*>(item->getSelectedImage())) selected->setSpriteFrame(frame);
}

}  // namespace

// Both builders run before the frozen state is applied, so the new buttons fall under it. Neither
// builder checks for an earlier set of buttons, so this should run once for a scene.
void MainScene::displayBottomMenu(float dt) {
    (void)dt;
    displayForumMenu();
    displaySettingMenu();
    // Buttons that arrive under an open dialog wait for it like the others.
    setFrozenCurrentScene(_isFrozen);
}

// ---- the community button ----

void MainScene::displayForumMenu() {
    // The key means "closed": true leaves the button out, _forumButton is not set here, and
    // ktplayActivityStatusChanged then has no pictures to switch.
    if (UserDefault::getInstance()->getBoolForKey(settings::kKTPlayForumCloseKey)) return;
    MenuItemSprite* item =
        UtilityTool::addMenuSprite({.normalImage = "ForumMenu.png",
                                    .selectedImage = "ForumMenu.png",
                                    .onClick = [this](Ref* s) { enterKTPlay(s); },
                                    .parent = this,
                                    .touchDelegate = this,
                                    .position = Vec2(kBottomRowInset * _layoutScale, kBottomRowY * _layoutScale),
                                    .depth = kBottomMenuZ,
                                    .sizeByPlatform = true,
                                    .tag = tags::kForumButton});
    if (!item) return;
    _forumButton = item;
    // The badge and the bubble are children of the button, so their places are fractions of its
    // own size: on a button of 100 by 100 the badge sits at (85, 85).
    const Size size = item->getContentSize();

    RefPtr<Sprite> badge = Sprite::createWithSpriteFrameName("FourmNewActivity.png");
    // An empty sprite stands in for a missing frame, so the tag can still be found and the lines
    // below need no null test.
    if (!badge) badge = Sprite::create();
    badge->setPosition(size.width * 0.85f, size.height * 0.85f);
    item->addChild(badge.get(), 2, tags::kForumBadge);

    // A speech bubble with three dots that keep "talking".
    RefPtr<Sprite> bubble = Sprite::createWithSpriteFrameName("ForumDialogBg.png");
    if (!bubble) bubble = Sprite::create();
    // With the anchor in the lower left corner the bubble extends up and to the right from its
    // position, away from the button's middle.
    bubble->setAnchorPoint({0.0f, 0.0f});
    bubble->setPosition(size.width * 0.62f, size.height * 0.72f);
    bubble->setScale(0.8f);
    item->addChild(bubble.get(), 1, tags::kForumBubble);
    const Size bubbleSize = bubble->getContentSize();
    // The dots stand at 0.3, 0.5 and 0.7 of the bubble's width, evenly around its middle.
    for (int i = 0; i < 3; ++i) {
        RefPtr<Sprite> dot = Sprite::createWithSpriteFrameName("ForumMenuDialogDot.png");
        if (!dot) break;
        dot->setPosition(bubbleSize.width * (0.3f + 0.2f * float(i)), bubbleSize.height * 0.58f);
        // The two delays add up to 0.8 for each dot, so every round lasts 0.8 + 0.2 + 0.2 = 1.2
        // seconds and the dots stay in step. They begin to swell at 0, 0.2 and 0.4 seconds, which
        // makes the wave run from left to right.
        dot->runAction(RepeatForever::create(Sequence::create(
            DelayTime::create(0.2f * float(i)), EaseSineOut::create(ScaleTo::create(0.2f, 1.35f)),
            EaseSineIn::create(ScaleTo::create(0.2f, 1.0f)), DelayTime::create(0.8f - 0.2f * float(i)))));
        bubble->addChild(dot.get(), 1);
    }
    // One flag drives both, so either the badge or the bubble shows, not both. Setting them here
    // picks up news that came before the button was built.
    badge->setVisible(GameApp::_iskTplayActivityStatusChanged);
    bubble->setVisible(!GameApp::_iskTplayActivityStatusChanged);
}

// Takes no argument and reads the shared flag, so the flag must hold its new value before this is
// called.
void MainScene::ktplayActivityStatusChanged() {
    if (_forumButton) {
        const bool news = GameApp::_iskTplayActivityStatusChanged;
        if (Node* badge = _forumButton->getChildByTag(tags::kForumBadge)) badge->setVisible(news);
        if (Node* bubble = _forumButton->getChildByTag(tags::kForumBubble)) bubble->setVisible(!news);
    }
    // The service's window has gone; a dialog or banner of our own keeps the screen frozen.
    if (!isModalOpen()) setFrozenCurrentScene(false);
}

// ---- the settings button and its panel ----

void MainScene::displaySettingMenu() {
    // The mirror image of the forum button's place: at a layout scale of 1 and a visible width of
    // 640, x is 640 - 75 = 565.
    const Vec2 position(_visibleSize.width - kBottomRowInset * _layoutScale, kBottomRowY * _layoutScale);
    MenuItemSprite* item = UtilityTool::addMenuSprite({.normalImage = "SettingBgMenuAtMainScene.png",
                                                       .selectedImage = "SettingBgMenuAtMainScene.png",
                                                       .onClick = [this](Ref* s) { enterSetting(s); },
                                                       .parent = this,
                                                       .touchDelegate = this,
                                                       .position = position,
                                                       .depth = kBottomMenuZ,
                                                       .sizeByPlatform = true,
                                                       .tag = tags::kSettingButton});
    // Without the button no panel is built either; enterSetting and closeSettingPanel test for the
    // panel before using it.
    if (!item) return;
    // Must be set before buildSettingPanel runs, because the panel's mask is placed at this
    // button's position.
    _settingButton = item;
    RefPtr<Sprite> gear = Sprite::createWithSpriteFrameName("SettingCenterMainScene.png");
    if (!gear) gear = Sprite::create();
    gear->setPosition(item->getContentSize().width / 2, item->getContentSize().height / 2);
    // The gear is a child of its own, so it can turn while the button's background stands still.
    item->addChild(gear.get(), 5, tags::kSettingGear);
    _settingGear = gear;
    buildSettingPanel();
}

void MainScene::buildSettingPanel() {
    // Read once while building: it decides the background, the fallback height and whether the
    // redemption button exists. A later change of the key does not alter a panel that is already
    // there.
    const bool redemption = UserDefault::getInstance()->getBoolForKey(settings::kRedemptionOpenKey);
    RefPtr<Sprite> panel =
        Sprite::createWithSpriteFrameName(redemption ? "SettingBgAtMainScene.png" : "SettingBgAtMainSceneSmall.png");
    if (!panel) {
        panel = Sprite::create();
        panel->setContentSize(Size(96, redemption ? 390.0f : 300.0f));
    }
    const Size size = panel->getContentSize();
    // Kept for closing, which has to move the panel down by exactly its own height.
    _settingPanelHeight = size.height;
    // With the anchor in the middle of the lower edge, the open panel at y = 0 fills the range
    // from 0 to its height, the same range as the mask. Closed, it lies between minus its height
    // and 0, wholly outside the mask.
    panel->setAnchorPoint({0.5f, 0.0f});
    panel->setPosition(0, -size.height);  // closed: below the mask, out of sight

    // The panel rises out of the button through a mask of its own shape.
    RefPtr<ClippingNode> clip = ClippingNode::create();
    if (RefPtr<Sprite> mask = Sprite::createWithSpriteFrameName("SettingMaskAtMainScene.png")) {
        mask->setAnchorPoint({0.5f, 0.0f});
        mask->setPosition(0, 0);
        // Stretches the mask to the panel's height only; a mask 100 high for a panel 300 high gets
        // a vertical scale of 3. The test avoids a division by zero.
        if (mask->getContentSize().height > 0) mask->setScaleY(size.height / mask->getContentSize().height);
        clip->setStencil(mask.get());
        // Mask pixels must be more opaque than 0.05 to let the panel through, so the clipping
        // follows the drawn shape and not the picture's whole rectangle.
        clip->setAlphaThreshold(0.05f);
    }
    // The mask and the panel are placed relative to this point, so both rise from the settings
    // button.
    clip->setPosition(_settingButton ? _settingButton->getPosition() : Vec2());
    // Shown by openSettingChildMenus before the first movement and hidden again by
    // setSettingAnimationOver after closing.
    clip->setVisible(false);
    clip->addChild(panel.get(), 1);
    addChild(clip.get(), kSettingPanelZ, tags::kSettingPanel);
    _settingClip = clip;
    _settingPanel = panel;

    // The buttons, top down, in the part of the panel above the settings button.
    struct PanelButton {
        const char* frame;
        int tag;
        void (MainScene::*callback)(Ref*);
    };
    GameSoundManager* sound = GameSoundManager::getInstance();
    std::vector<PanelButton> buttons = {
        {soundFrame(sound->isSoundClose()), tags::kSoundSwitch, &MainScene::switchSoundMenuCallback},
        {musicFrame(sound->isMusicClose()), tags::kMusicSwitch, &MainScene::switchMusicMenuCallback},
    };
    // Added before the about button, so that one stays at the bottom with or without redemption.
    if (redemption)
        buttons.push_back({"RedemptionMenuAtMainScene.png", tags::kRedemptionButton, &MainScene::switchRedemptionMenuCallback});
    buttons.push_back({"AboutMenuAtMainScene.png", tags::kAboutButton, &MainScene::switchAboutMenuCallback});
    // Divides the height above the hidden part evenly. With the fallback height of 300 and three
    // buttons a slot is 250 / 3 = 83.3, and the centres lie at about 258.3, 175 and 91.7; with 390
    // and four buttons a slot is 85.
    const float slot = (size.height - kPanelHiddenBottom) / float(buttons.size());
    for (size_t i = 0; i < buttons.size(); ++i) {
        const PanelButton& b = buttons[i];
        // Copied out because the click handler lives longer than the local list that b refers to.
        auto callback = b.callback;
        MenuItemSprite* item =
            UtilityTool::addMenuSprite({.normalImage = b.frame,
                                        .selectedImage = b.frame,
                                        .onClick = [this, callback](Ref* s) { (this->*callback)(s); },
                                        .parent = panel.get(),
                                        .touchDelegate = this,
                                        .position = Vec2(size.width / 2, size.height - slot * (float(i) + 0.5f)),
                                        .depth = 1,
                                        .sizeByPlatform = true,
                                        .tag = b.tag});
        // The two switches are remembered because refreshSwitchPictures changes their frames
        // later; the other buttons keep one picture.
        if (b.tag == tags::kSoundSwitch) _soundSwitch = item;
        if (b.tag == tags::kMusicSwitch) _musicSwitch = item;
    }
    // The buttons are in the scene even while the panel is closed, so their touch state has to be
    // set right away.
    updatePanelMenus();
}

// The one rule for the panel's buttons: they react only when the panel is fully open, at rest and
// not under a dialog. It must run again after a change to any of the three flags.
void MainScene::updatePanelMenus() {
    if (_settingPanel)
        UtilityTool::setMenuEnableInNode(_settingPanel.get(), _isSettingOpen && !_isSettingAnimating && !_isFrozen);
}

// open is the state the panel is heading for, since this runs at the start of the movement and
// _isSettingOpen changes only at its end.
void MainScene::refreshSettingPictures(bool open) {
    setItemFrame(_settingButton.get(), open ? "SettingBgGrayMenuAtMainScene.png" : "SettingBgMenuAtMainScene.png");
    if (_settingGear) _settingGear->setSpriteFrame(open ? "SettingCenterGrayMainScene.png" : "SettingCenterMainScene.png");
}

// Asks the manager for the state instead of flipping the pictures, so they show what is really
// set.
void MainScene::refreshSwitchPictures() {
    GameSoundManager* sound = GameSoundManager::getInstance();
    setItemFrame(_soundSwitch.get(), soundFrame(sound->isSoundClose()));
    setItemFrame(_musicSwitch.get(), musicFrame(sound->isMusicClose()));
}

void MainScene::enterSetting(Ref* sender) {
    (void)sender;
    // A press during the movement is dropped, not kept for later.
    if (_isSettingAnimating || !_settingPanel) return;
    openSettingChildMenus(_settingPanel.get(), !_isSettingOpen);
}

void MainScene::openSettingChildMenus(Node* panel, bool open) {
    // The gear and the panel come together with the settings button.
    if (!panel || !_settingGear) return;
    // Set before the touch state is worked out, so the panel's buttons go dead for the whole
    // movement. setSettingAnimationOver clears it, and until then _isSettingOpen still holds the
    // old state.
    _isSettingAnimating = true;
    updatePanelMenus();
    refreshSettingPictures(open);
    if (_settingClip) _settingClip->setVisible(true);
    if (open) {
        // The panel rises, then the gear turns back a quarter.
        panel->runAction(EaseSineOut::create(MoveTo::create(kPanelTime, Vec2(0, 0))));
        // The end callback hangs on the gear because it finishes last; its delay equals the
        // panel's time.
        _settingGear->runAction(Sequence::create(DelayTime::create(kPanelTime), RotateBy::create(kGearTime, -90),
                                                 CallFunc::create([this] { setSettingAnimationOver(this, true); })));
    } else {
        // Plus 90 undoes the minus 90 of opening, so the gear is back at its first angle after
        // each round.
        _settingGear->runAction(RotateBy::create(kGearTime, 90));
        // Here the callback follows the panel's own move, so the mask is hidden only once the
        // panel is completely out of sight.
        panel->runAction(Sequence::create(EaseSineIn::create(MoveTo::create(kPanelTime, Vec2(0, -_settingPanelHeight))),
                                          CallFunc::create([this] { setSettingAnimationOver(this, false); })));
    }
}

void MainScene::setSettingAnimationOver(Ref* sender, bool open) {
    (void)sender;
    // Both flags are updated before updatePanelMenus reads them.
    _isSettingOpen = open;
    _isSettingAnimating = false;
    if (!open && _settingClip) _settingClip->setVisible(false);
    updatePanelMenus();
}

void MainScene::closeSettingPanel() {
    // A panel that is closed or still moving is left as it is, so callers may ask for closing at
    // any time.
    if (_isSettingOpen && !_isSettingAnimating && _settingPanel) openSettingChildMenus(_settingPanel.get(), false);
}

// ---- the panel's buttons ----

void MainScene::switchSoundMenuCallback(Ref* sender) {
    (void)sender;
    // The switch comes first, because the pictures are then drawn from the manager's new state.
    sound_switches::switchSoundSetting();
    refreshSwitchPictures();
}

void MainScene::switchMusicMenuCallback(Ref* sender) {
    (void)sender;
    sound_switches::switchMusicSetting(main_scene::kMusic);
    refreshSwitchPictures();
}

void MainScene::switchRedemptionMenuCallback(Ref* sender) {
    (void)sender;
    // The panel closes even when the service is not ready and no redemption view appears.
    if (checkSocialServiceReady()) KTPlayC::showRedemptionView();
    closeSettingPanel();
}

void MainScene::switchAboutMenuCallback(Ref* sender) {
    (void)sender;
    // Closed before the tag test, so the panel also goes away when an about layer is already up;
    // the test keeps a second one from being stacked on it.
    closeSettingPanel();
    if (getChildByTag(main_scene_tags::kAboutLayer)) return;
    if (RefPtr<AboutLayer> about = AboutLayer::createLayer(this)) addChild(about.get(), main_scene_tags::kAboutLayerDepth, main_scene_tags::kAboutLayer);
}
