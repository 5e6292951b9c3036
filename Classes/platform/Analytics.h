#pragma once
// Analytics hooks of UtilityTool. Callers report what the player does ("Glintra_Classic",
// "Glintra_Combo", "Glintra_Leaderboard", "Glintra_OpenKTPlayForum",
// "Glintra_PropsUse_Classic", "Glintra_PropsUse_Combo", levels passed); this build sends
// nothing anywhere.
#include <string>

#include "app/GameTypes.h"

namespace UtilityTool {

inline void analyticsEvent(const std::string& name) {}
inline void analyticsPropsEvent(const std::string& name, const std::string& propName) {}
inline void analyticsPayEvent(CurrentCurrencyType currency, const std::string& item, int count) {}
inline void analyticsPassLevelEvent(GameModeTypes mode, int level) {}

}  // namespace UtilityTool
