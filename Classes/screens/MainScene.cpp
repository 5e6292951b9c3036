// Building the main menu, its lifecycle, the screen protocol, and the buttons that leave
// it: Classic (with the resume question), Combo, the leaderboards and the community.
#include "screens/MainScene.h"

#include <algorithm>

#include "app/ComboChain.h"
#include "app/GameApp.h"
#include "app/SceneDirectory.h"
#include "app/SettingsKeys.h"
#include "app/UtilityScreen.h"
#include "app/UtilitySettings.h"
#include "classic/PlayScene.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "ktplay/KTPlayC.h"
#include "platform/AdsUtility.h"
#include "platform/Analytics.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityPlatform.h"
#include "social/UtilitySocial.h"
#include "sound/GameSoundManager.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
namespace tags = main_scene_tags;

namespace {

constexpr float kEnterGameFade = 1.0f;
constexpr float kButtonFadeTime = 0.3f;
constexpr float kButtonFadeStagger = 0.1f;
constexpr float kBottomMenuDelay = 0.3f;
constexpr int kModeButtonZ = 5;
constexpr float kModeButtonGap = 10.0f;

// Live menus that hold the sheet: the sheet goes when the last one leaves, so that a
// menu built while another one is still fading out keeps its pictures.
int g_menusHoldingSheet = 0;

void releaseSheet() {
    if (--g_menusHoldingSheet > 0) return;
    g_menusHoldingSheet = 0;
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(main_scene::kSheet);
    TextureCache::getInstance()->removeTextureForKey(main_scene::kSheetTexture);
}

// Whether the Combo chain, entered from the menu at this level, has its next screen in
// this build. The chain decides as GameApp does; only its first step matters here.
bool comboChainTargetExists(int level) {
    SceneDirectory& screens = SceneDirectory::shared();
    // The chain opens the game itself in the place of a screen this build lacks.
    if (screens.comboGame) return true;
    combo_chain::ChainFacts facts;
    facts.propsUnlockSceneDisplayed = [] { return GameApp::shared()->checkWehterPropsUnlockSceneDisplayed(); };
    const combo_chain::ChainDecision d = combo_chain::decideNextGameScene(kComboSceneMainMenu, level, facts);
    switch (d.entered) {
        case kComboSceneUnlock: return bool(screens.upgrade);
        case kComboSceneShowcase: return bool(screens.showcase);
        default: return false;
    }
}

}  // namespace

void registerMenuScreens() {
    SceneDirectory::shared().mainMenu = [] { return MainScene::createScene(); };
}

// ---- creation ----

RefPtr<Scene> MainScene::createScene() {
    RefPtr<Scene> scene = Scene::create();
    RefPtr<MainScene> layer = create();
    if (layer) scene->addChild(layer.get(), 1, kMainLayerTag);
    return scene;
}

RefPtr<MainScene> MainScene::create() {
    RefPtr<MainScene> layer = makeRef<MainScene>();
    if (!layer->init()) return nullptr;
    return layer;
}

MainScene::MainScene() = default;

MainScene::~MainScene() {
    if (_holdsSheet) {
        _holdsSheet = false;
        releaseSheet();
    }
}

bool MainScene::init() {
    if (!Layer::init()) return false;

    // 1. Music volume, layout class, sizes, the sheet and the background.
    GameSoundManager::getInstance()->setBackgroundMusicVolumn(0.4f);
    Director* director = Director::getInstance();
    _screenResolutionType = GameApp::_screenResolutionType;
    _visibleSize = director->getVisibleSize();
    _visibleOrigin = director->getVisibleOrigin();
    const float designWidth = director->getDesignResolutionSize().width;
    _layoutScale = designWidth > 0 ? designWidth / 640.0f : 1.0f;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(main_scene::kSheet, main_scene::kSheetTexture);
    _holdsSheet = true;
    ++g_menusHoldingSheet;
    createMainSceneBg();

    // 2. The bottom picture slides up; the title comes in with its shine.
    RefPtr<Sprite> bottom = Sprite::createWithSpriteFrameName("MainSceneBottomBg.png");
    if (!bottom) bottom = Sprite::create();
    bottom->setAnchorPoint({0.5f, 0.0f});
    if (bottom->getContentSize().width > 0) bottom->setScale(_visibleSize.width / bottom->getContentSize().width);
    const float bottomHeight = bottom->getContentSize().height * bottom->getScaleY();
    bottom->setPosition(_visibleSize.width / 2, -bottomHeight);
    bottom->runAction(EaseSineOut::create(MoveTo::create(0.4f, Vec2(_visibleSize.width / 2, 0))));
    addChild(bottom.get(), 2, tags::kBottomBg);
    buildTitle();

    // 3. The interstitial of the menu's place is prepared.
    AdsUtility::getInstance()->createInterstitialAds(kInterstitialMainMenu);

    // 4. The three mode buttons and the decorations.
    buildModeButtons();
    displayStarShining();
    shineDotAgain();
    runRepeatLightAction();

    // 5. The forum and settings buttons come a moment later.
    scheduleOnce([this](float dt) { displayBottomMenu(dt); }, kBottomMenuDelay, "MainScene::displayBottomMenu");
    return true;
}

