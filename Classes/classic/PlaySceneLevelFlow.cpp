// After a level: the level-over panel with the rest-star bonus, the new-record overlay,
// then the pass or game-over dialog (PlaySceneDialogs.cpp); next level, retry and revive;
// leaving for the main menu and pausing.
#include <algorithm>

#include "app/CoinCodec.h"
#include "app/GameApp.h"
#include "app/GameHooks.h"
#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "app/UtilityWallet.h"
#include "classic/PlayScene.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "platform/AdsUtility.h"
#include "platform/LocalizedString.h"
#include "screens/PauseLayer.h"
#include "sound/GameSoundManager.h"
#include "ui/UtilityDialogs.h"
#include "ui/UtilityEffects.h"

using namespace engine;

namespace {

// Takes the player from the end of a level to the next one, a retry, a revival or the main menu.
// The panel drops in and shows the bonus, then gives way to the new-record overlay or directly to
// the pass or game-over dialog. The dialog's buttons lead through tryAgainCallback to
// continueNextStage, which takes the dialog apart and calls beginCurrentLevel; a revival pays
// first and joins the same path when its coins have landed. The phase, _isLeaving and _gameDialog
// together decide whether a tap still counts. Level and score travel through the store, so they
// must be written before beginCurrentLevel reads them.
constexpr int kPanelZ = 5003;
constexpr int kReviveCoinZ = 10;       // above the coin bar (depth 3) on the screen
// The flying coins use tags from here up to 3309, one for each of the ten allowed;
// continueNextStage clears that whole range.
constexpr int kReviveCoinTagBase = 3300;
constexpr int kMaxReviveCoins = 10;
constexpr int kNewRecordZ = 10001;
constexpr int kShopZ = 6000;
constexpr int kRewardOfferZ = 10000;
constexpr const char* kNewRecordSheet = "UpgradeStuffRes.plist";
constexpr const char* kNewRecordTexture = "UpgradeStuffRes.pvr.ccz";

// Gives callers a sprite they can use without a null check. If the frame is missing it is an empty
// one, and positions worked out from its size fall together.
RefPtr<Sprite> frameOrEmpty(const std::string& name) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(name);
    return s ? s : Sprite::create();
}

}  // namespace

// ---- the level-over panel ----

void PlayScene::displayLevelOverDialog(float dt) {
    (void)dt;
    RefPtr<Sprite> panel = frameOrEmpty("LevelCompleteDialog.png");
    const Size size = panel->getContentSize();
    const Vec2 place(_visibleSize.width / 2, _visibleSize.height / 2);
    // Starts above the visible area, clear of the screen by the panel's own height, and drops to
    // the middle.
    panel->setPosition(place.x, _visibleSize.height + size.height);
    _boardLayer->addChild(panel.get(), kPanelZ, kLevelOverPanelTag);
    _levelOverPanel = panel;

    RefPtr<Sprite> bonusTitle = frameOrEmpty(LocalizedString("BonusScoreTitle"));
    bonusTitle->setPosition(size.width * 0.32f, size.height * 0.66f);
    panel->addChild(bonusTitle.get(), 1);
    RefPtr<Sprite> restTitle = frameOrEmpty(LocalizedString("RestStarTitle"));
    restTitle->setPosition(size.width * 0.32f, size.height * 0.34f);
    panel->addChild(restTitle.get(), 1);
    // Kept in a member because the star bursts and the transfer rewrite it. The count of remaining
    // stars below is fixed, so a local label will do.
    _restBonusLabel = Label::createWithBMFont("fonts/CountScoreDialogFont.fnt", std::to_string(classic::restStarBonus(0)));
    _restBonusLabel->setPosition(size.width * 0.76f, size.height * 0.66f);
    panel->addChild(_restBonusLabel.get(), 1);
    RefPtr<Label> count = Label::createWithBMFont("fonts/CountScoreDialogFont.fnt", std::to_string(_restStarCount));
    count->setScale(0.9f);
    count->setPosition(size.width * 0.76f, size.height * 0.34f);
    panel->addChild(count.get(), 1);

    GameSoundManager::getInstance()->playEffectEx("WindowsSwipeSound.caf.OGG", false, 1.0f, 0.0f, 0.5f);
    // The stars start to blink when the panel has landed, one second after it sets off.
    panel->runAction(Sequence::create(EaseElasticOut::create(MoveTo::create(1.0f, place), 0.5f),
                                      CallFuncN::create([this](Node* n) { presentLevelOverDialogOver(n); })));
}

