#pragma once
// The pause overlay over a Classic or a Combo game: it freezes the game underneath, shows
// the mode's rule as a small picture, and offers continue, back to the main menu and a
// settings gear whose fold-out buttons switch sound, music and (in Classic) the click mode,
// open the about screen (in Combo) or the store page.
//
// PauseLayer.cpp builds, opens and closes the overlay; PauseLayerGear.cpp is the gear, its
// fold-out buttons and their tips.
#include <functional>
#include <vector>

#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "engine/Menu.h"
#include "engine/Scene.h"

class PauseLayer : public engine::Layer, public MenuTouchScaleDelegate, public PublicSceneProtocol {
public:
    // Tells a Classic game its new click mode (kClickModeSingle or kClickModeDouble).
    using ClickModeListener = std::function<void(int clickMode)>;

    // The overlay for host; host adds it over itself (openOver does both).
    static engine::RefPtr<PauseLayer> createLayer(engine::Node* host, const engine::Vec2& topBarPosition1,
                                                  const engine::Vec2& topBarPosition2, int level, GameModeTypes mode,
                                                  bool flag);
    // Adds the overlay to host at depth 10000 with tag 67900 and returns it. Nothing happens
    // (null) while an overlay is already open, while host is not on the running stage or
    // while a scene change or its fade is under way.
    static PauseLayer* openOver(engine::Node* host, const engine::Vec2& topBarPosition1,
                                const engine::Vec2& topBarPosition2, int level, GameModeTypes mode, bool flag,
                                ClickModeListener clickModeChanged = {});
    static bool canOpenOver(engine::Node* host);

    ~PauseLayer() override;
    void onExit() override;

    // ---- PublicSceneProtocol, MenuTouchScaleDelegate ----
    void setFrozenCurrentScene(bool frozen) override;
    void menuTouchBeginHandle(int tag) override;

    // ---- buttons ----
    void closePauseScene(engine::Ref* sender);
    void backToMainStage(engine::Ref* sender);
    void handleSettingButtong(engine::Ref* sender);
    void switchSoundCallback(engine::Ref* sender);
    void switchMusicCallback(engine::Ref* sender);
    void switchClickModeCallback(engine::Ref* sender);
    void aboutCallback(engine::Ref* sender);
    void rateCallback(engine::Ref* sender);

    // ---- what tests read ----
    bool isGearOpen() const { return _gearOpen; }
    bool isAnimating() const { return _animating; }
    bool isClosing() const { return _closing; }
    GameModeTypes mode() const { return _mode; }

    static constexpr int kTag = 67900;
    static constexpr int kDepth = 10000;
    static constexpr int kDarkLayerTag = 10000;
    static constexpr int kTipTag = 399;
    static constexpr int kGearTag = 900;
    static constexpr int kContinueTag = 901;
    static constexpr int kBackTag = 902;
    static constexpr int kFrameTag = 903;
    static constexpr int kSoundTag = 105;
    static constexpr int kMusicTag = 106;
    static constexpr int kClickModeOrAboutTag = 107;
    static constexpr int kAboutLayerTag = 10500;
    static constexpr int kAboutLayerDepth = 10000;
    static constexpr int kRateTag = 108;
    static constexpr int kRingTagBase = 950;  // the ringed cells of the rule picture

private:
    PauseLayer() = default;
    bool initWith(engine::Node* host, const engine::Vec2& p1, const engine::Vec2& p2, int level, GameModeTypes mode,
                  bool flag);
    void buildFrame();
    void buildRulePicture(engine::Node* frame);
    void buildGear(engine::Node* frame);
    void buildButtons();
    void openFoldOutButtons();
    void closeFoldOutButtons(bool animated);
    void addFoldOutButton(const char* picture, int tag, engine::MenuItem::Callback onClick);
    void showTip(const char* textKey, engine::Node* button);
    void refreshFoldOutPictures();

    engine::Node* _host = nullptr;  // the game layer; it holds this overlay as a child
    engine::Vec2 _topBarPositions[2];
    int _level = 1;
    GameModeTypes _mode = kGameModeClassic;
    kScreenResolutionTypes _resolution = kScreenResolutionPhone;
    int _deviceType = 1;
    bool _closing = false;
    bool _gearOpen = false;
    bool _animating = false;
    engine::Size _visibleSize;
    ClickModeListener _clickModeChanged;
    engine::RefPtr<engine::Node> _frame;
    engine::RefPtr<engine::MenuItemSprite> _gear;
    engine::RefPtr<engine::Node> _gearCentre;
    engine::RefPtr<engine::Node> _gearGrey;
    engine::RefPtr<engine::Node> _gearCentreGrey;
    std::vector<engine::RefPtr<engine::MenuItemSprite>> _foldOut;  // in order
};
