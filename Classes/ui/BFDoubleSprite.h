#pragma once
// A sprite whose picture is drawn `factor` times larger on the tablet platform (iPad),
// where the pictures come from the half-size set; everywhere else, Android included, it is
// a plain sprite. It remembers the colour and scale it was made with as its base colour
// and base scale, which darkening and touch feedback go back to.
#include <string>

#include "engine/Sprite.h"

class BFDoubleSprite : public engine::Sprite {
public:
    // Null when the picture file or the frame is missing.
    static engine::RefPtr<BFDoubleSprite> create(const std::string& file, float factor);
    static engine::RefPtr<BFDoubleSprite> create(const std::string& file, const engine::Rect& rect, float factor);
    static engine::RefPtr<BFDoubleSprite> createWithSpriteFrameName(const std::string& frame, float factor);

    float getFactor() const { return _factor; }
    bool isDoubled() const { return _doubled; }
    const engine::Color3B& getBaseColor() const { return _baseColor; }
    float getBaseScale() const { return _baseScale; }

    void setVertexRect(const engine::Rect& rect) override;
    const char* getDescription() const override { return "BFDoubleSprite"; }

private:
    static engine::RefPtr<BFDoubleSprite> make(const engine::RefPtr<engine::SpriteFrame>& frame, float factor);

    float _factor = 1;
    bool _doubled = false;
    engine::Color3B _baseColor;
    float _baseScale = 1;
};
