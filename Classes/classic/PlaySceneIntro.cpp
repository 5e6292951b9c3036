// The start of each level: the title and target fly in over a streak, then the board falls
// in (or the saved board fades in), then play begins; and the tips under the top bar.
#include <algorithm>

#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "classic/ClassicClickTutorial.h"
#include "classic/PlayScene.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Random.h"
#include "engine/Scale9Sprite.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "ktplay/KTAccountManagerC.h"
#include "platform/AdsUtility.h"
#include "platform/LocalizedString.h"
#include "ui/TextFormat.h"
#include "ui/UtilityDialogs.h"

using namespace engine;

namespace {

// Runs a level's opening as a chain of timed actions, each handing on to the next through a
// callback. beginCurrentLevel freezes the scene, loads level and score from the store and starts
// the title, streak and target together. The streak's sequence clears the title and itself, while
// the target's sequence, which ends later, leads to the new or saved board. Once the board is in
// place the click tutorial or normal play takes over, and a tip may drop from the top bar. The
// intro nodes are kept in members until their closing step takes them out, which is also how a
// repeated step is recognised.
constexpr int kIntroZ = 5020;
constexpr int kTopBarTipZ = 5008;
constexpr const char* kTipFont = "LeaderboardTipsText.fnt";

// Widens the number to the 64-bit integer that formatText is given as its argument.
std::string formatInt(const std::string& format, long long value) {
    return UtilityTool::formatText(format, {static_cast<int64_t>(value)});
}

}  // namespace

void PlayScene::beginCurrentLevel(bool firstTime) {
    // 1. Frozen while the level is introduced.
    setFrozenCurrentScene(true);
    advancePhase(classic::PhaseEvent::LevelIntroStarts);
    UserDefault* store = UserDefault::getInstance();
    // A missing or negative entry becomes level 1, and the score below is likewise kept from going
    // under 0.
    _currentLevel = std::max(1, store->getIntegerForKey(settings::kCurrentLevelIndexAtClassicKey));
    _displayScore = std::max(0, store->getIntegerForKey(settings::kCurrentLevelScoreAtClassicKey));
    // Shown and real score start out equal, so there is nothing left to count up.
    _currentScore = _displayScore;
    _isTargetClearShown = false;
    _isNewRecord = false;
    _previousHighScore = 0;
    _isCoinsAnimationShown = false;
    _earnedCoins = 0;
    // Login is sampled here on the first level; on later levels this method leaves the value
    // alone, and checkAndTipLoginMessage relies on it.
    if (firstTime) _isLoggin = KTAccountManagerC::isLoggedIn();
    // On a later level the figures on the screen still have to follow the values just read.
    if (!firstTime) {
        updateCurrentScreenElements();
        updateCurrentProgressBar(false);
    }
    // 2.-4. Title, streak and target.
    createLevelIntroduction();
    // 5. The banner knows the level.
    AdsUtility::getInstance()->checkToDisplayBanner(kInterstitialClassicDialog, _currentLevel);
}

void PlayScene::createLevelIntroduction() {
    // Takes away whatever an earlier introduction left behind, so two sets never overlap and the
    // members refer to the nodes made below.
    for (RefPtr<Node>* n : {&_introTitle, &_introStreak, &_introTarget}) {
        if (*n) (*n)->removeFromParent();
        n->reset();
    }
    // One factor stretches every duration below, which keeps the steps in the same order at any
    // positive speed: 0.5 plays the introduction in half the time.
    const float k = _introSpeed;

    RefPtr<Label> title = Label::createWithBMFont("LevelInfoFont.fnt", formatInt(LocalizedString("StageTitleText"), _currentLevel));
    title->setPosition(_visibleSize.width / 2, _visibleSize.height * 0.58f);
    title->setScale(0.5f);
    title->setOpacity(0);
    addChild(title.get(), kIntroZ + 1);
    title->runAction(Spawn::create(ScaleTo::create(0.3f * k, 0.9f), FadeIn::create(0.3f * k)));
    _introTitle = title;

    RefPtr<Sprite> streak = Sprite::createWithSpriteFrameName("SpeedLineForStage.png");
    // The empty sprite matters: the streak's sequence carries the callback that removes the title,
    // so without a node to run it the title would stay.
    if (!streak) streak = Sprite::create();
    streak->setPosition(title->getPosition());
    streak->setScale(0.5f);
    streak->setOpacity(0);
    addChild(streak.get(), kIntroZ);
    // With a factor of 1 the particles start at 0.1 seconds, the streak is full at 0.4 and gone at
    // 0.7, and speedLinePresentOver runs at 1.9.
    streak->runAction(Sequence::create(DelayTime::create(0.1f * k), CallFunc::create([this] { speedLineParticlePresent(); }),
                                       Spawn::create(ScaleTo::create(0.3f * k, 1.0f), FadeIn::create(0.3f * k)),
                                       FadeOut::create(0.3f * k), DelayTime::create(1.2f * k),
                                       CallFunc::create([this] { speedLinePresentOver(); })));
    _introStreak = streak;

    RefPtr<Label> target = Label::createWithBMFont(
        "TargetInfoFont.fnt", formatInt(LocalizedString("TargetScoreText"), getTargetLevelScore(_currentLevel)));
    target->setPosition(_visibleSize.width / 2, _visibleSize.height * 0.498f);
    target->setScale(1.25f);
    target->setOpacity(0);
    addChild(target.get(), kIntroZ + 1);
    // With a factor of 1 this takes 0.9 + 0.25 + 1.2 = 2.35 seconds, so the target outlasts the
    // title, which starts to fade at 1.9.
    target->runAction(Sequence::create(DelayTime::create(0.9f * k),
                                       Spawn::create(ScaleTo::create(0.25f * k, 1.0f), FadeIn::create(0.25f * k)),
                                       DelayTime::create(1.2f * k), CallFunc::create([this] { targetPresentOver(); })));
    _introTarget = target;
}

