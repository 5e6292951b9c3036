#pragma once
// A textured quad: a whole picture file, a texture, or a frame of a sprite sheet.
#include <string>

#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
public:
    static RefPtr<Sprite> create();
    // A picture file found through the search paths, or a full path. Null when missing.
    static RefPtr<Sprite> create(const std::string& file);
    // Null when the frame is not in the frame cache.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& name);
    static RefPtr<Sprite> createWithSpriteFrame(const RefPtr<SpriteFrame>& frame);
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture);
    static RefPtr<Sprite> createWithTexture(const RefPtr<Texture2D>& texture, const Rect& rect);

    bool initWithSpriteFrame(const RefPtr<SpriteFrame>& frame);
    bool init() override;

    void setSpriteFrame(const RefPtr<SpriteFrame>& frame);
    // Keeps the present frame when the name is not in the cache.
    void setSpriteFrame(const std::string& name);
    SpriteFrame* getSpriteFrame() const { return _frame.get(); }
    const std::string& getSpriteFrameName() const { return _frameName; }
    Texture2D* getTexture() const { return _frame ? _frame->getTexture() : nullptr; }
    void setTexture(const RefPtr<Texture2D>& texture);
    // Shows part of the texture: rect in texture pixels; content size becomes its size.
    void setTextureRect(const Rect& rect, bool rotated = false, const Size& untrimmedSize = Size());
    // The drawn rectangle in local space; subclasses may resize it.
    virtual void setVertexRect(const Rect& rect) { if (!(rect == _vertexRect)) noteVisualChange(); _vertexRect = rect; }
    const Rect& getVertexRect() const { return _vertexRect; }

    void setFlippedX(bool f) { if (f != _flipX) noteVisualChange(); _flipX = f; }
    void setFlippedY(bool f) { if (f != _flipY) noteVisualChange(); _flipY = f; }
    bool isFlippedX() const { return _flipX; }
    bool isFlippedY() const { return _flipY; }
    void setBlendFunc(const BlendFunc& b) { noteVisualChange(); _blend = b; }
    const BlendFunc& getBlendFunc() const { return _blend; }
    // Draws the texels as grey (the grey look of disabled or locked items).
    void setGrey(bool grey) { if (grey != _grey) noteVisualChange(); _grey = grey; }
    bool isGrey() const { return _grey; }

    void draw(Renderer& renderer, const AffineTransform& world, uint8_t opacity, Color3B color) override;
    const char* getDescription() const override { return "Sprite"; }

    // The four corners of the quad in world space with their texture coordinates
    // (bottom-left, bottom-right, top-left, top-right).
    void buildQuad(const AffineTransform& world, Color4B color, Vertex out[4]) const;

protected:
    RefPtr<SpriteFrame> _frame;
    std::string _frameName;
    Rect _vertexRect;
    bool _flipX = false, _flipY = false, _grey = false;
    BlendFunc _blend;
};

}  // namespace engine
