// The game clock and its time bar, the score with its delayed display, the combo chain
// with fire mode, and the work that follows every successful tap.
#include <cstdio>

#include "combo/ComboScene.h"
#include "combo/ComboDiamondRules.h"
#include "combo/ComboSceneNodes.h"
#include "sound/GameSoundManager.h"

using namespace engine;
using namespace combo_nodes;

namespace {
constexpr float kClockInterval = 1.0f / 60.0f;
constexpr float kWarningVolume = 0.75f;
}  // namespace

bool comboScene::isClockRunning() const { return isScheduled(kClockTimer); }

void comboScene::checkToScheduleUpdateTimeFunc() {
    // The clock runs only while the player can act.
    if (_phase != ComboPhase::kPlaying || isClockRunning()) return;
    if (getChildByTag(kPauseOverlayTag)) return;
    schedule([this](float dt) { updateTime(dt); }, kClockInterval, kClockTimer);
}

void comboScene::stopScheduleUpdateTimeFunc() {
    if (isClockRunning()) unschedule(kClockTimer);
    if (_warningStarted && !gameOver() && !_warningPaused) {
        _warningPaused = true;
        GameSoundManager::getInstance()->pauseEffect(_warningSoundId);
    }
}

void comboScene::updateTime(float dt) {
    GameSoundManager* sound = GameSoundManager::getInstance();
    // 1. The warning sound goes on with the clock.
    if (_warningStarted && _warningPaused) {
        _warningPaused = false;
        sound->resumeEffect(_warningSoundId);
    }
    // 2. Clocks.
    _clock += dt;
    _tip.advance(dt);
    updatePropsAppearance(dt);
    combo::advanceChainClock(_chain, dt);
    // 3. A whole second off.
    if (_clock - _lastSecondMark >= 1.0f) {
        updateTimeProgressBar(-1);
        reduceDiamondBar(combo::kDiamondBarSecondLoss);
    }
    // 4. The hint.
    if ((_levelIndex > 1 || !basicTutorialRunning()) && _tip.isDue()) {
        _tip.tipShown = true;
        checkToShowMatchedStarTip();
    }
    // 6. By the seconds left.
    if (_secondsLeft < 1) {
        _timeLabel->setString("0");
        _timeBar->setPercentage(0);
        removeFireLineEffect();
        handleGameOver();
        return;
    }
    if (_secondsLeft == combo::kWarningSoundSecondsLeft && !_warningStarted) {
        _warningStarted = true;
        _warningSoundId = sound->playEffectEx("TimeUpSound.caf.OGG", false, 1, 0, kWarningVolume);
    } else if (_secondsLeft == combo::kRedBarSecondsLeft && !_redBarShown) {
        _redBarShown = true;
        if (Sprite* bar = _timeBar->getSprite()) bar->setSpriteFrame("TimeProgressBarRed.png");
    }
    // 7. Fire mode ends 5 s after its start without quick pops, 10 s after at the latest.
    if (combo::updateFireMode(_chain, dt)) removeFireLineEffect();
}

void comboScene::updateTimeProgressBar(int delta) {
    _lastSecondMark = _clock;
    _secondsLeft = combo::addSecondsLeft(_secondsLeft, delta);
    _timeLabel->setString(std::to_string(_secondsLeft));
    _timeBar->setPercentage(_timeBar->getPercentage() + delta * _percentPerSecond);
}

// ---- the score ----

void comboScene::updateScoreLabel() {
    char text[16];
    std::snprintf(text, sizeof text, "%d", _score.score);
    _scoreLabel->setString(text);
}

void comboScene::updateCurrentBoomScore(int n, combo::ComboSquareType type) {
    combo::updateCurrentBoomScore(_score, n, type, _chain.fireMode == 1);
    updateScoreLabel();
}

void comboScene::fillRestAddScore() { combo::fillRestAddScore(_score); }

void comboScene::updateScoreAtWhiteHoleEffect(Node* node, int points) {
    combo::updateScoreAtWhiteHoleEffect(_score, points);
    updateScoreLabel();
}

// ---- a successful tap ----

void comboScene::handleCurrentStarMatchBoom(ComboSprite* star, bool fromChain) {
    const combo::ComboStar* model = _board.star(star->starId);
    if (!model) return;
    // 1.
    const combo::ComboSquareType type = _board.cell(model->column, model->row).squareType;
    const int color = _board.cell(model->column, model->row).color;
    int n = _board.getBoomingStarCount();
    bool expand = false;
    bool burst = true;
    // 2. In fire mode a plain pop also takes the ring around the group, and the screen shakes.
    if (type == combo::kSquareStar && _chain.fireMode == 1) {
        expand = _board.expandSelectedMatchedStar();
        createBoomSceneEffect(_resolution == kScreenResolutionPad ? 12.0f : 6.0f);
    }
    if (type > combo::kSquareStar) applyPropRule(star, type, n, expand, burst);
    // 3.-5.
    removeTipCircleIfNeeded();
    resetTipMatchedStar();
    updateCurrentBoomScore(n, type);
    if (burst) handleBoomingStar(type, expand);
    if (type == combo::kSquareColorSplash) handleMagicColorPropsUsing(color);
    // 7. The combo chain starts from level 2.
    if (!fromChain && _levelIndex > 1) updatePlaySound(type);
    // 8.
    updateCurrentDiamondProcessBar(n);
    // 9. A prop touched by the ring fires now.
    if (expand) firePropsReachedByRing();
}

void comboScene::updatePlaySound(combo::ComboSquareType type) {
    if (gameOver()) return;
    const combo::ChainPop pop = combo::updatePlaySound(_chain, type);
    if (pop.sound.file) GameSoundManager::getInstance()->playEffectEx(pop.sound.file, false, 1, 0, pop.sound.volume);
    if (pop.fireStarted) createFireWall();
}
