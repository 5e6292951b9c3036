#pragma once
// A texture is a reference-counted picture that sprites draw from. The pixels stay
// in memory (the renderer backends upload them lazily and cache the upload by id).
#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace engine {

class Texture2D : public Ref {
public:
    static RefPtr<Texture2D> createWithImage(Image image, std::string key = {});

    int getPixelsWide() const { return _image.width; }
    int getPixelsHigh() const { return _image.height; }
    Size getContentSize() const { return {float(_image.width), float(_image.height)}; }
    const Image& getImage() const { return _image; }
    // Replaces the pixels (render targets); bumps the version so backends re-upload.
    void updateImage(Image image);

    // Unique for the life of the process; backends key their uploads on it.
    uint64_t getId() const { return _id; }
    uint64_t getVersion() const { return _version; }
    const std::string& getKey() const { return _key; }

    ~Texture2D() override;

private:
    Texture2D() = default;
    Image _image;
    std::string _key;
    uint64_t _id = 0;
    uint64_t _version = 0;
};

}  // namespace engine
