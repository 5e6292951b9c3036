#pragma once
// The phone's answers to the engine's platform queries, from the Java side of the bridge.
#include "engine/Application.h"

namespace glintra::android {

class AndroidPlatform : public engine::PlatformServices {
public:
    std::string platformVersion() override;
    std::string appVersion() override;
    std::string channel() override;
    bool isNetworkConnected() override;
    bool rateApp() override;
    void openFeedback() override;
    // Web addresses open in the phone's browser (SDL asks the activity).
    bool openURL(const std::string& url) override;
};

}  // namespace glintra::android
