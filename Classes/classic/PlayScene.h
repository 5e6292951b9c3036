#pragma once
// The Classic game screen: a 10 x 10 board of stars inside a top bar with the score, the
// target and the progress display, and a bottom bar. A tap pops a group of two or more
// same-coloured stars, the stars above fall, empty columns close up to the left, and a
// board without groups ends the level: the stars left cost bonus points, the result is
// stored, and the run goes on with the next level or starts again at level 1.
//
// What the screen is doing is one phase value (classic/ClassicPhase.h has the diagram and
// the transition table; PlayScenePhase.cpp is the one place it changes). The board's rules
// are asked of the pure model in classic/ClassicBoard.h; the screen drives the nodes.
//
// The work is split by concern: PlayScene.cpp (building the screen, level start),
// PlayScenePhase.cpp (the phase and the holds of the board), PlaySceneBoard.cpp (touches,
// groups, popping), PlaySceneGravity.cpp (new and restored boards, falls, the column
// collapse), PlaySceneHint.cpp (the idle hint), PlaySceneScore.cpp (points, labels,
// progress), PlaySceneLevelEnd.cpp (the end test, saving, pass or fail, rest stars, bonus
// and coins), PlaySceneIntro.cpp (the level introduction and the top-bar tips),
// PlaySceneLevelFlow.cpp (the level-over panel, the new-record overlay, next level, retry,
// revive, leaving), PlaySceneDialogs.cpp (the pass and game-over dialog) and the props in
// PlaySceneProps*.cpp, PlaySceneRocket.cpp, PlaySceneMagicStar.cpp, PlaySceneMagicStick.cpp.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "app/UtilityWallet.h"
#include "classic/ClassicBoard.h"
#include "classic/ClassicPhase.h"
#include "classic/ClassicScoring.h"
#include "classic/TSprite.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"
#include "ktplay/KTPlayTypes.h"

// One cell of the board: its centre in the board layer and the star in it (null: empty).
struct StarCell {
    float x = 0.0f;
    float y = 0.0f;
    engine::RefPtr<TSprite> star;
};

// One cell of the saved board ("kLevelStarStatusAtClassicKey" holds 100 of them).
struct _psStarStatus {
    bool isExist = false;
    int color = kStarColorNone;
};

// Puts the Classic screen into the application's table of screens.
void registerClassicScreens();

