/*
 * Writes single settings to UserDefault, converting text where needed, and resets a fixed set of
 * them when the application version changes. The setters leave flushing to their caller; the
 * version check flushes once after its resets.
 */
#include "app/UtilitySettings.h"

#include <cstdint>
#include <cstdlib>

#include "app/SettingsKeys.h"
#include "engine/UserDefault.h"
#include "platform/UtilityPlatform.h"

namespace UtilityTool {

using engine::UserDefault;

void setUserDefaultStringForKey(const std::string& key, const std::string& text) {
    UserDefault::getInstance()->setStringForKey(key, text);
}

void setUserDefaultIntegerForKey(const std::string& key, int value) {
    UserDefault::getInstance()->setIntegerForKey(key, value);
}

int setUserDefaultIntegerForKey(const std::string& key, const std::string& text) {
    // atoi's rule without its undefined behaviour on overflow: saturate to the int range.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    // "3000000000" is stored as 2147483647; a plain cast would not keep the value.
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    int value = static_cast<int>(v);
    UserDefault::getInstance()->setIntegerForKey(key, value);
    return value;
}

void setUserDefaultBoolForKey(const std::string& key, int value) {
    UserDefault::getInstance()->setBoolForKey(key, value != 0);
}

bool setUserDefaultBoolForKey(const std::string& key, const std::string& text) {
    // The comparison is exact, so "true", "01" and " 1" all store false.
    bool value = text == "1";
    UserDefault::getInstance()->setBoolForKey(key, value);
    return value;
}

void checkToResetLocalKeyValue() {
    UserDefault* store = UserDefault::getInstance();
    const std::string current = getAppVersion();
    std::string stored = store->getStringForKey(settings::kCurrentAppVersionKey);
    // On a first start there is no old version to reset from. The current one is recorded, the
    // test below then finds both equal, and the function returns without clearing or flushing
    // anything.
    if (stored.empty()) {
        setUserDefaultStringForKey(settings::kCurrentAppVersionKey, current);
        stored = current;
    }
    if (stored == current) return;
    for (int i = 0; i < settings::kShareSocialPlatformCount; ++i) setUserDefaultBoolForKey(settings::shareSocialSuccessKey(i), 0);
    for (const settings::ClearedOnUpdate& k : settings::keysClearedOnUpdate()) {
        if (k.type == settings::SettingType::Bool) setUserDefaultBoolForKey(k.key, 0);
        else setUserDefaultIntegerForKey(k.key, 0);
    }
    // Recording the current version makes the next call return early, so the resets run once per
    // version change.
    setUserDefaultStringForKey(settings::kPreviousAppVersionKey, stored);
    setUserDefaultStringForKey(settings::kCurrentAppVersionKey, current);
    store->flush();
}

}  // namespace UtilityTool