void PlayScene::prepareNextStageOrGameOver(float dt) {
    (void)dt;
    // The timer can still fire while the main menu is being entered; nothing new may open then.
    if (_isLeaving) return;
    const int rank = UserDefault::getInstance()->getIntegerForKey(settings::kRankOffsetAtClassicKey);
    const bool passed = _levelEnd.passed;
    // A record opens the overlay after a failed level, or after a passed one when the stored rank
    // offset is positive or -1. A passed level with an offset of 0 goes straight to the dialog,
    // record or not.
    if (_isNewRecord && (!passed || rank > 0 || rank == -1)) {
        if (_levelOverPanel) _levelOverPanel->removeFromParent();
        _levelOverPanel.reset();
        // The label belongs to the panel just removed, so its member is dropped too and later code
        // finds null instead of a label off the screen.
        _restBonusLabel.reset();
        openNewRecordOverlay();
        return;
    }
    if (_levelOverPanel) {
        // The member is cleared at once and the local reference sees the panel through until its
        // slide has been started.
        RefPtr<Node> panel = _levelOverPanel;
        _levelOverPanel.reset();
        panel->runAction(Sequence::create(
            EaseBackInOut::create(MoveTo::create(0.5f, Vec2(panel->getPositionX(),
                                                            _visibleSize.height + panel->getContentSize().height))),
            RemoveSelf::create()));
        GameSoundManager::getInstance()->playEffectEx("WindowsUpSound.caf.OGG", false, 1.0f, 0.0f, 0.5f);
    }
    _restBonusLabel.reset();
    // The dialog opens after 0.3 seconds, while the panel is still on its half-second way up. The
    // result is captured by value, so the timer keeps the one decided here.
    scheduleOnce([this, passed](float) { displayGameDialogContent(this, passed); }, 0.3f,
                 "PlayScene::displayGameDialogContent");
}

// ---- the new-record overlay ----

