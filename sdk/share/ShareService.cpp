#include "share/ShareService.h"

namespace share {
namespace {
std::unique_ptr<ShareService> g_service;
}

ShareService& getShareService() {
    if (!g_service) g_service = createPlatformShareService();
    return *g_service;
}

void setShareService(std::unique_ptr<ShareService> service) { g_service = std::move(service); }

}  // namespace share
