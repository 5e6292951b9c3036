// The pass and game-over dialog: title, level and score, the jumping happy star and the
// coins of a passed level, or the sad star, the best score, revive and retry.
#include <algorithm>
#include <string>

#include "app/GameApp.h"
#include "app/SettingsKeys.h"
#include "classic/PlayScene.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/UserDefault.h"
#include "platform/AdsUtility.h"
#include "platform/Analytics.h"
#include "platform/LocalizedString.h"
#include "social/ShareSocialLayer.h"
#include "social/UtilitySocial.h"
#include "sound/GameSoundManager.h"
#include "ui/TextFormat.h"
#include "ui/LabelFit.h"
#include "ui/UtilityBackKey.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {

// Builds the end-of-level dialog and runs its animation. displayGameDialogContent assembles the
// whole panel off screen and slides it in; when the slide ends, presentGameOverDialog adds the
// coin bar and the share icon and, after a loss, starts the sad star. After a pass the happy star
// runs on its own timer and then hands over to the coin animation. The steps are joined by delayed
// callbacks that share _gameDialog and find the star in it by tag, so each callback checks again
// that the dialog still exists.
constexpr int kDialogZ = 5003;
constexpr int kDialogDimOpacity = 165;

// Falls back to an empty sprite when the named frame gives none, so callers can position and add
// the result without a null check; a missing picture then leaves a gap in the dialog.
RefPtr<Sprite> frameOrEmpty(const std::string& name) {
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName(name);
    return s ? s : Sprite::create();
}

// The frames "<prefix>%d.png" from 1 that the sheet holds, in order.
std::vector<RefPtr<SpriteFrame>> numberedFrames(const char* prefix, int count) {
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int i = 1; i <= count; ++i) {
        // The number is not padded with zeros: "SadStar" and 7 give "SadStar7.png".
        const std::string name = std::string(prefix) + std::to_string(i) + ".png";
        // A missing number is skipped, so the animation just gets shorter. If no frame is found
        // the result is empty, and both star animations test for that and move the still picture
        // instead.
        if (RefPtr<SpriteFrame> f = SpriteFrameCache::getInstance()->getSpriteFrameByName(name)) frames.push_back(f);
    }
    return frames;
}

}  // namespace