void PlayScene::speedLineParticlePresent() {
    if (_introStreak) addParticle("StagePresent.plist", _introStreak->getPosition(), kIntroZ, _resolutionScale, nullptr);
}

// Fades out title and streak together. Each member is cleared at once, while the node stays in the
// scene until its own RemoveSelf.
void PlayScene::speedLinePresentOver() {
    for (RefPtr<Node>* n : {&_introTitle, &_introStreak}) {
        if (!*n) continue;
        (*n)->stopAllActions();
        (*n)->runAction(Sequence::create(FadeOut::create(0.25f * _introSpeed), RemoveSelf::create()));
        n->reset();
    }
}

void PlayScene::targetPresentOver() {
    if (!_introTarget) return;
    RefPtr<Node> target = _introTarget;
    // Clearing the member first makes a second call return at the check above, so the board cannot
    // be started twice. The local reference carries the node through the fade.
    _introTarget.reset();
    target->runAction(Sequence::create(
        Spawn::create(FadeOut::create(0.25f * _introSpeed), ScaleTo::create(0.25f * _introSpeed, 1.25f)),
        CallFunc::create([this] { targetFadeOutOver(); }), RemoveSelf::create()));
}

// The end of a level stores an empty board, so the next level comes here with no data and gets new
// stars. A level left midway still has its last settled board.
void PlayScene::targetFadeOutOver() {
    // 6. A new board falls in, or the saved one comes back; both end in prepareGameInit.
    if (UserDefault::getInstance()->getDataForKey(settings::kLevelStarStatusAtClassicKey).empty()) {
        handleStarDropAtGameInit();
    } else {
        resumeCurrentLevel();
    }
}

void PlayScene::checkToDisplayClickTutorialOrResume() {
    // 8. The board is in place. A player who has not chosen a click mode yet tries both
    // on the tutorial first; the board waits under it.
    if (_classicClickMode == kClickModeUnset && !classic::isLevelEnded(_phase)) {
        // With the tutorial already up, a repeated call leaves it and the freeze as they are.
        if (getChildByTag(ClassicClickTutorial::kTutorialTag)) return;
        // If no layer comes back, control falls through to the unfreeze below, so play goes on
        // without the tutorial.
        if (RefPtr<ClassicClickTutorial> tutorial = ClassicClickTutorial::createLayer(this)) {
            setFrozenCurrentScene(true);
            addChild(tutorial.get(), ClassicClickTutorial::kTutorialTag, ClassicClickTutorial::kTutorialTag);
            return;
        }
    }
    setFrozenCurrentScene(false);
    checkAndTipLoginMessage();
}

// Reads the click mode back from the store and derives _isSingleTapMode from it; the two fields
// have to change together. The login tip held back while the tutorial was up follows at the end.
void PlayScene::continuePlayWhenFinishClickTuorial() {
    setFrozenCurrentScene(false);
    _classicClickMode = UserDefault::getInstance()->getIntegerForKey(settings::kClassicClickModeKey);
    _isSingleTapMode = _classicClickMode == kClickModeSingle;
    // The flag keeps the bonus group from being displayed a second time.
    if (!_isBonusGroupShown) displayBonusGroup();
    checkAndTipLoginMessage();
}

// ---- tips under the top bar ----

