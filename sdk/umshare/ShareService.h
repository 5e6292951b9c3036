#pragma once
// The social-share service: hands a picture, a text, a title and a link to one social
// network and reports the result. The desktop build uses LocalShareService; tests install
// a ScriptedShareService.
//
// Platform numbers are the service's own: 0 Sina Weibo, 1 WeChat friend, 2 WeChat Moments,
// 3 QQ, 4 Qzone, 11 Facebook, 12 Twitter, 16 Tencent Weibo.
//
// Result call-back (platform, status, message): status 100 when a share starts (platform
// -1), then 200 on success or any other status for a failure or a cancel. Every call-back
// runs on the main thread during a later frame, never inside the share call, and is
// dropped when the service was replaced in the meantime.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace umshare {

enum ShareStatusTypes {
    kShareStatusStart = 100,
    kShareStatusSuccess = 200,
    kShareStatusFailed = 500,
    kShareStatusCancelled = 501,
};

using ShareResultCallback = std::function<void(int platform, int status, const std::string& message)>;

// The application's keys with the networks. They are secrets: no service logs or shows them.
struct ShareCredentials {
    std::string appKey;        // the vendor's application key
    std::string qqAppId;
    std::string qqAppKey;
    std::string weChatAppId;
    std::string weChatSecret;
    std::string sinaRedirectUrl;  // Sina Weibo's single-sign-on return address
};

struct ShareContent {
    int platform = -1;
    int mediaKind = 2;  // 2: a picture with its text
    std::string title;
    std::string text;
    std::string imagePath;  // a file on the device, or empty
    std::string link;
};

class ShareService {
public:
    ShareService();
    virtual ~ShareService();
    ShareService(const ShareService&) = delete;
    ShareService& operator=(const ShareService&) = delete;

    virtual void setCredentials(const ShareCredentials& credentials) { _credentials = credentials; }
    virtual void setPlatforms(const std::vector<int>& platforms) { _platforms = platforms; }
    // Shares straight to content.platform and reports through callback.
    virtual void directShare(const ShareContent& content, ShareResultCallback callback) = 0;

    bool hasCredentials() const { return !_credentials.appKey.empty(); }
    const std::vector<int>& platforms() const { return _platforms; }

protected:
    // Runs fn on the main thread during a later frame, unless this service is gone by then.
    void post(std::function<void()> fn);
    const ShareCredentials& credentials() const { return _credentials; }

private:
    ShareCredentials _credentials;
    std::vector<int> _platforms;
    std::shared_ptr<int> _alive;
};

// Installs the service (null: none) and returns the previous one.
std::unique_ptr<ShareService> setShareService(std::unique_ptr<ShareService> service);
// The installed service; a LocalShareService is installed on first use when there is none.
ShareService* shareService();

// Installs a service for the lifetime of the object, then puts the previous one back.
class ScopedShareService {
public:
    explicit ScopedShareService(std::unique_ptr<ShareService> service)
        : _service(service.get()), _previous(setShareService(std::move(service))) {}
    ~ScopedShareService() { setShareService(std::move(_previous)); }
    ScopedShareService(const ScopedShareService&) = delete;
    ScopedShareService& operator=(const ScopedShareService&) = delete;
    ShareService* get() const { return _service; }

private:
    ShareService* _service;
    std::unique_ptr<ShareService> _previous;
};

}  // namespace umshare
