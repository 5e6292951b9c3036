// Opening the wheel, the two kinds of spin, the physics step of each drawn frame and
// closing.
#include "screens/WheelLayer.h"

#include <box2d/b2_body.h>

#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "app/SceneDirectory.h"
#include "app/SettingsKeys.h"
#include "app/UtilityScreen.h"
#include "app/UtilityWallet.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/NotificationCenter.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "screens/WheelDailyClock.h"
#include "sound/GameSoundManager.h"
#include "sound/SoundTables.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {
GameApp* liveApp() { return dynamic_cast<GameApp*>(Application::getInstance()); }
constexpr int kPaidSpinPrice = 2;
}  // namespace

// Fills the two wheel entries of the shared SceneDirectory. Code that goes through the directory
// can then open the wheel or ask about the free spin without including this class, provided this
// has run first.
void registerWheelScreen() {
    SceneDirectory& screens = SceneDirectory::shared();
    screens.wheel = [] { return WheelLayer::createScene(); };
    screens.wheelAvailableToday = [] { return wheel_clock::isDailySpinAvailable(); };
}

// The parent is only remembered as host, not joined: the caller adds the layer itself. Null comes
// back if the base layer fails to start.
RefPtr<WheelLayer> WheelLayer::createLayer(Node* parent) {
    RefPtr<WheelLayer> layer = makeRef<WheelLayer>();
    if (!layer->initWithParent(parent)) return nullptr;
    return layer;
}

// The screen form has no host, which is what closeWheelLayer later goes by. The scene is returned
// even when the layer could not be made, and is then empty.
RefPtr<Scene> WheelLayer::createScene() {
    RefPtr<Scene> scene = Scene::create();
    if (RefPtr<WheelLayer> layer = createLayer(nullptr)) scene->addChild(layer.get(), 1, kMainLayerTag);
    return scene;
}

bool WheelLayer::initWithParent(Node* parent) {
    if (!Layer::init()) return false;
    // A plain pointer, used again in closeWheelLayer and onExit, so the host must outlive the
    // overlay.
    _parentNode = parent;
    _visibleSize = Director::getInstance()->getVisibleSize();
    _deviceType = UtilityTool::getDeviceType(Director::getInstance()->getFrameSize());
    _level = UserDefault::getInstance()->getIntegerForKey(settings::kCurrentLevelIndexAtComboKey, 7);
    // Drawn before createWheelStuff, which gives this one angle to both the physics and the
    // sprite.
    _restingAngle = float(getRandomAngularInitValue());
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("LuckWheelRes.plist", "LuckWheelRes.pvr.ccz");
    if (GameApp::_screenResolutionType == kScreenResolutionPad)
        frames->addSpriteFramesWithFile("LuckWheelResPad.plist", "LuckWheelResPad.pvr.ccz");
    frames->addSpriteFramesWithFile("WheelSceneLocalizedRes.plist", "WheelSceneLocalizedRes.pvr.ccz");
    GameSoundManager::getInstance()->preload(kSoundGroupWheel);

    RefPtr<LayerColor> dim = LayerColor::create(Color4B(0, 0, 0, 216), _visibleSize.width, _visibleSize.height);
    addChild(dim.get(), -10);
    if (auto* host = dynamic_cast<PublicSceneProtocol*>(_parentNode)) host->pauseCurrentSceneTouch();
    if (GameApp* app = liveApp())
        app->createTopBarContents(this, _visibleSize, _goldenIconPos, _silverIconPos, _level, kGameModeCombo, false);
    createWheelStuff();
    // Frozen before a dialog goes up, since the buttons built so far must not work until
    // overTutorialCallback or getNetworkTime lifts the freeze; the tutorial's own button is added
    // afterwards.
    setFrozenCurrentScene(true);

    if (!UserDefault::getInstance()->getBoolForKey(settings::kWheelTutorialGuideKey)) {
        displayWheelTutorial();
    } else if (!wheel_clock::isTimeKnown()) {
        UtilityTool::createNoteDialog({.kind = kNoteDialogWaiting, .shine = true, .parent = this,
                                       .position = {_visibleSize.width / 2, _visibleSize.height / 2},
                                       .text = LocalizedString("WaitWheelConnectingText"),
                                       .resolutionType = GameApp::_screenResolutionType});
        // Observing starts before the request, so an answer posted at once is not missed. The
        // posted object serves only as a flag: an object means state 1, null means state 2.
        NotificationCenter::getInstance()->addObserver(
            this, [this](Ref* state) { getNetworkTime(state ? 1 : 2); }, "SwitchState");
        wheel_clock::requestTime();
    } else {
        getNetworkTime(1);
    }
    if (GameApp* app = liveApp()) app->setWheelSpinAuto(false);
    scheduleUpdate();
    return true;
}

int WheelLayer::getRandomAngularInitValue() { return wheel::drawRestingAngle([] { return engine::arc4random(); }); }