// Everything is built while the dialog is still above the screen. The passed flag picks one of two
// middle sections; the title, level, score and close button are common to both.
void PlayScene::displayGameDialogContent(Node* node, bool passed) {
    (void)node;
    // This test must stay ahead of everything else: a second call while a dialog is up would
    // otherwise count another game, call the interstitial hook again and stack a second panel.
    if (_gameDialog || _isLeaving) return;
    // Kept in a member because resetEndStarImage runs later, from a callback, and has no passed
    // argument of its own.
    _isDialogPassed = passed;
    advancePhase(classic::PhaseEvent::DialogShown);
    const bool chinese = isChineseDevice();

    // 1. Dimming and the dialog, above the screen.
    RefPtr<LayerColor> dim = LayerColor::create(Color4B(0, 0, 0, kDialogDimOpacity), _visibleSize.width, _visibleSize.height);
    // The layer's colour already carries the final opacity, so it is set to 0 first to give the
    // fade something to do.
    dim->setOpacity(0);
    dim->runAction(FadeTo::create(0.1f, kDialogDimOpacity));
    // The dimming and the dialog share one depth, so adding the dimming first is what puts it
    // underneath.
    _boardLayer->addChild(dim.get(), kDialogZ, kDialogDimTag);
    _dialogDim = dim;
    RefPtr<Sprite> dialog = frameOrEmpty("GamePassOrOverDialogBg.png");
    const Size size = dialog->getContentSize();
    // The centre starts half the dialog's height plus 20 above the top edge, so no part shows
    // before the slide. With a screen 960 high and a dialog 600 high the centre is at 1280 and the
    // lower edge at 980.
    dialog->setPosition(_visibleSize.width / 2, _visibleSize.height + size.height / 2 + 20);
    _boardLayer->addChild(dialog.get(), kDialogZ, kEndDialogTag);
    _gameDialog = dialog;
    // The back key presses the close button, so both ways out run the same callback. The button is
    // looked up by tag when the key is pressed, which is why the handler can be set before the
    // button is added further down.
    UtilityTool::setBackKeyHandler(dialog.get(), [this] {
        if (_gameDialog) UtilityTool::pressMenuButton(_gameDialog.get(), kDialogCloseButtonTag);
    });
    const float cx = size.width / 2;

    // 2. Title, level and score.
    RefPtr<Label> title = Label::createWithBMFont("GameDialogInfoFont.fnt", LocalizedString(passed ? "GameWinTitle" : "GameOverTitle"));
    title->setPosition(cx, size.height - 62);
    if (!passed && !chinese) title->setScale(0.85f);
    // Clear of the close button in the top right corner (its centre 34 in from the edges) and of
    // the share icon that comes in at the upper left (112 wide, centred at 16 % of the width).
    const float titleHalfRoom = std::min(size.width - 34 - 36 - cx, cx - (size.width * 0.16f + 56 + 6));
    // The room is twice the smaller half, because the title is centred and must clear both sides.
    // For a dialog 600 wide the right half is 600 - 34 - 36 - 300 = 230 and the left half 300 -
    // (96 + 62) = 142, so the title gets 284.
    UtilityTool::fitLabel(title.get(), {Size(2 * titleHalfRoom, 70), 1});
    dialog->addChild(title.get(), 2);
    RefPtr<Label> level = Label::createWithBMFont(
        "GameOverDialogLevelFont.fnt", UtilityTool::formatText(LocalizedString("StageTitleText"), {int64_t{_currentLevel}}));
    const int levelDigits = classic::decimalDigits(_currentLevel);
    // Each digit after the second takes off a tenth: level 99 keeps full size, level 100 gets 0.9
    // and level 1000 gets 0.8.
    if (levelDigits >= 3) level->setScale(1.0f - 0.1f * static_cast<float>(levelDigits - 2));
    level->setPosition(cx, size.height - 135);
    dialog->addChild(level.get(), 2);
    RefPtr<Label> scoreTitle = Label::createWithBMFont("GameDialogInfoFont.fnt", LocalizedString("GameOverScoreTitle"));
    scoreTitle->setScale(0.6f);
    scoreTitle->setPosition(cx, size.height - 195);
    dialog->addChild(scoreTitle.get(), 2);
    const std::string scoreText = std::to_string(_displayScore);
    RefPtr<Label> score = Label::createWithBMFont("fonts/GameOverDialogScoreFont.fnt", scoreText);
    const int chars = static_cast<int>(scoreText.size());
    // Scores of up to five characters keep full size, then each further one takes off 0.05: 123456
    // is drawn at 0.95 and 1234567 at 0.9.
    if (chars >= 6) score->setScale(1.0f - 0.05f * static_cast<float>(chars - 5));
    score->setPosition(cx, size.height - 250);
    dialog->addChild(score.get(), 2);

    // 3. One more game played, and the interstitial hook.
    ++GameApp::shared()->_gameCounter;
    AdsUtility::getInstance()->checkToDisplayInterstitial(kInterstitialClassicDialog);
    const bool ktplayInterstitial = UserDefault::getInstance()->getBoolForKey(settings::kKTPlayInterstitialKey);
    TextureCache* textures = TextureCache::getInstance();

    if (passed) {
        // 4. The happy star and the coins (already credited with the result).
        textures->addImageAsync("JumpHappyStarRes.pvr.ccz", [](Texture2D*) {});
        // Both outcomes store their main button in this member and under the same tag, so later
        // code can reach it without knowing whether the level was passed.
        _dialogMainButton = UtilityTool::addMenuSprite({.normalImage = "DialogBigButton.png",
                                                        .selectedImage = "DialogBigButton.png",
                                                        .disabledImage = "DialogBigButton.png",
                                                        .onClick = [this](Ref* s) { tryAgainCallback(s, true, false); },
                                                        .parent = dialog.get(),
                                                        .touchDelegate = this,
                                                        .position = Vec2(cx, 82),
                                                        .depth = 3,
                                                        .text = LocalizedString("NextStageTitle"),
                                                        .fontFile = "DialogButtonFont.fnt",
                                                        .textOffset = Vec2(0, 4),
                                                        .tag = kDialogMainButtonTag});
        RefPtr<Sprite> star = frameOrEmpty("GameWinStar.png");
        star->setPosition(size.width * 0.3f, 225);
        // Hidden until displayHappyStarAnimation shows it half a second from now.
        star->setVisible(false);
        dialog->addChild(star.get(), 2, kEndStarTag);
        const classic::EarnedCoins earned = getEarnedCoins();
        // With nothing earned there is no icon, amount or counter, and this method leaves
        // _dialogCoinIcon unset; dialogCoinIconWorld covers that case.
        if (earned.amount > 0) {
            const bool golden = earned.currency == kCurrencyGolden;
            RefPtr<Sprite> icon = frameOrEmpty(golden ? "GoldenCoinsIconAtVelmora.png" : "SilverCoinsIconAtVelmora.png");
            icon->setPosition(size.width * 0.62f, 250);
            dialog->addChild(icon.get(), 2);
            _dialogCoinIcon = icon;
            RefPtr<Label> amount = Label::createWithBMFont("fonts/GameOverDigital.fnt", "+" + std::to_string(earned.amount));
            // Anchored at its left edge, so a longer amount grows away from the icon instead of
            // over it.
            amount->setAnchorPoint({0.0f, 0.5f});
            amount->setPosition(size.width * 0.62f + icon->getContentSize().width / 2 + 10, 250);
            dialog->addChild(amount.get(), 2);
            _coinsCounterLabel = Label::createWithBMFont("fonts/GameOverDigital.fnt", "0");
            _coinsCounterLabel->setPosition(size.width * 0.68f, 190);
            dialog->addChild(_coinsCounterLabel.get(), 2);
        }
        // Starts halfway through the one-second slide, so the star is already jumping as the
        // dialog arrives. With all 49 frames at 30 a second it ends about 2.1 seconds after this
        // call, and the coins follow 0.2 seconds later.
        scheduleOnce([this](float dt) { displayHappyStarAnimation(dt); }, 0.5f, "PlayScene::displayHappyStarAnimation");
        UtilityTool::analyticsEvent("Glintra_ClassicLevelPass_" + std::to_string(_currentLevel));
        if (ktplayInterstitial) UtilityTool::checkToDisplayInterstitialByKTPlay("gamepass");
    } else {
        // 5. The best score, the sad star, revive and retry.
        RefPtr<Label> best = Label::createWithBMFont(
            "GameOverDialogHighScoreFont.fnt",
            UtilityTool::formatText(LocalizedString("GameOverHightScoreTitle"),
                                    {int64_t{UserDefault::getInstance()->getIntegerForKey(settings::kHighestScoreAtClassicKey)}}));
        best->setScale(0.85f);
        best->setPosition(cx, size.height - 305);
        dialog->addChild(best.get(), 2);
        textures->addImageAsync("SadStarAnimRes.pvr.ccz", [](Texture2D*) {});
        RefPtr<Sprite> star = frameOrEmpty("GameOverStar.png");
        star->setScale(1.3f);
        star->setPosition(size.width * 0.27f, 200);
        dialog->addChild(star.get(), 2, kEndStarTag);
        _reviveButton = UtilityTool::addMenuSprite({.normalImage = "GreenDialogButton.png",
                                                    .selectedImage = "GreenDialogButton.png",
                                                    .disabledImage = "GreenDialogButton.png",
                                                    .onClick = [this](Ref* s) { revivePlayCallback(s); },
                                                    .parent = dialog.get(),
                                                    .touchDelegate = this,
                                                    .position = Vec2(size.width * 0.66f, 215),
                                                    .depth = 3,
                                                    .text = LocalizedString("ReviveText"),
                                                    .fontFile = "DialogButtonFont.fnt",
                                                    .textOffset = Vec2(-28, 4),
                                                    .textScale = chinese ? 0.8f : 0.7f,
                                                    .tag = kReviveButtonTag});
        // The coin, the price and the shine are children of the button, placed in its own
        // coordinates, so they move with it; without a button there is nothing to decorate.
        if (_reviveButton) {
            const Size b = _reviveButton->getContentSize();
            RefPtr<Sprite> coin = frameOrEmpty("SmallGoldenCoinsIconAtVelmora.png");
            coin->setScale(0.75f);
            coin->setPosition(b.width * 0.68f, b.height / 2 + 2);
            _reviveButton->addChild(coin.get(), 11);
            // The two escaped bytes are the multiplication sign in UTF-8, so a cost of 5 reads as
            // ×5. The font needs that glyph as well as the digits.
            RefPtr<Label> price = Label::createWithBMFont("fonts/WheelBonusText.fnt", "\xC3\x97" + std::to_string(_reviveCoinsCost));
            price->setAnchorPoint({0.0f, 0.5f});
            price->setScale(0.8f);
            price->setPosition(b.width * 0.68f + 16, b.height / 2 + 2);
            _reviveButton->addChild(price.get(), 11);
            RefPtr<Sprite> mask = frameOrEmpty("DialogButtonWhiteMask.png");
            mask->setPosition(b.width / 2, b.height / 2);
            mask->setOpacity(0);
            // One pulse takes 0.91 seconds: a pause of 0.3, up to opacity 150 in 0.3, a hold of
            // 0.01 and back to 0 in 0.3. It ends at the opacity it started from, so the loop has
            // no visible jump.
            mask->runAction(RepeatForever::create(Sequence::create(DelayTime::create(0.3f), FadeTo::create(0.3f, 150),
                                                                   DelayTime::create(0.01f), FadeTo::create(0.3f, 0))));
            _reviveButton->addChild(mask.get(), 5);  // under the label and the price
            // The label keeps to the left of the coin.
            if (auto* label = dynamic_cast<Label*>(_reviveButton->getChildByTag(ui_tags::kMenuButtonLabel))) {
                // The coin is centred on 68 % of the button's width, so its left edge is half its
                // scaled width before that, less a gap of 4. For a button 200 wide and a coin 40
                // wide this gives 136 - 15 - 4 = 117; the face starts at 16, so the label is
                // centred at 66.5 with 101 of room.
                const float coinLeft = b.width * 0.68f - coin->getContentSize().width * coin->getScale() / 2 - 4;
                const float faceLeft = b.width * 0.08f;
                label->setPositionX((faceLeft + coinLeft) / 2);
                label->setScale(chinese ? 0.8f : 0.7f);
                UtilityTool::fitLabel(label, {Size(coinLeft - faceLeft, b.height * 0.78f), 1});
            }
        }
        _dialogMainButton =
            UtilityTool::addMenuSprite({.normalImage = "YellowDialogButton.png",
                                        .selectedImage = "YellowDialogButton.png",
                                        .disabledImage = "YellowDialogButton.png",
                                        .onClick = [this](Ref* s) { tryAgainCallback(s, false, false); },
                                        .parent = dialog.get(),
                                        .touchDelegate = this,
                                        .position = Vec2(cx, 82),
                                        .depth = 3,
                                        .text = LocalizedString("RetryStageTitle"),
                                        .fontFile = "DialogButtonFont.fnt",
                                        .textOffset = Vec2(0, 4),
                                        .textScale = 0.85f,
                                        .tag = kDialogMainButtonTag});
        if (_dialogMainButton) _dialogMainButton->setScale(0.85f);
        GameSoundManager::getInstance()->playEffectEx("GameOverAtClassic.caf.OGG", false, 1.0f, 0.0f, 0.5f);
        if (ktplayInterstitial) UtilityTool::checkToDisplayInterstitialByKTPlay("gameover");
    }

    // 6. The close button; the dialog comes down to the centre.
    UtilityTool::addMenuSprite({.normalImage = "CloseDialogButtonAtPlayScene.png",
                                .selectedImage = "CloseDialogButtonAtPlayScene.png",
                                .onClick = [this](Ref* s) { backToMainStage(s); },
                                .parent = dialog.get(),
                                .touchDelegate = this,
                                .position = Vec2(size.width - 34, size.height - 34),
                                .depth = 4,
                                .tag = kDialogCloseButtonTag});
    // The dialog comes to rest 20 below the screen's centre. What needs its final position waits
    // for the callback at the end of the sequence.
    dialog->runAction(Sequence::create(
        EaseElasticInOut::create(MoveTo::create(1.0f, Vec2(_visibleSize.width / 2, _visibleSize.height / 2 - 20)), 0.6f),
        CallFuncN::create([this, passed](Node* n) { presentGameOverDialog(n, passed); })));
}

