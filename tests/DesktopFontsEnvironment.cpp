// The game's and the desktop's tests draw text with the fonts the desktop program uses.
#include <gtest/gtest.h>

#include "DesktopPlatform.h"

namespace {
class DesktopFonts : public ::testing::Environment {
public:
    void SetUp() override { glintra::desktop::useDesktopFonts(); }
};
const auto* const g_fonts = ::testing::AddGlobalTestEnvironment(new DesktopFonts);
}  // namespace