void PlayScene::openNewRecordOverlay() {
    // The level-up screen's new-record form, when the game has one.
    if (UtilityTool::createNewRecordLayerWithFadeEffect(this, settings::kHighestScoreAtClassicKey, kGameModeClassic,
                                                        false, _isNewRecord))
        return;
    // Otherwise the board's own: the best over rays, and a button to go on.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kNewRecordSheet, kNewRecordTexture);
    RefPtr<LayerColor> layer = LayerColor::create(Color4B(0, 0, 0, 190), _visibleSize.width, _visibleSize.height);
    const Vec2 centre(_visibleSize.width / 2, _visibleSize.height * 0.52f);
    // 24 rays at 15 degrees apart make a full circle of 360. They all turn at the same speed, so
    // the spacing holds.
    for (int i = 0; i < 24; ++i) {
        RefPtr<Sprite> ray = Sprite::createWithSpriteFrameName("ShineLineAtom.png");
        if (!ray) break;
        ray->setName("ShineLineInNewRecord");
        // Anchored at the foot, each ray turns about the centre point and not about its own
        // middle.
        ray->setAnchorPoint({0.5f, 0.0f});
        ray->setScaleX(0.8f);
        ray->setRotation(15.0f * static_cast<float>(i));
        ray->setPosition(centre);
        ray->runAction(RepeatForever::create(RotateBy::create(8.0f, 360.0f)));
        layer->addChild(ray.get(), 4, 200 + i);
    }
    RefPtr<Sprite> title = frameOrEmpty(LocalizedString("NewRecordText"));
    title->setScale(0.85f);
    title->setPosition(_visibleSize.width / 2, _visibleSize.height * 0.84f);
    layer->addChild(title.get(), 5, 100);
    RefPtr<Sprite> star = frameOrEmpty("BestScoreStar.png");
    star->setPosition(centre);
    layer->addChild(star.get(), 4, 3000);
    // The best was stored when the level ended, well before this overlay, so the store already
    // holds the new one.
    const int best = UserDefault::getInstance()->getIntegerForKey(settings::kHighestScoreAtClassicKey);
    RefPtr<Label> score = Label::createWithBMFont("fonts/NewRecordNumber.fnt", std::to_string(best));
    const int digits = classic::decimalDigits(best);
    // Long numbers shrink by 0.06 for each digit past the sixth: 7 digits give 0.94 and 8 give
    // 0.88.
    if (digits >= 7) score->setScale(1.0f - static_cast<float>(digits - 6) * 0.06f);
    score->setPosition(star->getContentSize().width / 2, star->getContentSize().height / 2);
    // As a child of the star, the score grows with it from 0.2 to full size and is placed in the
    // star's own coordinates.
    star->addChild(score.get(), 1, 100);
    star->setScale(0.2f);
    star->runAction(EaseBackOut::create(ScaleTo::create(0.4f, 1.0f)));
    auto continueTapped = [this](Ref*) {
        if (Node* overlay = getChildByTag(kNewRecordOverlayTag)) {
            // The button is switched off right away, since the overlay stays on the screen for the
            // 0.2 seconds of its fade.
            UtilityTool::setMenuEnableInNode(overlay, false);
            overlay->runAction(Sequence::create(FadeOut::create(0.2f), RemoveSelf::create()));
        }
        continueFromNewRecordScene();
    };
    UtilityTool::addMenuSprite({.normalImage = "ContinueButtonAtBestScore.png",
                                .selectedImage = "ContinueButtonAtBestScore.png",
                                .onClick = continueTapped,
                                .parent = layer.get(),
                                .touchDelegate = this,
                                .position = Vec2(_visibleSize.width / 2, _visibleSize.height * 0.16f),
                                .depth = 5,
                                .text = LocalizedString("ContineButtonText"),
                                .fontFile = "DialogButtonFont.fnt",
                                .textOffset = Vec2(0, 4),
                                .textScale = 0.9f,
                                .tag = 4000});
    // Fades in to 190 and not to 255, so the board still shows faintly behind the overlay.
    layer->setOpacity(0);
    layer->runAction(FadeTo::create(0.3f, 190));
    addChild(layer.get(), kNewRecordZ, kNewRecordOverlayTag);
    GameSoundManager::getInstance()->playEffectEx("NewRecordFX.ogg", false, 1.0f, 0.0f, 0.75f);
    createRandomRewardFireworks(0, 5);
}

void PlayScene::continueFromNewRecordScene() {
    // A dialog already open means the overlay has been answered, so a second one is not put on
    // top.
    if (_isLeaving || _gameDialog) return;
    displayGameDialogContent(this, _levelEnd.passed);
}

// ---- next level, retry and revive ----

void PlayScene::tryAgainCallback(Ref* sender, bool passed, bool revived) {
    (void)sender;
    // One answer per dialog: a second tap, or a tap while the revive coins fly, is ignored.
    if (_isLeaving || !_gameDialog) return;
    // A normal tap is accepted in the Dialog phase, and the call after the coin flight in
    // Reviving, where revivePlayCallback has put it.
    if (_phase != (revived ? classic::ClassicPhase::Reviving : classic::ClassicPhase::Dialog)) return;
    // The rate prompt first: while it is up the dialog stays unanswered, and once it closes
    // the same button goes on (the prompt does not come back in this version).
    if (!revived && GameApp::shared()->checkWetherPushAndRateApp(passed, _currentLevel, this, kGameModeClassic)) return;
    // From here the phase no longer matches the check above, so further taps on either button are
    // ignored.
    advancePhase(classic::PhaseEvent::DialogAnswered);
    if (_dialogMainButton) _dialogMainButton->setEnabled(false);
    if (_reviveButton) _reviveButton->setEnabled(false);
    SceneDirectory& screens = SceneDirectory::shared();
    // Both hooks are optional and are tested before use. If no offer layer comes back, the next
    // stage starts directly.
    if (passed && screens.rewardOfferWanted && screens.rewardOfferLayer && screens.rewardOfferWanted(kGameModeClassic)) {
        if (RefPtr<Node> offer = screens.rewardOfferLayer(this, kGameModeClassic, _currentLevel)) {
            addChild(offer.get(), kRewardOfferZ, kRewardOfferZ);
            return;  // closing it calls continueNextStage
        }
    }
    continueNextStage(passed, revived);
}

