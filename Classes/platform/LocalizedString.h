#pragma once
// Every visible text, and many picture names, are looked up by key in the strings file of
// the device language. A key without a text shows as itself.
#include <string>
#include <string_view>

#include "engine/Application.h"

std::string LocalizedString(const std::string& key, const std::string& comment = "");
// Empties the text cache; the next lookup reads the strings file again.
void PurgeLocalizedStringCache();
// The strings file of the present device language ("Localized_en", ...).
std::string currentStringsFileName();
// The device language of a language code, by the game's rule (ISO codes such as "de" and
// the strings files' names such as "ge" alike; see localized::languageFromCode).
engine::LanguageType languageTypeFromCode(std::string_view code);