// State 1 means the server time is known; any other value counts as a failed check. The observer
// is removed here, so one request handles one answer.
void WheelLayer::getNetworkTime(int state) {
    setFrozenCurrentScene(false);
    NotificationCenter::getInstance()->removeObserver(this, "SwitchState");
    UtilityTool::closeNoteDialog(this, kNoteDialogWaiting);
    if (Node* leftover = getChildByTag(kResultButtonTag)) leftover->removeFromParent();
    if (state == 1) {
        if (!wheel_clock::isDailySpinAvailable() && !_resultDialogOpen) createLockStuff();
        return;
    }
    setFrozenCurrentScene(true);
    UtilityTool::createNoteDialog({.kind = kNoteDialogLasting, .shine = true, .parent = this,
                                   .position = {_visibleSize.width / 2, _visibleSize.height / 2},
                                   .text = LocalizedString("WheelConnectionError"),
                                   .resolutionType = GameApp::_screenResolutionType});
}

void WheelLayer::overTutorialCallback(Ref*) {
    if (Node* tutorial = getChildByTag(kTutorialTag)) tutorial->removeFromParent();
    UserDefault* store = UserDefault::getInstance();
    store->setBoolForKey(settings::kWheelTutorialGuideKey, true);
    store->flush();
    setFrozenCurrentScene(false);
}

// Common to free and paid spins; both callers have already refused a second spin and settled the
// cost of this one. The two flags describe a single spin, so they start over here. What is hidden
// and disabled on the spin button comes back in prepareToShowWheel.
void WheelLayer::startSpin() {
    if (GameApp* app = liveApp()) app->setAddCoinsButtonEnable(false, this);
    _finalSoundPlayed = false;
    _prizePaid = false;
    if (Node* highlight = _spinButton->getChildByTag(kSpinHighlightTag)) {
        highlight->stopAllActions();
        highlight->setVisible(false);
    }
    if (Node* text = _spinButton->getChildByTag(kSpinTextTag)) text->setVisible(false);
    _spinButton->setEnabled(false);
    // Closing now would throw the spin away: the close button waits for the prize dialog.
    _closeButton->setEnabled(false);
    _spin->spin(engine::arc4random());
}

void WheelLayer::handleWheelRotationCallback(Ref*) {
    if (_spin->phase() == wheel::WheelSpin::Phase::Spinning || _resultDialogOpen) return;
    UserDefault* store = UserDefault::getInstance();
    store->setStringForKey(settings::kWheelSpinCurrentTimeKey, "");
    // The flag is flushed before the wheel moves, so the mark is already stored if the app ends
    // mid-turn. The date belonging to it is written by Step when the model reports recordSpinTime.
    store->setBoolForKey(settings::kWheelSpinnedKey, true);
    store->flush();
    startSpin();
}

void WheelLayer::spendCoinsToSpin(Ref*) {
    if (_spin->phase() == wheel::WheelSpin::Phase::Spinning || _resultDialogOpen) return;
    const int golden = UtilityTool::readCoinsCount(settings::kGoldenCoinsCountKey);
    // Too few coins: nothing is spent and the shop opens over the wheel, once, as its tag shows
    // whether it is already there. The hook may be unset or give no layer; then the tap has no
    // effect.
    if (golden < kPaidSpinPrice) {
        if (getChildByTag(kShopTag)) return;
        if (const auto& shop = GameHooks::shared().createShopLayer) {
            if (RefPtr<Node> layer = shop(this, kCurrencyGolden, kGameModeCombo)) addChild(layer.get(), 6000, kShopTag);
        }
        return;
    }
    tintWheel(0);
    unschedule("countdown");
    removeLock();
    UtilityTool::saveCoinsCountToLocalData(-kPaidSpinPrice, settings::kGoldenCoinsCountKey);
    startSpin();
    // Two coins fly from the top bar to the button, each taking one from the shown count.
    const Vec2 to = _spinButton->getParent()->convertToWorldSpace(_spinButton->getPosition());
    for (int i = 0; i < kPaidSpinPrice; ++i) {
        RefPtr<Sprite> coin = Sprite::createWithSpriteFrameName("GoldenCoinsIconAtTop.png");
        if (!coin) continue;
        coin->setPosition(_goldenIconPos);
        coin->setVisible(false);
        addChild(coin.get(), 5000);
        // golden was read before the payment. With 5 coins the first flight shows 4 at once and
        // the second shows 3 after 0.2 s, which matches the stored 5 - 2.
        const int shownAfter = golden - 1 - i;
        coin->runAction(Sequence::create(DelayTime::create(0.2f * float(i)), Show::create(),
                                         CallFunc::create([this, shownAfter] {
                                             if (GameApp* app = liveApp())
                                                 app->updateCurrentCoinsElement(shownAfter, kCurrencyGolden, this);
                                             GameSoundManager::getInstance()->playEffectEx("GoldenCoinsUseFX.caf.OGG");
                                         }),
                                         MoveTo::create(0.3f, to), RemoveSelf::create()));
    }
}

