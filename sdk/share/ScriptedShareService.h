#pragma once
// A share service for tests: records the configuration and every share, and answers with
// the statuses it was told to give (by default the start, then a success) on the next
// frame, or holds the answers back until finish().
//
//     auto scripted = std::make_unique<share::ScriptedShareService>();
//     share::ScriptedShareService* service = scripted.get();
//     share::setShareService(std::move(scripted));   // ... and setShareService(nullptr) after
#include <string>
#include <utility>
#include <vector>

#include "engine/Director.h"
#include "share/ShareService.h"

namespace share {

class ScriptedShareService : public ShareService {
public:
    static constexpr int kShareStatusFailed = 500;
    static constexpr int kShareStatusCancelled = 501;

    // ---- what the test sets ----
    std::vector<int> results;   // the status of the next shares' results; success when none is left
    bool holdAnswers = false;   // keep the call-backs until finish()

    // ---- what the game did ----
    std::string appKey, qqAppId, qqAppKey, weChatAppId, weChatSecret, targetUrl;
    std::vector<std::pair<int, std::string>> ssoRedirects;
    std::vector<int> platforms;
    std::vector<ShareRequest> shares;

    void createService(const std::string& key) override { appKey = key; }
    void setSsoRedirectUrl(int platform, const std::string& url) override { ssoRedirects.push_back({platform, url}); }
    void setQQAppIdAndKey(const std::string& id, const std::string& key) override { qqAppId = id, qqAppKey = key; }
    void setWeChatAppIdAndSecret(const std::string& id, const std::string& secret) override {
        weChatAppId = id, weChatSecret = secret;
    }
    void setTargetUrl(const std::string& url) override { targetUrl = url; }
    void setPlatforms(const std::vector<int>& list) override { platforms = list; }
    void directShare(const ShareRequest& request, ShareResultCallback callback) override {
        shares.push_back(request);
        int status = kShareStatusSuccess;
        if (!results.empty()) {
            status = results.front();
            results.erase(results.begin());
        }
        _held.push_back({request.platform, status, std::move(callback)});
        if (!holdAnswers) finish();
    }

    // Answers the oldest share still waiting (on the next frame).
    void finish() {
        if (_held.empty()) return;
        Held h = std::move(_held.front());
        _held.erase(_held.begin());
        if (!h.callback) return;
        engine::Director::getInstance()->runOnMainThread([h] {
            h.callback(-1, kShareStatusStarted, "");
            h.callback(h.platform, h.status, h.status == kShareStatusSuccess ? "" : "scripted failure");
        });
    }
    size_t waiting() const { return _held.size(); }

private:
    struct Held {
        int platform;
        int status;
        ShareResultCallback callback;
    };
    std::vector<Held> _held;
};

}  // namespace share
