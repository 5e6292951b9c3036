#pragma once
// Screen-size rules used by the layout code of every screen: the layout class, the device
// class, the fitting scale of downloaded pictures, the shrink of texts that do not fit, and
// the resource configuration (record, search paths).
#include <string>
#include <string_view>
#include <vector>

#include "app/GameTypes.h"

namespace screen {

// Pad exactly for a 768 x 1024 or a 1536 x 2048 frame (portrait only); a phone otherwise.
kScreenResolutionTypes resolutionTypeForFrame(float width, float height);

// getDeviceType: 3 for 768 x 1024 and 1536 x 2048, 2 for 750 x 1334 and 1242 x 2208, 0 for
// 320 x 480 and 640 x 960, 1 for any other size; and 0 whenever the width is at most 480 or
// the height at most 640.
int getDeviceType(float width, float height);

// getScaleRatioBySize: the scale that fits a picture of this size into the box of its kind:
// 1.0 for kinds 0 and 6, else the kind's edge length / the picture's shorter edge.
float getScaleRatioBySize(float width, float height, int kind, kScreenResolutionTypes resolution);
// The box edge of a kind (0 for the kinds shown at their own size).
float scaleTargetEdge(int kind, kScreenResolutionTypes resolution);

// getScaleRatioByMaxSize: available / needed when that is smaller than 1, but never below
// 0.4; 1.0 otherwise.
float getScaleRatioByMaxSize(float available, float needed);

// A resource record: the folder of the pictures and the design size of the layout.
struct ResourceRecord {
    const char* directory;
    float designWidth;
    float designHeight;
};
// "ipad" (1536 x 2048) on an iPad, "normal" (640 x 1136) everywhere else.
ResourceRecord chooseResourceRecord(bool targetIsIpad);

// "zh" on a Chinese device, "en" otherwise.
const char* resourceLanguageCode(bool chineseDevice);

// The search paths in their order: "<dir>/<lang>", "<dir>", "<lang>", and on Android "OggFiles".
std::vector<std::string> resourceSearchPaths(std::string_view languageCode, std::string_view directory,
                                             bool android);

}  // namespace screen
