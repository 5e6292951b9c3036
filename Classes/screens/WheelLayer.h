#pragma once
// The lucky wheel, as a screen of the Combo chain (createScene) or as an overlay over the
// props showcase (createLayer). A free spin once a day, further spins at 2 golden coins; the
// physics (WheelSpin) turns the wheel one step per drawn frame and the sector under the
// pointer when it stops is the prize. The close button is off from the start of a spin to
// the prize dialog, and the prize is stored in one flush together with the record of the
// spin, so a spin is never left without its prize by closing, nor paid twice.
//
// WheelLayer.cpp (opening, spins, closing), WheelLayerBuild.cpp (the wheel, its picture and
// its buttons), WheelLayerPrize.cpp (the prize dialog, payment, coin flight, the lock).
#include <box2d/b2_world_callbacks.h>

#include <memory>

#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/PhysicsSprite.h"
#include "engine/RenderTexture.h"
#include "engine/Scene.h"
#include "screens/WheelRules.h"
#include "screens/WheelSpin.h"

void registerWheelScreen();

class WheelLayer : public engine::Layer,
                   public MenuTouchScaleDelegate,
                   public PublicSceneProtocol,
                   public b2ContactListener {
public:
    static engine::RefPtr<WheelLayer> createLayer(engine::Node* parent);
    static engine::RefPtr<engine::Scene> createScene();
    bool initWithParent(engine::Node* parent);
    void onExit() override;
    // While the wheel or the pointer moves, every frame has something new to draw.
    void update(float dt) override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentTransform, uint8_t parentOpacity,
               engine::Color3B parentColor) override;

    // ---- buttons and timers ----
    void handleWheelRotationCallback(engine::Ref* sender);
    void spendCoinsToSpin(engine::Ref* sender);
    void doneCallback(engine::Ref* sender);
    void closeWheelLayer(engine::Ref* sender);
    void overTutorialCallback(engine::Ref* sender);
    void getNetworkTime(int state);
    void updateCountDownTime(float dt);
    void updateCoinsAddingAnim(float dt);
    void menuTouchBeginHandle(int tag) override;
    void setFrozenCurrentScene(bool frozen) override;

    // ---- the contact listener: only the end of a contact counts ----
    void BeginContact(b2Contact*) override {}
    void EndContact(b2Contact* contact) override;
    void PreSolve(b2Contact*, const b2Manifold*) override {}
    void PostSolve(b2Contact*, const b2ContactImpulse*) override {}

    // ---- steps ----
    void createWheelStuff();
    void createBox2dStuff();
    void createLuckyWheel();
    int getRandomAngularInitValue();
    void Step();
    void handleYouWinDialog();
    void saveWheelBonusResult();
    void displayCoinsAddAnim(CurrentCurrencyType currency, int count);
    void createLockStuff();
    void prepareToShowWheel(int tint, engine::MenuItem::Callback callback, const char* buttonText);
    void displayWheelTutorial();

    // ---- what tests read ----
    const wheel::WheelSpin* spinModel() const { return _spin.get(); }
    wheel::Prize currentPrize() const { return wheel::prizeForSector(_level, _sector); }
    int getSector() const { return _sector; }
    int getLevel() const { return _level; }
    bool isResultDialogOpen() const { return _resultDialogOpen; }
    double getCountdownSeconds() const { return _countdown; }
    engine::RenderTexture* wheelPicture() const { return _picture.get(); }

    static constexpr int kSpinHighlightTag = 9;
    static constexpr int kSpinTextTag = 10;
    static constexpr int kSpinButtonTag = 1001;
    static constexpr int kCloseButtonTag = 1002;
    static constexpr int kTutorialButtonTag = 1003;
    static constexpr int kResultButtonTag = 1007;
    static constexpr int kResultLayerTag = 1008;
    static constexpr int kWheelHolderTag = 1009;
    static constexpr int kLockTag = 2000;
    static constexpr int kTutorialTag = 10000;
    static constexpr int kShopTag = 20000;

private:
    void startSpin();
    void fadeWheelParts(bool in);
    void payPrizeOnce();
    engine::Vec2 worldOfWheelPoint(const engine::Vec2& local) const;
    void setCountdownLabels();
    void removeLock();
    void tintWheel(int tint);
    void layoutForScreen();

    engine::Node* _parentNode = nullptr;  // the overlay's host; none for the screen form
    float _scale = 1;                     // 2 with the double-size wheel picture
    bool _tabletClass = false;
    engine::Size _visibleSize;
    int _deviceType = 1;
    engine::Vec2 _centre;
    float _fit = 1;  // the wheel's parts shrink on short screens
    int _level = 7;
    int _sector = 1;
    float _restingAngle = 0;
    bool _finalSoundPlayed = false;
    bool _resultDialogOpen = false;
    bool _prizePaid = false;
    double _countdown = 0;
    engine::RefPtr<engine::Label> _countdownLabels[3];
    engine::RefPtr<engine::MenuItemSprite> _spinButton;
    engine::RefPtr<engine::MenuItemSprite> _closeButton;
    engine::RefPtr<engine::Node> _holder;
    std::unique_ptr<wheel::WheelSpin> _spin;
    engine::RefPtr<engine::PhysicsSprite> _wheelSprite;
    engine::RefPtr<engine::PhysicsSprite> _pointerSprite;
    engine::RefPtr<engine::RenderTexture> _picture;
    // The coin flight of a coin prize.
    engine::Vec2 _goldenIconPos, _silverIconPos, _prizeIconPos;
    CurrentCurrencyType _animCurrency = kCurrencySilver;
    int _animAmount = 0;
    double _animShown = 0;
    int _animBefore = 0;
    int _animStep = 1;
};
