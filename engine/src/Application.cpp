/*
 * Holds two process-wide slots: the most recently constructed Application, and the platform
 * services, which fall back to a plain PlatformServices on first use or after being set to null.
 */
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

}  // namespace engine
