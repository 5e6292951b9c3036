#pragma once
// The Combo game screen: a 7 x 8 board that refills from the top, a 30- or 60-second
// clock, the combo chain and fire mode, the Ready and Go titles, the guided first game,
// and the end of the game (Time Up, the star bomb, the clearing) before the results.
//
// The board rules live in ComboBoard (cells, groups, gravity, refill colours, the move
// guarantee, the random searches) and the scoring rules in ComboRules; this class keeps
// the nodes and drives both. The work is split by concern: ComboScene.cpp (building and
// leaving, the screen protocol), ComboSceneBoard.cpp (taps, groups, grey feedback, pops),
// ComboSceneGravity.cpp (falls, landings, new stars), ComboSceneHint.cpp (hints, the move
// guarantee), ComboSceneClock.cpp (clock, time bar, score, combo chain, fire mode),
// ComboSceneFire.cpp (fire walls, beams), ComboSceneFlow.cpp (Ready and Go, freezing,
// pause, the end of the game), ComboSceneEffects.cpp (the bursts of the end) and
// ComboSceneTutorial.cpp (the two tutorials) and ComboSceneDiamonds.cpp (the diamond bar,
// line and group diamonds, consumed stars), ComboSceneProps.cpp (the props) and
// ComboSceneMagicBall.cpp (props set off by other effects, the magic ball).
#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/PublicSceneProtocol.h"
#include "app/UtilityWallet.h"
#include "combo/ComboBoard.h"
#include "combo/ComboRules.h"
#include "combo/ComboTimings.h"
#include "combo/ComboSprite.h"
#include "engine/EventDispatcher.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/ProgressTimer.h"
#include "engine/Scene.h"

// Puts the Combo game into the application's table of screens.
void registerComboScreens();

// The life of one game, as one value.
enum class ComboPhase {
    kCreating,  // the layer is being built
    kStarting,  // Ready and Go, the first fill
    kTutorial,  // the guided first game (level 1) or the fire-mode explanation
    kPlaying,   // taps count, the clock runs after each settle
    kFrozen,    // a pause overlay, a dialog or another screen is on top
    kTimeUp,    // the Time Up title and the star bomb
    kClearing,  // every poppable group goes by beams, then the refill
    kResults,   // the results screen is on its way
};

enum TutorialTypes : int {
    kTutorialBasic = 0,
    kTutorialMagicFire = 1,
};

// effectFlags bits; the game-over bit does not count as a running effect.
enum ComboEffectBits : unsigned {
    kEffectGameOver = 0x1,
    kEffectBlackHole = 0x10,
    kEffectGroupDiamond = 0x100,
    kEffectLineDiamond = 0x1000,
};

