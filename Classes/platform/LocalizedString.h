#pragma once
// Every visible text, and many picture names, are looked up by key in the strings file of
// the device language. A key without a text shows as itself.
#include <string>

std::string LocalizedString(const std::string& key, const std::string& comment = "");
// Empties the text cache; the next lookup reads the strings file again.
void PurgeLocalizedStringCache();
// The strings file of the present device language ("Localized_en", ...).
std::string currentStringsFileName();
