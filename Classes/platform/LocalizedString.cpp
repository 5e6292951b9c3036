#include "platform/LocalizedString.h"

#include "engine/Application.h"
#include "engine/FileUtils.h"
#include "platform/LocalizedStringParser.h"

namespace {
localized::StringTable g_cache;

localized::DeviceLanguage deviceLanguage() {
    using engine::LanguageType;
    using localized::DeviceLanguage;
    engine::Application* app = engine::Application::getInstance();
    switch (app ? app->getCurrentLanguage() : LanguageType::ENGLISH) {
    case LanguageType::CHINESE: return DeviceLanguage::Chinese;
    case LanguageType::FRENCH: return DeviceLanguage::French;
    case LanguageType::ITALIAN: return DeviceLanguage::Italian;
    case LanguageType::GERMAN: return DeviceLanguage::German;
    case LanguageType::SPANISH: return DeviceLanguage::Spanish;
    case LanguageType::DUTCH: return DeviceLanguage::Dutch;
    case LanguageType::RUSSIAN: return DeviceLanguage::Russian;
    case LanguageType::KOREAN: return DeviceLanguage::Korean;
    case LanguageType::JAPANESE: return DeviceLanguage::Japanese;
    case LanguageType::HUNGARIAN: return DeviceLanguage::Hungarian;
    case LanguageType::PORTUGUESE: return DeviceLanguage::Portuguese;
    case LanguageType::ARABIC: return DeviceLanguage::Arabic;
    default: return DeviceLanguage::English;
    }
}
}  // namespace

std::string currentStringsFileName() { return localized::stringsFileForLanguage(deviceLanguage()); }

std::string LocalizedString(const std::string& key, const std::string&) {
    if (g_cache.empty()) {
        // Read once; a missing file leaves the cache empty and every key shows as itself.
        std::vector<uint8_t> bytes = engine::FileUtils::getInstance()->getDataFromFile(currentStringsFileName());
        g_cache = localized::parseStringsFile(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return localized::lookupLocalizedString(g_cache, key);
}

void PurgeLocalizedStringCache() { g_cache.clear(); }
