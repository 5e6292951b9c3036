#pragma once
// The share service of the desktop build: there is no network to post to, so a share to
// any platform starts and succeeds, reported on the main thread in the following frames.
#include "share/ShareService.h"

namespace share {

class LocalShareService : public ShareService {
public:
    void createService(const std::string& appKey) override { _appKey = appKey; }
    void setSsoRedirectUrl(int, const std::string&) override {}
    void setQQAppIdAndKey(const std::string&, const std::string&) override {}
    void setWeChatAppIdAndSecret(const std::string&, const std::string&) override {}
    void setTargetUrl(const std::string& url) override { _targetUrl = url; }
    void setPlatforms(const std::vector<int>& platforms) override { _platforms = platforms; }
    void directShare(const ShareRequest& request, ShareResultCallback callback) override;

    const std::string& targetUrl() const { return _targetUrl; }
    const std::vector<int>& platforms() const { return _platforms; }
    const std::vector<ShareRequest>& shared() const { return _shared; }

private:
    std::string _appKey;
    std::string _targetUrl;
    std::vector<int> _platforms;
    std::vector<ShareRequest> _shared;
};

}  // namespace share
