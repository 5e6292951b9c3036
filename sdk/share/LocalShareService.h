#pragma once
// The share service of the desktop build: there is no network to post to, so a share to
// any platform starts and succeeds, reported on the main thread in the following frames.
// A share with a picture copies it into "Shared/" in the writable folder as
// "share-<n>-<platform>.jpg", with a text file of the same name beside it (platform,
// title, text, link); a picture that cannot be read or copied makes the share fail.
#include "share/ShareService.h"

namespace share {

class LocalShareService : public ShareService {
public:
    static constexpr const char* kFolder = "Shared";
    static constexpr int kShareStatusFailed = 500;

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
    // The picture the last share wrote into the writable folder ("" when none did).
    const std::string& lastPicturePath() const { return _lastPicture; }

private:
    // Copies the request's picture and its note into the folder; false on failure.
    bool keepPicture(const ShareRequest& request);

    std::string _appKey;
    std::string _targetUrl;
    std::vector<int> _platforms;
    std::vector<ShareRequest> _shared;
    std::string _lastPicture;
};

}  // namespace share