void PlayScene::checkAndTipLoginMessage() {
    UserDefault* store = UserDefault::getInstance();
    if (_isLoggin) {
        // An offset of 1 or more is announced and then set to 0, so the same change is not told
        // twice. prepareNextStageOrGameOver reads the same key and sees that 0 until something
        // stores a new value.
        const int offset = store->getIntegerForKey(settings::kRankOffsetAtClassicKey);
        if (offset >= 1) {
            displayTipMessageAtTopBar(formatInt(LocalizedString("NotifyRankChange"), offset), 1);
            UtilityTool::setUserDefaultIntegerForKey(settings::kRankOffsetAtClassicKey, 0);
        } else if (!store->getBoolForKey(settings::kTipViewLeaderboardAtClassicKey)) {
            displayTipMessageAtTopBar(LocalizedString("TipRankAtShowcase"), 0);
            UtilityTool::setUserDefaultBoolForKey(settings::kTipViewLeaderboardAtClassicKey, true);
        }
        store->flush();
        // A logged-in player leaves here and never reaches the login texts below.
        return;
    }
    bool show = false;
    // The first login tip is certain and is recorded before it is shown; later ones are left to
    // chance.
    if (!store->getBoolForKey(settings::kTipLoginAtClassicKey)) {
        UtilityTool::setUserDefaultBoolForKey(settings::kTipLoginAtClassicKey, true);
        store->flush();
        show = true;
    } else {
        // The remainder runs from 0 to 99 and 0 to 49 pass, so the tip appears about half the
        // time.
        show = engine::arc4random() % 100 <= 49;
    }
    if (!show) return;
    std::string text;
    // The bonus text needs both an open offer and a bonus not yet collected; otherwise the plain
    // request is used.
    if (store->getBoolForKey(settings::kLoginWithBonusOpenKey) && !store->getBoolForKey(settings::kLoginWithBonusHaveGotKey)) {
        // Zero stands for silver and every other stored value for gold.
        const bool golden = store->getIntegerForKey(settings::kLoginWithBonusCurrencyKey) != 0;
        text = UtilityTool::formatText(
            LocalizedString("LoginWithBonus"),
            {static_cast<int64_t>(std::max(0, store->getIntegerForKey(settings::kLoginWithBonusCountKey))),
             LocalizedString(golden ? "GoldenCoinName" : "SilverCoinName")});
    } else {
        text = LocalizedString("PleaseLogin");
    }
    displayTipMessageAtTopBar(text, 0);
}

void PlayScene::displayTipMessageAtTopBar(const std::string& text, int kind) {
    (void)kind;  // both kinds share the bubble
    // A new tip replaces the one still showing, so two bubbles never lie on top of each other and
    // the tag stays unique.
    if (Node* old = getChildByTag(ui_tags::kTopBarTip)) old->removeFromParent();
    RefPtr<Label> label = Label::createWithBMFont(kTipFont, text, TextHAlignment::Center, _visibleSize.width * 0.8f);
    const Size textSize = label->getContentSize();
    RefPtr<Scale9Sprite> bubble = Scale9Sprite::createWithSpriteFrameName("TipMessageFrame.png", Rect(30, 20, 36, 24));
    // Without the frame image a plain node takes the box's place, and the text still appears.
    RefPtr<Node> box = bubble ? RefPtr<Node>(bubble) : Node::create();
    // The margin around the text is 50 wide and 30 high. On a screen 640 wide, text wraps at 512,
    // which gives a box of 562, below the cap of 620.
    const Size boxSize(std::min(_visibleSize.width - 20, textSize.width * label->getScale() + 50),
                       textSize.height * label->getScale() + 30);
    box->setContentSize(boxSize);
    // Anchored at the middle of its top edge, the box hangs down from the position set below,
    // however many lines the text has.
    box->setAnchorPoint({0.5f, 1.0f});
    label->setPosition(boxSize.width / 2, boxSize.height / 2);
    box->addChild(label.get(), 1);
    // Without a top bar the top edge of the screen serves as the bar's bottom.
    const float barBottom =
        _topBar ? _visibleSize.height - _topBar->getContentSize().height * _topBar->getScaleY() : _visibleSize.height;
    // The box starts with its top 10 above the bar's lower edge and slides down 20, so it comes to
    // rest 10 below it.
    box->setPosition(_visibleSize.width / 2, barBottom + 10);
    box->setOpacity(0);
    label->setOpacity(0);
    addChild(box.get(), kTopBarTipZ, ui_tags::kTopBarTip);
    // The label's fade runs on the same times as the box's, 0.3 + 2.0 + 0.3 seconds, so both
    // vanish together. The box then removes itself and takes the label along; a change to one
    // sequence needs the same change in the other.
    label->runAction(Sequence::create(FadeIn::create(0.3f), DelayTime::create(2.0f), FadeOut::create(0.3f)));
    box->runAction(Sequence::create(Spawn::create(MoveBy::create(0.3f, Vec2(0, -20)), FadeIn::create(0.3f)),
                                    DelayTime::create(2.0f), FadeOut::create(0.3f), RemoveSelf::create()));
}
