// The life of a Combo game: Ready and Go, freezing, the pause button, leaving for the
// menu, and the end (Time Up, the star bomb, the clearing, the results).
#include "app/SceneDirectory.h"
#include "app/SettingsKeys.h"
#include "combo/ComboScene.h"
#include "combo/ComboSceneNodes.h"
#include "combo/GameOverScene.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "platform/AdsUtility.h"
#include "platform/LocalizedString.h"
#include "screens/PauseLayer.h"
#include "sound/GameSoundManager.h"
#include "ui/BFDoubleSprite.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
using namespace combo_nodes;

namespace {
// Chooses between the Chinese and the English voice, and the size of the Time Up title.
bool chineseText() { return Application::getInstance()->getCurrentLanguage() == LanguageType::CHINESE; }
constexpr int kStarBombFrames = 53;
}  // namespace

// Tells whether taps are to be ignored: true in all phases but play and the guided game described
// below.
bool comboScene::isFrozen() const {
    if (_phase == ComboPhase::kPlaying) return false;
    // The guided game takes taps once its first step is shown.
    return !(_phase == ComboPhase::kTutorial && basicTutorialRunning() && _tutorialStep >= 1);
}

// ---- Ready and Go ----

void comboScene::handleReadyGoTitle(const std::string& text, std::function<void(Node*)> callback) {
    RefPtr<Label> title = bmLabel("BigNotificationText.fnt", text);
    title->setPosition(visibleCentre());
    title->setOpacity(0);
    title->setScale(0);
    addChild(title.get(), kTitleZ, kTitleTag);
    title->runAction(Sequence::create(Spawn::create(FadeIn::create(0.15f), ScaleTo::create(0.15f, 1.75f)),
                                      DelayTime::create(0.425f),
                                      Spawn::create(FadeOut::create(0.175f), ScaleTo::create(0.175f, 0.7f)),
                                      DelayTime::create(0.05f), CallFuncN::create(std::move(callback))));
}

void comboScene::handleReadyTitlePresentOver(Node* title) {
    // Removed before the next title is made, because both use the same tag.
    title->removeFromParent();
    handleReadyGoTitle(LocalizedString("GoText"), [this](Node* t) { handleGoTitlePresentOver(t); });
    GameSoundManager::getInstance()->playEffectEx(chineseText() ? "GoFX.caf.OGG" : "GoFX_EN.caf.OGG", false, 1, 0, 0.7f);
}

void comboScene::handleGoTitlePresentOver(Node* title) {
    title->removeFromParent();
    // Play needs both the end of this title and the first fill. Whichever comes last goes on, so
    // the flag is set before the fill is tested.
    _goShown = true;
    if (!_firstFillDone) return;  // the last landing of the first fill goes on from here
    if (_levelIndex == 1) {
        displayTutorialScene(kTutorialBasic);
    } else {
        setFrozenCurrentScene(false);
    }
}

// ---- freezing ----

void comboScene::setFrozenCurrentScene(bool frozen) {
    const bool tutorial = _tutorialActive;
    if (frozen) {
        if (_fireSoundOn && !tutorial) playFireSound(false);
        // Just a running game becomes frozen. Other phases, such as the start, keep their value,
        // so the freeze does not erase where the game stands.
        if (_phase == ComboPhase::kPlaying) setPhase(ComboPhase::kFrozen);
        if (!tutorial) {
            removeTipCircleIfNeeded();
            resetTipMatchedStar();
            stopScheduleUpdateTimeFunc();
        }
        if (_keepBanner) AdsUtility::getInstance()->hiddenBanner();
    } else {
        if (gameOver()) return;  // after time is up nothing unfreezes the board
        // The sound comes back by the state of fire mode, not by whether it played before the
        // freeze.
        if (_chain.fireMode == 1 && !tutorial) playFireSound(true);
        if (_phase == ComboPhase::kStarting || _phase == ComboPhase::kFrozen ||
            (_phase == ComboPhase::kTutorial && !tutorial))
            setPhase(ComboPhase::kPlaying);
        if (!tutorial) checkToScheduleUpdateTimeFunc();
        if (_keepBanner) AdsUtility::getInstance()->displayBanner();
    }
    UtilityTool::setMenuEnableInNode(this, !frozen);
    // Set after the scene as a whole: during a tutorial the top bar's buttons stay off even when
    // the rest is enabled.
    if (_topBar) UtilityTool::setMenuEnableInNode(_topBar.get(), !frozen && !tutorial);
}

