#pragma once
// Work that Java threads hand to the game's main thread (activity events, share results).
// The engine's director is made and destroyed on the main thread, so other threads may
// reach it only between open and close, which the host calls around its frame loop.
#include <functional>

namespace jni {

void openMainThreadGate();   // the director exists
void closeMainThreadGate();  // before the director is destroyed
// Queues fn for the main thread; false (and fn dropped) while the gate is closed.
bool postToMainThread(std::function<void()> fn);

}  // namespace jni
