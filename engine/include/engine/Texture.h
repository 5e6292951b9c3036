#pragma once
// A texture is a reference-counted picture that sprites draw from. The renderer backends
// upload the pixels lazily and cache the upload by id. A texture read from a file lets go
// of its pixels once a backend holds its own copy, and reads them again if asked.
#include <memory>
#include <string>

#include "engine/Geometry.h"
#include "engine/Image.h"
#include "engine/Ref.h"

namespace engine {

class Texture2D : public Ref {
public:
    static RefPtr<Texture2D> createWithImage(Image image, std::string key = {});
    // The picture decoded from the file at `path`, which stays readable.
    static RefPtr<Texture2D> createFromFile(Image image, std::string path);

    int getPixelsWide() const { return _width; }
    int getPixelsHigh() const { return _height; }
    Size getContentSize() const { return {float(_width), float(_height)}; }
    // Reads the file again when the pixels were released (empty if that fails).
    const Image& getImage() const;
    // Backends call this once they hold the pixels themselves: a texture from a file
    // drops its copy (the others keep theirs).
    void releasePixels() const;
    bool hasPixelsInMemory() const { return !_released; }
    // Replaces the pixels (render targets); bumps the version so backends re-upload.
    void updateImage(Image image);

    // Unique for the life of the process; backends key their uploads on it.
    uint64_t getId() const { return _id; }
    uint64_t getVersion() const { return _version; }
    const std::string& getKey() const { return _key; }

    ~Texture2D() override;

private:
    Texture2D() = default;
    mutable Image _image;
    mutable bool _released = false;
    bool _fromFile = false;
    int _width = 0, _height = 0;
    std::string _key;
    uint64_t _id = 0;
    uint64_t _version = 0;
};

}  // namespace engine
