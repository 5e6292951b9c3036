// The results' animation chain: the score count-up, the coins flying to the top bar, the
// stars and the level progress, then the new-record hand-over.
#include <algorithm>
#include <cstdio>

#include "app/GameApp.h"
#include "app/SceneDirectory.h"
#include "app/SettingsKeys.h"
#include "app/UtilityWallet.h"
#include "combo/GameOverScene.h"
#include "combo/ComboSceneNodes.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Application.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityLinks.h"
#include "sound/GameSoundManager.h"
#include "social/UtilitySocial.h"
#include "ui/UtilityDialogs.h"

using namespace engine;
using namespace combo_nodes;

namespace {
// The controller while it exists (a screen may leave the stage after it, at shut-down).
GameApp* liveApp() { return dynamic_cast<GameApp*>(engine::Application::getInstance()); }

// Each repeating timer runs under its own key, and unschedule must be given the same string, so
// one part of the chain can end while the others keep ticking.
constexpr const char* kScoreTimer = "GameOverScene::updateScoreAddingAnim";
constexpr const char* kCoinsTimer = "GameOverScene::updateCoinsAddingAnim";
constexpr const char* kStarsTimer = "GameOverScene::updateStarsAddingAnim";
constexpr const char* kPercentTimer = "GameOverScene::updatePercentageAddingAnim";
constexpr int kLevelProgressTag = 791;
constexpr int kLevelProgressTextTag = 792;
// Percent added per sixtieth of a second: updatePercentageAddingAnim scales it by dt * 60, so the
// bar moves 90 percent a second at whatever frame rate, and a full bar takes about 1.1 seconds.
constexpr float kPercentPerFrame = 1.5f;

// One frame of a count-up of `total`: about one second in all, at least one a frame.
int countStep(float dt, int64_t total) {
    // At dt = 1/60 a total of 6000 gives 100 a frame, thus 60 frames. A total of 30 would give
    // half a point, so the inner floor lifts it to 1 and the count ends after 30 frames.
    const double step = dt * 60.0 * std::max<double>(static_cast<double>(total) / 60.0, 1.0);
    // The cast drops fractions, so a short frame could yield 0 and the count would stand still;
    // the floor of 1 rules that out. It also gives 1 for a total of 0, so callers must clamp the
    // sum to their total.
    return static_cast<int>(std::max(1.0, step));
}

// Depth-first search below the root, which is not tested itself; the first match wins. A null root
// gives null, so showPercentage can pass on a missing top bar without a check.
Node* findTag(Node* root, int tag) {
    if (!root) return nullptr;
    for (const RefPtr<Node>& c : root->getChildren()) {
        if (c->getTag() == tag) return c.get();
        if (Node* n = findTag(c.get(), tag)) return n;
    }
    return nullptr;
}

}  // namespace

// ---- the chain ----

void GameOverScene::presentGameOverDialog() { beginHandleScoreAnimation(); }

void GameOverScene::beginHandleScoreAnimation() {
    _shownScore = 0;
    // The sound runs until it is stopped by this id, either at the end of the count or in
    // stopCounting.
    _scoreSoundId = GameSoundManager::getInstance()->playEffectEx("ScoreCount.caf.OGG", true, 1, 0, 0.75f);
    schedule([this](float dt) { updateScoreAddingAnim(dt); }, kScoreTimer);
}

void GameOverScene::updateScoreAddingAnim(float dt) {
    // The sum is made in 64 bits and clamped before the cast, so a score near the int limit can't
    // overflow. With a final score of 1000 and a step of 16, 992 goes to 1000, not 1008. A score
    // of 0 ends at the first tick.
    _shownScore = static_cast<int>(std::min<int64_t>(_finalScore, int64_t(_shownScore) + countStep(dt, _finalScore)));
    _scoreLabel->setString(std::to_string(_shownScore));
    adjustCurrentScoreLabelSize();
    if (_shownScore < _finalScore) return;
    unschedule(kScoreTimer);
    GameSoundManager::getInstance()->stopEffect(_scoreSoundId);
    _scoreSoundId = -1;
    // The check also protects beginHandleCoinsAnimation, which divides by the number of coins.
    // From here the coins run beside the stars and the level bar, and nothing later in the chain
    // waits for them.
    if (_earnedCoins > 0) scheduleOnce([this](float t) { beginHandleCoinsAnimation(t); }, 0.1f, "GameOverScene::coins");
    checkWetherNeedUpdateStarAnimAndLevelProgress();
}

void GameOverScene::adjustCurrentScoreLabelSize() {
    const int n = wallet::countDigits(_shownScore);
    // Up to five digits keep full size; six give 0.9, seven 0.8, and the ten digits an int can
    // hold give 0.5. It has to run after each change of the score, as the scale follows the shown
    // number.
    _scoreLabel->setScale(n >= 6 ? 1.0f - (n - 5) * 0.1f : 1.0f);
}