void MainScene::buildModeButtons() {
    struct ModeButton {
        const char* textKey;
        int tag;
        float heightRatio;
        void (MainScene::*callback)(Ref*);
    };
    const ModeButton buttons[] = {
        {"ClassicMenuText", tags::kClassicButton, 0.48f, &MainScene::enterPlaySceneCallback},
        {"ComboMenuText", tags::kComboButton, 0.36f, &MainScene::enterComboSceneCallback},
        {"RankMenuText", tags::kRankButton, 0.24f, &MainScene::enterLeaderboardSceneCallback},
    };
    const int count = int(std::size(buttons));
    for (int i = 0; i < count; ++i) {
        const ModeButton& b = buttons[i];
        const std::string text = LocalizedString(b.textKey);
        auto callback = b.callback;
        MenuItemSprite* item =
            UtilityTool::addMenuSprite({.normalImage = "MenuButtonBg.png",
                                        .selectedImage = "MenuButtonBg.png",
                                        .onClick = [this, callback](Ref* sender) { (this->*callback)(sender); },
                                        .parent = this,
                                        .touchDelegate = this,
                                        .position = Vec2(_visibleSize.width / 2, _visibleSize.height * b.heightRatio),
                                        .depth = kModeButtonZ,
                                        .text = text,
                                        .fontFile = main_scene::kMenuFont,
                                        .textOffset = Vec2(0, 4),
                                        .sizeByPlatform = true,
                                        .tag = b.tag});
        if (!item) continue;
        // On a short screen the buttons shrink to keep a gap between them.
        const float buttonHeight = item->getContentSize().height;
        const float room = _visibleSize.height * 0.12f - kModeButtonGap * _layoutScale;
        if (buttonHeight > room && buttonHeight > 0) item->setScale(room / buttonHeight);
        // A long translation is shrunk to fit the button.
        if (Node* label = item->getChildByTag(ui_tags::kMenuButtonLabel)) {
            const float available = item->getContentSize().width * 0.8f;
            const float needed = label->getContentSize().width;
            if (needed > 0) label->setScale(UtilityTool::getScaleRatioByMaxSize(available, needed));
        }
        item->setCascadeOpacityEnabled(true);
        item->setOpacity(0);
        RefPtr<FiniteTimeAction> after = i == count - 1
            ? RefPtr<FiniteTimeAction>(CallFuncN::create([this](Node* n) { fadeInMenuOverCheckToPresentBonusTipImage(n); }))
            : RefPtr<FiniteTimeAction>(DelayTime::create(0));
        item->runAction(Sequence::create(DelayTime::create(kButtonFadeStagger * float(i)), FadeIn::create(kButtonFadeTime),
                                         after));
    }
}

// ---- lifecycle ----

void MainScene::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    UserDefault* store = UserDefault::getInstance();
    GameSoundManager* sound = GameSoundManager::getInstance();
    // 6. The menu's music, unless a track plays already.
    if (!sound->isBackgroundMusicPlay()) sound->playBackgroundMusic(main_scene::kMusic);
    // 7. One promotion at most, else the interstitial of the menu's place.
    if (!checkToDisplayHugeAds() && !checkToDisplayAlertAds())
        AdsUtility::getInstance()->showInterstitial(true, kInterstitialMainMenu);
    // 8. The social-gaming service's launch notice.
    if (store->getBoolForKey(settings::kKTPlayInterstitialKey)) UtilityTool::checkToDisplayInterstitialByKTPlay("gamelaunch");
    // 9. An update bonus that found no screen at launch.
    if (GameApp::shared()->_isUpdateBonusPending) GameApp::shared()->checktoDisplayUpdateBonus();
}

void MainScene::onExit() {
    Layer::onExit();
    if (_holdsSheet) {
        _holdsSheet = false;
        releaseSheet();
    }
}

// ---- screen protocol ----

void MainScene::setFrozenCurrentScene(bool frozen) {
    _isFrozen = frozen;
    UtilityTool::setMenuEnableInNode(this, !frozen);
    // The panel's buttons sit inside its clipping node; they freeze with the screen.
    if (_settingPanel) UtilityTool::setMenuEnableInNode(_settingPanel.get(), !frozen);
}

void MainScene::pauseCurrentSceneTouch() {
    Director::getInstance()->getEventDispatcher()->pauseEventListenersForTarget(this, true);
}

void MainScene::resumeCurrentSceneTouch() {
    Director::getInstance()->getEventDispatcher()->resumeEventListenersForTarget(this, true);
}

void MainScene::menuTouchBeginHandle(int tag) {
    if (tag == tags::kSettingButton) return;  // the gear turns silently
    GameSoundManager::getInstance()->playEffectEx(main_scene::kButtonSound);
}

