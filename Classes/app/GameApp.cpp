/*
 * Starts the game, follows it in and out of the background, and moves between the Combo screens.
 * Launch runs as one fixed sequence in which settings, search paths and the texture key are ready
 * before the first scene is built. Screens are reached through the factories and hooks of
 * SceneDirectory, which may be unset, so they are tested or given a fallback. For the Combo chain
 * this code gathers the facts, lets combo_chain decide, and then carries out the effects. The
 * global timer runs on its own scheduler and so does not depend on the scene shown.
 */
#include "app/GameApp.h"

#include <cstdio>
#include <cstdlib>

#include "app/SceneDirectory.h"
#include "app/SettingsKeys.h"
#include "app/UtilityScreen.h"
#include "app/UtilitySettings.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/TextureKey.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "engine/Log.h"
#include "sound/GameSoundManager.h"

using namespace engine;

kScreenResolutionTypes GameApp::_screenResolutionType = kScreenResolutionPhone;
RefPtr<Scheduler> GameApp::_globalSchedler;
bool GameApp::_iskTplayActivityStatusChanged = false;

namespace {
GameApp* g_shared = nullptr;

// Logs and aborts by itself, so unlike the standard assert macro it also works in builds that
// define NDEBUG.
void assertion(bool ok, const char* message) {
    if (ok) return;
    engine::logError("GameApp", "%s", message);
    std::abort();
}
}  // namespace

GameApp::GameApp(LaunchOptions options) : _options(std::move(options)) {
    assertion(g_shared == nullptr, "a second application controller was created");
    g_shared = this;
    // Timers and observers retain their target; the controller lives for the whole
    // process and is destroyed by its owner, never by a release.
    retain();
}

// The services go down while shared() still answers, since it aborts once the pointer is null. The
// timer cleanup comes last and needs only the static scheduler.
GameApp::~GameApp() {
    teardownServices();
    g_shared = nullptr;
    cleanGlobalSchedler();
}

GameApp* GameApp::shared() {
    assertion(g_shared != nullptr, "the application controller was asked for before it was created");
    return g_shared;
}

bool GameApp::applicationDidFinishLaunching() {
    // 1. A view to draw in.
    Director* director = Director::getInstance();
    if (!director->hasView()) director->createView("Glintra", director->getFrameSize());
    // 2. Frame size and the layout class: only exact portrait tablet frames are pads.
    _frameSize = director->getFrameSize();
    // The match is exact and portrait only: 1536 by 2048 is a pad, while 2048 by 1536 or any other
    // tablet size takes the phone layout.
    const bool pad = (_frameSize.width == 768 && _frameSize.height == 1024) ||
                     (_frameSize.width == 1536 && _frameSize.height == 2048);
    _screenResolutionType = pad ? kScreenResolutionPad : kScreenResolutionPhone;
    _globalSchedler.reset();
    _serverTimeRetryCount = 0;
    // 3. The automatic-wheel flag.
    _wheelSpinAuto = UserDefault::getInstance()->getBoolForKey(settings::kWheelSpinAutoKey);
    // 4. Search paths and design resolution.
    UtilityTool::configGlobalResouceSetting();
    // 5. The key of the encrypted texture files (from the build settings).
    setTextureDecryptionKey(_options.textureKey);
    // 6. No frame statistics; 60 frames per second.
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    // 7.-8. Settings defaults, and the per-version resets.
    checkUserDefaultKeys();
    UtilityTool::checkToResetLocalKeyValue();
    // 9. Remote configuration from the main server.
    checkServerConfigUpdata(1);
    // 10. Social-gaming callbacks and observers.
    setupKTPlayConfig();
    // 11. The first sound group.
    GameSoundManager::getInstance()->preload(kSoundGroupMain);
    // 12. The first scene, without a transition.
    runFirstScene();
    // 13. The server date (the cached one stays).
    beginCheckServerTime(false);
    return true;
}

