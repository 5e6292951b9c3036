// Points for a pop, the score count-up and its labels, the progress display, the
// target-clear title, praise for big groups and fireworks.
#include <algorithm>
#include <cstdio>

#include "app/SettingsKeys.h"
#include "app/UtilitySettings.h"
#include "classic/ClassicText.h"
#include "classic/PlayScene.h"
#include "engine/ActionEase.h"
#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/ParticleSystem.h"
#include "engine/Random.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "platform/LocalizedString.h"
#include "sound/GameSoundManager.h"

using namespace engine;

namespace {

// Each timer is started, restarted and stopped under its key, so schedule and unschedule must use
// the same one.
constexpr const char* kCountUpTimer = "PlayScene::updateCurrentScore";
constexpr const char* kProgressTimer = "PlayScene::updateCurrentProgress";
constexpr int kFlyingScoreZ = 5010;
constexpr int kTitleEffectZ = 5020;

// Where a node's anchor sits in the space of `space`.
Vec2 positionIn(Node* space, Node* node) {
    // A missing node gives the zero point, so a label flying to it ends at the layer's origin
    // instead of failing.
    if (!space || !node) return {};
    return space->convertToNodeSpace(node->convertToWorldSpaceAR(Vec2()));
}

}  // namespace

// Writes the full total, not the number the label has counted up to, and leaves the flush to the
// caller.
void PlayScene::storeScore() {
    UtilityTool::setUserDefaultIntegerForKey(settings::kCurrentLevelScoreAtClassicKey, _currentScore);
}

// The board once every popping star is gone and the rest has come to rest.
classic::ClassicBoard PlayScene::boardAfterPoppingStars() const {
    // Works from the cells and not from the animation: the popped stars must still be in their
    // cells and marked as selected when this is called, or they would count as part of the
    // remaining board.
    std::vector<classic::Cell> popping;
    for (const StarCell& cell : _starCells)
        if (cell.star && cell.star->_isSelected) popping.push_back({cell.star->_column, cell.star->_row});
    return classic::boardAfterPop(currentBoard(), popping);
}

// Books a popped group: the score, a possible record and the coming board are stored first, and
// only then do the label and the bar start to catch up. A crash during the animation therefore
// loses no points.
void PlayScene::saveDataAndUpdateCurrentScoreAtBar(int stars) {
    UserDefault* store = UserDefault::getInstance();
    const int gain = classic::groupScore(stars);
    _lastGain = gain;
    _countUpStep = classic::countUpStep(stars);
    // A pop during a running count-up first brings the shown score to the old total. With 100
    // shown of 145 and a gain of 20, the shown score jumps to 145 and the total becomes 165;
    // without the jump it would be 120 and 25 points would be lost.
    if (_isCountUpRunning) {
        _displayScore = _currentScore;
        storeScore();
    }
    _currentScore = _displayScore + gain;
    storeScore();
    const int best = store->getIntegerForKey(settings::kHighestScoreAtClassicKey);
    if (best < _currentScore) {
        // The old best is kept only at the first record. With a best of 500 and totals of 520 and
        // then 560, the second pop finds 520 stored, but _previousHighScore has to stay 500 for
        // the high score label.
        if (!_isNewRecord) _previousHighScore = best;
        _isNewRecord = true;
        UtilityTool::setUserDefaultIntegerForKey(settings::kHighestScoreAtClassicKey, _currentScore);
    }
    // The board this pop leads to goes into the same flush as its points: a run that dies
    // before the stars have come to rest resumes on a board and a score of one moment, so
    // the group is neither lost nor scored again. A board left without a group is kept as
    // well; the level then ends when it is resumed.
    storeSavedBoard(boardAfterPoppingStars());
    store->flush();
    // The last count-up may have ended in its slow phase, so the phase is reset along with the
    // fast interval.
    _isCountUpRunning = true;
    _isCountUpSlow = false;
    schedule([this](float dt) { updateCurrentScore(dt); }, 1.0f / 60.0f, kCountUpTimer);
    // Comes after the total has been raised, because the progress calculation reads _currentScore
    // as well as the gain.
    handleProgressPercentage(gain);
}

