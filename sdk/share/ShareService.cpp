/*
 * Owns the single installed service; setting another destroys the old one, so references handed
 * out earlier must not be kept.
 */
#include "share/ShareService.h"

#include "share/LocalShareService.h"

namespace share {
namespace {
std::unique_ptr<ShareService> g_service;
}

ShareService& getShareService() {
    if (!g_service) g_service = std::make_unique<LocalShareService>();
    return *g_service;
}

void setShareService(std::unique_ptr<ShareService> service) { g_service = std::move(service); }

}  // namespace share
