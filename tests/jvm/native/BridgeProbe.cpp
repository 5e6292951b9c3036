// The native half of the JVM bridge test: calls the game library's bridge functions (the
// library is loaded first, by System.loadLibrary("glintra")) on the Java caller's thread or
// on a native thread the JVM has never seen, and reports what the game made of the answers.
#include <jni.h>

#include <functional>
#include <string>
#include <thread>

#include "app/GameApp.h"
#include "app/UtilityScreen.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "platform/JniBridge.h"
#include "platform/LocalizedString.h"
#include "platform/UtilityLinks.h"
#include "platform/UtilityPlatform.h"
#include "platform/jni/JniEnvironment.h"
#include "platform/jni/MainThreadGate.h"
#include "platform/jni/ShareBridgeJava.h"

namespace {

std::string text(JNIEnv* env, jstring s) { return jni::toUtf8(env, s); }

template <class Fn>
auto onNewThread(Fn fn) {
    decltype(fn()) result{};
    std::thread t([&] { result = fn(); });
    t.join();
    return result;
}

void drainMainThread() {
    for (int i = 0; i < 3; ++i) engine::Director::getInstance()->mainLoop(0);
}

// Counts what the activity forwarded.
struct ProbeApp : engine::Application {
    bool applicationDidFinishLaunching() override { return true; }
    void applicationDidEnterBackground() override { ++background; }
    void applicationWillEnterForeground() override { ++foreground; }
    int background = 0, foreground = 0, back = 0;
};
ProbeApp* g_probeApp = nullptr;

}  // namespace