bool MainScene::isModalOpen() const { return getChildByTag(tags::kHugeAdsLayer) != nullptr; }

// ---- notes ----

void MainScene::showNote(const std::string& text) {
    const Vec2 centre(_visibleSize.width / 2, _visibleSize.height / 2);
    UtilityTool::createNoteDialog({.kind = kNoteDialogTimed,
                                   .parent = this,
                                   .position = centre,
                                   .text = text,
                                   .resolutionType = _screenResolutionType,
                                   .onEnd = [](Node* piece) { GameApp::shared()->actionOverThenRemoveSelf(piece); }});
}

void MainScene::showComingSoonNote() { showNote(LocalizedString(main_scene::kComingSoonKey)); }

// ---- Classic ----

void MainScene::prepareToLeave() {
    AdsUtility::getInstance()->hiddenInterstitial(kInterstitialMainMenu);
    GameApp::shared()->safeRemoveFireworks(this);
}

void MainScene::enterClassicScreen(bool newRun) {
    UtilityTool::analyticsEvent("Glintra_Classic");
    GameSoundManager::getInstance()->prepareNextSceneSoundRes(kSoundGroupMain, kSoundGroupClassic);
    enterScreen([newRun] { return PlayScene::createScene(newRun); }, kEnterGameFade, "Classic game");
}

void MainScene::enterPlaySceneCallback(Ref* sender) {
    (void)sender;
    prepareToLeave();
    UserDefault* store = UserDefault::getInstance();
    const int level = store->getIntegerForKey(settings::kCurrentLevelIndexAtClassicKey);
    const int score = store->getIntegerForKey(settings::kCurrentLevelScoreAtClassicKey);
    if (level < 1 || score < 1) {
        enterClassicScreen(true);
        return;
    }
    // A run is in progress: continue it or start again?
    UtilityTool::createConditionDialog({.sceneLayer = this,
                                        .onBlue = [this](Ref* s) { enterPlayScene(s); },
                                        .onYellow = [this](Ref* s) { resumeProgressDialog(s); },
                                        .onClose = [this](Ref* s) { closeProgressDialog(s); },
                                        .messageFormat = LocalizedString("ProgressMessageText"),
                                        .blueText = LocalizedString("DialogNoText"),
                                        .yellowText = LocalizedString("DialogYesText"),
                                        .resolutionType = _screenResolutionType,
                                        .touchDelegate = this});
}

void MainScene::enterPlayScene(Ref* sender) {
    (void)sender;
    // A new run from level 1: the stored board goes.
    UserDefault* store = UserDefault::getInstance();
    store->setDataForKey(settings::kLevelStarStatusAtClassicKey, std::vector<uint8_t>{});
    UtilityTool::setUserDefaultIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, 1);
    UtilityTool::setUserDefaultIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, 0);
    UtilityTool::setUserDefaultIntegerForKey(settings::kPreviousLevelScoreAtClassicKey, 0);
    store->flush();
    enterClassicScreen(true);
}

void MainScene::resumeProgressDialog(Ref* sender) {
    (void)sender;
    enterClassicScreen(false);
}

void MainScene::closeProgressDialog(Ref* sender) {
    (void)sender;
    UtilityTool::closeConditionDialog(this, false);
}

// ---- Combo ----

void MainScene::enterComboSceneCallback(Ref* sender) {
    (void)sender;
    prepareToLeave();
    UtilityTool::analyticsEvent("Glintra_Combo");
    const int level = UserDefault::getInstance()->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey);
    // The chain would switch the sounds before finding out that its screen is missing;
    // ask first and stay on the menu, music and all.
    if (!comboChainTargetExists(level)) {
        showComingSoonNote();
        return;
    }
    GameApp::shared()->checkToEnterNextGameScene(kComboSceneMainMenu, level);
}

// ---- leaderboards and the community ----

bool MainScene::checkSocialServiceReady() {
    if (!UtilityTool::isNetworkConnection()) {
        showNote(LocalizedString("CheckNetworkConnection"));
        return false;
    }
    // Every Android model is supported by the service; the check stays for the order.
    constexpr bool kSupportedModel = true;
    if (!kSupportedModel) {
        showNote(LocalizedString("FeatureNotAvailable"));
        return false;
    }
    if (!KTPlayC::isEnabled()) {
        showNote(LocalizedString("KTPlayUnavailableWarning"));
        return false;
    }
    return true;
}

void MainScene::enterLeaderboardSceneCallback(Ref* sender) {
    (void)sender;
    if (!checkSocialServiceReady()) return;
    prepareToLeave();
    // The leaderboard screen is not part of this build yet.
    showComingSoonNote();
}

void MainScene::enterKTPlay(Ref* sender) {
    (void)sender;
    if (!checkSocialServiceReady()) return;
    prepareToLeave();
    UtilityTool::analyticsEvent("Glintra_OpenKTPlayForum");
    KTPlayC::show();
}
