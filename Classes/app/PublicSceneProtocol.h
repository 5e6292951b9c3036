#pragma once
// The two interfaces every screen's main layer (tag 1000) implements, so that the
// application controller, overlays and dialogs can talk to whatever screen is running.
// The slot order is part of the design; keep new operations at the end.

class PublicSceneProtocol {
public:
    virtual ~PublicSceneProtocol() = default;
    // True stops all touch handling of the screen (a modal overlay is on top).
    virtual void setFrozenCurrentScene(bool frozen) {}
    // Suspends and resumes the screen's own touch listener.
    virtual void pauseCurrentSceneTouch() {}
    virtual void resumeCurrentSceneTouch() {}
    // The social-gaming service reports new activity; refresh the community button.
    virtual void ktplayActivityStatusChanged() {}
    // The stock of one prop changed outside the screen.
    virtual void updateCurrentPowerStuffChanging(int propsIndex, unsigned int count) {}
    // Leave the screen for the main menu.
    virtual void backToMainScene() {}
    // Go on to the next stage (a reward offer over a finished level closed).
    virtual void continueNextStage(bool, bool) {}
    // Remove the daily-bonus note from the screen.
    virtual void removeDailyBonusInfo() {}
};

class MenuTouchScaleDelegate {
public:
    virtual ~MenuTouchScaleDelegate() = default;
    // A finger went down on a menu button with this tag.
    virtual void menuTouchBeginHandle(int tag) {}
};

// Screen convention: the running scene holds its main layer at z 1 with this tag.
constexpr int kMainLayerTag = 1000;
