/*
 * Connects native code to the Java VM. JNI_OnLoad runs first and fills three process-wide values:
 * the class loader, its loadClass method and, last of all, the VM pointer. From then on a thread
 * asks currentEnv() for its environment and passes it to findClass() and the string helpers, which
 * turn Java exceptions into null or empty results, so callers test what they get back.
 */
#include "platform/jni/JniEnvironment.h"

#include <atomic>
#include <string>

#include "platform/JniBridge.h"
#include "platform/Utf16.h"

namespace jni {
namespace {

// Null until JNI_OnLoad stores it as its last step, so a thread that reads a non-null VM here also
// sees the two plain variables below already written.
std::atomic<JavaVM*> g_vm{nullptr};
jobject g_classLoader = nullptr;     // global reference, kept for the life of the process
jmethodID g_loadClass = nullptr;     // ClassLoader.loadClass(String)

// Detaches, when the thread ends, a thread that currentEnv() attached.
struct AttachedThread {
    // Stays null on a thread the VM already knew, which makes the destructor leave Java's own
    // threads attached.
    JNIEnv* env = nullptr;
    ~AttachedThread() {
        if (JavaVM* vm = g_vm.load(); env && vm) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

// The loader of the application's bridge class, or else the loading thread's context loader.
jobject findApplicationLoader(JNIEnv* env) {
    jobject loader = nullptr;
    if (jclass anchor = env->FindClass(kJavaUtilityClass)) {
        jclass classClass = env->FindClass("java/lang/Class");
        jmethodID getLoader = env->GetMethodID(classClass, "getClassLoader", "()Ljava/lang/ClassLoader;");
        loader = env->CallObjectMethod(anchor, getLoader);
    }
    // A failed FindClass leaves an exception pending, and most JNI calls are forbidden in that
    // state, so it is cleared before the second attempt. The null test covers classes of the
    // bootstrap loader, for which Java returns no loader.
    if (clearException(env) || !loader) {
        jclass threadClass = env->FindClass("java/lang/Thread");
        jmethodID current = env->GetStaticMethodID(threadClass, "currentThread", "()Ljava/lang/Thread;");
        jmethodID getContext = env->GetMethodID(threadClass, "getContextClassLoader", "()Ljava/lang/ClassLoader;");
        jobject thread = env->CallStaticObjectMethod(threadClass, current);
        loader = thread ? env->CallObjectMethod(thread, getContext) : nullptr;
        if (clearException(env)) loader = nullptr;
    }
    return loader;
}

}  // namespace

JNIEnv* currentEnv() {
    JavaVM* vm = g_vm.load();
    if (!vm) return nullptr;
    void* env = nullptr;
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_6);
    if (state == JNI_OK) return static_cast<JNIEnv*>(env);
    // Other codes, such as JNI_EVERSION, would not be cured by attaching.
    if (state != JNI_EDETACHED) return nullptr;
    JNIEnv* attached = nullptr;
    // The JDK's header and the NDK's differ in the type of the first argument.
#ifdef __ANDROID__
    if (vm->AttachCurrentThread(&attached, nullptr) != JNI_OK) return nullptr;
#else
    if (vm->AttachCurrentThread(reinterpret_cast<void**>(&attached), nullptr) != JNI_OK) return nullptr;
#endif
    // Arms the destructor that detaches at thread exit. Later calls on this thread get JNI_OK from
    // GetEnv and return earlier.
    t_attached.env = attached;
    return attached;
}

jclass findClass(JNIEnv* env, const char* classPath) {
    if (!classPath || !*classPath) return nullptr;
    // FindClass is the second choice because, on a thread attached from native code, it searches
    // the system loader and misses the application's classes.
    if (!g_classLoader || !g_loadClass) {
        jclass c = env->FindClass(classPath);
        return clearException(env) ? nullptr : c;
    }
    // loadClass wants dots where JNI paths have slashes: "com/glintra/share/ShareController"
    // becomes "com.glintra.share.ShareController".
    std::string dotted(classPath);
    for (char& ch : dotted)
        if (ch == '/') ch = '.';
    jstring name = newString(env, dotted);
    if (!name) return nullptr;
    jobject c = env->CallObjectMethod(g_classLoader, g_loadClass, name);
    // Freed at once, since an attached native thread without a local frame would hold it until it
    // detaches.
    env->DeleteLocalRef(name);
    if (clearException(env)) return nullptr;
    return static_cast<jclass>(c);
}

bool clearException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

std::string toUtf8(JNIEnv* env, jstring text) {
    if (!text) return "";
    const jsize length = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return "";
    }
    // The length is passed because GetStringChars does not promise a terminating zero. JNI's own
    // UTF calls are avoided: they use a modified UTF-8 that writes characters above U+FFFF as two
    // surrogates.
    std::string out = utf16::toUtf8(std::u16string_view(reinterpret_cast<const char16_t*>(chars), size_t(length)));
    env->ReleaseStringChars(text, chars);
    return out;
}

jstring newString(JNIEnv* env, const std::string& utf8) {
    const std::u16string wide = utf16::fromUtf8(utf8);
    // NewString counts UTF-16 units, as wide.size() does, so a character above U+FFFF counts as
    // two.
    jstring s = env->NewString(reinterpret_cast<const jchar*>(wide.data()), jsize(wide.size()));
    if (clearException(env)) return nullptr;
    return s;
}

}  // namespace jni

// The Java VM loads the game library: keep the VM and the application's class loader.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    void* raw = nullptr;
    if (vm->GetEnv(&raw, JNI_VERSION_1_6) != JNI_OK) return JNI_ERR;
    JNIEnv* env = static_cast<JNIEnv*>(raw);
    {
        // Frees the local references of the lookup; the global reference made inside outlives the
        // frame.
        jni::LocalFrame frame(env);
        if (jobject loader = jni::findApplicationLoader(env)) {
            jclass loaderClass = env->FindClass("java/lang/ClassLoader");
            jni::g_loadClass = env->GetMethodID(loaderClass, "loadClass", "(Ljava/lang/String;)Ljava/lang/Class;");
            // The loader is kept only once loadClass is known, because findClass() needs both.
            if (!jni::clearException(env) && jni::g_loadClass) jni::g_classLoader = env->NewGlobalRef(loader);
        }
        jni::clearException(env);
    }
    jni::g_vm.store(vm);
    return JNI_VERSION_1_6;
}
