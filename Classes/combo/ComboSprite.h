#pragma once
// The sprite of a star of the Combo board. Its colour, cell and flags are the board's
// (ComboBoard's ComboStar of the same id); comboScene moves the sprite as the board decides.
#include <string>

#include "combo/ComboBoard.h"
#include "engine/Sprite.h"

class ComboSprite : public engine::Sprite {
public:
    // A star showing the named frame, every flag and counter cleared; null when the frame
    // is missing. On the tablet platform its sizes are scaleFactor times larger.
    static engine::RefPtr<ComboSprite> createWithSpriteFrameName(const std::string& frameName, float scaleFactor);
    // "DiamondBlock%d.png" and "DiamondBlock_Grey%d.png"; empty outside the five colours.
    static std::string frameNameForColor(int color, bool grey = false);

    void setContentSize(const engine::Size& size) override;
    void setVertexRect(const engine::Rect& rect) override;
    const char* getDescription() const override { return "ComboSprite"; }

    // The board star this sprite shows (its colour, cell and flags live in the ComboBoard).
    combo::StarId starId = combo::kNoStar;
    float scaleFactor = 1.0f;
    engine::Color3B baseTint;

private:
    bool _enlarged = false;  // the tablet platform
};