// Reached straight from tryAgainCallback or later, when a reward offer closes, so the dialog and
// the leaving flag are checked again.
void PlayScene::continueNextStage(bool passed, bool revived) {
    if (_isLeaving || !_gameDialog) return;
    _gameDialog->stopAllActions();
    if (_dialogMainButton) _dialogMainButton->setEnabled(false);
    if (passed) {
        _isNewRun = false;
        // The star goes before its sprite sheet is dropped from the cache; the other branch does
        // the same with its own sheet.
        _gameDialog->removeChildByTag(kEndStarTag);
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("JumpHappyStarRes.plist");
        cleanCoinsAnimStuff();
        UtilityTool::removeMagicCircle(_gameDialog.get());
    } else {
        if (_reviveButton) _reviveButton->setEnabled(false);
        UtilityTool::removeMagicCircle(_gameDialog.get());
        _gameDialog->removeChildByTag(kEndStarTag);
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("SadStarAnimRes.plist");
        // A plain retry clears the previous level's score. A revival has just stored the score to
        // go on from, which must not be overwritten here.
        if (!revived) {
            UtilityTool::setUserDefaultIntegerForKey(settings::kPreviousLevelScoreAtClassicKey, 0);
            UserDefault::getInstance()->flush();
        }
    }
    // These timers work on the dialog, so they are stopped before it is given up below.
    unschedule("PlayScene::displayHappyStarAnimation");
    unschedule("PlayScene::displaySadStarAnimation");
    unschedule("PlayScene::beginHandleCoinsAnimation");
    // Covers the largest possible number of revive coins, so it does not matter how many were
    // launched.
    for (int i = 0; i < kMaxReviveCoins; ++i) removeChildByTag(kReviveCoinTagBase + i);
    GameApp::shared()->closeTopBarContents(this);
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("TopBarPubRes.plist");
    _isCoinsTopBarShown = false;

    // The dialog and its dimming fade away while the next level is introduced.
    RefPtr<Node> dialog = _gameDialog;
    // With the member empty, the button callbacks return early even though the dialog is still
    // fading. The local reference keeps it usable for the steps below.
    _gameDialog.reset();
    _dialogMainButton.reset();
    _reviveButton.reset();
    _dialogCoinIcon.reset();
    UtilityTool::setMenuEnableInNode(dialog.get(), false);
    dialog->runAction(Sequence::create(FadeOut::create(0.3f), RemoveSelf::create()));
    if (_dialogDim) {
        _dialogDim->runAction(Sequence::create(FadeOut::create(0.3f), RemoveSelf::create()));
        _dialogDim.reset();
    }
    // The decoration hangs on the board layer and not on the dialog, so it does not go with the
    // dialog and needs its own fade.
    if (Node* decoration = _boardLayer->getChildByTag(kDialogDecorationTag))
        decoration->runAction(Sequence::create(FadeOut::create(0.1f), RemoveSelf::create()));
    // Level and score come from the store: the level's end wrote them, and a revival replaced them
    // with the failed level and its starting score.
    beginCurrentLevel(false);
}

