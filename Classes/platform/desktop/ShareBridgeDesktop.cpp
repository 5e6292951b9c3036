// The desktop's share service: the local one.
#include "share/LocalShareService.h"

namespace share {

std::unique_ptr<ShareService> createPlatformShareService() { return std::make_unique<LocalShareService>(); }

}  // namespace share
