// The Android share service: the share vendor's Java controller, over JNI. The controller
// reports each result by calling back ShareController.nativeOnShareResult with the number
// the request was sent with, on whatever thread it likes; the game's call-back then runs on
// the main thread.
#include <jni.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "platform/jni/JniEnvironment.h"
#include "platform/jni/MainThreadGate.h"
#include "platform/jni/ShareBridgeJava.h"

namespace share {
namespace {

constexpr const char* kJavaShareClass = "com/glintra/share/ShareController";

// Guards g_pending, which directShare() fills and Java's reporting threads read and erase.
std::mutex g_pendingMutex;
std::map<jlong, ShareResultCallback> g_pending;  // request number -> the game's call-back
std::atomic<jlong> g_nextRequest{1};

// Calls a static void method of the controller; `call` passes the arguments. False when
// the class or method is missing or the method threw.
template <class Call>
bool callController(const char* method, const char* signature, Call call) {
    JNIEnv* env = jni::currentEnv();
    if (!env) return false;
    // Frees the strings and arrays that `call` creates, so the lambdas below never delete their
    // local references.
    jni::LocalFrame frame(env);
    if (!frame.ok()) return false;
    jclass c = jni::findClass(env, kJavaShareClass);
    if (!c) return false;
    jmethodID id = env->GetStaticMethodID(c, method, signature);
    // A missing method leaves NoSuchMethodError pending, which has to be cleared before the thread
    // goes on using JNI.
    if (jni::clearException(env) || !id) return false;
    call(env, c, id);
    // True means only that the Java method returned without throwing; the outcome of a share
    // arrives later in nativeOnShareResult.
    return !jni::clearException(env);
}

// The posted lambda owns the callback and the message, so nothing in it refers to the reporting
// thread's stack when the main thread runs it.
void deliver(ShareResultCallback callback, int platform, int status, std::string message) {
    if (!callback) return;
    jni::postToMainThread(
        [callback = std::move(callback), platform, status, message = std::move(message)] { callback(platform, status, message); });
}

class JavaShareService : public ShareService {
public:
    void createService(const std::string& appKey) override { callWithTexts("createService", {appKey}); }
    void setSsoRedirectUrl(int platform, const std::string& url) override {
        callController("setSsoRedirectUrl", "(ILjava/lang/String;)V", [&](JNIEnv* env, jclass c, jmethodID id) {
            env->CallStaticVoidMethod(c, id, jint(platform), jni::newString(env, url));
        });
    }
    void setQQAppIdAndKey(const std::string& appId, const std::string& appKey) override {
        callWithTexts("setQQAppIdAndKey", {appId, appKey});
    }
    void setWeChatAppIdAndSecret(const std::string& appId, const std::string& appSecret) override {
        callWithTexts("setWeChatAppIdAndSecret", {appId, appSecret});
    }
    void setTargetUrl(const std::string& url) override { callWithTexts("setTargetUrl", {url}); }
    void setPlatforms(const std::vector<int>& platforms) override {
        callController("setPlatforms", "([I)V", [&](JNIEnv* env, jclass c, jmethodID id) {
            jintArray array = env->NewIntArray(jsize(platforms.size()));
            // The exception of the failed allocation stays pending, and callController() clears it
            // and returns false.
            if (!array) return;
            // SetIntArrayRegion reads jint elements, hence the copy into a vector of that type.
            std::vector<jint> values(platforms.begin(), platforms.end());
            env->SetIntArrayRegion(array, 0, jsize(values.size()), values.data());
            env->CallStaticVoidMethod(c, id, array);
        });
    }

    void directShare(const ShareRequest& r, ShareResultCallback callback) override {
        // The number is registered before Java is called, because the result may arrive on another
        // thread before the call returns. The lock is not held during the call, so that a report
        // can take it.
        const jlong request = g_nextRequest++;
        {
            std::lock_guard<std::mutex> lock(g_pendingMutex);
            g_pending[request] = callback;
        }
        // The closing J of the signature is the 64-bit request number, which Java hands back as
        // the first argument of nativeOnShareResult.
        const bool sent = callController(
            "directShare", "(IILjava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
            [&](JNIEnv* env, jclass c, jmethodID id) {
                env->CallStaticVoidMethod(c, id, jint(r.platform), jint(r.mediaKind), jni::newString(env, r.title),
                                          jni::newString(env, r.text), jni::newString(env, r.imagePath),
                                          jni::newString(env, r.url), request);
            });
        if (sent) return;
        {
            // A failed call must leave no entry behind. The game then hears of the failure through
            // deliver(), the same path as a real result.
            std::lock_guard<std::mutex> lock(g_pendingMutex);
            g_pending.erase(request);
        }
        deliver(std::move(callback), r.platform, kShareStatusNoService, "");
    }

private:
    // A method whose arguments are all texts.
    void callWithTexts(const char* method, std::initializer_list<std::string> texts) {
        // Builds one String parameter for each text: two texts give
        // "(Ljava/lang/String;Ljava/lang/String;)V".
        std::string signature = "(";
        for (size_t i = 0; i < texts.size(); ++i) signature += "Ljava/lang/String;";
        signature += ")V";
        callController(method, signature.c_str(), [&](JNIEnv* env, jclass c, jmethodID id) {
            auto it = texts.begin();
            // The list must hold one or two texts, as the callers above pass.
            if (texts.size() == 1) {
                env->CallStaticVoidMethod(c, id, jni::newString(env, *it));
            } else {
                // Done in a statement of its own because C++ does not fix the order in which
                // arguments are evaluated, and the iterator must move before the second text is
                // read.
                jstring first = jni::newString(env, *it++);
                env->CallStaticVoidMethod(c, id, first, jni::newString(env, *it));
            }
        });
    }
};

}  // namespace

std::unique_ptr<ShareService> createJavaShareService() { return std::make_unique<JavaShareService>(); }

}  // namespace share

// ShareController.nativeOnShareResult(long request, int platform, int status, String message)
extern "C" JNIEXPORT void JNICALL Java_com_glintra_share_ShareController_nativeOnShareResult(
    JNIEnv* env, jclass, jlong request, jint platform, jint status, jstring message) {
    using namespace share;
    ShareResultCallback callback;
    {
        std::lock_guard<std::mutex> lock(g_pendingMutex);
        auto it = g_pending.find(request);
        if (it == g_pending.end()) return;  // an unknown or already finished request
        callback = it->second;
        // A started status leaves the entry in place for a later report. Other statuses end the
        // request, so a repeated final report finds nothing and is ignored.
        if (status != kShareStatusStarted) g_pending.erase(it);
    }
    // Converted here, while the jstring is still valid on this thread, and after the lock has been
    // released.
    deliver(std::move(callback), platform, status, jni::toUtf8(env, message));
}
