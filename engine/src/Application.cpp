#include "engine/Application.h"


namespace engine {

namespace {
Application* g_app = nullptr;
std::unique_ptr<PlatformServices> g_services;
}  // namespace

Application::Application() { g_app = this; }

Application::~Application() {
    if (g_app == this) g_app = nullptr;
}

Application* Application::getInstance() { return g_app; }

PlatformServices& Application::services() {
    if (!g_services) g_services = std::make_unique<PlatformServices>();
    return *g_services;
}

void Application::setServices(std::unique_ptr<PlatformServices> s) { g_services = std::move(s); }

LanguageType languageFromCode(const std::string& code) {
    std::string c = code.substr(0, 2);
    if (c == "en") return LanguageType::ENGLISH;
    if (c == "zh") return LanguageType::CHINESE;
    if (c == "fr") return LanguageType::FRENCH;
    if (c == "it") return LanguageType::ITALIAN;
    if (c == "de") return LanguageType::GERMAN;
    if (c == "es") return LanguageType::SPANISH;
    if (c == "nl") return LanguageType::DUTCH;
    if (c == "ru") return LanguageType::RUSSIAN;
    if (c == "ko") return LanguageType::KOREAN;
    if (c == "ja") return LanguageType::JAPANESE;
    if (c == "hu") return LanguageType::HUNGARIAN;
    if (c == "pt") return LanguageType::PORTUGUESE;
    if (c == "ar") return LanguageType::ARABIC;
    return LanguageType::OTHER;
}

}  // namespace engine
