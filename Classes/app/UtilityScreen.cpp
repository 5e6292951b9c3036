/*
 * Sets the resource search paths and design resolution for the platform and language, and passes
 * size questions on to the screen functions, which take plain numbers.
 */
#include "app/UtilityScreen.h"

#include "app/GameApp.h"
#include "app/ScreenMetrics.h"
#include "engine/Application.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"

namespace UtilityTool {

void configGlobalResouceSetting() {
    engine::Application* app = engine::Application::getInstance();
    // With no Application object the language counts as not Chinese and the device as not an iPad,
    // while the Ogg sounds stay on.
    const bool chinese = app && app->getCurrentLanguage() == engine::LanguageType::CHINESE;
    const bool ipad = app && app->getTargetPlatform() == engine::Platform::iPad;
    const screen::ResourceRecord record = screen::chooseResourceRecord(ipad);
    // The desktop stands in for the Android build, so it reads the Ogg sounds too.
    const bool oggSounds = !app || app->getTargetPlatform() != engine::Platform::iPad;
    engine::FileUtils::getInstance()->setSearchPaths(
        screen::resourceSearchPaths(screen::resourceLanguageCode(chinese), record.directory, oggSounds));
    engine::Director* d = engine::Director::getInstance();
    d->setContentScaleFactor(1.0f);
    // FixedWidth keeps the design width and lets the visible height follow the window's shape, so
    // layouts must measure from the visible size, not from designHeight.
    d->setDesignResolutionSize(record.designWidth, record.designHeight, engine::ResolutionPolicy::FixedWidth);
}

int getDeviceType(const engine::Size& frame) { return screen::getDeviceType(frame.width, frame.height); }

float getScaleRatioBySize(const engine::Size& picture, ScaleSpriteTypes type) {
    return screen::getScaleRatioBySize(picture.width, picture.height, type, GameApp::_screenResolutionType);
}

float getScaleRatioByMaxSize(float available, float needed) { return screen::getScaleRatioByMaxSize(available, needed); }

}  // namespace UtilityTool
