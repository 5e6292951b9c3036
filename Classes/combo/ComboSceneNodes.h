#pragma once
// Names, depths, tags and small node helpers shared by the files of the Combo screens.
#include <string>

#include "engine/Geometry.h"
#include "engine/Label.h"
#include "engine/Random.h"
#include "engine/Sprite.h"

namespace combo_nodes {

constexpr const char* kPubSheet = "ComboScenePubRes.plist";
constexpr const char* kPubTexture = "ComboScenePubRes.pvr.ccz";
constexpr const char* kTutorialSheet = "TutorialRes.plist";
constexpr const char* kTutorialTexture = "TutorialRes.pvr.ccz";
constexpr const char* kBombSheet = "CircleJumpStarRes.plist";
constexpr const char* kBombTexture = "CircleJumpStarRes.pvr.ccz";
constexpr const char* kLandingSound = "DiamondLandingSound.caf.OGG";
constexpr const char* kClockTimer = "comboScene::updateTime";

constexpr float kMusicVolume = 0.235f;
// Room under the top bar for the time bar.
constexpr float kTimeBarRoom = 60.0f;

// Depths on the layer.
constexpr int kBarsZ = 3000;
constexpr int kTipCircleZ = 2500;
constexpr int kTitleZ = 5000;
constexpr int kTimeUpOverlayZ = 502;
constexpr int kFireWallZ = 3500;  // over the bars, under the titles
constexpr int kPauseOverlayZ = 10000;
constexpr int kTutorialOverlayZ = 5000;

// Tags on the layer.
constexpr int kTimeBarTag = 210;
constexpr int kTimeLabelTag = 211;
constexpr int kScoreFrameTag = 220;
constexpr int kScoreLabelTag = 221;
constexpr int kTitleTag = 5000;
constexpr int kStarBombTag = 5001;
constexpr int kGuideTag = 10200;
constexpr int kBubbleTag = 10201;
constexpr int kTopFireTagBase = 3100;
constexpr int kBottomFireTagBase = 3200;
constexpr int kShakeActionTag = 77;

// A frame of the loaded sheets, or an empty sprite so that the layout still holds.
inline engine::RefPtr<engine::Sprite> frameSprite(const std::string& name) {
    engine::RefPtr<engine::Sprite> s = engine::Sprite::createWithSpriteFrameName(name);
    return s ? s : engine::Sprite::create();
}

// A bitmap-font label; a system-font one while the font file is missing.
inline engine::RefPtr<engine::Label> bmLabel(const std::string& font, const std::string& text) {
    engine::RefPtr<engine::Label> l = engine::Label::createWithBMFont(font, text, engine::TextHAlignment::Center);
    return l ? l : engine::Label::createWithSystemFont(text, "", 32);
}

// A uniform draw in [low, high) from the engine's seeded source.
inline float drawBetween(float low, float high) {
    return low + (high - low) * static_cast<float>(engine::arc4random() % 1000u) / 1000.0f;
}

}  // namespace combo_nodes
