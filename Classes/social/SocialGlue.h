#pragma once
// The game's side of the social-gaming service: the call-backs and observers that the
// application controller registers at launch (GameApp::setupKTPlayConfig), and their work.
#include <functional>
#include <string>

#include "ktplay/KTPlayTypes.h"

class GameApp;
namespace engine {
class Ref;
}

// Makes GameApp::setupKTPlayConfig run setupSocialGlue. Call once, before the launch.
void registerSocialGlue();

// Installs the local service when no back end is installed yet, then registers every
// call-back with the service and the observers "DownloadHeadIcon", "LoginWithBonus" and
// "DeepLinkState" with the controller as their target.
void setupSocialGlue(GameApp* app);

// The work of other sub-systems that the handlers hand on is in GameHooks::shared().social.

// The controller's social handlers, as setupSocialGlue registers them.
namespace social_glue {
// A window of the service closed.
void disappearCallback();
void dispatchRewardsViaKTPlay(const KTRewardItemC* items, int count);
// "Redemption_Code" posts "DeepLinkState"; "Reward_Offer" puts the reward offer on the
// running screen; other links do nothing.
void ktDeepLinkCallback(const char* link);
// Remembered in GameApp::_iskTplayActivityStatusChanged and told to the running screen.
void ktActivityStatusChangedCallback(bool hasNewActivities);
void ktloginStatusChangedCallBack(bool isLoggedIn, const KTUserC* user);
// "DeepLinkState": the redemption window opens 0.1 s later through the global timer.
void deepLinkStateCatcher(engine::Ref* sender);
void showRedemptionWindows(float dt);
void downloadHeadIcon(engine::Ref* sender);
void loginWithBonus(engine::Ref* sender);
}  // namespace social_glue
