#pragma once
// The results of a Combo game. Creating the screen stores the game's result in one flush:
// the level, the level score, the progress index, the high score, the prop unlocks and the
// silver coins earned, so that a kill at any moment neither loses the result nor pays the
// coins twice. The dialog then counts up the score, the coins and the level progress; the
// player goes on to the next screen of the Combo chain or shares the score.
//
// GameOverScene.cpp (creation, bookkeeping, buttons, leaving), GameOverSceneAnim.cpp (the
// dialog and the animation chain), GameOverSceneRank.cpp (login and weekly rank).
#include <cstdint>
#include <string>

#include "app/PublicSceneProtocol.h"
#include "combo/ComboRules.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "ktplay/KTPlayTypes.h"

void registerGameOverScreen();

class GameOverScene : public engine::Layer, public MenuTouchScaleDelegate, public PublicSceneProtocol {
public:
    static engine::RefPtr<engine::Scene> createScene(int score);
    static engine::RefPtr<GameOverScene> createLayer(int score);
    bool initWithScore(int score);
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- bookkeeping ----
    void checkToSaveCurrentLevelAndScore();
    int getEarnedSilverCoins() const { return _earnedCoins; }
    int getEarnedStars() const;

    // ---- the dialog and the animation chain ----
    void presentGameOverDialog();
    void beginHandleScoreAnimation();
    void updateScoreAddingAnim(float dt);
    void beginHandleCoinsAnimation(float dt);
    void updateCoinsAddingAnim(float dt);
    void checkWetherNeedUpdateStarAnimAndLevelProgress();
    void updateStarsAddingAnim(float dt);
    void updatePercentageAddingAnim(float dt);
    void updateCurrentLevelDigitalNumber(int level);
    void adjustCurrentScoreLabelSize();
    void checkNewRecordSchedule();
    void checkToEnterNewRecord(float dt);

    // ---- buttons ----
    void continueToPlay(engine::Ref* sender);
    void shareButtonCallback(engine::Ref* sender, bool rate);
    void removeDailyBonusInfo() override;
    void menuTouchBeginHandle(int tag) override;

    // ---- login and rank ----
    void loginCallback(engine::Ref* sender);
    static void loginViewCallback(bool isSuccess, const KTUserC* user, const KTErrorC* error);
    void loginSuccessCallback(engine::Ref* object);
    // The rank bookkeeping is stored data: it goes on after the screen has gone; what it
    // shows reaches the screen only through its observers.
    static void comboScoreReportToKTPlayCallback(bool isSuccess, const char* leaderboardId, int64_t score,
                                                 const KTErrorC* error);
    void updateRankLabel(int64_t rank);
    static void getGameLeaderboardCallback(bool isSuccess, const char* leaderboardId, const KTLeaderboardPaginatorC* page,
                                           const KTErrorC* error);
    void updateCurrentRankCallback(bool isSuccess, const char* leaderboardId, const KTLeaderboardPaginatorC* page,
                                   const KTErrorC* error);
    void updateCurrentRankLabel(engine::Ref* object);

    // ---- what tests read ----
    int getFinalScore() const { return _finalScore; }
    int getShownScore() const { return _shownScore; }
    int getShownCoins() const { return _shownCoins; }
    int getCoinsBefore() const { return _coinsBefore; }
    bool isLevelUp() const { return _levelUp; }
    bool isNewRecord() const { return _newRecord; }
    bool isShowRank() const { return _showRank; }
    bool isWaitingForPlayer() const { return _waitingForPlayer; }
    void setGoingToShowcase() { _goingToShowcase = true; }

    static bool _isLoggin;
    static int64_t _currentRankDigital;

    static constexpr int kDialogTag = 300;
    static constexpr int kContinueButtonTag = 310;
    static constexpr int kShareButtonTag = 311;
    static constexpr int kLoginButtonTag = 312;
    static constexpr int kRankLabelTag = 320;
    static constexpr int kScoreLabelTag = 321;
    static constexpr int kCoinsLabelTag = 322;
    static constexpr int kStarsLabelTag = 323;
    static constexpr int kLoginTipTag = 324;

private:
    void buildLowerHalf(engine::Node* dialog);
    void buildButtons(engine::Node* dialog);
    void showPercentage(int percent);
    void finishProgress();
    void stopCounting();
    // A timed note across the screen at this fraction of its height.
    void showNote(const std::string& text, float height);
    engine::Vec2 worldOf(int tag) const;

    int _finalScore = 0;
    int _shownScore = 0;
    int64_t _levelTotal = 0;
    int _levelScore = 0;
    int _level = 1;
    int _storedIndex = 0;  // the progress index after the save (levels 1-4)
    int _earnedCoins = 0;
    int _shownCoins = 0;
    int _coinsBefore = 0;
    int _earnedStars = 0;
    int _shownStars = 0;
    bool _levelUp = false;
    bool _newRecord = false;
    bool _showRank = false;
    bool _goingToShowcase = false;
    bool _waitingForPlayer = false;
    int64_t _lastRank = 0;
    // The level bar: counted score (levels with a target) or percentage steps (levels 1-4).
    int64_t _countedScore = 0;
    float _percentNow = 0;
    float _percentTo = 0;
    bool _passFull = false;
    bool _progressDone = false;
    int _shownLevel = 1;
    engine::Size _visibleSize;
    float _scale = 1;
    engine::RefPtr<engine::Label> _scoreLabel;
    engine::RefPtr<engine::Label> _coinsLabel;
    engine::RefPtr<engine::Label> _starsLabel;
    int _scoreSoundId = -1;
};