// Runs once the slide has ended and receives the dialog itself as node, which becomes the parent
// of the share icon.
void PlayScene::presentGameOverDialog(Node* node, bool passed) {
    // A second passes between the start of the slide and this call. If the scene is being left, or
    // _gameDialog no longer points to this node, nothing may be added to it.
    if (_isLeaving || node != _gameDialog.get()) return;
    // 7. The coin bar; after a pass it counts up from the balance before the award.
    GameApp* app = GameApp::shared();
    app->createTopBarContents(this, _visibleSize, _goldenCoinsIconPos, _silverCoinsIconPos, _currentLevel,
                              kGameModeClassic, false);
    _isCoinsTopBarShown = true;
    if (passed && _earnedCoins > 0) app->updateCurrentCoinsElement(_coinsBalanceBefore, _earnedCurrency, this);
    // The share icon at the dialog's upper left corner opens the share panel over the screen.
    const Size dialogSize = node->getContentSize();
    // Equalling the stored best counts as a high score: 5000 against a best of 5000 is one. A
    // score of 0 is not, even when the stored best is 0 too.
    const bool highScore = _finalScore > 0 && _finalScore >= UserDefault::getInstance()->getIntegerForKey(settings::kHighestScoreAtClassicKey);
    // The callback captures this copy, so a later change of _finalScore does not alter the score
    // that is shared.
    const int shared = _finalScore;
    app->displayShareOrRateIconOnCurrentScene(
        LocalizedString("ShareScoreTitle"), node, false,
        [this, shared, highScore](Ref*) { ShareSocialLayer::showOver(this, shared, kGameModeClassic, kShareMessageScore, highScore); },
        Vec2(dialogSize.width * 0.16f, dialogSize.height - 16));
    if (!passed) {
        displaySadStarAnimation(0);
        // Taken only now because the button moved with the dialog during the slide; an earlier
        // reading would give a point above its resting place.
        if (_reviveButton) _reviveButtonWorldPos = _reviveButton->convertToWorldSpaceAR(Vec2());
    }
}

