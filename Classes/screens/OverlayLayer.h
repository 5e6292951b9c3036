#pragma once
// The common part of the small overlays that sit over another screen (the about screen, the
// rate prompt, the reward offer): while one is up the screen under it hears no touches, and
// the overlay's sprite sheet lives exactly as long as the overlay is on the stage.
#include <string>

#include "app/GameTypes.h"
#include "app/PublicSceneProtocol.h"
#include "engine/Geometry.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

class OverlayLayer : public engine::Layer, public MenuTouchScaleDelegate, public PublicSceneProtocol {
public:
    // Plays the button sound when a touch starts on one of the overlay's buttons.
    void menuTouchBeginHandle(int tag) override;
    void onExit() override;

    engine::Node* host() const { return _host.get(); }

protected:
    // Remembers host, pauses its touch listeners (and its children's) and loads the sheet.
    void attachToHost(engine::Node* host, const std::string& sheet, const std::string& texture);
    // Gives host its touches back (once).
    void releaseHost();

    engine::WeakPtr<engine::Node> _host;
    kScreenResolutionTypes _resolution = kScreenResolutionPhone;
    engine::Size _visibleSize;

private:
    std::string _sheet;
    std::string _texture;
    bool _holdsHost = false;
};

namespace overlay {
// A sprite of a sheet frame; an empty sprite when the frame is missing, so a damaged sheet
// shows a gap instead of stopping the overlay.
engine::RefPtr<engine::Sprite> frameSprite(const std::string& name);
bool hasFrame(const std::string& name);
}  // namespace overlay