void WheelLayer::visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity,
                       Color3B parentColor) {
    // One physics step per drawn frame, whatever its duration. It runs before the base class walks
    // the children, so this frame shows the new positions and a dialog added by Step does not
    // change the list during the walk.
    if (isVisible() && isRunning()) Step();
    Layer::visit(renderer, parentTransform, parentOpacity, parentColor);
}

void WheelLayer::update(float) {
    // The physics steps as frames are drawn; a loop that draws only on change must go on
    // drawing while a body is awake.
    if (_spin && (_spin->wheelBody()->IsAwake() || _spin->pointerBody()->IsAwake())) noteVisualChange();
}

void WheelLayer::Step() {
    if (!_spin) return;
    const wheel::WheelSpin::StepEvents events = _spin->step();
    GameSoundManager* sound = GameSoundManager::getInstance();
    if (events.tick) sound->playEffectEx(soundWheelLayerSourceGroup[0]);
    if (events.finalPhase && !_finalSoundPlayed) {
        _finalSoundPlayed = true;
        sound->playEffectEx(soundWheelLayerSourceGroup[1]);
    }
    if (events.recordSpinTime) {
        // The date already known is stored before a new check starts, so the record does not wait
        // for the network.
        UserDefault::getInstance()->setStringForKey(settings::kWheelSpinCurrentTimeKey, wheel_clock::lastDateText());
        wheel_clock::requestTime();
    }
    // Updated ahead of the stop branch, because currentPrize reads _sector and the dialog must see
    // the sector of this last step.
    _sector = _spin->sector();
    if (events.stopped) {
        if (_spin->angularVelocity() == 0) _restingAngle = _spin->restingAngle();
        sound->setBackgroundMusicVolumn(0.05f);
        handleYouWinDialog();
    }
}

// Box2D calls this from inside the world's step, when bodies may not be created or destroyed, so
// the event is only passed to the model. _spin is null while the model is being built or reset,
// and a contact ending then is dropped.
void WheelLayer::EndContact(b2Contact*) {
    if (_spin) _spin->contactEnded();
}

void WheelLayer::menuTouchBeginHandle(int) { GameSoundManager::getInstance()->playEffectEx(soundPubSourceGroup[0]); }

void WheelLayer::setFrozenCurrentScene(bool frozen) {
    UtilityTool::setMenuEnableInNode(this, !frozen);
    if (_holder) UtilityTool::setMenuEnableInNode(_holder.get(), !frozen);
    if (!UserDefault::getInstance()->getBoolForKey(settings::kWheelTutorialGuideKey)) {
        if (_closeButton) _closeButton->setEnabled(!frozen);
        if (GameApp* app = liveApp()) app->setAddCoinsButtonEnable(!frozen, this);
    }
}

void WheelLayer::closeWheelLayer(Ref*) {
    // A spin on its way, or its prize not shown yet: the close button is off; a stray tap
    // (or the back key) is ignored.
    if (_spin && _spin->phase() == wheel::WheelSpin::Phase::Spinning) return;
    if (!_closeButton || !_closeButton->isEnabled()) return;
    // Disabling the button also marks the close as begun: a second call stops at the test above.
    _closeButton->setEnabled(false);
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->unloadEffect(kSoundGroupWheel);
    UtilityTool::closeNoteDialog(this, kNoteDialogLasting);
    if (_parentNode) {
        sound->setBackgroundMusicVolumn(0.235f);
        // removeFromParent may drop the last reference to this layer; keep holds it alive until
        // the function returns.
        RefPtr<WheelLayer> keep(this);
        removeFromParent();
        return;
    }
    if (GameApp* app = liveApp()) app->checkToEnterNextGameScene(kComboSceneWheel, _level);
}

void WheelLayer::onExit() {
    NotificationCenter::getInstance()->removeAllObservers(this);
    unscheduleAllCallbacks();
    // The sprites hold plain pointers to bodies owned by the model, so they let go before _spin is
    // reset. Step, update and closeWheelLayer test _spin and leave it alone afterwards.
    if (_wheelSprite) _wheelSprite->setB2Body(nullptr);
    if (_pointerSprite) _pointerSprite->setB2Body(nullptr);
    _spin.reset();
    if (auto* host = dynamic_cast<PublicSceneProtocol*>(_parentNode)) host->resumeCurrentSceneTouch();
    if (GameApp* app = liveApp()) app->closeTopBarContents(this);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->removeSpriteFramesFromFile("LuckWheelRes.plist");
    frames->removeSpriteFramesFromFile("LuckWheelResPad.plist");
    frames->removeSpriteFramesFromFile("WheelSceneLocalizedRes.plist");
    Layer::onExit();
}