// ---- pause and leaving ----

void comboScene::pauseButtonCallback(Ref* sender, bool fromBackground) {
    // Refused when a pause is already open, so two cannot be stacked, and once time has run out,
    // so the end sequence is not interrupted.
    if (getChildByTag(kPauseOverlayTag) || _secondsLeft <= 0 || gameOver()) return;
    PauseLayer::openOver(this, Vec2(), Vec2(), _levelIndex, kGameModeCombo, fromBackground);
}

void comboScene::backToMainScene() {
    stopWarningSound();
    GameSoundManager::getInstance()->prepareNextSceneSoundRes(kSoundGroupCombo, kSoundGroupMain);
    enterScreen(SceneDirectory::shared().mainMenu, 0.5f, "main menu");
}

// Does nothing unless a warning was started, so the ways of leaving the game can call it without
// asking first.
void comboScene::stopWarningSound() {
    if (!_warningStarted) return;
    GameSoundManager::getInstance()->stopEffect(_warningSoundId);
    _warningStarted = false;
    _warningPaused = false;
}

// ---- the end of the game ----

void comboScene::handleGameOver() {
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->setBackgroundMusicVolumn(0.05f);
    // Set before the freeze, so that the game already counts as ending while the scene is being
    // stopped.
    _effectFlags |= kEffectGameOver;
    removePropsTipIfNeeded(true);
    setFrozenCurrentScene(true);
    setPhase(ComboPhase::kTimeUp);
    // Loaded in the background while the title shows, so the bomb that follows does not have to
    // wait for its picture.
    TextureCache::getInstance()->addImageAsync(kBombTexture, nullptr);
    stopWarningSound();
    sound->playEffectEx("TimeUpPresent.caf.OGG", false, 1, 0, 0.75f);
    RefPtr<Label> title = bmLabel("BigNotificationText.fnt", LocalizedString("TimeUpText"));
    title->setPosition(visibleCentre());
    title->setOpacity(0);
    title->setScale(0);
    addChild(title.get(), kTitleZ, kTitleTag);
    title->runAction(Sequence::create(
        Spawn::create(FadeIn::create(0.3f), ScaleTo::create(0.3f, chineseText() ? 1.65f : 1.5f)), DelayTime::create(0.6f),
        Spawn::create(FadeOut::create(0.4f), ScaleTo::create(0.4f, 0.6f)),
        CallFuncN::create([this](Node* t) { handleTimeUpTitleOverAndCleanCurrentStage(t); })));
    // Starts fully transparent and darkens to an opacity of 165 of 255, so the board stays visible
    // underneath.
    RefPtr<LayerColor> dark = LayerColor::create(Color4B(0, 0, 0, 0), _visibleSize.width, _visibleSize.height);
    addChild(dark.get(), kTimeUpOverlayZ, kDarkOverlayTag);
    dark->runAction(FadeTo::create(0.3f, 165));
}

void comboScene::handleTimeUpTitleOverAndCleanCurrentStage(Node* title) {
    title->removeFromParent();
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kBombSheet, kBombTexture);
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int i = 1; i <= kStarBombFrames; ++i)
        if (RefPtr<SpriteFrame> f = SpriteFrameCache::getInstance()->getSpriteFrameByName("starbomb" + std::to_string(i) + ".png"))
            frames.push_back(f);
    RefPtr<BFDoubleSprite> bomb = BFDoubleSprite::createWithSpriteFrameName("starbomb1.png", 2.0f);
    // With no bomb picture an empty node carries the actions on; the end of the game hangs on
    // their callback.
    RefPtr<Node> carrier = bomb ? RefPtr<Node>(bomb.get()) : Node::create();
    carrier->setPosition(visibleCentre());
    carrier->setScale(1.6f);
    addChild(carrier.get(), kTitleZ, kStarBombTag);
    // Without frames a delay takes the animation's place with the same length, 53 * 0.017 = about
    // 0.9 s.
    RefPtr<FiniteTimeAction> play = frames.empty() ? RefPtr<FiniteTimeAction>(DelayTime::create(kStarBombFrames * 0.017f))
                                                   : RefPtr<FiniteTimeAction>(Animate::create(Animation::createWithSpriteFrames(frames, 0.017f)));
    carrier->runAction(Sequence::create(play, CallFuncN::create([this](Node* b) { beginFadeoutHappyStuff(b); })));
    createHappyHoleEffect(visibleCentre());
    GameSoundManager::getInstance()->playEffectEx("StarCircleFX.caf.OGG", false, 1, 0, 0.7f);
}