void PlayScene::revivePlayCallback(Ref* sender) {
    (void)sender;
    if (_isLeaving || !_gameDialog || _phase != classic::ClassicPhase::Dialog) return;
    const int balance = UtilityTool::readCoinsCount(settings::kGoldenCoinsCountKey);
    // A negative price counts as free.
    const int cost = std::max(0, _reviveCoinsCost);
    // The phase is left alone here, so after a visit to the shop the dialog can still be answered.
    if (balance < cost) {
        openShopForGoldenCoins();
        return;
    }
    // Both buttons go at once, so that a second tap cannot pay again.
    advancePhase(classic::PhaseEvent::RevivePaid);
    if (_dialogMainButton) _dialogMainButton->setEnabled(false);
    if (_reviveButton) _reviveButton->setEnabled(false);
    // Price and restored level are written in one flush before anything moves, so leaving during
    // the flight loses neither. The three level keys replace what the failed end had stored;
    // writing them later would start the wrong level.
    UtilityTool::setUserDefaultStringForKey(settings::kGoldenCoinsCountKey, coins::encodeCoinCount(balance - cost));
    UtilityTool::setUserDefaultIntegerForKey(settings::kCurrentLevelIndexAtClassicKey, _currentLevel);
    UtilityTool::setUserDefaultIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, _reviveFromScore);
    UtilityTool::setUserDefaultIntegerForKey(settings::kPreviousLevelScoreAtClassicKey, _reviveFromScore);
    UserDefault::getInstance()->flush();

    // The star comes back to life.
    if (_gameDialog) {
        if (auto* star = dynamic_cast<Sprite*>(_gameDialog->getChildByTag(kEndStarTag))) {
            star->stopAllActions();
            if (RefPtr<SpriteFrame> f = SpriteFrameCache::getInstance()->getSpriteFrameByName("GameWinStar.png"))
                star->setSpriteFrame(f);
            star->setScale(1.0f);
            // Placed one step below the star's own depth, so the shine lies behind it.
            UtilityTool::createMagicCircle("StarShineCircle.png", "StarShineLine1.png", 0.5f, 0.0f, star->getPosition(),
                                           _gameDialog.get(), _screenResolutionType, nullptr, star->getLocalZOrder() - 1);
        }
    }
    GameSoundManager::getInstance()->playEffectEx("ReviveFX.caf.OGG");

    // At most ten coins fly; together they take the whole price off the figure.
    const int flying = std::min(cost, kMaxReviveCoins);
    // A free revival has no coins to wait for, and the share below would divide by zero.
    if (flying == 0) {
        waitCoinsDropOverToRevive(nullptr);
        return;
    }
    // The figure on the bar runs down separately from the stored balance, which is already
    // reduced.
    _shownGoldenCoins = balance;
    // The button's position is kept in world coordinates, while the coins are children of this
    // scene.
    const Vec2 to = convertToNodeSpace(_reviveButtonWorldPos);
    for (int i = 0; i < flying; ++i) {
        // The last coin takes the remainder: at a price of 25, nine coins take 2 each and the
        // tenth takes 7, which makes 25 in all.
        const int share = i == flying - 1 ? cost - (cost / flying) * (flying - 1) : cost / flying;
        RefPtr<Sprite> coin = frameOrEmpty("GoldenCoinsIconAtVelmora.png");
        coin->setPosition(_goldenCoinsIconPos);
        coin->setVisible(false);
        addChild(coin.get(), kReviveCoinZ, kReviveCoinTagBase + i);
        // The share comes off the bar as the coin leaves its icon, not when it lands. Coins set
        // off 0.2 seconds apart.
        ActionList steps{DelayTime::create(0.2f * static_cast<float>(i)), Show::create(),
                         CallFuncN::create([this, share](Node* n) { reduceCurrentCoinsByCurrency(n, share, kCurrencyGolden); }),
                         EaseIn::create(MoveTo::create(0.3f, to), 2.0f), Hide::create()};
        // Just the last coin carries the next step, so the level restarts once. With ten coins
        // that is after 1.8 + 0.3 + 0.3 = 2.4 seconds.
        if (i == flying - 1) {
            steps.push_back(DelayTime::create(0.3f));
            steps.push_back(CallFuncN::create([this](Node* n) { waitCoinsDropOverToRevive(n); }));
        }
        steps.push_back(RemoveSelf::create());
        coin->runAction(Sequence::create(std::move(steps)));
    }
}

void PlayScene::reduceCurrentCoinsByCurrency(Ref* sender, int count, CurrentCurrencyType currency) {
    (void)sender;
    // Changes the displayed figure and nothing in the store; the payment was made in
    // revivePlayCallback. Other currencies are ignored.
    if (currency != kCurrencyGolden) return;
    _shownGoldenCoins = std::max(0, _shownGoldenCoins - count);
    if (getChildByTag(wallet::kTopBarTag))
        GameApp::shared()->updateCurrentCoinsElement(_shownGoldenCoins, kCurrencyGolden, this);
}

void PlayScene::waitCoinsDropOverToRevive(Node* node) {
    (void)node;
    // Joins the normal path with the revived flag set, which skips the rate prompt and expects the
    // Reviving phase.
    tryAgainCallback(nullptr, false, true);
}