// One tick of the count-up: the state is copied into a CountUp, countUpTick advances it, and the
// result is copied back. The time passed is not used, so the speed depends on the timer's interval
// and the step alone.
void PlayScene::updateCurrentScore(float dt) {
    classic::CountUp countUp{_displayScore, _currentScore, _countUpStep, _isCountUpSlow, _isCountUpRunning};
    const classic::CountUpTick tick = classic::countUpTick(countUp);
    _displayScore = countUp.shown;
    _isCountUpSlow = countUp.slow;
    _isCountUpRunning = countUp.running;
    // The last stretch runs under the same key at 0.1 seconds instead of 1/60, which makes the
    // ticks six times rarer.
    if (tick == classic::CountUpTick::StartSlow)
        schedule([this](float t) { updateCurrentScore(t); }, 0.1f, kCountUpTimer);
    // The labels are still updated after the timer is stopped, so the final value is drawn too.
    if (tick == classic::CountUpTick::Finished) unschedule(kCountUpTimer);
    updateCurrentScoreElementAndWetherTargetClear();
}

void PlayScene::updateCurrentScoreElementAndWetherTargetClear() {
    // Tests the shown score, so the title appears when the label reaches the target and not at the
    // moment of the pop. If handleProgressPercentage has already marked the level as passed, this
    // branch is skipped and the title comes from updateCurrentProgress.
    if (!_isLevelPassed && _displayScore >= getTargetLevelScore(_currentLevel)) {
        _isLevelPassed = true;
        displayTargetClearAnimation();
    }
    // The high score label stands still until the count overtakes the old best: with 500 as the
    // old best, a shown 480 changes nothing and 505 moves both labels together.
    if (_isNewRecord && _displayScore > _previousHighScore) updateHighScoreElement(Integer::create(_displayScore).get());
    updateCurrentScoreElement(_displayScore);
}

void PlayScene::updateCurrentScoreElement(int score) {
    if (!_currentScoreLabel) return;
    _currentScoreLabel->setString(std::to_string(score));
    _currentScoreLabel->setScale(classic::scoreLabelScale(score));
}

void PlayScene::updateTargetScoreElement(int score) {
    if (!_targetScoreLabel) return;
    _targetScoreLabel->setString(std::to_string(score));
    _targetScoreLabel->setScale(classic::targetLabelScale(score));
}

void PlayScene::updateCurrentLevelTitleElement(int level) {
    if (!_levelTitleLabel) return;
    _levelTitleLabel->setString(classic::formatWithIntegers(LocalizedString("StageTitleText"), {level}));
    _levelTitleLabel->setScale(classic::levelTitleScale(level, isChineseDevice()));
}

void PlayScene::updateHighScoreElement(Ref* integer) {
    auto* value = dynamic_cast<Integer*>(integer);
    // The cast gives null for a null argument or another type, and the label then keeps its text.
    if (!value || !_highScoreLabel) return;
    _highScoreLabel->setString(std::to_string(value->value));
    _highScoreLabel->setScale(classic::targetLabelScale(value->value));
}

// Draws the shown score and not the total, so a call during a count-up does not make the label
// jump ahead.
void PlayScene::updateCurrentScreenElements() {
    updateTargetScoreElement(getTargetLevelScore(_currentLevel));
    updateCurrentScoreElement(_displayScore);
    updateCurrentLevelTitleElement(_currentLevel);
}

int PlayScene::getTargetLevelScore(int level) { return classic::getTargetLevelScore(level); }

// ---- flying labels and effects ----

