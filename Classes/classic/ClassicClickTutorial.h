#pragma once
// The click-mode tutorial over the Classic screen: the first time a board is ready and the
// player has not chosen a click mode, two miniature boards let them try a tap that pops at
// once and a tap that selects first, then they choose one. The choice is stored in
// "kClassicClickModeKey" and the screen's level goes on with its props bar.
#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "classic/ClickTutorialSteps.h"
#include "classic/MiniPlayLayer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"

class PlayScene;

class ClassicClickTutorial : public engine::Layer, public MenuTouchScaleDelegate, public PublicSceneProtocol {
public:
    // The overlay over `screen`; the screen adds it (z and tag kTutorialTag).
    static engine::RefPtr<ClassicClickTutorial> createLayer(PlayScene* screen);

    void onExit() override;
    void menuTouchBeginHandle(int tag) override;

    void getClickStepCallback(engine::Ref* ref);
    void tipLabelChangeNow(int step);
    void displayNewTipLabel(engine::Ref* ref, int step);
    void displayMatchTip(float dt);
    void leftButtonCallback(engine::Ref* ref);
    void rightButtonCallback(engine::Ref* ref);
    void displayTutorialCompleteAnim(ClassicClickModes mode);
    void createNewMiniPlay(engine::Ref* ref, ClassicClickModes mode, const engine::Vec2& point);
    void removeTwoMenuAndCreatePlayMenu(engine::Ref* ref, const engine::Vec2& point);
    void closeTutorialToPlayGame(engine::Ref* ref);

    MiniPlayLayer* miniBoard(int tag) const;
    int lastStep() const { return _lastStep; }

    static constexpr int kTutorialTag = 10001;  // and its z on the screen
    static constexpr int kSingleBoardTag = 1000;
    static constexpr int kDoubleBoardTag = 2000;
    static constexpr int kChosenBoardTag = 2500;
    static constexpr int kStepIconTag = 3000;
    static constexpr int kTitleLabelTag = 4000;
    static constexpr int kTipLabelTag = 4500;
    static constexpr int kSingleBoxTag = 5000;
    static constexpr int kDoubleBoxTag = 6000;
    static constexpr int kChosenBoxTag = 6500;
    static constexpr int kLeftButtonTag = 7000;
    static constexpr int kRightButtonTag = 8000;  // later the begin-play button

private:
    bool initWithScreen(PlayScene* screen);
    void createClassicClickTutorialBg();
    engine::Node* addBoardBox(const engine::Vec2& centre, int boxTag);
    void addYellowButton(int tag, const char* textKey, const engine::Vec2& at, engine::MenuItem::Callback onClick);
    void choose(ClassicClickModes mode);
    engine::Vec2 boxCentre(int index) const;  // 0 left, 1 right, 2 the middle
    engine::Vec2 buttonPoint(int index) const;

    // The Classic screen under the overlay; it holds the overlay as its child.
    PlayScene* _screen = nullptr;
    engine::Size _visibleSize;
    engine::Size _boxSize;
    classic::ClickTutorialLayout _layout;
    engine::Vec2 _titleHome;
    engine::Vec2 _tipHome;
    float _labelDrop = 5.0f;
    int _lastStep = -1;
    bool _isChosen = false;
    engine::RefPtr<engine::EventListenerTouchOneByOne> _modalListener;
};
