/*
 * Turns the bridge's missing answers into plain defaults, so callers need no optional: empty text,
 * true for a yes-or-no question, and silence for a void call.
 */
#include "platform/JniBridge.h"

std::string getStringFromStaticMethodAtJNI(const char* classPath, const char* method, const char* signature) {
    return bridge::callStringMethod(classPath, method, signature).value_or("");
}

bool getBoolFromStaticMethodAtJNI(const char* classPath, const char* method, const char* signature) {
    return bridge::callBoolMethod(classPath, method, signature).value_or(true);
}

void launchStaticMethodAtJNI(const char* classPath, const char* method, const char* signature) {
    bridge::callVoidMethod(classPath, method, signature);
}