void PlayScene::scoreFlyingAnimation(int i, TSprite* star) {
    // The start is read at once and the star is not used again, so it may leave the board while
    // its label is still waiting to fly.
    const Vec2 from = star->getPosition();
    // The goal is fixed when the animation is built; a label that moves later is not followed.
    const Vec2 to = positionIn(_boardLayer.get(), _currentScoreLabel.get());
    RefPtr<Label> label = Label::createWithBMFont("fonts/ScoreFlyingFont.fnt", std::to_string(classic::flyingScoreValue(i)));
    label->setScale(0.8f);
    label->setPosition(from);
    // All labels of a group are created together, so each stays hidden until its own delay has
    // passed.
    label->setVisible(false);
    _boardLayer->addChild(label.get(), kFlyingScoreZ);
    label->runAction(Sequence::create(DelayTime::create(classic::flyingScoreDelay(i)), Show::create(),
                                      Spawn::create(EaseOut::create(MoveTo::create(0.7f, to), 3.0f),
                                                    EaseOut::create(ScaleTo::create(0.7f, 0.5f), 3.0f)),
                                      RemoveSelf::create()));
    if (_deviceType == 0) return;  // the smallest devices go without the trail
    RefPtr<Node> holder = Node::create();
    holder->setPosition(from);
    _boardLayer->addChild(holder.get(), kFlyingScoreZ - 1);
    // The particles are created only after the delay, so nothing is emitted while the holder
    // waits. The extra second at the end lets the trail fade before it is removed together with
    // its holder.
    holder->runAction(Sequence::create(DelayTime::create(classic::starTrailDelay(i)), CallFuncN::create([](Node* n) {
                                           RefPtr<ParticleSystem> trail = ParticleSystem::create("StarTrailPresent.plist");
                                           trail->setAutoRemoveOnFinish(true);
                                           n->addChild(trail.get());
                                       }),
                                       EaseOut::create(MoveTo::create(0.7f, to), 3.0f), DelayTime::create(1.0f),
                                       RemoveSelf::create()));
}

void PlayScene::addParticle(const char* plist, const Vec2& position, int z, float scale, const char* textureFrame) {
    RefPtr<ParticleSystem> particles = ParticleSystem::create(plist);
    // Without a frame name, or when the frame is not found, the particles keep the picture their
    // own file gives them.
    if (textureFrame) {
        if (RefPtr<SpriteFrame> frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(textureFrame))
            particles->setSpriteFrame(frame);
    }
    particles->setAutoRemoveOnFinish(true);
    particles->setScale(scale);
    particles->setPosition(position);
    _boardLayer->addChild(particles.get(), z);
}

void PlayScene::checkToShowRewardEffect(TSprite* star, int stars) {
    const int grade = classic::praiseGrade(stars);
    // Grade 0 means a group too small for praise. Any other grade picks the title picture and the
    // voice and adds to the fireworks: grade 2 gives 2 + 5 = 7 of them.
    if (grade == 0) return;
    const std::string frame = classic::formatWithIntegers(LocalizedString("RewardTitleTemplate"), {grade});
    if (RefPtr<Sprite> title = Sprite::createWithSpriteFrameName(frame)) {
        title->setPosition(_visibleSize.width / 2, _visibleSize.height * 0.6f);
        title->setScale(3.0f);
        title->setOpacity(0);
        _boardLayer->addChild(title.get(), kTitleEffectZ);
        title->runAction(Sequence::create(Spawn::create(EaseElasticOut::create(ScaleTo::create(0.5f, 1.0f)), FadeIn::create(0.35f)),
                                          DelayTime::create(0.52f),
                                          Spawn::create(FadeOut::create(0.25f), ScaleTo::create(0.25f, 1.2f)),
                                          RemoveSelf::create()));
    }
    GameSoundManager* sound = GameSoundManager::getInstance();
    sound->playEffectEx(classic::praiseVoiceFile(grade, isChineseDevice()), false, 1.0f, 0.0f, 0.6f);
    sound->playEffectEx("Applause.caf.OGG", false, 1.0f, 0.0f, 1.0f);
    createRandomRewardFireworks(grade, 5);
}

