#pragma once
// A miniature 3 x 3 board for the click-mode tutorial, in either click mode. It holds its
// own cell table and asks the Classic board rules (classic/ClassicBoard.h) what a touch
// pops and how the stars fall and close up, as the Classic screen does, but it counts and
// stores nothing, shows no group score and never ends: an emptied board stays empty.
// With the tutorial flag it reports its steps through "ClickTutorialStep".
#include <array>
#include <vector>

#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "classic/ClassicBoard.h"
#include "classic/ClickTutorialSteps.h"
#include "classic/TSprite.h"
#include "engine/EventDispatcher.h"
#include "engine/Scene.h"

class MiniPlayLayer : public engine::Layer, public MenuTouchScaleDelegate {
public:
    static engine::RefPtr<MiniPlayLayer> createLayer(engine::Node* owner, const engine::Vec2& centre,
                                                      GameModeTypes mode, float starScale,
                                                      ClassicClickModes clickMode, bool tutorial);
    // Puts the fixed board in place.
    void createMiniPlay();

    void onExit() override;

    bool onMiniTouchBegan(engine::Touch* touch, engine::Event* event);
    // Hold and give back the board's touches.
    void pauseCurrentSceneTouch() { _isFrozen = true; }
    void resumeCurrentSceneTouch() { _isFrozen = false; }
    void menuTouchBeginHandle(int tag) override;

    // Circles over a random group that can pop (none when none is left).
    void findRandomStarGroup();
    void removeTipCircleIfNeeded();

    // ---- looking at the board (tests) ----
    const classic::ClassicBoard& currentBoard() const { return _board; }
    TSprite* getStarAt(int column, int row) const;
    bool isFrozen() const { return _isFrozen; }
    bool isSettled() const { return _movesRunning == 0; }
    int clickMode() const { return _clickMode; }
    int tipCircleCount() const { return _tipCircleCount; }

    static constexpr int kTipCircleTagBase = 850;
    static constexpr int kStarBorderTag = 100;

private:
    bool initMiniPlay(const engine::Vec2& centre, GameModeTypes mode, float starScale,
                      ClassicClickModes clickMode, bool tutorial);
    engine::RefPtr<TSprite>& cellOf(int column, int row) {
        return _cells[static_cast<size_t>(column + row * classic::kMiniBoardSize)];
    }
    engine::Vec2 cellPosition(int column, int row) const;
    bool isSelected(int column, int row) const;
    void applyTouch(int column, int row);
    void showSelection(const std::vector<classic::Cell>& group);
    void clearSelection();
    void popGroup(const std::vector<classic::Cell>& group);
    void runFalls();
    void runColumnCollapse();
    void moveStar(TSprite* star, int column, int row, float duration);
    void reportStep(int step);

    GameModeTypes _mode = kGameModeClassic;
    float _starScale = 1.0f;
    engine::Vec2 _centre;
    engine::Size _pictureSize;
    int _clickMode = kClickModeSingle;
    bool _isSingleTapMode = true;
    bool _isTutorial = false;
    bool _isFrozen = false;
    classic::MiniTouchState _touches;
    classic::ClassicBoard _board;  // the 3 x 3 board in the corner of a full-size board
    std::array<bool, classic::kBoardCells> _selected{};
    // The 9 cells (emptied when the board leaves the stage).
    std::array<engine::RefPtr<TSprite>, classic::kMiniBoardSize * classic::kMiniBoardSize> _cells{};
    int _movesRunning = 0;
    int _tipCircleCount = 0;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _touchListener;
};