void GameOverScene::beginHandleCoinsAnimation(float dt) {
    const int count = std::min(_earnedCoins, 10);
    // At most ten sprites fly, however many coins were earned. Ten coins start 0.11 seconds apart
    // and fly 0.385 seconds each, so the last lands after about 1.4 seconds. The flight time
    // depends on the gap, so fewer coins fly more slowly.
    const float gap = 1.1f / count;
    const Vec2 from = convertToNodeSpace(worldOf(kCoinsLabelTag + 100));
    Node* bar = getChildByTag(wallet::kTopBarTag);
    Node* counter = bar ? bar->getChildByTag(wallet::kSilverLabelTag) : nullptr;
    // Positions go through world space because the icon sits in the scaled dialog and the counter
    // in the top bar, while the flying sprites are children of this layer. Without a counter the
    // coins return to their start.
    const Vec2 to = counter ? convertToNodeSpace(counter->convertToWorldSpaceAR(Vec2())) : from;
    for (int i = 0; i < count; ++i) {
        RefPtr<Sprite> coin = frameSprite("SilverCoinsIconAtShowcase.png");
        coin->setPosition(from);
        // Hidden until its delay is over; otherwise the waiting coins would lie stacked on the
        // icon.
        coin->setVisible(false);
        addChild(coin.get(), 20);
        // The end point comes first, then the two control points: the coin swings up and left from
        // the icon and reaches the counter from below.
        BezierConfig path{to, from + Vec2(-150, 120), to + Vec2(-60, -160)};
        coin->runAction(Sequence::create(DelayTime::create(i * gap), Show::create(), BezierTo::create(3.5f * gap, path),
                                         RemoveSelf::create()));
    }
    _shownCoins = 0;
    schedule([this](float t) { updateCoinsAddingAnim(t); }, kCoinsTimer);
}

void GameOverScene::updateCoinsAddingAnim(float dt) {
    const int left = _earnedCoins - _shownCoins;
    // The last coins are counted singly. With 600 earned at 60 frames a second it adds 10 a frame
    // up to 590, then 1 a frame. The min keeps a long frame from overshooting the earned amount.
    _shownCoins += left < 20 ? 1 : std::min(left, countStep(dt, _earnedCoins));
    _coinsLabel->setString(std::to_string(_shownCoins));
    GameApp* app = liveApp();
    if (_shownCoins < _earnedCoins) {
        // The coins are already in the stored balance, so the bar is given the old balance plus
        // the counted part: with 100 before and 25 earned it runs 101, 102 and so on. The last
        // step goes through updateTotalCoinsElement instead.
        if (app) app->updateCurrentCoinsElement(_coinsBefore + _shownCoins, kCurrencySilver, this);
        return;
    }
    unschedule(kCoinsTimer);
    if (app) app->updateTotalCoinsElement(this);
}

// Runs for every result, whatever its name says: the star and level timers both start here. With
// no stars earned nothing flies and the star timer ends at its first tick.
void GameOverScene::checkWetherNeedUpdateStarAnimAndLevelProgress() {
    Node* bar = getChildByTag(wallet::kTopBarTag);
    Node* levelStar = bar ? bar->getChildByTag(wallet::kLevelStarTag) : nullptr;
    const Vec2 from = convertToNodeSpace(worldOf(kStarsLabelTag + 100));
    const Vec2 to = levelStar ? convertToNodeSpace(levelStar->convertToWorldSpaceAR(Vec2())) : from;
    for (int i = 0, n = std::min(_earnedStars, 10); i < n; ++i) {
        RefPtr<Sprite> star = frameSprite("StarIconAtShowcase.png");
        star->setPosition(from);
        addChild(star.get(), 20);
        star->runAction(Sequence::create(DelayTime::create(i * 0.08f), MoveTo::create(0.5f, to), RemoveSelf::create()));
    }
    GameSoundManager::getInstance()->playEffectEx("ClimbingStairs.caf.OGG", false, 1, 0, 0.5f);
    _shownStars = 0;
    schedule([this](float t) { updateStarsAddingAnim(t); }, kStarsTimer);
    _countedScore = 0;
    // A level without a score target moves by fixed percentages. _storedIndex already includes
    // this game, so the bar starts from the index before it. On a level-up from 60 percent to 30
    // percent of the next level, it runs 60 to 100 and then 0 to 30.
    if (_levelTotal <= 0) {
        // Levels 1-4: from the last step's progress to this one's, through a full bar on a level-up.
        _percentNow = static_cast<float>(combo::getFixPercentageByLevel(_storedIndex - 1));
        _passFull = combo::isFixPercentageLevelUp(_storedIndex - 1);
        _percentTo = _passFull ? 100.0f : static_cast<float>(combo::getFixPercentageByLevel(_storedIndex));
    }
    schedule([this](float t) { updatePercentageAddingAnim(t); }, kPercentTimer);
}

void GameOverScene::updateStarsAddingAnim(float dt) {
    _shownStars = std::min(_earnedStars, _shownStars + countStep(dt, _earnedStars));
    _starsLabel->setString(std::to_string(_shownStars));
    if (_shownStars >= _earnedStars) unschedule(kStarsTimer);
}

