#include "platform/JniBridge.h"

#include <cstring>

#include "engine/Application.h"

// This build runs on the desktop (and in tests): the host's platform services stand in for
// the Java class. Unknown classes or methods answer as a missing method does.

namespace {
bool isUtilityClass(const char* classPath) { return classPath && std::strcmp(classPath, kJavaUtilityClass) == 0; }
bool is(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }
}  // namespace

std::string getStringFromStaticMethodAtJNI(const char* classPath, const char* method, const char* signature) {
    if (!isUtilityClass(classPath) || !is(signature, "()Ljava/lang/String;")) return "";
    engine::PlatformServices& s = engine::Application::services();
    if (is(method, "getPlatformVersion")) return s.platformVersion();
    if (is(method, "getAppVersion")) return s.appVersion();
    if (is(method, "getChannel")) return s.channel();
    return "";
}

bool getBoolFromStaticMethodAtJNI(const char* classPath, const char* method, const char* signature) {
    if (!isUtilityClass(classPath) || !is(signature, "()Z")) return true;
    engine::PlatformServices& s = engine::Application::services();
    if (is(method, "isNetworkConnected")) return s.isNetworkConnected();
    if (is(method, "rateApp")) return s.rateApp();
    return true;
}

void launchStaticMethodAtJNI(const char* classPath, const char* method, const char* signature) {
    if (!isUtilityClass(classPath) || !is(signature, "()V")) return;
    if (is(method, "openFeedback")) engine::Application::services().openFeedback();
}