extern "C" {

JNIEXPORT jstring JNICALL Java_com_glintra_test_BridgeProbe_getString(JNIEnv* env, jclass, jstring m, jstring sig) {
    return jni::newString(env, getStringFromStaticMethodAtJNI(kJavaUtilityClass, text(env, m).c_str(), text(env, sig).c_str()));
}

JNIEXPORT jboolean JNICALL Java_com_glintra_test_BridgeProbe_getBool(JNIEnv* env, jclass, jstring m, jstring sig) {
    return getBoolFromStaticMethodAtJNI(kJavaUtilityClass, text(env, m).c_str(), text(env, sig).c_str());
}

JNIEXPORT void JNICALL Java_com_glintra_test_BridgeProbe_launch(JNIEnv* env, jclass, jstring m, jstring sig) {
    launchStaticMethodAtJNI(kJavaUtilityClass, text(env, m).c_str(), text(env, sig).c_str());
}

JNIEXPORT jstring JNICALL Java_com_glintra_test_BridgeProbe_getStringOnNewThread(JNIEnv* env, jclass, jstring m, jstring sig) {
    const std::string method = text(env, m), signature = text(env, sig);
    return jni::newString(env, onNewThread([&] {
        return getStringFromStaticMethodAtJNI(kJavaUtilityClass, method.c_str(), signature.c_str());
    }));
}

JNIEXPORT jboolean JNICALL Java_com_glintra_test_BridgeProbe_getBoolOnNewThread(JNIEnv* env, jclass, jstring m, jstring sig) {
    const std::string method = text(env, m), signature = text(env, sig);
    return onNewThread([&] { return getBoolFromStaticMethodAtJNI(kJavaUtilityClass, method.c_str(), signature.c_str()); });
}

JNIEXPORT void JNICALL Java_com_glintra_test_BridgeProbe_launchOnNewThread(JNIEnv* env, jclass, jstring m, jstring sig) {
    const std::string method = text(env, m), signature = text(env, sig);
    onNewThread([&] {
        launchStaticMethodAtJNI(kJavaUtilityClass, method.c_str(), signature.c_str());
        return 0;
    });
}

// Many calls inside one native call, where nothing frees a leaked local reference for us.
JNIEXPORT jint JNICALL Java_com_glintra_test_BridgeProbe_countSameAnswers(JNIEnv* env, jclass, jstring m, jstring sig, jint times) {
    const std::string method = text(env, m), signature = text(env, sig);
    const std::string first = getStringFromStaticMethodAtJNI(kJavaUtilityClass, method.c_str(), signature.c_str());
    jint same = 0;
    for (jint i = 0; i < times; ++i)
        same += getStringFromStaticMethodAtJNI(kJavaUtilityClass, method.c_str(), signature.c_str()) == first;
    return same;
}

JNIEXPORT jstring JNICALL Java_com_glintra_test_BridgeProbe_writablePath(JNIEnv* env, jclass) {
    return jni::newString(env, UtilityTool::getWritablePath());
}

// Shows a screen, asks for the store page, and answers the text of the note that came up
// ("" when none did, "opened" when rateThisApp reported success).
JNIEXPORT jstring JNICALL Java_com_glintra_test_BridgeProbe_rateThisAppNote(JNIEnv* env, jclass, jstring resources, jstring data) {
    engine::FileUtils::getInstance()->setResourceRoot(text(env, resources));
    engine::FileUtils::getInstance()->setWritablePath(text(env, data));
    engine::UserDefault::setInstance(engine::UserDefault::createInMemory());
    engine::Director* director = engine::Director::getInstance();
    director->setFrameSize({640, 1136});
    GameApp app;
    UtilityTool::configGlobalResouceSetting();
    auto scene = engine::Scene::create();
    auto screen = engine::Layer::create();
    scene->addChild(screen.get(), 1, kMainLayerTag);
    director->runWithScene(scene.get());
    std::string note = UtilityTool::rateThisApp() ? "opened" : "";
    for (const auto& child : screen->getChildren())
        if (auto* label = dynamic_cast<engine::Label*>(child.get())) note = label->getString();
    engine::Director::destroyInstance();
    return jni::newString(env, note);
}

JNIEXPORT jstring JNICALL Java_com_glintra_test_BridgeProbe_localized(JNIEnv* env, jclass, jstring key) {
    return jni::newString(env, LocalizedString(text(env, key)));
}

// Configures the share service and shares once; answers the results the game's call-back
// saw on the main thread, as "platform:status:message" separated by ';'. The Java side
// joins the controller's answering thread (waitForAnswer) before the results are read.
JNIEXPORT jstring JNICALL Java_com_glintra_test_BridgeProbe_share(JNIEnv* env, jclass, jint platform, jstring title,
                                                                  jstring body, jstring url, jobject waitForAnswer) {
    jni::openMainThreadGate();  // this thread plays the game's main thread
    share::setShareService(share::createJavaShareService());
    share::ShareService& service = share::getShareService();
    service.createService("0123456789abcdef01234567");
    service.setSsoRedirectUrl(0, "https://sns.example.com/sina2/callback");
    service.setQQAppIdAndKey("1100000000", "qqKeyAbCdEf12345");
    service.setTargetUrl(text(env, url));
    service.setPlatforms({0, 4, 3, 1, 2});
    std::string results;
    share::ShareRequest request;
    request.platform = platform;
    request.title = text(env, title);
    request.text = text(env, body);
    request.imagePath = "/data/files/ShareScoreImage.jpg";
    request.url = text(env, url);
    service.directShare(request, [&results](int p, int status, const std::string& message) {
        results += std::to_string(p) + ":" + std::to_string(status) + ":" + message + ";";
    });
    jclass runnable = env->GetObjectClass(waitForAnswer);
    env->CallVoidMethod(waitForAnswer, env->GetMethodID(runnable, "run", "()V"));
    env->DeleteLocalRef(runnable);
    if (env->ExceptionCheck()) return nullptr;  // the Java caller sees the exception
    drainMainThread();
    jni::closeMainThreadGate();
    return jni::newString(env, results);
}

// The game starts: the activity's events reach it from now on.
JNIEXPORT void JNICALL Java_com_glintra_test_BridgeProbe_startGame(JNIEnv*, jclass) {
    g_probeApp = new ProbeApp;
    engine::Director::getInstance()->getEventDispatcher()->onBackKey = [] { ++g_probeApp->back; };
    jni::openMainThreadGate();
}

// Runs the game's frames and answers what arrived, as "background foreground back".
JNIEXPORT jstring JNICALL Java_com_glintra_test_BridgeProbe_stopGame(JNIEnv* env, jclass) {
    drainMainThread();
    jni::closeMainThreadGate();
    const std::string seen = std::to_string(g_probeApp->background) + " " + std::to_string(g_probeApp->foreground) +
                             " " + std::to_string(g_probeApp->back);
    engine::Director::destroyInstance();
    delete g_probeApp;
    g_probeApp = nullptr;
    return jni::newString(env, seen);
}

}  // extern "C"
