#pragma once
// The one set of settings setters. They write one value and do not flush; the text
// variants read values that the remote configuration sends as text.
#include <string>

namespace UtilityTool {

void setUserDefaultStringForKey(const std::string& key, const std::string& text);
void setUserDefaultIntegerForKey(const std::string& key, int value);
// The C library's decimal conversion: leading digits, 0 when there are none.
int setUserDefaultIntegerForKey(const std::string& key, const std::string& text);
void setUserDefaultBoolForKey(const std::string& key, int value);
// True exactly when the text is "1".
bool setUserDefaultBoolForKey(const std::string& key, const std::string& text);

// After an application update: the share bonuses, the rate prompt and the login bonus
// are offered again, and the previous version is remembered.
void checkToResetLocalKeyValue();

}  // namespace UtilityTool
