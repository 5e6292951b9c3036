#pragma once
// The social-share service as the game calls it: configure it with the vendor's
// credentials, then share a text, a picture and a link straight to one network. Results
// come back on the main thread: status 100 when a share starts (platform -1), 200 when it
// succeeded, anything else a failure.
//
// The program installs its service: the Android side of the share vendor over JNI on a
// phone (Classes/platform/jni/), the local service on the desktop; tests install their own.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace share {

constexpr int kShareStatusStarted = 100;
constexpr int kShareStatusSuccess = 200;
constexpr int kShareStatusNoService = 0;  // the service could not be reached at all

using ShareResultCallback = std::function<void(int platform, int status, const std::string& message)>;

struct ShareRequest {
    int platform = 0;   // the SDK's platform number (0 Sina Weibo, 11 Facebook, ...)
    int mediaKind = 2;
    std::string title;
    std::string text;
    std::string imagePath;  // a file in the writable folder, or ""
    std::string url;
};

class ShareService {
public:
    virtual ~ShareService() = default;
    virtual void createService(const std::string& appKey) = 0;
    virtual void setSsoRedirectUrl(int platform, const std::string& url) = 0;
    virtual void setQQAppIdAndKey(const std::string& appId, const std::string& appKey) = 0;
    virtual void setWeChatAppIdAndSecret(const std::string& appId, const std::string& appSecret) = 0;
    virtual void setTargetUrl(const std::string& url) = 0;
    virtual void setPlatforms(const std::vector<int>& platforms) = 0;
    virtual void directShare(const ShareRequest& request, ShareResultCallback callback) = 0;
};

// The installed service; the local one (LocalShareService) until one is installed.
ShareService& getShareService();
// Installs a service; null goes back to the local one.
void setShareService(std::unique_ptr<ShareService> service);

}  // namespace share
