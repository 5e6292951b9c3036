#pragma once
// Calls into the Java side of the Android application: static methods without arguments
// of one class. Which side answers is chosen when the program is linked: the JNI bridge
// (Classes/platform/jni/) on Android, the host's platform services (Classes/platform/desktop/)
// on the desktop and in tests. A method that cannot be found never fails the call.
#include <optional>
#include <string>

constexpr const char* kJavaUtilityClass = "com/glintra/utility/UtilityTool";

// The method's text result; empty when it cannot be found.
std::string getStringFromStaticMethodAtJNI(const char* classPath, const char* method, const char* signature);
// The method's result; true when it cannot be found.
bool getBoolFromStaticMethodAtJNI(const char* classPath, const char* method, const char* signature);
// Calls the method and ignores any result; nothing when it cannot be found.
void launchStaticMethodAtJNI(const char* classPath, const char* method, const char* signature);

// What each bridge provides. "Missing" (no value, or false) covers a class or method that
// cannot be found, a signature that does not fit the call, and a method that threw.
namespace bridge {
// The signature must be "()Ljava/lang/String;". A null string answers "".
std::optional<std::string> callStringMethod(const char* classPath, const char* method, const char* signature);
// The signature must be "()Z".
std::optional<bool> callBoolMethod(const char* classPath, const char* method, const char* signature);
// Any result type, no arguments. True when the method ran.
bool callVoidMethod(const char* classPath, const char* method, const char* signature);
}  // namespace bridge
