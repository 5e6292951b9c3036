#pragma once
// The social-gaming service's helpers of UtilityTool.
#include <string>

namespace UtilityTool {

// Shows the service's interstitial notice for the place when one is ready, else asks
// for one. Callers check the setting "kKTPlayInterstitialKey" first.
void checkToDisplayInterstitialByKTPlay(const std::string& place);

}  // namespace UtilityTool
