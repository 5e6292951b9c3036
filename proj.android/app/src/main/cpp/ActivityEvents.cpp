// What the activity forwards: pause, resume and the back key. They arrive on the Java UI
// thread and are handed to the game's main thread through the engine's queue.
#include <jni.h>

#include "engine/Application.h"
#include "engine/Director.h"

namespace {
template <class Fn>
void onMainThread(Fn fn) {
    engine::Director::getInstance()->runOnMainThread(fn);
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
