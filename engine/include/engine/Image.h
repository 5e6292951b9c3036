#pragma once
// A decoded picture: 8-bit RGBA, rows top to bottom, straight (not premultiplied) alpha.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    bool empty() const { return width <= 0 || height <= 0 || pixels.empty(); }
    uint8_t* at(int x, int y) { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }

    // Every pixel set to rgba, packed 0xRRGGBBAA (0xff0000ff is opaque red). Sizes
    // outside 1..kMaxDimension give an empty image.
    static Image blank(int w, int h, uint32_t rgba = 0);

    // Decoders refuse pictures wider or higher than this.
    static constexpr int kMaxDimension = 8192;

    // Decoders pick the format from the data (PNG or JPEG signature). Return false on
    // any malformed or truncated input, leaving *out empty.
    static bool decode(const uint8_t* data, size_t size, Image* out);
    static bool decode(const std::vector<uint8_t>& data, Image* out) { return decode(data.data(), data.size(), out); }
    static bool loadFile(const std::string& path, Image* out);

    // Format chosen by extension: ".jpg"/".jpeg" writes JPEG, anything else PNG.
    // Writes atomically (temporary file, then rename).
    bool saveToFile(const std::string& path, int jpegQuality = 90) const;
    bool encodePNG(std::vector<uint8_t>* out) const;
    bool encodeJPEG(std::vector<uint8_t>* out, int quality = 90) const;
};

}  // namespace engine