class comboScene : public engine::Layer,
                   public MenuTouchScaleDelegate,
                   public PublicSceneProtocol,
                   public WalletScreenTraits {
public:
    static engine::RefPtr<engine::Scene> createScene();
    comboScene();
    ~comboScene() override;
    bool init() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    // ---- PublicSceneProtocol, MenuTouchScaleDelegate ----
    void setFrozenCurrentScene(bool frozen) override;
    void ktplayActivityStatusChanged() override;
    void backToMainScene() override;
    void menuTouchBeginHandle(int tag) override;
    int propsDisplayMode() const override { return kGameModeCombo; }

    // ---- building ----
    bool checkWetherKeepBannerPosition();
    void createBars();
    void createTimeBar();
    void createScoreFrameAndPauseButton();

    // ---- the board (Part of the nodes) ----
    ComboSprite* createStarAtPosition(int column, int row);
    void handleStarDropAtGameInit();
    void starInitDropOver(ComboSprite* star);
    bool onBoardTouchBegan(engine::Touch* touch, engine::Event* event);
    bool checkAllMatchedStar(ComboSprite* star, bool selectValue, combo::StarArray* outList, bool greyOnFail,
                             combo::MatchTypeTags matchType);
    void resetStarArraySelected(bool restoreType);
    void showGreyStars(const std::vector<combo::StarId>& greyed);
    void greyBackToColorFunction(combo::StarId id);
    void handleBoomingStar(combo::ComboSquareType type, bool propHit);
    void createBurstEffect(const combo::PoppedStar& popped, combo::ComboSquareType type);
    void handleDiamondClean(int column, int row, combo::ComboSquareType type);
    void handlePropsBoom(ComboSprite* star);

    // ---- gravity and new stars ----
    void checkWetherNeedStarDrop(bool immediate);
    void jumpOverFixPos(ComboSprite* star, bool immediate);
    void createRandColorInArrayStar();
    void checkWetherNeedFillStar(bool immediate);
    void checkCurrentVolumnNeedFillStar(ComboSprite* star);
    void createAndDropStar(const combo::NewStar& star);
    void starDropOver(ComboSprite* star, bool skipChecks);
    void settleAfterLastLanding();
    void handPendingScoreToRefill();

    // ---- hints, the move guarantee and the random searches ----
    void checkWetherNeedSupplementBlocks(int needed);
    void checkToShowMatchedStarTip();
    void tipMatchedBlocks(const combo::StarArray& list);
    void removeTipCircleIfNeeded();
    void resetTipMatchedStar();

    // ---- clock, score, combo chain ----
    void updateTime(float dt);
    void checkToScheduleUpdateTimeFunc();
    void stopScheduleUpdateTimeFunc();
    void updateTimeProgressBar(int delta);
    void handleCurrentStarMatchBoom(ComboSprite* star, bool fromChain);
    void updateCurrentBoomScore(int n, combo::ComboSquareType type);
    void fillRestAddScore();
    void updateScoreAtWhiteHoleEffect(engine::Node* node, int points);
    void updateScoreLabel();
    void updatePlaySound(combo::ComboSquareType type);
    void updateCurrentDiamondProcessBar(int n);

    // ---- fire walls and beams ----
    void createFireWall();
    void createSingleFireWall(bool top);
    void removeFireLineEffect();
    void createBoomSceneEffect(float strength);
    int handleBoomDiamondGroup(int g, bool normalScore);
    void boomDiamondGroupAction(ComboSprite* star, engine::Vec2 from, engine::Vec2 to, bool isMiddle, int n, int k,
                                bool normalScore);
    void checkWetherneedDropAfterBoomDiamondGroup();
    void resumeBoardAfterEffect();

    // ---- diamonds (ComboSceneDiamonds.cpp) ----
    void createDiamondBar();
    float getDiamondBarPercent() const;
    void reduceDiamondBar(float points);
    void createBoomDiamond();
    void presentFlashLine(combo::ComboSquareType kind);
    void checkWhenToCreateBoomDiamond(float dt);
    void createFlashAndDiamond(combo::_starPosition position);
    void handleDiamondCleanLineStar(int column, int row);
    void consumeStarAfter(int column, int row, float delay);
    void topFireLinePresentOver(engine::Node* ball, int column, bool magicBallStop);
    void fireLineOverToCheckDisappearingStarNow(engine::Node* line);
    void disappearingStarOver(combo::StarId id);
    void checkAllStarDisappearingOver(float dt);
    void checkWetherNeedDropStarAfterDiamondCleanLineOrBlackHole();
    void handleDiamondCleanGroupStar(int column, int row);
    void checkDroppingOverToContinueBoomRandomDiamond(float dt);
    void moveDiamondSparkle(combo::_starPosition from, combo::_starPosition to);
    int getTotalFireLineDiamond() const;
    void continueEndClearing();
    void handleBoomDiamond(combo::_starPosition cell);
    static constexpr int kDiamondBarTag = 230;

    // ---- props (ComboSceneProps.cpp) ----
    void takePropsIntoGame();
    void updatePropsAppearance(float dt);
    bool createPropsItemGroup();
    void placePropsItemGroup(const combo::StarArray& list, size_t iconIndex, bool animate);
    void checkWetherNeedShowMatchedPropsItemStatus();
    void removePropsTipIfNeeded(bool instant);
    void applyPropRule(ComboSprite* star, combo::ComboSquareType type, int& n, bool& expand, bool& burst);
    void handleTimePropsUsing(combo::_starPosition at);
    void handleMagicColorPropsUsing(int color);
    int findSameColorStarAndHandleBlckHole(combo::_starPosition hole);
    void currentBlackHoleStarOverToRemoveSelf(combo::StarId id);
    void blackHoleOverToCheckDisappearingStarNow(combo::StarId propId);
    bool checkCurrentStarToBoomProps(ComboSprite* star, int column, int row, combo::ComboSquareType type, bool fromChain);
    void firePropsReachedByRing();
    void handleConverageStarUsing();
    void convergeStarsToCorners();
    void converageActionOver(ComboSprite* sprite);
    bool isConverging() const { return _converging; }
    const std::vector<int>& getTakenProps() const { return _takenProps; }
    bool isPropShown() const { return _propShown; }

    // ---- flow ----
    void handleReadyGoTitle(const std::string& text, std::function<void(engine::Node*)> callback);
    void handleReadyTitlePresentOver(engine::Node* title);
    void handleGoTitlePresentOver(engine::Node* title);
    void pauseButtonCallback(engine::Ref* sender, bool fromBackground);
    void handleGameOver();
    void handleTimeUpTitleOverAndCleanCurrentStage(engine::Node* title);
    void beginFadeoutHappyStuff(engine::Node* bomb);
    void boomRestMatchedStarsAtGameOver(engine::Node* bomb);
    void enterGameOverScene(float dt);
    void createHappyHoleEffect(const engine::Vec2& at);
    void createStarBoomEffect(const engine::Vec2& at);
    void checkToClosePatternColor();

    // ---- tutorials ----
    void displayTutorialScene(TutorialTypes type);
    void beginTutorial();
    void tipAndHighlightStarGroup(int step);
    bool isValidTutorialClick(int column, int row);
    void endTutorialCallback(engine::Ref* sender);
    void createTuroialDialogAnim(const std::string& text, float delay);
    void enableTutorialButton();
    engine::MenuItemSprite* addTutorialButton(const engine::Vec2& at, const char* textKey, float textScale);

    // ---- what tests and tools read ----
    ComboPhase phase() const { return _phase; }
    bool isFrozen() const;
    int getScore() const { return _score.score; }
    int getPendingScore() const { return _score.pendingScore; }
    int getSecondsLeft() const { return _secondsLeft; }
    const combo::ComboChain& chain() const { return _chain; }
    int getLevelIndex() const { return _levelIndex; }
    int getTutorialStep() const { return _tutorialStep; }
    bool isTutorialActive() const { return _tutorialActive; }
    unsigned getEffectFlags() const { return _effectFlags; }
    bool isClockRunning() const;
    engine::Node* getBoardNode() const { return _boardNode.get(); }
    ComboSprite* starAt(int column, int row) const;
    ComboSprite* spriteOf(combo::StarId id) const;
    engine::Vec2 cellCentre(int column, int row) const;
    const combo::ComboBoard& board() const { return _board; }
    // Replaces the board by a settled one at once (tests and benchmarks).
    void useBoardForTest(const combo::ComboBoard& board);

    static constexpr int kBottomBarTag = 100;
    static constexpr int kTopBarTag = 200;
    static constexpr int kPauseMenuTag = 201;
    static constexpr int kDarkOverlayTag = 10000;
    static constexpr int kPauseOverlayTag = 67900;
    static constexpr int kTipCircleTagBase = 3000;
    static constexpr int kTutorialButtonTag = 10100;

private:
    bool effectRunning() const { return (_effectFlags & ~unsigned(kEffectGameOver)) != 0; }
    bool gameOver() const { return (_effectFlags & kEffectGameOver) != 0; }
    bool basicTutorialRunning() const { return _tutorialActive && _tutorialType == kTutorialBasic; }
    void setPhase(ComboPhase p) { _phase = p; }
    void showStarColor(ComboSprite* star, bool grey);
    void removeSprite(combo::StarId id);
    ComboSprite* addSprite(combo::StarId id);
    void placeSprite(ComboSprite* sprite, int column, int row);
    combo::RandomSource random() const;
    engine::Vec2 visibleCentre() const;
    void playFireSound(bool on);
    void stopWarningSound();

    ComboPhase _phase = ComboPhase::kCreating;
    combo::ComboBoard _board;
    std::map<combo::StarId, engine::RefPtr<ComboSprite>> _sprites;
    combo::ComboLayout _layout;

    engine::Size _visibleSize;
    engine::Vec2 _visibleOrigin;
    kScreenResolutionTypes _resolution = kScreenResolutionPhone;
    int _deviceType = 1;  // the device class; 0 is the smallest screen
    engine::RefPtr<engine::Node> _boardNode;
    engine::Vec2 _boardHome;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
    engine::Size _cellSize;
    float _dropSecondsPerPoint = 0;
    float _slowDropSecondsPerPoint = 0;
    bool _keepBanner = false;

    // State of the game (one phase value, the effect bits, and the counters).
    unsigned _effectFlags = 0;
    bool _goShown = false;
    bool _firstFillDone = false;
    bool _tutorialActive = false;
    TutorialTypes _tutorialType = kTutorialBasic;
    int _tutorialStep = 0;
    int _levelIndex = 1;
    int _diffRatio = 0;

    // Clock and score.
    float _roundSeconds = 60;
    int _secondsLeft = 60;
    float _percentPerSecond = 100.0f / 60.0f;
    float _clock = 0;
    float _lastSecondMark = 0;
    combo::ComboScore _score;
    combo::ComboChain _chain;
    bool _burstShareDue = false;  // the last burst of a pop has yet to show its share
    bool _warningStarted = false;
    bool _warningPaused = false;
    int _warningSoundId = -1;
    bool _redBarShown = false;
    bool _fireSoundOn = false;
    int _fireSoundId = -1;
    int _fireWallCounts[2] = {0, 0};

    // Hints.
    combo::ComboTipTimer _tip;

    // Beams of the end-of-game clearing.
    bool _endClearing = false;
    int _diamondsToBlow = -1;
    int _diamondsBlown = 0;
    int _lineDiamondsAtEnd = 0;
    engine::Vec2 _beamOrigin;
    int _beamTarget = 0;
    int _beamDone = 0;
    bool _beamSoundPlayed = false;
    bool _resultsScheduled = false;

    // Nodes.
    engine::RefPtr<engine::ProgressTimer> _timeBar;
    engine::RefPtr<engine::Label> _timeLabel;
    engine::RefPtr<engine::Label> _scoreLabel;
    engine::RefPtr<engine::Node> _bottomBar;
    engine::RefPtr<engine::Node> _topBar;
    engine::RefPtr<engine::Node> _guide;
    engine::RefPtr<engine::Node> _bubble;

    // Diamonds (ComboSceneDiamonds.cpp).
    engine::RefPtr<engine::ProgressTimer> _diamondBar;
    combo::ComboSquareType _nextDiamondKind = combo::kSquareLineDiamond;
    bool _disappearCheckScheduled = false;
    int _fireBallsInFlight = 0;  // a line diamond's ball has yet to land
    std::vector<combo::_starPosition> _diamondsLeftToBlow;  // the end of the game

    // Props (ComboSceneProps.cpp).
    std::vector<int> _takenProps;
    int _nextPropSlot = 0;
    int _propsCreated = 0;
    float _propsElapsed = 0;
    bool _propShown = false;
    combo::ComboSquareType _propSquareType = combo::kSquareBoom;
    bool _converging = false;  // the magic ball's move: taps wait
};
