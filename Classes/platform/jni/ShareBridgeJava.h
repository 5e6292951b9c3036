#pragma once
// The share service of the Android build: the share vendor's Java controller
// ("com/glintra/share/ShareController") over JNI. The Android host installs it.
#include <memory>

#include "share/ShareService.h"

namespace share {

std::unique_ptr<ShareService> createJavaShareService();

}  // namespace share
