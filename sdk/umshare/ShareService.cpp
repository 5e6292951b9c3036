/*
 * Holds the installed service and ties each queued answer to the service that posted it.
 */
#include "umshare/ShareService.h"

#include "engine/Director.h"
#include "umshare/LocalShareService.h"

namespace umshare {
namespace {

std::unique_ptr<ShareService>& installed() {
    static std::unique_ptr<ShareService> service;
    return service;
}

}  // namespace

ShareService::ShareService() : _alive(std::make_shared<int>(0)) {}
ShareService::~ShareService() = default;

void ShareService::post(std::function<void()> fn) {
    engine::Director* d = engine::Director::peekInstance();
    if (!d) return;
    std::weak_ptr<int> alive = _alive;
    d->runOnMainThread([this, alive, fn = std::move(fn)] {
        // The first test covers a destroyed service, since the weak pointer expires with it. The
        // second covers one that was swapped out but is still owned elsewhere, as
        // ScopedShareService does with the previous one.
        if (alive.expired() || installed().get() != this) return;
        fn();
    });
}

std::unique_ptr<ShareService> setShareService(std::unique_ptr<ShareService> service) {
    std::swap(installed(), service);
    return service;
}

ShareService* shareService() {
    if (!installed()) installed() = std::make_unique<LocalShareService>();
    return installed().get();
}

}  // namespace umshare
