#pragma once
// Calls into the Java side of the Android application: static methods without arguments
// of one class. On the desktop the same calls are answered by the host's platform
// services. A method that cannot be found never fails the call.
#include <string>

constexpr const char* kJavaUtilityClass = "com/glintra/utility/UtilityTool";

// The method's text result; empty when it cannot be found.
std::string getStringFromStaticMethodAtJNI(const char* classPath, const char* method, const char* signature);
// The method's result; true when it cannot be found.
bool getBoolFromStaticMethodAtJNI(const char* classPath, const char* method, const char* signature);
// Calls the method and ignores any result; nothing when it cannot be found.
void launchStaticMethodAtJNI(const char* classPath, const char* method, const char* signature);
