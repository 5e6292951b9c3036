#pragma once
// The about screen: the game's animated icon in a frame of running lights, the maker's
// picture with an optional configured line, and the feedback, more-games and back buttons.
// Opened over the main menu's settings panel and over the pause overlay.
#include <vector>

#include "screens/OverlayLayer.h"

class AboutLayer : public OverlayLayer {
public:
    static engine::RefPtr<AboutLayer> createLayer(engine::Node* host);

    void closeAboutLayer(engine::Ref* sender);
    void feedbackCall(engine::Ref* sender);
    void moreGameCall(engine::Ref* sender);

    int iconFrame() const { return _iconFrame; }
    const char* getDescription() const override { return "AboutLayer"; }

    static constexpr int kIconTag = 100;
    static constexpr int kBackTag = 200;
    static constexpr int kFeedbackTag = 201;
    static constexpr int kMoreGamesTag = 202;
    static constexpr int kMakerTag = 300;
    static constexpr int kExtraTextTag = 301;

private:
    bool initWithHost(engine::Node* host);
    void createAboutLayerBg();
    void addBackgroundTiles();
    void addIcon();
    void addPinkFrames(engine::Node* icon, std::vector<engine::Node*>& frames);
    float addRunningLights(engine::Node* icon, const std::vector<engine::Node*>& frames);
    void addButtons(engine::Node* icon, float lightsY);
    void addMakerInfo(engine::Node* icon);

    int _iconFrame = 1;
};

namespace about {

// One background tile: its centre and whether it is mirrored.
struct Tile {
    float x = 0, y = 0;
    bool flipX = false, flipY = false;
};
// Tiles of tileW x tileH over a visible area of w x h, in rows from the bottom-left corner.
std::vector<Tile> backgroundTiles(float w, float h, float tileW, float tileH);
// The next frame of a cycle 1..count (after count comes 1).
int nextFrame(int frame, int count);
// How the more-games link opens: the configured type, 0 counting as 1.
int moreGameOpenType(int configured);

}  // namespace about
