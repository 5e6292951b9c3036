#pragma once
// Advertising hooks. The screens call them where an advertisement could show; this build
// shows none, so every call is accepted and changes nothing on screen.

enum InterstitialPositionTypes : int {
    kInterstitialClassicDialog = 1,
    kInterstitialCombo = 2,
    kInterstitialPause = 3,
    kInterstitialMainMenu = 4,
};

class AdsUtility {
public:
    static AdsUtility* getInstance();
    static void destroyInstance();

    void checkToDisplayBanner(InterstitialPositionTypes position, int level) {}
    void displayBanner() {}
    void hiddenBanner() {}
    void destroyBanner() {}
    void createInterstitialAds(InterstitialPositionTypes position) {}
    bool checkToDisplayInterstitial(InterstitialPositionTypes position) { return false; }
    void displayInterstitial(InterstitialPositionTypes position) {}
    void showInterstitial(bool show, InterstitialPositionTypes position) {}
    void hiddenInterstitial(InterstitialPositionTypes position) { showInterstitial(false, position); }
    void destroyIntersttitalModeByGameSceneType() {}

private:
    AdsUtility() = default;
};
