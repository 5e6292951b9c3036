#pragma once
// Downloaded pictures (banners, tips, prize pictures, player icons): what a reply must be
// before it becomes a texture or a file, and how it is saved.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Image.h"

namespace engine {
class HttpResponse;
}

namespace remote_image {

constexpr size_t kMaxBodyBytes = 8u << 20;
constexpr int kMaxSide = 4096;

// Width and height from a PNG or JPEG header, without decoding. False when the data is
// neither or the header is cut short.
bool readDimensions(const uint8_t* data, size_t size, int* width, int* height);

// A reply that holds a picture: status 200, a body of at most 8 MB that is not a JSON
// document (an error message of the server), whose header gives at most 4096 x 4096, and
// that decodes completely.
bool decodeDownloadedPicture(const engine::HttpResponse* response, engine::Image* out);

// Saves to the writable folder under a plain file name (a temporary file, then a rename);
// the extension chooses the format. False for an unsafe name or a failed write.
bool savePictureToWritableFolder(const engine::Image& image, const std::string& fileName);
// The same for an absolute path inside the writable folder.
bool savePictureToPath(const engine::Image& image, const std::string& path);

}  // namespace remote_image
