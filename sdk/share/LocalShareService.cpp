#include "share/LocalShareService.h"

#include "engine/Director.h"

namespace share {

void LocalShareService::directShare(const ShareRequest& request, ShareResultCallback callback) {
    _shared.push_back(request);
    if (!callback) return;
    const int platform = request.platform;
    engine::Director::getInstance()->runOnMainThread([callback, platform] {
        callback(-1, kShareStatusStarted, "");
        callback(platform, kShareStatusSuccess, "");
    });
}

}  // namespace share
