/*
 * Answers the wheel's questions about the day from the running GameApp and its server time. Each
 * function that needs the app looks it up anew and, when there is none, does nothing or gives a
 * blank answer: false, a zeroed tm or an empty string.
 */
#include "screens/WheelDailyClock.h"

#include "app/GameApp.h"
#include "app/ServerTimeRules.h"
#include "app/SettingsKeys.h"
#include "app/UtilityRemote.h"
#include "engine/Application.h"

namespace wheel_clock {

namespace {
GameApp* liveApp() { return dynamic_cast<GameApp*>(engine::Application::getInstance()); }
}  // namespace

bool isDailySpinAvailable() {
    if (!liveApp()) return false;
    return UtilityTool::isCurrentValidTimeForDailyFeature(settings::kWheelSpinnedKey, settings::kWheelSpinCurrentTimeKey);
}

bool isTimeKnown() {
    GameApp* app = liveApp();
    return app && !app->isCurrentTimeBlank();
}

void requestTime() {
    if (GameApp* app = liveApp()) app->beginCheckServerTime(true);
}

std::tm now() {
    GameApp* app = liveApp();
    // Copies the struct out, so the caller holds no pointer into the app's clock.
    return app ? *app->getCurrentTime(false) : std::tm{};
}

std::string dateText(const std::tm& time) { return server_time::formatHttpDate(time); }

}  // namespace wheel_clock

namespace wheel_clock {

std::string lastDateText() {
    GameApp* app = liveApp();
    if (!app) return {};
    if (!app->_serverDateText.empty()) return app->_serverDateText;
    return app->isCurrentTimeBlank() ? std::string() : dateText(*app->getCurrentTime(false));
}

}  // namespace wheel_clock
