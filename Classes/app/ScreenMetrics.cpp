/*
 * Pure calculations from sizes and flags to layout decisions; nothing is stored, so the same input
 * gives the same answer. Frames are compared with exact portrait sizes, while picture and text
 * scales are ratios with guards against empty sizes.
 */
#include "app/ScreenMetrics.h"

#include <algorithm>

namespace screen {

namespace {

// Exact comparison works because whole pixel counts of this size are exact as floats.
bool isFrame(float width, float height, float w, float h) { return width == w && height == h; }

}  // namespace

kScreenResolutionTypes resolutionTypeForFrame(float width, float height) {
    if (isFrame(width, height, 768, 1024) || isFrame(width, height, 1536, 2048)) return kScreenResolutionPad;
    return kScreenResolutionPhone;
}

int getDeviceType(float width, float height) {
    int type = 1;
    if (isFrame(width, height, 768, 1024) || isFrame(width, height, 1536, 2048)) {
        type = 3;
    } else if (isFrame(width, height, 750, 1334) || isFrame(width, height, 1242, 2208)) {
        type = 2;
    } else if (isFrame(width, height, 320, 480) || isFrame(width, height, 640, 960)) {
        type = 0;
    }
    // Runs last and overrides the table above: 480 x 800 starts as 1 and ends as 0, and so does
    // 1136 x 640 because of its height.
    if (width <= 480 || height <= 640) type = 0;
    return type;
}

float scaleTargetEdge(int kind, kScreenResolutionTypes resolution) {
    const bool pad = resolution == kScreenResolutionPad;
    switch (kind) {
        case kScaleSpriteOriginal:
        case kScaleSpriteUnscaled: return 0.0f;
        case kScaleSpriteClassicPlayer: return pad ? 120.0f : 80.0f;
        case kScaleSpriteLeaderboardRow: return pad ? 150.0f : 80.0f;
        case kScaleSpriteShowcasePlayer: return pad ? 140.0f : 80.0f;
        case kScaleSpriteRankUpPlayer: return pad ? 122.0f : 61.0f;
        case kScaleSpriteRankNeighbour: return pad ? 240.0f : 120.0f;
        default: return pad ? 120.0f : 80.0f;
    }
}

float getScaleRatioBySize(float width, float height, int kind, kScreenResolutionTypes resolution) {
    // These kinds have a target edge of 0, which would scale the picture away to nothing.
    if (kind == kScaleSpriteOriginal || kind == kScaleSpriteUnscaled) return 1.0f;
    const float shorter = std::min(width, height);
    // A picture without size (not decoded yet, or broken) keeps its own scale.
    if (!(shorter > 0.0f)) return 1.0f;
    // The shorter edge fills the box and the longer one may stick out: 240 x 300 with an edge of
    // 120 gives 0.5, so 120 x 150.
    return scaleTargetEdge(kind, resolution) / shorter;
}

float getScaleRatioByMaxSize(float available, float needed) {
    // The negated comparisons also catch NaN, which ends as 1.0 too.
    if (!(available < needed) || !(needed > 0.0f)) return 1.0f;
    // 300 of 400 gives 0.75. 100 of 400 would give 0.25 and is raised to 0.4, so that text is
    // still 160 wide and does not fit.
    return std::max(available / needed, 0.4f);
}

ResourceRecord chooseResourceRecord(bool targetIsIpad) {
    if (targetIsIpad) return {"ipad", 1536.0f, 2048.0f};
    return {"normal", 640.0f, 1136.0f};
}

const char* resourceLanguageCode(bool chineseDevice) { return chineseDevice ? "zh" : "en"; }

std::vector<std::string> resourceSearchPaths(std::string_view languageCode, std::string_view directory,
                                             bool android) {
    std::vector<std::string> paths;
    paths.push_back(std::string(directory) + "/" + std::string(languageCode));
    paths.emplace_back(directory);
    paths.emplace_back(languageCode);
    if (android) paths.emplace_back("OggFiles");
    return paths;
}

}  // namespace screen