void GameApp::runFirstScene() {
    SceneDirectory& screens = SceneDirectory::shared();
    // The main menu is the default. Classic replaces it on request or when no menu is registered,
    // and Combo is taken only if its factory exists; otherwise the earlier choice stands.
    SceneDirectory::SceneFactory factory = screens.mainMenu;
    if (_options.startScreen == "classic" || !factory) factory = screens.classicGame;
    if (_options.startScreen == "combo" && screens.comboGame) factory = screens.comboGame;
    RefPtr<Scene> scene = factory ? factory() : nullptr;
    if (!scene) scene = Scene::create();  // nothing built yet: an empty stage
    Director::getInstance()->runWithScene(scene.get());
}

void GameApp::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    handlePauseScene();
}

void GameApp::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    // Launch passes false to keep the cached date; a return to the foreground passes true instead.
    beginCheckServerTime(true);
}

void GameApp::handlePauseScene() {
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    // Only a running Combo game pauses itself; a Classic level just freezes with the loop.
    SceneDirectory& screens = SceneDirectory::shared();
    // The hook receives the main layer of whatever scene is running, so it has to tell for itself
    // whether that is a Combo game.
    if (Node* main = scene->getChildByTag(kMainLayerTag); main && screens.pauseComboGame) screens.pauseComboGame(main);
}

// ---- global scheduler ----

void GameApp::createGlobalSchedler(TimerMethod method, float interval, unsigned int repeat, float delay) {
    // Keeps to one timer at most: a pending one is dropped without firing.
    cleanGlobalSchedler();
    _globalSchedler = Scheduler::create();
    Scheduler* priv = _globalSchedler.get();
    // The private scheduler is itself an update target of the director's scheduler, which drives
    // it in every scene. The lambda holds a bare pointer, so this entry must be removed before the
    // scheduler is released.
    Director::getInstance()->getScheduler()->scheduleUpdate(priv, 0, false, [priv](float dt) { priv->update(dt); });
    priv->schedule(std::move(method), this, interval, repeat, delay, false, "GameApp::globalTimer");
}

void GameApp::cleanGlobalSchedler() {
    if (!_globalSchedler) return;
    // Unscheduling comes before the reset, while the pointer held by the update lambda is still
    // valid. Without a director there is nothing to unregister from.
    if (Director* d = Director::peekInstance()) d->getScheduler()->unscheduleAllForTarget(_globalSchedler.get());
    _globalSchedler.reset();
}

// ---- Combo chain ----

ComboGameSceneTypes GameApp::replaceToComboScene() {
    SceneDirectory& screens = SceneDirectory::shared();
    GameSoundManager::getInstance()->preload(kSoundGroupCombo);
    enterScreen(screens.comboGame, 0.5f, "Combo game");
    return kComboScenePlay;
}

bool GameApp::checkWehterPropsUnlockSceneDisplayed() {
    UserDefault* store = UserDefault::getInstance();
    int level = store->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey);
    // Only levels 2 to 10 have an unlock flag, numbered one below the level: level 2 reads flag 1
    // and level 10 reads flag 9. Other levels count as already shown, so the chain moves on.
    if (level < 2 || level > 10) return true;
    return store->getBoolForKey(settings::propsUpdateDisplayKey(level - 1));
}