// The dark layer is gone after 0.9 s and the bomb after 1.1 s, so the board is bright again when
// the clearing begins.
void comboScene::beginFadeoutHappyStuff(Node* bomb) {
    if (Node* dark = getChildByTag(kDarkOverlayTag))
        dark->runAction(Sequence::create(DelayTime::create(0.3f), FadeOut::create(0.6f), RemoveSelf::create()));
    bomb->runAction(Sequence::create(DelayTime::create(0.8f), Spawn::create(ScaleTo::create(0.3f, 1.3f), FadeOut::create(0.3f)),
                                     CallFuncN::create([this](Node* b) { boomRestMatchedStarsAtGameOver(b); })));
    createStarBoomEffect(visibleCentre());
}

// Last stage before the results: frees the bomb's pictures, then takes the colour groups on the
// board as beams. Their end leads through continueEndClearing to the remaining diamonds.
void comboScene::boomRestMatchedStarsAtGameOver(Node* bomb) {
    bomb->removeFromParent();
    // The bomb is removed first and the frames before their texture, so nothing on screen still
    // needs them.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(kBombSheet);
    TextureCache::getInstance()->removeTextureForKey(kBombTexture);
    setPhase(ComboPhase::kClearing);
    // Counted now, because the clearing that follows uses up the diamonds.
    _lineDiamondsAtEnd = getTotalFireLineDiamond();
    _endClearing = true;
    // There is no diamond to start from, so the first beam comes from the first cell of the bottom
    // row.
    _beamOrigin = cellCentre(0, 0);
    _beamSoundPlayed = false;
    _beamDone = 0;
    int taken = 0;
    // Each pass empties the cells of the group it found, so the search finds fewer each time and
    // the loop ends.
    for (int g = 0; _board.findARandomMatchGroup(combo::kMatchTypeGroup, random()); ++g)
        taken += handleBoomDiamondGroup(g, true);
    // Set to the exact number of stars taken, since the last pop is recognised by _beamDone
    // reaching it.
    _beamTarget = taken;
    // No group left at all: the clearing goes straight on to the refill and the results.
    if (taken == 0) checkWetherneedDropAfterBoomDiamondGroup();
}

// Hands the level and the two stored marks to the rules and saves what they decide. A mark is set
// here but never cleared, and the store is written out once, just when something changed.
void comboScene::checkToClosePatternColor() {
    combo::FirstFillRules rules;
    UserDefault* store = UserDefault::getInstance();
    rules.levelIndex = _levelIndex;
    rules.magicFirePatternUsed = store->getBoolForKey(settings::kMagicFireFixPatternColorKey);
    rules.dragonDiamondPatternUsed = store->getBoolForKey(settings::kDragonDiamondFixPatternColorKey);
    const combo::PatternFlags flags = combo::checkToClosePatternColor(rules);
    if (flags.closeMagicFire) store->setBoolForKey(settings::kMagicFireFixPatternColorKey, true);
    if (flags.closeDragonDiamond) store->setBoolForKey(settings::kDragonDiamondFixPatternColorKey, true);
    if (flags.closeMagicFire || flags.closeDragonDiamond) store->flush();
}

void comboScene::enterGameOverScene(float dt) {
    // The phase guards against a second call, which would add the remaining score and open the
    // results twice.
    if (_phase == ComboPhase::kResults) return;
    setPhase(ComboPhase::kResults);
    checkToClosePatternColor();
    // This must come before the score is read below, or the results would miss what it adds.
    fillRestAddScore();
    GameSoundManager::getInstance()->unloadEffect(kSoundGroupCombo);
    // Copied into the callback, so building the results scene does not depend on this scene still
    // being there.
    const int score = _score.score;
    enterScreen([score] { return GameOverScene::createScene(score); }, 0.7f, "results");
}
