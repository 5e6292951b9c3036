/*
 * Answers the engine's platform questions from Linux system calls, and names the font files for
 * its text. The version text comes from uname, the network state from the interface list, and web
 * addresses go to xdg-open in a child process. The calls don't depend on one another and may come
 * in any order.
 */
#include "DesktopPlatform.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/utsname.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>

#include "engine/SystemFont.h"

extern char** environ;

namespace glintra::desktop {

std::string platformVersionText(const std::string& system, const std::string& release) {
    std::string text = system + "-" + release;
    // isalnum needs a value in the unsigned char range, hence the cast. A release of 6.1.0+x
    // becomes 6.1.0_x.
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') c = '_';
    return text;
}

void useDesktopFonts() {
    const std::string dir = "/usr/share/fonts/truetype/";
    const std::string cjk[] = {dir + "droid/DroidSansFallbackFull.ttf", dir + "wqy/wqy-microhei.ttc"};
    engine::setSystemFontChain({dir + "dejavu/DejaVuSans.ttf", cjk[0], cjk[1]},
                               {dir + "dejavu/DejaVuSans-Bold.ttf", cjk[0], cjk[1]});
}

std::string DesktopPlatform::platformVersion() {
    utsname u{};
    if (uname(&u) != 0) return "Linux";
    return platformVersionText(u.sysname, u.release);
}

std::string DesktopPlatform::appVersion() {
#ifdef GLINTRA_VERSION
    return GLINTRA_VERSION;
#else
    return "0.0.0";
#endif
}

bool DesktopPlatform::isNetworkConnected() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        // getifaddrs may list an interface without an address; such entries don't count.
        if (!a->ifa_addr) continue;
        if ((a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) && !(a->ifa_flags & IFF_LOOPBACK)) up = true;
    }
    freeifaddrs(list);
    return up;
}

bool DesktopPlatform::openURL(const std::string& url) {
    // Only web addresses, handed over as one argument (no shell).
    std::string lower = url.substr(0, 8);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.rfind("http://", 0) != 0 && lower.rfind("https://", 0) != 0) return false;
    if (std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20; })) return false;
    char* argv[] = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // Zero means the child was started, so true says nothing about whether a page opened.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) return false;
    return true;
}

}  // namespace glintra::desktop