ComboGameSceneTypes GameApp::checkToEnterNextGameScene(ComboGameSceneTypes from, int level) {
    SceneDirectory& screens = SceneDirectory::shared();
    UserDefault* store = UserDefault::getInstance();
    Scene* running = Director::getInstance()->getRunningScene();
    // Looked up once, before any effect runs, so the effects below act on the layer of the screen
    // being left.
    Node* mainLayer = running ? running->getChildByTag(kMainLayerTag) : nullptr;

    combo_chain::ChainFacts facts;
    facts.propsUnlockSceneDisplayed = [this] { return checkWehterPropsUnlockSceneDisplayed(); };
    facts.wheelAvailableToday = screens.wheelAvailableToday;
    facts.autoWheel = _wheelSpinAuto;
    // Wrapped only when the hook exists. A lambda around an empty hook would look set to the chain
    // and throw when called; left unset, the chain uses its own fallback.
    if (screens.rewardOfferWanted) facts.rewardOfferWanted = [&screens] { return screens.rewardOfferWanted(kGameModeCombo); };
    facts.sceneRunning = running != nullptr;
    facts.mainLayerIsGameOver = mainLayer && screens.isComboResultsScreen && screens.isComboResultsScreen(mainLayer);
    facts.random32 = [] { return engine::arc4random(); };
    facts.magicDiamondChance = store->getIntegerForKey(settings::kMagicDiamondDisplayChanceKey);
    facts.magicDiamondConsume = store->getIntegerForKey(settings::kMagicDiamondConsumeKey);

    // The whole decision is made before the first effect runs, so no effect can influence the
    // choice.
    combo_chain::ChainDecision decision = combo_chain::decideNextGameScene(from, level, facts);
    for (const combo_chain::ChainEffect& e : decision.effects) {
        switch (e.kind) {
        case combo_chain::ChainEffectKind::SwitchSoundGroups:
            GameSoundManager::getInstance()->prepareNextSceneSoundRes(SVSceneSoundGroupType(e.soundGroupFrom),
                                                                      SVSceneSoundGroupType(e.soundGroupTo));
            break;
        case combo_chain::ChainEffectKind::ReplaceToComboScene: replaceToComboScene(); break;
        case combo_chain::ChainEffectKind::SetGoingToShowcase:
            if (screens.setGoingToShowcase && mainLayer) screens.setGoingToShowcase(mainLayer);
            break;
        case combo_chain::ChainEffectKind::AddRewardOfferLayer:
            // The offer is laid over the current main layer instead of replacing the scene. The
            // chain goes on only when this method is called again with kComboSceneRewardOffer.
            if (screens.rewardOfferLayer && mainLayer) {
                RefPtr<Node> layer = screens.rewardOfferLayer(mainLayer, kGameModeCombo, e.level);
                if (layer) mainLayer->addChild(layer.get(), e.zOrder);
            }
            break;
        case combo_chain::ChainEffectKind::EnterScreen: enterChainScreen(e); break;
        }
    }
    return decision.entered;
}

void GameApp::enterChainScreen(const combo_chain::ChainEffect& e) {
    SceneDirectory& screens = SceneDirectory::shared();
    // A chain screen this build does not have yet opens the Combo game itself, so that the
    // chain always leads into a game.
    auto orGame = [&](const SceneDirectory::SceneFactory& factory, const char* name) {
        // If the Combo game is missing too, the empty factory is passed on under the name of the
        // screen that was wanted.
        if (factory || !screens.comboGame) {
            enterScreen(factory, e.fade, name);
            return;
        }
        GameSoundManager::getInstance()->preload(kSoundGroupCombo);
        enterScreen(screens.comboGame, e.fade, "Combo game");
    };
    switch (e.screen) {
    case kComboSceneUnlock:
    case kComboSceneUpgrade:
        // The level-up factory takes arguments, so it is wrapped to fit SceneFactory. The empty
        // factory in the other branch lets orGame notice that the screen is missing. The lambda
        // captures by reference and must not be kept after this call.
        orGame(screens.upgrade ? [&] { return screens.upgrade(e.upgrade); } : SceneDirectory::SceneFactory(),
               "level-up");
        break;
    case kComboSceneShowcase: orGame(screens.showcase, "props showcase"); break;
    // The game and the main menu are entered directly, without the fallback to the Combo game.
    case kComboScenePlay: enterScreen(screens.comboGame, e.fade, "Combo game"); break;
    case kComboSceneWheel: orGame(screens.wheel, "lucky wheel"); break;
    case kComboSceneMagicDiamond: orGame(screens.magicDiamond, "invitation reward"); break;
    case kComboSceneMainMenu: enterScreen(screens.mainMenu, e.fade, "main menu"); break;
    default: break;
    }
}