void PlayScene::displayTargetClearAnimation() {
    // Both the score count-up and the progress bar can get here, and the bar may do so on several
    // ticks; the flag lets the sound and the title through once. It is set before the picture is
    // loaded, so a missing picture does not cause a repeat.
    if (_isTargetClearShown) return;
    _isTargetClearShown = true;
    GameSoundManager::getInstance()->playEffectEx("TargetClear.caf.OGG");
    RefPtr<Sprite> title = Sprite::createWithSpriteFrameName(LocalizedString("TargetClearTitle"));
    if (!title) return;
    title->setPosition(_visibleSize.width / 2, _visibleSize.height * 0.6f);
    title->setScale(5.0f);
    title->setOpacity(0);
    _boardLayer->addChild(title.get(), kTitleEffectZ);
    const Vec2 target = positionIn(_boardLayer.get(), _targetScoreLabel.get());
    title->runAction(Sequence::create(Spawn::create(ScaleTo::create(0.25f, 1.0f), FadeIn::create(0.25f)),
                                      DelayTime::create(0.7f),
                                      Spawn::create(MoveTo::create(0.25f, target), ScaleTo::create(0.25f, 0.25f),
                                                    FadeTo::create(0.25f, 150)),
                                      RemoveSelf::create()));
}

void PlayScene::createRandomRewardFireworks(int grade, int count) {
    // The fireworks keep to the inner 80 percent of the space between the bars, with one row of
    // stars left free above the bottom bar. With a height of 1000, a top bar of 100, a bottom bar
    // of 60 and a row of 40, bottom is 100 and top is 900, so the area starts at 180 and is 640
    // high.
    const float starRow = _cellLayout.starHeight + _cellLayout.gap;
    const float bottom = (_bottomBar ? _bottomBar->getContentSize().height : 0.0f) + starRow;
    // The content size leaves out the node's own scale, so the top bar's scale is multiplied in.
    const float top = _topBar ? _visibleSize.height - _topBar->getContentSize().height * _topBar->getScaleY()
                              : _visibleSize.height;
    const float width = _visibleSize.width * 0.8f;
    const float height = std::max(1.0f, (top - bottom) * 0.8f);
    const Rect area(_visibleSize.width * 0.1f, bottom + (top - bottom) * 0.1f, width, height);
    for (int i = 0; i < grade + count; ++i) {
        // lrand48 gives 0 to 2^31 - 1; dividing by 2^31 and multiplying by 4 spreads the starts
        // over about four seconds.
        const float delay = static_cast<float>(engine::lrand48()) / 2147483648.0f * 4.0f;
        // The area is captured by value because the local one is gone when the delay ends. The
        // action runs on the scene itself, which is also what the callback uses.
        runAction(Sequence::create(DelayTime::create(delay), CallFunc::create([this, area] { fireFireworks(area); })));
    }
}

void PlayScene::fireFireworks(const Rect& area) {
    // The sides are kept at 1 or more, since they serve as divisors for the random position.
    const uint32_t w = std::max<uint32_t>(1, static_cast<uint32_t>(area.size.width));
    const uint32_t h = std::max<uint32_t>(1, static_cast<uint32_t>(area.size.height));
    const Vec2 at(area.origin.x + static_cast<float>(engine::arc4random() % w),
                  area.origin.y + static_cast<float>(engine::arc4random() % h));
    char name[32];
    std::snprintf(name, sizeof name, "FireworksEffect%u.png", engine::arc4random() % 5 + 1);
    char sound[32];
    std::snprintf(sound, sizeof sound, "FireworksSound%u.caf.OGG", engine::arc4random() % 3 + 1);
    GameSoundManager::getInstance()->playEffectEx(sound);
    RefPtr<Sprite> burst = Sprite::createWithSpriteFrameName(name);
    // Without the picture the closing particles are shown at once in its place.
    if (!burst) {
        addParticle("FireworksEnding.plist", at, kTitleEffectZ, _resolutionScale, nullptr);
        return;
    }
    burst->setPosition(at);
    burst->setScale(0.2f);
    _boardLayer->addChild(burst.get(), kTitleEffectZ);
    burst->runAction(Sequence::create(Spawn::create(EaseOut::create(ScaleTo::create(0.6f, 1.0f), 2.0f),
                                                    Sequence::create(DelayTime::create(0.3f), FadeOut::create(0.3f))),
                                      CallFuncN::create([this](Node* n) {
                                          // The particles go on the board layer and not on the
                                          // burst, so they outlive it; the position has to be read
                                          // before RemoveSelf takes the burst away.
                                          addParticle("FireworksEnding.plist", n->getPosition(), kTitleEffectZ,
                                                      _resolutionScale, nullptr);
                                      }),
                                      RemoveSelf::create()));
}