void PlayScene::openShopForGoldenCoins() {
    // The tag doubles as a guard against opening a second shop over the first.
    if (getChildByTag(kShopTag)) return;
    // The shop comes from an optional hook. If the hook is unset or gives no layer, the player
    // gets a short note instead.
    if (const auto& createShop = GameHooks::shared().createShopLayer) {
        if (RefPtr<Node> shop = createShop(this, kCurrencyGolden, kGameModeClassic)) {
            addChild(shop.get(), kShopZ, kShopTag);
            return;
        }
    }
    showFlowNote(LocalizedString("ShopComingSoon"));
}

void PlayScene::showFlowNote(const std::string& text) {
    UtilityTool::createNoteDialog({.kind = kNoteDialogTimed,
                                   .parent = this,
                                   .position = Vec2(_visibleSize.width / 2, _visibleSize.height / 2),
                                   .text = text,
                                   .resolutionType = _screenResolutionType,
                                   .onEnd = [](Node* piece) { GameApp::shared()->actionOverThenRemoveSelf(piece); }});
}

// ---- leaving and pausing ----

void PlayScene::backToMainStage(Ref* sender) {
    (void)sender;
    if (_isLeaving) return;
    // Set before anything is taken down: the summary timer, the dialog buttons and the record
    // overlay check it and do nothing more.
    _isLeaving = true;
    setFrozenCurrentScene(true);
    UtilityTool::setMenuEnableInNode(_gameDialog.get(), false);
    AdsUtility::getInstance()->hiddenBanner();
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("JumpHappyStarRes.plist");
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("SadStarAnimRes.plist");
    GameApp::shared()->closeTopBarContents(this);
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->stopBackgroundMusic();
    sound->unloadEffect(kSoundGroupClassic);
    // If the main menu cannot be entered, the flag is dropped again so that leaving can be tried
    // once more.
    if (!enterScreen(SceneDirectory::shared().mainMenu, 0.5f, "main menu")) _isLeaving = false;
}

void PlayScene::backToMainScene() { backToMainStage(nullptr); }

void PlayScene::pauseButtonCallback(Ref* sender) {
    (void)sender;
    // Pausing is refused while the phase holds touches back, and a second overlay is not opened
    // over the first.
    if (classic::holdsTouches(_phase) || getChildByTag(kPauseOverlayTag)) return;
    PauseLayer::openOver(this, _goldenCoinsIconPos, _silverCoinsIconPos, _currentLevel, kGameModeClassic, false,
                         [this](int mode) {
                             // The chosen mode takes effect at once in this scene. Both fields are
                             // set because one is derived from the other.
                             _classicClickMode = mode;
                             _isSingleTapMode = mode == kClickModeSingle;
                         });
}

void PlayScene::removeDailyBonusInfo() {
    // The piece may hang on the scene or on the record overlay, so both are searched; the dialog
    // has its own under another tag.
    removeChildByTag(17000);
    if (Node* overlay = getChildByTag(kNewRecordOverlayTag)) overlay->removeChildByTag(17000);
    if (_gameDialog) _gameDialog->removeChildByTag(400);
    // The coin figures are refreshed if the bar is up, so it does not go on showing an old
    // balance.
    if (getChildByTag(wallet::kTopBarTag)) GameApp::shared()->updateTotalCoinsElement(this);
}

void PlayScene::setFlowMenusEnabled(bool enabled) {
    UtilityTool::setMenuEnableInNode(_boardLayer.get(), enabled);
    UtilityTool::setMenuEnableInNode(_topBar.get(), enabled);
    if (Node* bar = getChildByTag(wallet::kTopBarTag)) UtilityTool::setMenuEnableInNode(bar, enabled);
    const bool answered = _phase == classic::ClassicPhase::Answered || _phase == classic::ClassicPhase::Reviving;
    // Switching off applies to the dialog in each case, but switching on skips one that is already
    // answered or being left. Otherwise a general unfreeze, say during the coin flight, would
    // bring its buttons back to life.
    if (_gameDialog && !(enabled && (answered || _isLeaving)))
        UtilityTool::setMenuEnableInNode(_gameDialog.get(), enabled);
}
