/*
 * Answers questions about the device and application, partly by asking the Java class through the
 * bridge and partly with fixed values. The bridge's defaults show through: a version or channel
 * that cannot be read is an empty string.
 */
#include "platform/UtilityPlatform.h"

#include "engine/FileUtils.h"
#include "platform/JniBridge.h"

namespace UtilityTool {

std::string getDeviceModel() { return "Android"; }
std::string getPlatformName() { return "Android"; }

std::string getPlatformVersion() {
    return getStringFromStaticMethodAtJNI(kJavaUtilityClass, "getPlatformVersion", "()Ljava/lang/String;");
}

std::string getAppVersion() {
    return getStringFromStaticMethodAtJNI(kJavaUtilityClass, "getAppVersion", "()Ljava/lang/String;");
}

std::string getChannel() { return getStringFromStaticMethodAtJNI(kJavaUtilityClass, "getChannel", "()Ljava/lang/String;"); }

std::string getWritablePath() {
    // On a phone the Java side reports the application's files folder; a side that cannot
    // answer leaves it to the engine's own writable folder.
    std::string dir = getStringFromStaticMethodAtJNI(kJavaUtilityClass, "getWritablePath", "()Ljava/lang/String;");
    // Empty covers both a missing method and an empty answer, so callers do not get a bare "/" as
    // the folder.
    if (dir.empty()) return engine::FileUtils::getInstance()->getWritablePath();
    // Callers may append a file name directly: "files" becomes "files/", while "files/" stays as
    // it is.
    if (dir.back() != '/') dir += '/';
    return dir;
}

// Counts as connected when the bridge cannot answer, because the wrapper's default is true.
bool isNetworkConnection() { return getBoolFromStaticMethodAtJNI(kJavaUtilityClass, "isNetworkConnected", "()Z"); }

bool checkWetherAppInstalled(const std::string&) { return false; }

void openFeedback() { launchStaticMethodAtJNI(kJavaUtilityClass, "openFeedback", "()V"); }

bool checkWetherPushNotificationEnable() { return true; }

bool checkWetherRateAppEnable() { return false; }

bool isNeedDisplayRateIcon() { return false; }

void launchPushService() {}

std::string getResourceNameByPlatform(const std::string& name) { return name + ".png"; }

std::string getResourceImageByPlatform(const std::string& name) { return "assets/" + name; }

}  // namespace UtilityTool