// Plays the jump once and chains the coin animation to its end. The star has to carry kEndStarTag,
// since it is found by tag and not held in a member.
void PlayScene::displayHappyStarAnimation(float dt) {
    (void)dt;
    if (!_gameDialog) return;
    auto* star = dynamic_cast<Sprite*>(_gameDialog->getChildByTag(kEndStarTag));
    if (!star) return;
    star->setVisible(true);
    // Names the same texture file that displayGameDialogContent began loading in the background,
    // so the load has had half a second's start.
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("JumpHappyStarRes.plist", "JumpHappyStarRes.pvr.ccz");
    std::vector<RefPtr<SpriteFrame>> frames = numberedFrames("JumpHappyStar", 49);
    // Both ways of animating the star end with this action, so the picture is reset and the coins
    // start even if the frames are missing. Without earned coins the chain stops after the reset.
    auto afterStar = CallFunc::create([this] {
        resetEndStarImage();
        if (_earnedCoins > 0)
            scheduleOnce([this](float t) { beginHandleCoinsAnimation(t); }, 0.2f, "PlayScene::beginHandleCoinsAnimation");
    });
    if (frames.empty()) {
        // Two hops of 40 with no net movement, so the star lands where it stood.
        star->runAction(Sequence::create(JumpBy::create(0.6f, Vec2(), 40, 2), afterStar));
        return;
    }
    star->runAction(Sequence::create(Animate::create(Animation::createWithSpriteFrames(frames, 1.0f / 30.0f, 1)), afterStar));
}

