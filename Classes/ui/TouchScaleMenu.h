#pragma once
// The menu that addMenuSprite puts each button in: it tells a delegate of every touch that
// starts on one of its items (with the menu's tag), and with touch scaling the pressed item
// swells to 1.1 of its size in 0.05 s and goes back in 0.07 s on release or cancel.
#include "app/PublicSceneProtocol.h"
#include "engine/Menu.h"

class TouchScaleMenu : public engine::Menu {
public:
    static engine::RefPtr<TouchScaleMenu> create(MenuTouchScaleDelegate* delegate, bool touchScale);

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;
    const char* getDescription() const override { return "TouchScaleMenu"; }

    static constexpr float kPressedScale = 1.1f;
    static constexpr float kPressDuration = 0.05f;
    static constexpr float kReleaseDuration = 0.07f;
    static constexpr int kFeedbackActionTag = 0x5ca1e;

private:
    void pressItem(engine::MenuItem* item);
    void releaseItem();

    MenuTouchScaleDelegate* _delegate = nullptr;
    // Set when the delegate is a reference-counted object (a screen or the controller), so
    // that a delegate that has gone is not called.
    engine::WeakPtr<engine::Ref> _delegateRef;
    bool _delegateCounted = false;
    bool _touchScale = false;
    engine::RefPtr<engine::MenuItem> _pressed;
    engine::WeakPtr<engine::MenuItem> _lastReleased;
    float _baseScaleX = 1, _baseScaleY = 1;
};
