#pragma once
// The desktop's answers to the calls the Android side serves on a phone.
#include <string>

#include "engine/Application.h"

namespace glintra::desktop {

// "SYSTEM-RELEASE" with every character other than letters, digits, '.', '-' and '_'
// made '_', so that the value goes into a web address as it is: "Linux-6.1.0-18-amd64".
std::string platformVersionText(const std::string& system, const std::string& release);

class DesktopPlatform : public engine::PlatformServices {
public:
    // Operating-system release from uname(), e.g. "Linux-6.1.0" (see platformVersionText).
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
