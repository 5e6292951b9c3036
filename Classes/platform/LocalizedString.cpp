/*
 * Looks up texts by key in a table that is filled from the device language's strings file on the
 * first lookup and then shared by all later ones. The engine's language is mapped to the parser's
 * own language type, which names the file; parsing and the fallback to the key are left to the
 * localized namespace. A language change shows only after PurgeLocalizedStringCache, since a
 * filled table is never compared with the current language.
 */
#include "platform/LocalizedString.h"

#include <utility>

#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "platform/LocalizedStringParser.h"

namespace {
// Being empty is the only sign that the table is not loaded, so there is no separate flag to keep
// in step.
localized::StringTable g_cache;

// The engine's language of each device language the game tells apart.
constexpr std::pair<localized::DeviceLanguage, engine::LanguageType> kLanguages[] = {
    {localized::DeviceLanguage::English, engine::LanguageType::ENGLISH},
    {localized::DeviceLanguage::Chinese, engine::LanguageType::CHINESE},
    {localized::DeviceLanguage::French, engine::LanguageType::FRENCH},
    {localized::DeviceLanguage::Italian, engine::LanguageType::ITALIAN},
    {localized::DeviceLanguage::German, engine::LanguageType::GERMAN},
    {localized::DeviceLanguage::Spanish, engine::LanguageType::SPANISH},
    {localized::DeviceLanguage::Dutch, engine::LanguageType::DUTCH},
    {localized::DeviceLanguage::Russian, engine::LanguageType::RUSSIAN},
    {localized::DeviceLanguage::Korean, engine::LanguageType::KOREAN},
    {localized::DeviceLanguage::Japanese, engine::LanguageType::JAPANESE},
    {localized::DeviceLanguage::Hungarian, engine::LanguageType::HUNGARIAN},
    {localized::DeviceLanguage::Portuguese, engine::LanguageType::PORTUGUESE},
    {localized::DeviceLanguage::Arabic, engine::LanguageType::ARABIC},
};

// Gives English both when there is no application object yet and when the engine's language has no
// row in kLanguages.
localized::DeviceLanguage deviceLanguage() {
    engine::Application* app = engine::Application::getInstance();
    const engine::LanguageType current = app ? app->getCurrentLanguage() : engine::LanguageType::ENGLISH;
    for (const auto& [device, type] : kLanguages)
        if (type == current) return device;
    return localized::DeviceLanguage::English;
}
}  // namespace

// Reads kLanguages in the other direction. Unknown codes become DeviceLanguage::Other, which has
// no row, so they fall through to OTHER rather than to English.
engine::LanguageType languageTypeFromCode(std::string_view code) {
    const localized::DeviceLanguage device = localized::languageFromCode(code);
    for (const auto& [d, type] : kLanguages)
        if (d == device) return type;
    return engine::LanguageType::OTHER;
}

std::string currentStringsFileName() { return localized::stringsFileForLanguage(deviceLanguage()); }

std::string LocalizedString(const std::string& key, const std::string&) {
    if (g_cache.empty()) {
        // Read once; a missing file leaves the cache empty and every key shows as itself.
        std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(currentStringsFileName());
        // The view points into bytes, which ends with this block; that works because the table
        // holds strings of its own.
        g_cache = localized::parseStringsFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return localized::lookupLocalizedString(g_cache, key);
}

void PurgeLocalizedStringCache() { g_cache.clear(); }
