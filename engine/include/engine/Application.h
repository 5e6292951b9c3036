#pragma once
// The application object and the platform queries: language, target platform, and the
// platform services that the host (Android, desktop, tests) answers.
#include <memory>
#include <string>

namespace engine {

enum class LanguageType { ENGLISH, CHINESE, FRENCH, ITALIAN, GERMAN, SPANISH, DUTCH, RUSSIAN, KOREAN, JAPANESE,
                          HUNGARIAN, PORTUGUESE, ARABIC, OTHER };

enum class Platform { Android, iPad, Desktop };

// The answers of the host platform. Defaults suit a test run with a network.
class PlatformServices {
public:
    virtual ~PlatformServices() = default;
    virtual std::string platformVersion() { return ""; }
    virtual std::string appVersion() { return ""; }
    virtual std::string channel() { return ""; }
    virtual bool isNetworkConnected() { return true; }
    // True when a store page could be opened.
    virtual bool rateApp() { return false; }
    virtual void openFeedback() {}
    virtual bool openURL(const std::string& url) { return false; }
};

class Application {
public:
    Application();
    virtual ~Application();
    static Application* getInstance();

    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
    virtual void applicationWillResignActive() {}

    LanguageType getCurrentLanguage() const { return _language; }
    void setCurrentLanguage(LanguageType l) { _language = l; }
    Platform getTargetPlatform() const { return _platform; }
    void setTargetPlatform(Platform p) { _platform = p; }

    bool openURL(const std::string& url) { return services().openURL(url); }
    static PlatformServices& services();
    static void setServices(std::unique_ptr<PlatformServices> s);

private:
    LanguageType _language = LanguageType::ENGLISH;
    Platform _platform = Platform::Desktop;
};

}  // namespace engine