// ---- the progress display ----

void PlayScene::updateCurrentProgressBar(bool justCreated) {
    // Places the bar without animation. A new bar shows just the margin; otherwise the fill and
    // the passed flag are worked out again from the stored scores, which is how a resumed level
    // gets its progress back.
    const float margin = classic::progressMargin(_screenResolutionType);
    float fill = margin;
    if (!justCreated) {
        UserDefault* store = UserDefault::getInstance();
        const classic::ProgressAtStart start =
            classic::progressAtLevelStart(store->getIntegerForKey(settings::kCurrentLevelScoreAtClassicKey),
                                          store->getIntegerForKey(settings::kPreviousLevelScoreAtClassicKey),
                                          getTargetLevelScore(_currentLevel), margin);
        fill = start.fill;
        _isLevelPassed = start.levelPassed;
    }
    // A timer left running would go on moving the bar away from the fill set here.
    unschedule(kProgressTimer);
    _isProgressAnimating = false;
    // Target and current fill are made equal, so the next gain starts with nothing left over to
    // draw.
    _progressFillTarget = _progressCurrent = fill;
    _progressAmount = 0;
    if (_progressTimer) _progressTimer->setPercentage(fill);
    if (_progressNeedle) _progressNeedle->setRotation(classic::progressNeedleRotation(fill));
}

void PlayScene::handleProgressPercentage(int gain) {
    const float margin = classic::progressMargin(_screenResolutionType);
    // The part of earlier gains that the bar has not drawn yet: with a target of 60 and the bar at
    // 45, it is 15. The new amount can take it into account, so that quick pops do not leave the
    // bar behind.
    const float unfilled = _isProgressAnimating ? std::max(0.0f, _progressFillTarget - _progressCurrent) : 0.0f;
    const classic::ProgressAddition add = classic::progressAddition(
        _progressFillTarget, unfilled, _currentScore, _levelStartScore, getTargetLevelScore(_currentLevel), gain, margin);
    // Nothing has been changed up to here, so an animation already running simply continues to its
    // old target.
    if (!add.apply) return;
    if (add.levelPassed) _isLevelPassed = true;
    // Only the target moves; the current fill goes on from where it is, so the bar does not jump.
    _progressFillTarget += add.fillIncrease;
    _progressAmount = add.amount;
    _isProgressAnimating = true;
    schedule([this](float dt) { updateCurrentProgress(dt); }, 1.0f / 60.0f, kProgressTimer);
}

void PlayScene::updateCurrentProgress(float dt) {
    // The amount is a speed per second: 30 at a tick of 1/60 second adds 0.5.
    _progressCurrent += _progressAmount * dt;
    // An overshoot is cut back to the target: 59.8 + 0.5 becomes 60 when the target is 60. A speed
    // of zero or less would never arrive, so the bar goes straight to the end and the timer stops.
    if (_progressCurrent >= _progressFillTarget || _progressAmount <= 0) {
        _progressCurrent = _progressFillTarget;
        _isProgressAnimating = false;
        unschedule(kProgressTimer);
    }
    // The fill itself may run past 100; only the value drawn is limited.
    const float shown = std::min(_progressCurrent, 100.0f);
    if (_progressTimer) _progressTimer->setPercentage(shown);
    if (_progressNeedle) _progressNeedle->setRotation(classic::progressNeedleRotation(shown));
    // The title waits until the bar looks full, which is the margin short of 100: with a margin of
    // 5, from 95 on.
    if (_isLevelPassed && shown >= 100.0f - classic::progressMargin(_screenResolutionType))
        displayTargetClearAnimation();
}
