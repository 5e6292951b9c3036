#pragma once
// A nine-slice picture: the corners keep their size, the edges stretch along one axis
// and the centre along both, so a small frame picture can back a panel of any size.
//
// Cap insets are the centre rectangle of the picture, in its pixels, measured from its
// top-left corner (the way a picture editor shows it). An empty rectangle means the
// middle third on each axis. When the size asked for is smaller than the two corners
// together, the corners shrink to fit and the centre vanishes.
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Scale9Sprite : public Node {
public:
    // Null when the frame name is not in the frame cache / the file does not load.
    static RefPtr<Scale9Sprite> createWithSpriteFrameName(const std::string& name, const Rect& capInsets = Rect());
    static RefPtr<Scale9Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame, const Rect& capInsets = Rect());
    static RefPtr<Scale9Sprite> create(const std::string& file, const Rect& capInsets = Rect());

    bool init() override;

    // Keeps the present frame when the new one is null or unknown. The size shown stays.
    void setSpriteFrame(const RefPtr<SpriteFrame>& frame);
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    Texture2D* getTexture() const { return _frame ? _frame->getTexture() : nullptr; }

    void setCapInsets(const Rect& insets);
    // The insets in use (the default third resolved).
    const Rect& getCapInsets() const { return _insets; }
    // The stretched size; the same as setContentSize.
    void setPreferredSize(const Size& size) { setContentSize(size); }
    Size getPreferredSize() const { return _contentSize; }
    // The picture's own size.
    Size getOriginalSize() const;
    void setContentSize(const Size& size) override;

    void setBlendFunc(const BlendFunc& b) { noteVisualChange(); _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    void setGrey(bool grey) { if (grey != _grey) noteVisualChange(); _grey = grey; }
    bool isGrey() const { return _grey; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override;
    const char* getDescription() const override { return "Scale9Sprite"; }

private:
    void resolveInsets();

    RefPtr<SpriteFrame> _frame;
    Rect _requestedInsets;  // as given; empty means the default third
    Rect _insets;
    BlendFunc _blend;
    bool _grey = false;
};

}  // namespace engine
