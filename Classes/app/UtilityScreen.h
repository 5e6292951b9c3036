#pragma once
// Screen and resource configuration helpers of UtilityTool. UtilityTool is the game's
// one bag of static helpers; it is a namespace split into one header per concern
// (screen, settings, wallet, dialogs, effects, platform).
#include "app/GameTypes.h"
#include "engine/Geometry.h"

namespace UtilityTool {

// Search paths, content scale and the fixed-width design resolution.
void configGlobalResouceSetting();
// The device class (0..3) of a frame size; layouts read it.
int getDeviceType(const engine::Size& frame);
// The scale that fits a downloaded picture into the box of its kind.
float getScaleRatioBySize(const engine::Size& picture, ScaleSpriteTypes type);
// available / needed when that is below 1, never below 0.4; otherwise 1.
float getScaleRatioByMaxSize(float available, float needed);

}  // namespace UtilityTool
