#pragma once
// The desktop's answers to the calls the Android side serves on a phone.
#include <string>

#include "engine/Application.h"

namespace glintra::desktop {

class DesktopPlatform : public engine::PlatformServices {
public:
    // Operating-system release from uname(), e.g. "Linux 6.1.0".
    std::string platformVersion() override;
    std::string appVersion() override;
    std::string channel() override { return "desktop"; }
    // True when a non-loopback network interface is up.
    bool isNetworkConnected() override;
    // There is no store page on the desktop.
    bool rateApp() override { return false; }
    void openFeedback() override {}
    // Opens web addresses with the desktop's opener (xdg-open), never through a shell.
    bool openURL(const std::string& url) override;
};

// Hands the engine the system fonts text is drawn with on a Debian desktop: DejaVu Sans
// (Latin, Greek, Cyrillic), then Droid Sans Fallback and WenQuanYi Micro Hei (Chinese,
// Japanese, Korean).
void useDesktopFonts();

}  // namespace glintra::desktop
