/*
 * Answers the engine's platform queries, all but one by calling static methods of the same Java
 * utility class over JNI; opening an address goes through SDL.
 */
#include "AndroidPlatform.h"

#include <SDL.h>

#include "platform/JniBridge.h"

namespace glintra::android {

std::string AndroidPlatform::platformVersion() {
    return getStringFromStaticMethodAtJNI(kJavaUtilityClass, "getPlatformVersion", "()Ljava/lang/String;");
}
std::string AndroidPlatform::appVersion() {
    return getStringFromStaticMethodAtJNI(kJavaUtilityClass, "getAppVersion", "()Ljava/lang/String;");
}
std::string AndroidPlatform::channel() {
    return getStringFromStaticMethodAtJNI(kJavaUtilityClass, "getChannel", "()Ljava/lang/String;");
}
bool AndroidPlatform::isNetworkConnected() {
    return getBoolFromStaticMethodAtJNI(kJavaUtilityClass, "isNetworkConnected", "()Z");
}
bool AndroidPlatform::rateApp() {
    // The bridge returns an optional here; an empty one counts as false.
    return bridge::callBoolMethod(kJavaUtilityClass, "rateApp", "()Z").value_or(false);
}
void AndroidPlatform::openFeedback() { launchStaticMethodAtJNI(kJavaUtilityClass, "openFeedback", "()V"); }
// SDL_OpenURL returns 0 on success and -1 on error, hence the comparison.
bool AndroidPlatform::openURL(const std::string& url) { return SDL_OpenURL(url.c_str()) == 0; }

}  // namespace glintra::android