class PlayScene : public engine::Layer,
                  public MenuTouchScaleDelegate,
                  public PublicSceneProtocol,
                  public WalletScreenTraits {
public:
    using StarArray = std::vector<engine::RefPtr<TSprite>>;

    // A scene whose main layer (z 1, tag 1000) is a new PlayScene. newRun: the run was
    // started anew from the main menu rather than continued.
    static engine::RefPtr<engine::Scene> createScene(bool newRun = false);
    static engine::RefPtr<PlayScene> createLayer(bool newRun);
    PlayScene();
    ~PlayScene() override;
    bool initWithNewRun(bool newRun);

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- PublicSceneProtocol, MenuTouchScaleDelegate ----
    void setFrozenCurrentScene(bool frozen) override;
    void pauseCurrentSceneTouch() override;
    void resumeCurrentSceneTouch() override;
    void continueNextStage(bool passed, bool revived) override;
    void menuTouchBeginHandle(int tag) override;

    // ---- level start ----
    void beginCurrentLevel(bool firstTime);
    void targetFadeOutOver();
    void prepareGameInit();
    void checkToDisplayClickTutorialOrResume();

    // ---- building a board ----
    void handleStarDropAtGameInit();
    void starInitDropOver(TSprite* star);
    void landingSoundAtStarInitDropOverAtLevelStartup(TSprite* star, int row);
    void landingStarOverFinally();
    void resumeCurrentLevel();

    // ---- touches, groups and popping ----
    bool onBoardTouchBegan(engine::Touch* touch, engine::Event* event);
    void handleVelmoraFunc(TSprite* star, const engine::Vec2& point);
    void handleSelectedStar();
    void bounceToSourcePos(TSprite* star);
    bool checkAllMatchedStar(TSprite* star, bool flag);
    void resetStarArraySelected();
    void handleBoomingStar();
    int getBoomingStarCount();
    void cleanBoomStarPosXGroup();
    void starBoomBeginCall(TSprite* star);
    void createBoomParticleOnStar(TSprite* star, bool allAtOnce, int restStars);
    void checkWetherBoomOverThenPrepareStarDrop();
    bool checkWetherAnyRelativeSelectedStarDropping(TSprite* star);

    // ---- gravity and the column collapse ----
    void checkWetherNeedStarDrop();
    void starDropOver(TSprite* star);
    void jumpOverFixPos(TSprite* star);
    void exchangeStarData(TSprite* star);
    void checkBlankVolumn(bool checkEndWhenNoBlank);
    bool checkCurrentVolumnWetherBlank(int column);
    void handleWetherAnyBlankVolumnAfter(float dt);
    void blankVolumnMoveOver(TSprite* star);
    bool isAllStarMovingOver();
    bool checkAllShiftingOver();
    bool isAnyMatchedStarsExist();
    int getRestStarCount();

    // ---- the idle hint ----
    void updateTipStarGroup(float dt);
    void findRandomStarGroup();
    bool findRandomMatchBlocks(StarArray& array);
    bool checkAllMatchedStarByCurrentStar(TSprite* star, StarArray& array);
    bool checkWetherStarMatchedForTip(TSprite* star);
    void tipMatchedBlocks(const StarArray& array);
    bool findAnySelectedStar();
    void removeTipCircleIfNeeded();

    // ---- points, labels and progress ----
    void saveDataAndUpdateCurrentScoreAtBar(int stars);
    void scoreFlyingAnimation(int i, TSprite* star);
    void checkToShowRewardEffect(TSprite* star, int stars);
    void updateCurrentScore(float dt);
    void updateCurrentScoreElementAndWetherTargetClear();
    void updateCurrentScoreElement(int score);
    void updateTargetScoreElement(int score);
    void updateCurrentLevelTitleElement(int level);
    void updateHighScoreElement(engine::Ref* integer);
    void updateCurrentScreenElements();
    int getTargetLevelScore(int level);
    void handleProgressPercentage(int gain);
    void updateCurrentProgress(float dt);
    void updateCurrentProgressBar(bool justCreated);
    void displayTargetClearAnimation();
    void createRandomRewardFireworks(int grade, int count);
    void fireFireworks(const engine::Rect& area);

    // ---- the end of a level ----
    void checkWetherGameOverOrSaveGameStatus();
    void saveStarsStatusData(const _psStarStatus* records);
    void checkWetherCurrentLevelCompleteAndSaveGameData();
    // The answer to the report of a new best: it reaches no screen, so it is safe whenever
    // it arrives.
    static void classicScoreReportToKTPlayCallback(bool isSuccess, const char* leaderboardId, int64_t score,
                                                   const KTErrorC* error);
    void displayLevelOverDialog(float dt);
    void presentLevelOverDialogOver(engine::Node* node);
    void handleRestStarBoomAfterBlinkCallback();
    void starBoomAtEndCall(TSprite* star, int i);
    void boomRestAllStarAtOnce();
    void handleTransferRestScoreNow();
    void transferRestScoreToBar(float dt);
    void shootBonusLine(float dt);
    void playFireworksAndSound(float dt);
    void prepareDisplayGameSummaryDialog();
    void prepareNextStageOrGameOver(float dt);
    classic::EarnedCoins getEarnedCoins();
    void beginHandleCoinsAnimation(float dt);
    void updateCoinsAddingAnim(float dt);
    void cleanCoinsAnimStuff();

    // ---- looking at the board (tools and tests) ----
    // The colours of the cell table.
    classic::ClassicBoard currentBoard() const;
    // Puts a settled board in place at once, as a restored board without the fade.
    void buildBoardForTest(const classic::ClassicBoard& board);
    TSprite* getStarAt(int column, int row) const;
    engine::Vec2 getCellPosition(int column, int row) const;
    const classic::CellLayout& getCellLayout() const { return _cellLayout; }
    engine::Node* getBoardLayer() const { return _boardLayer.get(); }
    engine::Label* getGroupScoreLabel() const { return _groupScoreLabel.get(); }
    engine::ProgressTimer* getProgressTimer() const { return _progressTimer.get(); }
    bool isFrozen() const { return classic::holdsTouches(_phase); }
    classic::ClassicPhase phase() const { return _phase; }
    int getRealScore() const { return _currentScore; }
    int getShownScore() const { return _displayScore; }
    int getCurrentLevel() const { return _currentLevel; }
    bool isLevelPassed() const { return _isLevelPassed; }
    float getProgressFillTarget() const { return _progressFillTarget; }

    // Tags on the board layer.
    static constexpr int kTopBarTag = 799;
    static constexpr int kBottomBarTag = 920;
    static constexpr int kLevelTitleTag = 1001;
    static constexpr int kStarTagBase = 1000;
    static constexpr int kStarBorderTag = 100;
    static constexpr int kTipCircleTagBase = 850;
    static constexpr int kFlyingCoinTagBase = 3300;

private:
    // ---- the phase (ClassicPhase.h has the diagram) ----
    void advancePhase(classic::PhaseEvent event);
    // Until the first level begins the (empty) board takes touches as in play.
    classic::ClassicPhase _phase = classic::ClassicPhase::Playing;

    void createPlaySceneBg();
    void createTopBar();
    void createBottomBar();
    engine::Vec2 getTopTipMessagePoint();
    void computeCellPositions();
    void removeAllStars();
    TSprite* addStarInCell(int color, int column, int row);
    StarCell& cellOf(int column, int row) { return _starCells[static_cast<size_t>(classic::cellIndex(column, row))]; }
    const StarCell& cellOf(int column, int row) const {
        return _starCells[static_cast<size_t>(classic::cellIndex(column, row))];
    }
    void explodeStar(TSprite* star, float pitch);
    void addParticle(const char* plist, const engine::Vec2& position, int z, float scale, const char* textureFrame);
    void showBonusLabelValue(int value);
    void storeScore();
    void storeSavedBoard(const classic::ClassicBoard& board);
    classic::ClassicBoard boardAfterPoppingStars() const;
    bool isChineseDevice() const;

    // ---- the board ----
    int _columns = 0;
    int _rows = 0;
    std::vector<StarCell> _starCells;
    std::array<int, classic::kBoardColumns> _boomStarPosXGroup{};
    int _classicClickMode = kClickModeUnset;
    bool _isSingleTapMode = false;
    float _boomPitch = classic::kPopPitchStart;
    engine::Vec2 _lastTouchPoint;
    int _idleSeconds = 0;
    bool _isTipShown = false;
    int _tipCircleCount = 0;
    bool _isFullGame = true;
    bool _isTutorialWaitingForLanding = false;  // the click-mode tutorial opens when the board has landed

    // ---- score and level ----
    int _currentScore = 0;        // real score: every pop of the run so far
    int _displayScore = 0;        // what the score label shows while it counts up
    int _lastGain = 0;
    int _countUpStep = 1;
    bool _isCountUpSlow = false;
    bool _isCountUpRunning = false;
    int _previousHighScore = 0;   // the stored best before this level first beat it
    bool _isNewRecord = false;
    int _currentLevel = 1;
    int _levelStartScore = 0;     // run score at the start of the level
    bool _isLevelPassed = false;
    int _finalScore = 0;          // score plus the rest-star bonus
    int _reviveFromScore = 0;     // start score of a failed level, for a revive
    int _restStarCount = 0;
    int _restBonus = 0;           // bonus still to transfer
    float _transferStep = 0.0f;
    float _progressFillTarget = 0.0f;
    float _progressAmount = 0.0f;
    float _progressCurrent = 0.0f;
    bool _isProgressAnimating = false;
    bool _isTargetClearShown = false;
    CurrentCurrencyType _earnedCurrency = kCurrencySilver;
    int _earnedCoins = 0;
    int _coinsCounter = 0;

    // ---- the screen ----
    bool _isNewRun = false;
    bool _isBonusGroupShown = false;
    engine::Size _visibleSize;
    float _resolutionScale = 1.0f;
    int _reviveCoinsCost = 5;
    int _deviceType = 1;
    kScreenResolutionTypes _screenResolutionType = kScreenResolutionPhone;
    classic::CellLayout _cellLayout;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
    engine::RefPtr<engine::Node> _boardLayer;
    engine::RefPtr<engine::Node> _topBar;
    engine::RefPtr<engine::Node> _bottomBar;
    engine::RefPtr<engine::ProgressTimer> _progressTimer;
    engine::RefPtr<engine::Node> _progressNeedle;
    engine::RefPtr<engine::Label> _highScoreLabel;
    engine::RefPtr<engine::Label> _targetScoreLabel;
    engine::RefPtr<engine::Label> _levelTitleLabel;
    engine::RefPtr<engine::Label> _currentScoreLabel;
    engine::RefPtr<engine::Label> _groupScoreLabel;
    engine::Vec2 _topTipPoint;
    engine::Vec2 _topTipDefaultPoint;
    engine::Vec2 _goldenCoinsIconPos;
    engine::Vec2 _silverCoinsIconPos;

    // ---- the end of a level ----
    classic::LevelEnd _levelEnd;
    int _coinsBalanceBefore = 0;
    bool _isCoinsAnimationShown = false;
    engine::RefPtr<engine::Label> _restBonusLabel;
    engine::RefPtr<engine::Label> _coinsCounterLabel;

    // ---- level flow ----
public:
    // Level introduction, the level-over panel, the new-record overlay, the pass and
    // game-over dialogs with next level, retry and revive, leaving and pausing.
    void targetPresentOver();
    void speedLinePresentOver();
    void speedLineParticlePresent();
    void continuePlayWhenFinishClickTuorial();
    void checkAndTipLoginMessage();
    // kind: 0 a plain tip, 1 a rank change.
    void displayTipMessageAtTopBar(const std::string& text, int kind);
    void displayGameDialogContent(engine::Node* node, bool passed);
    void presentGameOverDialog(engine::Node* node, bool passed);
    void continueFromNewRecordScene();
    void tryAgainCallback(engine::Ref* sender, bool passed, bool revived);
    void revivePlayCallback(engine::Ref* sender);
    void waitCoinsDropOverToRevive(engine::Node* node);
    void reduceCurrentCoinsByCurrency(engine::Ref* sender, int count, CurrentCurrencyType currency);
    void backToMainStage(engine::Ref* sender);
    void pauseButtonCallback(engine::Ref* sender);
    void displayHappyStarAnimation(float dt);
    void displaySadStarAnimation(float dt);
    void resetEndStarImage();
    void backToMainScene() override;
    // The back key on the board with nothing open over it.
    void backKeyPressed();
    void removeDailyBonusInfo() override;
    int propsDisplayMode() const override { return kGameModeClassic; }
    bool isNewRun() const { return _isNewRun; }
    int getReviveCoinsCost() const { return _reviveCoinsCost; }

    static inline bool _isLoggin = false;

    // Tags of the level flow (the board layer, or the screen where said).
    static constexpr int kLevelOverPanelTag = 800;
    static constexpr int kDialogDimTag = 10000;
    static constexpr int kEndDialogTag = 700;
    static constexpr int kEndStarTag = 750;
    static constexpr int kReviveButtonTag = 500;
    static constexpr int kDialogMainButtonTag = 600;
    static constexpr int kDialogCloseButtonTag = 610;
    static constexpr int kDialogDecorationTag = 10019;
    static constexpr int kNewRecordOverlayTag = 12099;   // on the screen
    static constexpr int kPauseOverlayTag = 67900;       // on the screen
    static constexpr int kShopTag = 20000;               // on the screen
    static constexpr int kPauseButtonTag = 1010;         // on the top bar

private:
    void createLevelIntroduction();
    void setFlowMenusEnabled(bool enabled);
    void openNewRecordOverlay();
    void openShopForGoldenCoins();
    void showFlowNote(const std::string& text);
    engine::Vec2 dialogCoinIconWorld() const;

    float _introSpeed = 0.7f;
    engine::RefPtr<engine::Node> _introTitle;
    engine::RefPtr<engine::Node> _introStreak;
    engine::RefPtr<engine::Node> _introTarget;
    engine::RefPtr<engine::Node> _levelOverPanel;
    engine::RefPtr<engine::Node> _gameDialog;
    engine::RefPtr<engine::Node> _dialogDim;
    engine::RefPtr<engine::MenuItem> _dialogMainButton;
    engine::RefPtr<engine::MenuItem> _reviveButton;
    engine::RefPtr<engine::Node> _dialogCoinIcon;
    engine::Vec2 _reviveButtonWorldPos;
    bool _isDialogPassed = false;
    bool _isLeaving = false;
    bool _isCoinsTopBarShown = false;
    int _shownGoldenCoins = 0;
    // ---- end level flow ----

    // ---- props ----
public:
    // The rocket, the magic star and the magic stick: the props bar, arming, the effects
    // on the board and the small props shop (PlaySceneProps*.cpp, PlaySceneRocket.cpp,
    // PlaySceneMagicStar.cpp, PlaySceneMagicStick.cpp).
    int isAnyBonusClicked();
    void handleStarFuncUnderBonusClicked(int propsType, TSprite* star);
    void displayBonusGroup();
    void useBonusItemCallback(engine::Ref* ref, ClassicPropsTypes type, engine::Node* itemNode);
    void closePropsOnStatus(engine::Ref* ref, ClassicPropsTypes type, engine::Node* itemNode);
    void rocketBonusMenuOn(engine::Node* node, engine::Node* itemNode);
    void fiveStarBonusMenuOn(engine::Node* node, engine::Node* itemNode);
    void magicBonusMenuOn(engine::Node* node, engine::Node* itemNode);
    void closeBonusMenuEffect(int type);
    void checkToCloseSelectedBonusMenu();
    void handleStarFuncUnderRocketBonus(TSprite* star);
    void rocketBoomBegin(engine::Node* node, int column, int row);
    void createRocketBoomEffect(engine::Node* node, int column, int row);
    void beginBoom9Stars(int column, int row);
    void handleStarFuncUnderFiveStarBonus(TSprite* star);
    void changeColorOnStar(engine::Ref* ref, int color, const engine::Vec2& point, engine::Node* panel, TSprite* star);
    void colorStarJumpTarget(engine::Node* node, int color, TSprite* star);
    void closeColorPanelLayer(engine::Ref* ref);
    void bonusColorPanelLinePresentOver(engine::Node* node);
    void bonusColorPanelPresentOver(engine::Node* node);
    void removeBonusColorRelativePanelStuff();
    void presentMagicStickNow(engine::Node* node);
    void presentMagicHaloEffect(engine::Node* node);
    void magicStickBeginWhirl(engine::Node* node);
    void magicBonusStarShake(engine::Node* node);
    void changeStarColorUnderMagic(engine::Node* node);
    void magicBonusPlayOver(engine::Node* node);
    void removeAllMagicStar(float dt);
    void reduceCurrentPropsCount(int type);
    void updatePropsLabelCount(int type);
    void updateCurrentPowerStuffChanging(int propsIndex, unsigned int count) override;
    void setBonusCountWindowsStatus(int type, bool closeShown);
    void setBonusTopTipTitle(const char* key);
    void setBonusBottomTipTitle(const char* key);
    void displayPropsBuy();
    void addPowerItemCallback(engine::Ref* ref, int type, engine::Label* countLabel, const engine::Vec2& point);
    void updateCurrentPowerItemCount(int count, engine::Label* label);
    void reduceCurrentCoinsCount(engine::Node* node, int currency);
    void shopDoneCallback(engine::Ref* ref);
    // True while a rocket strike runs, until the board it leaves has settled.
    bool isPropTipShown() const {
        return _propAtWork == PropAtWork::RocketFlying || _propAtWork == PropAtWork::RocketSettling;
    }
    bool isBonusArmed(int type) const { return type >= 0 && type < 3 && _isBonusArmed[static_cast<size_t>(type)]; }

    // Tags of the props (the board layer unless said otherwise).
    static constexpr int kPropsBarTag = 600;
    static constexpr int kPropsItemTagBase = 100;      // on the props bar, + type
    static constexpr int kPropsCountBadgeTag = 100;    // on an item
    static constexpr int kPropsCountLabelTag = 200;    // on the count badge
    static constexpr int kPropsCloseBadgeTag = 300;    // on an item
    static constexpr int kPropsButtonTag = 50;         // the button's menu (and item) on an item
    static constexpr int kPropsParticleTag = 99;       // on an item
    static constexpr int kPropsTopTipTag = 500;
    static constexpr int kRocketTargetTag = 610;
    static constexpr int kBottomTitleTag = 10;         // on the bottom bar
    static constexpr int kBottomTipTag = 11;           // on the bottom bar, 11..13
    static constexpr int kMagicSparkleTagBase = 3000;  // 3000..3011
    static constexpr int kMagicWhirlTag = 3100;
    static constexpr int kColorPanelLayerTag = 12900;
    static constexpr int kColorPanelCloseTag = 555;
    static constexpr int kColorButtonTagBase = 100;    // on the colour panel, + colour - 1
    static constexpr int kColorStarCopyTag = 2000;
    static constexpr int kPropsShopPanelTag = 11900;
    static constexpr int kPropsShopDialogTag = 4000;   // on the shop's panel
    static constexpr int kPropsShopItemTagBase = 4100; // on the dialog, + type
    static constexpr int kPropsShopBuyTag = 60;        // the buy button on a shop item
    static constexpr int kPropsShopDoneTag = 4200;     // on the dialog
    static constexpr int kPropsShopCoinTagBase = 4300; // flying coins on the shop's panel

private:
    engine::Node* propsItem(int type) const;
    engine::Vec2 propsBarPosition();
    void startRocketTrail(float dt);
    void removeRocketStuff();
    bool canUseProps() const;
    engine::Vec2 boardCentre() const;

    std::array<bool, 3> _isBonusArmed{};
    // A prop whose effect runs on the board: the board's end test waits for it.
    enum class PropAtWork { None, RocketFlying, RocketSettling, MagicStick };
    PropAtWork _propAtWork = PropAtWork::None;
    int _magicStarsLeft = 0;
    engine::RefPtr<engine::Node> _propsBar;
    engine::RefPtr<engine::Sprite> _rocketSprite;
    engine::RefPtr<engine::Node> _rocketTrail;
    engine::RefPtr<engine::Node> _colorPanelLayer;
    std::array<int, 2> _shopShownCoins{};  // the figures of the shop's top bar: silver, golden
    std::array<engine::Vec2, 2> _shopCoinIconPos{};  // its coin icons on the shop's panel
    // ---- end props ----

    // ---- ranks and player ----
public:
    // The player box in the top bar (picture, rank badge; a tap opens the leaderboard or
    // the login view), the rank kept in step with the service, and the pause button
    // (PlayScenePlayerBox.cpp, PlaySceneRanks.cpp).
    struct PlayerInfo {
        std::string nickname;
        std::string userId;
        std::string scoreText;                // at most 128 characters
        engine::RefPtr<engine::Sprite> icon;  // the picture in the player box
        int64_t rank = 0;                     // place on the global board; 0 unknown
    };
    // The player of the screen on the stage; null once that screen has left. The service's
    // answers may come after that, so they look here before they touch it.
    static inline std::unique_ptr<PlayerInfo> _currentPlayerInfo;

    void createPauseButton();
    void createPlayerBox();
    void removePlayerInfo();
    void showKTPlayLeaderboardCallback(engine::Ref* sender);
    static void loginViewCallback(bool isSuccess, const KTUserC* user, const KTErrorC* error);
    // flag (an Integer, null as 0): 1 after a score report, 0 when the screen is built.
    void updateRankLabel(engine::Ref* integer);
    static void getGameLeaderboardCallback(bool isSuccess, const char* leaderboardId,
                                           const KTLeaderboardPaginatorC* page, const KTErrorC* error);
    static void getGameLeaderboardCallbackAndAdjustLocalRankData(bool isSuccess, const char* leaderboardId,
                                                                 const KTLeaderboardPaginatorC* page,
                                                                 const KTErrorC* error);
    static void friendLeaderboardCallback(bool isSuccess, const char* leaderboardId,
                                          const KTLeaderboardPaginatorC* page, const KTErrorC* error);
    // Compares the new place with "kLastRankAtClassicKey" and stores the gain.
    static void checkToDisplayRankUp(int64_t rank);
    void handleRankLabelDisplay(engine::Ref* sender);
    void displayPlayerRankAnim();

    engine::Node* getPlayerBox() const { return _playerBox.get(); }
    engine::Label* getRankLabel() const { return _rankLabel.get(); }

    // Tags on the top bar.
    static constexpr int kPlayerBoxTag = 1020;    // its menu and button
    static constexpr int kPlayerIconTag = 1021;   // the masked picture on the button
    static constexpr int kRankLabelTag = 1022;    // on the button
    static constexpr int kPlayerPictureTag = 1023; // the picture inside the mask

private:
    void addRankObservers();
    void removeRankObservers();
    void fillPlayerInfo();
    engine::RefPtr<engine::Sprite> createPlayerPicture() const;
    void placePlayerPicture();

    static inline PlayScene* _playerInfoOwner = nullptr;
    engine::RefPtr<engine::MenuItem> _playerBox;
    engine::RefPtr<engine::Label> _rankLabel;
    // ---- end ranks and player ----
};
