#pragma once
// Device and application facts of UtilityTool, built on the Java bridge.
#include <string>

namespace UtilityTool {

std::string getDeviceModel();    // always "Android"
std::string getPlatformName();   // always "Android"
std::string getPlatformVersion();
std::string getAppVersion();
std::string getChannel();
// The writable folder, ending with '/'.
std::string getWritablePath();
bool isNetworkConnection();
bool checkWetherAppInstalled(const std::string& packageName);  // always false
void openFeedback();
// Push notifications and rating on this platform: push counts as handled, the rating prompt of the store and the rate icon do not
// exist, and there is no push service to start.
bool checkWetherPushNotificationEnable();
bool checkWetherRateAppEnable();
bool isNeedDisplayRateIcon();
void launchPushService();
std::string getResourceNameByPlatform(const std::string& name);   // name + ".png"
std::string getResourceImageByPlatform(const std::string& name);  // "assets/" + name

}  // namespace UtilityTool
