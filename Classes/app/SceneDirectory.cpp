#include "app/SceneDirectory.h"

#include <cstdio>

#include "engine/Director.h"
#include "engine/Transition.h"
#include "engine/Log.h"

SceneDirectory& SceneDirectory::shared() {
    static SceneDirectory directory;
    return directory;
}

bool enterScreen(const SceneDirectory::SceneFactory& factory, float fade, const char* screenName) {
    if (!factory) {
        engine::logWarning("glintra", "the %s screen is not built yet; staying here", screenName);
        return false;
    }
    engine::RefPtr<engine::Scene> scene = factory();
    if (!scene) return false;
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(fade, scene.get()).get());
    return true;
}
