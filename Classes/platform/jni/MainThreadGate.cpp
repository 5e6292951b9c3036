/*
 * Keeps an open flag under a mutex and forwards work to the director only while it is set; testing
 * and queueing share one lock, so closing waits for a post in progress.
 */
#include "platform/jni/MainThreadGate.h"

#include <mutex>

#include "engine/Director.h"

namespace jni {
namespace {
std::mutex g_mutex;
bool g_open = false;
}  // namespace

void openMainThreadGate() {
    engine::Director::getInstance();
    std::lock_guard<std::mutex> lock(g_mutex);
    g_open = true;
}

void closeMainThreadGate() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_open = false;
}

bool postToMainThread(std::function<void()> fn) {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_open) return false;
    engine::Director::getInstance()->runOnMainThread(std::move(fn));
    return true;
}

}  // namespace jni
