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
    // On a phone this is the application's fixed files folder; the engine knows it.
    return engine::FileUtils::getInstance()->getWritablePath();
}

bool isNetworkConnection() { return getBoolFromStaticMethodAtJNI(kJavaUtilityClass, "isNetworkConnected", "()Z"); }

bool checkWetherAppInstalled(const std::string&) { return false; }

void openFeedback() { launchStaticMethodAtJNI(kJavaUtilityClass, "openFeedback", "()V"); }

std::string getResourceNameByPlatform(const std::string& name) { return name + ".png"; }

std::string getResourceImageByPlatform(const std::string& name) { return "assets/" + name; }

}  // namespace UtilityTool
