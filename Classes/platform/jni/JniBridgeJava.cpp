// The Android bridge: static methods of the application's Java classes, called over JNI
// from any thread. A class or method that cannot be found, a signature that does not fit
// the call, and a method that throws (its exception cleared) all count as missing.
#include <cstring>

#include "platform/JniBridge.h"
#include "platform/jni/JniEnvironment.h"

namespace bridge {
namespace {

// The static method, or null with any exception cleared. Only methods without arguments.
jmethodID findStatic(JNIEnv* env, jclass c, const char* method, const char* signature) {
    if (!method || !signature || std::strncmp(signature, "()", 2) != 0) return nullptr;
    jmethodID id = env->GetStaticMethodID(c, method, signature);
    return jni::clearException(env) ? nullptr : id;
}

bool returns(const char* signature, const char* type) {
    return signature && std::strncmp(signature, "()", 2) == 0 && std::strcmp(signature + 2, type) == 0;
}

}  // namespace

std::optional<std::string> callStringMethod(const char* classPath, const char* method, const char* signature) {
    if (!returns(signature, "Ljava/lang/String;")) return std::nullopt;
    JNIEnv* env = jni::currentEnv();
    if (!env) return std::nullopt;
    jni::LocalFrame frame(env);
    if (!frame.ok()) return std::nullopt;
    jclass c = jni::findClass(env, classPath);
    jmethodID id = c ? findStatic(env, c, method, signature) : nullptr;
    if (!id) return std::nullopt;
    jobject result = env->CallStaticObjectMethod(c, id);
    if (jni::clearException(env)) return std::nullopt;
    return jni::toUtf8(env, static_cast<jstring>(result));
}

std::optional<bool> callBoolMethod(const char* classPath, const char* method, const char* signature) {
    if (!returns(signature, "Z")) return std::nullopt;
    JNIEnv* env = jni::currentEnv();
    if (!env) return std::nullopt;
    jni::LocalFrame frame(env);
    if (!frame.ok()) return std::nullopt;
    jclass c = jni::findClass(env, classPath);
    jmethodID id = c ? findStatic(env, c, method, signature) : nullptr;
    if (!id) return std::nullopt;
    const jboolean result = env->CallStaticBooleanMethod(c, id);
    if (jni::clearException(env)) return std::nullopt;
    return result == JNI_TRUE;
}

bool callVoidMethod(const char* classPath, const char* method, const char* signature) {
    JNIEnv* env = jni::currentEnv();
    if (!env || !signature) return false;
    jni::LocalFrame frame(env);
    if (!frame.ok()) return false;
    jclass c = jni::findClass(env, classPath);
    jmethodID id = c ? findStatic(env, c, method, signature) : nullptr;
    if (!id) return false;
    // The call must match the declared result type; a result is dropped with the frame.
    switch (signature[2]) {
    case 'V': env->CallStaticVoidMethod(c, id); break;
    case 'Z': env->CallStaticBooleanMethod(c, id); break;
    case 'B': env->CallStaticByteMethod(c, id); break;
    case 'C': env->CallStaticCharMethod(c, id); break;
    case 'S': env->CallStaticShortMethod(c, id); break;
    case 'I': env->CallStaticIntMethod(c, id); break;
    case 'J': env->CallStaticLongMethod(c, id); break;
    case 'F': env->CallStaticFloatMethod(c, id); break;
    case 'D': env->CallStaticDoubleMethod(c, id); break;
    case 'L':
    case '[': env->CallStaticObjectMethod(c, id); break;
    default: return false;
    }
    return !jni::clearException(env);
}

}  // namespace bridge
