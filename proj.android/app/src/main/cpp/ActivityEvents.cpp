// What the activity forwards: pause, resume and the back key. They arrive on the Java UI
// thread and are handed to the game's main thread; before the game runs they are dropped.
#include <jni.h>

#include "engine/Application.h"
#include "engine/Director.h"
#include "platform/jni/MainThreadGate.h"

namespace {
template <class Fn>
void onMainThread(Fn fn) {
    jni::postToMainThread(fn);
}
}  // namespace

extern "C" JNIEXPORT void JNICALL Java_com_glintra_app_GlintraActivity_nativeOnPause(JNIEnv*, jclass) {
    onMainThread([] {
        if (engine::Application* app = engine::Application::getInstance()) app->applicationDidEnterBackground();
    });
}

extern "C" JNIEXPORT void JNICALL Java_com_glintra_app_GlintraActivity_nativeOnResume(JNIEnv*, jclass) {
    onMainThread([] {
        if (engine::Application* app = engine::Application::getInstance()) app->applicationWillEnterForeground();
    });
}

extern "C" JNIEXPORT void JNICALL Java_com_glintra_app_GlintraActivity_nativeOnBackPressed(JNIEnv*, jclass) {
    onMainThread([] { engine::Director::getInstance()->getEventDispatcher()->backKey(); });
}
