#pragma once
// A region of a texture that a sprite shows. Sheets may trim transparent borders
// (offset and original size) and store regions rotated by 90 degrees.
#include <string>

#include "engine/Geometry.h"
#include "engine/Ref.h"
#include "engine/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
public:
    // rect: the region in texture pixels, in its unrotated size. offset: centre of the
    // trimmed region relative to the centre of the original (untrimmed) picture, y up.
    static RefPtr<SpriteFrame> create(const RefPtr<Texture2D>& texture, const Rect& rect, bool rotated = false,
                                      const Vec2& offset = Vec2(), const Size& originalSize = Size());
    static RefPtr<SpriteFrame> createWithTexture(const RefPtr<Texture2D>& texture);

    Texture2D* getTexture() const { return _texture.get(); }
    const RefPtr<Texture2D>& getTextureRef() const { return _texture; }
    const Rect& getRect() const { return _rect; }
    bool isRotated() const { return _rotated; }
    const Vec2& getOffset() const { return _offset; }
    const Size& getOriginalSize() const { return _originalSize; }
    const std::string& getName() const { return _name; }
    void setName(const std::string& n) { _name = n; }

private:
    RefPtr<Texture2D> _texture;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    std::string _name;
};

}  // namespace engine
