#pragma once
// The process's Java VM as the game library sees it: kept at JNI_OnLoad together with the
// class loader of the application's classes, so that any thread (the game's own, or one the
// JVM never saw) can find them. Threads the JVM does not know are attached on first use and
// detached when they end.
#include <jni.h>

#include <string>

namespace jni {

// The calling thread's environment, attaching the thread when needed; null before
// JNI_OnLoad or when the VM refuses to attach.
JNIEnv* currentEnv();

// A class by its path ("com/glintra/utility/UtilityTool") as a local reference, through the
// application's class loader; null, with the exception cleared, when there is none.
jclass findClass(JNIEnv* env, const char* classPath);

// Clears a pending Java exception; true when there was one.
bool clearException(JNIEnv* env);

// Java text to UTF-8 and back (characters beyond U+FFFF included). A null jstring is "".
std::string toUtf8(JNIEnv* env, jstring text);
jstring newString(JNIEnv* env, const std::string& utf8);  // a local reference

// Every local reference made while it lives is freed when it ends.
class LocalFrame {
public:
    explicit LocalFrame(JNIEnv* env, jint capacity = 16) : _env(env), _pushed(env->PushLocalFrame(capacity) == JNI_OK) {
        if (!_pushed) clearException(env);
    }
    ~LocalFrame() {
        if (_pushed) _env->PopLocalFrame(nullptr);
    }
    LocalFrame(const LocalFrame&) = delete;
    LocalFrame& operator=(const LocalFrame&) = delete;
    bool ok() const { return _pushed; }

private:
    JNIEnv* _env;
    bool _pushed;
};

}  // namespace jni