void GameOverScene::updatePercentageAddingAnim(float dt) {
    if (_levelTotal > 0) {
        _countedScore = std::min<int64_t>(_finalScore, _countedScore + countStep(dt, _finalScore));
        // _countedScore is not reset at a level-up; _levelScore drops by the filled target instead
        // and may go negative. With 80 of 100 at the start, a counted 20 fills the bar and leaves
        // _levelScore at -20, so a counted 21 then gives 1 in the new level.
        int64_t have = _levelScore + _countedScore;
        // Each full bar is a level; the rest carries into the next level's target.
        while (_levelTotal > 0 && have >= _levelTotal) {
            have -= _levelTotal;
            _levelScore -= static_cast<int>(_levelTotal);
            updateCurrentLevelDigitalNumber(++_shownLevel);
            // The loop goes on with the new target, since one step may fill several levels. A
            // target of 0 must end it, because subtracting 0 would make no headway.
            _levelTotal = combo::getTotalScoreByLevel(_shownLevel);
        }
        showPercentage(wallet::comboLevelPercentage(have, _levelTotal, 0));
        if (_countedScore >= _finalScore) finishProgress();
        return;
    }
    // The clamp lands exactly on _percentTo, which the comparison below relies on to end the run.
    _percentNow = std::min(_percentTo, _percentNow + kPercentPerFrame * dt * 60.0f);
    showPercentage(static_cast<int>(_percentNow));
    if (_percentNow < _percentTo) return;
    if (_passFull) {
        // Cleared before the second run, so that the next arrival at _percentTo finishes the
        // progress instead of raising the level again.
        _passFull = false;
        updateCurrentLevelDigitalNumber(++_shownLevel);
        _percentNow = 0;
        _percentTo = static_cast<float>(combo::getFixPercentageByLevel(_storedIndex));
        return;
    }
    finishProgress();
}

void GameOverScene::showPercentage(int percent) {
    Node* bar = getChildByTag(wallet::kTopBarTag);
    if (auto* progress = dynamic_cast<ProgressTimer*>(findTag(bar, kLevelProgressTag))) progress->setPercentage(percent);
    if (auto* text = dynamic_cast<Label*>(findTag(bar, kLevelProgressTextTag))) text->setString(std::to_string(percent) + "%");
}

void GameOverScene::updateCurrentLevelDigitalNumber(int level) {
    Node* bar = getChildByTag(wallet::kTopBarTag);
    Node* star = bar ? bar->getChildByTag(wallet::kLevelStarTag) : nullptr;
    auto* number = star ? dynamic_cast<Label*>(star->getChildByTag(wallet::kLevelNumberTag)) : nullptr;
    if (!number) return;
    number->setString(std::to_string(level));
    const int n = wallet::countDigits(level);
    // Two digits fit at full size; three give 0.8 and four 0.6.
    number->setScale(n >= 3 ? 1.0f - (n - 2) * 0.2f : 1.0f);
}

// Both kinds of level bar end here, and this alone leads on to the new-record check, so a path
// that skipped it would leave the player without the hand-over.
void GameOverScene::finishProgress() {
    unschedule(kPercentTimer);
    _progressDone = true;
    checkNewRecordSchedule();
}

void GameOverScene::checkNewRecordSchedule() {
    scheduleOnce([this](float dt) { checkToEnterNewRecord(dt); }, 0.55f, "GameOverScene::checkToEnterNewRecord");
}

void GameOverScene::checkToEnterNewRecord(float dt) {
    // A stored rank offset of -1 opens the upgrade screen even without a new record.
    const bool firstRank = UserDefault::getInstance()->getIntegerForKey(settings::kRankOffsetAtComboKey) == -1;
    SceneDirectory& screens = SceneDirectory::shared();
    if ((_newRecord || firstRank) && screens.upgrade) {
        GameSoundManager::getInstance()->preload(kSoundGroupUpgrade);
        const int best = UserDefault::getInstance()->getIntegerForKey(settings::kHighestScoreAtComboKey);
        combo_chain::UpgradeSceneArgs args{0, best, kGameModeCombo, _newRecord, false};
        enterScreen([&] { return screens.upgrade(args); }, 1.0f, "new record");
        return;
    }
    // Until the new-record screen exists, the record is told here and the player goes on.
    if (_newRecord)
        showNote(LocalizedString("NewRecordText"), 0.35f);
    // Reached when no upgrade screen was opened, with or without a record.
    _waitingForPlayer = true;
}

void GameOverScene::stopCounting() {
    unschedule(kCoinsTimer);
    // An id of -1 means that no counting sound is running.
    if (_scoreSoundId >= 0) GameSoundManager::getInstance()->stopEffect(_scoreSoundId);
    _scoreSoundId = -1;
}

Vec2 GameOverScene::worldOf(int tag) const {
    Node* dialog = getChildByTag(kDialogTag);
    Node* n = dialog ? dialog->getChildByTag(tag) : nullptr;
    // A missing dialog or child gives the middle of the screen, so the flights still have a start
    // point.
    return n ? n->convertToWorldSpaceAR(Vec2()) : Vec2(_visibleSize.width / 2, _visibleSize.height / 2);
}
