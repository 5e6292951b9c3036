// The desktop's bridge: the host's platform services stand in for the Java class. Unknown
// classes or methods answer as a missing method does.
#include <cstring>

#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "platform/JniBridge.h"

namespace {
// The null check comes first because strcmp must not be given a null pointer.
bool isUtilityClass(const char* classPath) { return classPath && std::strcmp(classPath, kJavaUtilityClass) == 0; }
// Only the first argument may be null, and it then matches nothing; the second must be a real
// string.
bool is(const char* a, const char* b) { return a && std::strcmp(a, b) == 0; }
}  // namespace

namespace bridge {

std::optional<std::string> callStringMethod(const char* classPath, const char* method, const char* signature) {
    // The signature is checked before the name, so a known method asked for with the wrong result
    // type also counts as missing.
    if (!isUtilityClass(classPath) || !is(signature, "()Ljava/lang/String;")) return std::nullopt;
    engine::PlatformServices& s = engine::Application::services();
    if (is(method, "getPlatformVersion")) return s.platformVersion();
    if (is(method, "getAppVersion")) return s.appVersion();
    if (is(method, "getChannel")) return s.channel();
    // Passes on the engine's own folder, the same one UtilityTool::getWritablePath falls back to.
    if (is(method, "getWritablePath")) return engine::FileUtils::getInstance()->getWritablePath();
    return std::nullopt;
}

std::optional<bool> callBoolMethod(const char* classPath, const char* method, const char* signature) {
    if (!isUtilityClass(classPath) || !is(signature, "()Z")) return std::nullopt;
    engine::PlatformServices& s = engine::Application::services();
    if (is(method, "isNetworkConnected")) return s.isNetworkConnected();
    if (is(method, "rateApp")) return s.rateApp();
    // No value is different from false here: getBoolFromStaticMethodAtJNI reads it as true,
    // rateThisApp as false.
    return std::nullopt;
}

bool callVoidMethod(const char* classPath, const char* method, const char* signature) {
    // Stricter than the Android bridge, which also runs methods that return something; here the
    // signature must be exactly "()V".
    if (!isUtilityClass(classPath) || !is(signature, "()V")) return false;
    if (!is(method, "openFeedback")) return false;
    engine::Application::services().openFeedback();
    // Reached only after the service was called, so true means the method ran, not that the
    // feedback screen opened.
    return true;
}

}  // namespace bridge