// Loops until the star or its actions are removed, so unlike the happy star it has no closing
// step. One round of all 60 frames at 20 a second lasts 3 seconds.
void PlayScene::displaySadStarAnimation(float dt) {
    (void)dt;
    if (!_gameDialog) return;
    auto* star = dynamic_cast<Sprite*>(_gameDialog->getChildByTag(kEndStarTag));
    if (!star) return;
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile("SadStarAnimRes.plist", "SadStarAnimRes.pvr.ccz");
    std::vector<RefPtr<SpriteFrame>> frames = numberedFrames("SadStar", 60);
    if (frames.empty()) {
        // Without frames the star rocks between -6 and 6 degrees, 1.2 seconds for each full swing.
        star->runAction(RepeatForever::create(Sequence::create(RotateTo::create(0.6f, -6), RotateTo::create(0.6f, 6))));
        return;
    }
    star->runAction(RepeatForever::create(Animate::create(Animation::createWithSpriteFrames(frames, 1.0f / 20.0f, 1))));
}

// Puts a still picture back on the star after its frames have played. It changes the frame only
// and does not stop an action that is still running.
void PlayScene::resetEndStarImage() {
    if (!_gameDialog) return;
    auto* star = dynamic_cast<Sprite*>(_gameDialog->getChildByTag(kEndStarTag));
    if (!star) return;
    // The condition groups as (passed or reviving), so a lost game that is being revived switches
    // to the happy picture although _isDialogPassed is still false.
    const char* frame = _isDialogPassed || _phase == classic::ClassicPhase::Reviving ? "GameWinStar.png" : "GameOverStar.png";
    // If the frame is not in the cache, the star keeps the picture it has.
    if (RefPtr<SpriteFrame> f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frame)) star->setSpriteFrame(f);
}

// Gives the icon's anchor point in world coordinates, worked out at each call, so it follows the
// dialog while that moves. Without an icon the middle of the visible area is used, so callers get
// a usable point either way.
Vec2 PlayScene::dialogCoinIconWorld() const {
    if (_dialogCoinIcon) return _dialogCoinIcon->convertToWorldSpaceAR(Vec2());
    return Vec2(_visibleSize.width / 2, _visibleSize.height / 2);
}
