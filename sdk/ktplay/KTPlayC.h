#pragma once
// The social-gaming service: community window, redemption codes, interstitial notices,
// and the call-backs through which the service tells the game about rewards, deep links,
// new activity and login changes. Which back end answers is chosen at run time
// (ktplay::setSocialService); without one the service is not enabled and every request
// fails on a later frame.
#include <string>

#include "ktplay/KTPlayTypes.h"

class KTPlayC {
public:
    // True when a back end is installed and switched on.
    static bool isEnabled();
    // The community window.
    static void show();
    // The window where the player enters a redemption code.
    static void showRedemptionView();

    // Interstitial notices per place ("gamelaunch", "gamepause", ...). A notice is shown only
    // when one is ready; request asks for one, and answers Ready or NotReady.
    static bool hasInterstitialNotification(const std::string& placementId);
    static void showInterstitialNotification(const std::string& placementId, KTInterstitialNotificationCallback callback);
    static void requestInterstitialNotification(const std::string& placementId,
                                                KTInterstitialNotificationCallback callback);

    // The call-backs the game registers at launch; each replaces the previous one, and an
    // empty one unregisters it. They outlive a change of back end.
    static void setViewDidDisappearCallback(KTViewDidDisappearCallback callback);
    static void setDidDispatchRewardsCallback(KTDidDispatchRewardsCallback callback);
    static void setDeepLinkCallback(KTDeepLinkCallback callback);
    static void setActivityStatusChangedCallback(KTActivityStatusChangedCallback callback);
    static void setLoginStatusChangedCallback(KTLoginStatusChangedCallback callback);
};
