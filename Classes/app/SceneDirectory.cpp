/*
 * Looks up the screen table in the hook registry and switches scenes through a factory from it.
 */
#include "app/SceneDirectory.h"

#include "app/GameHooks.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Transition.h"

SceneDirectory& SceneDirectory::shared() { return GameHooks::shared().screens; }

bool enterScreen(const SceneDirectory::SceneFactory& factory, float fade, const char* screenName) {
    if (!factory) {
        engine::logWarning("glintra", "the %s screen is not built yet; staying here", screenName);
        return false;
    }
    engine::RefPtr<engine::Scene> scene = factory();
    // A factory may also return no scene; the running one then stays and, unlike above, nothing is
    // logged.
    if (!scene) return false;
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(fade, scene.get()).get());
    return true;
}
