/*
 * Turns a downloaded body into a picture and writes pictures to the writable folder. A reply
 * passes cheap tests first (status, size, not JSON, dimensions from the header) and is decoded
 * only after them. Both save functions end in savePictureToWritableFolder, which also drops the
 * cached texture of the replaced file.
 */
#include "app/RemoteImage.h"

#include <cstring>

#include <rapidjson/document.h>

#include "engine/FileUtils.h"
#include "engine/HttpResponse.h"
#include "engine/TextureCache.h"

namespace remote_image {

namespace {

// Each byte is widened before its shift; as a promoted int, a first byte of 0x80 or more would not
// fit after << 24.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
int be16(const uint8_t* p) { return int(p[0]) << 8 | p[1]; }

// Walks the segments after the two-byte start marker until a frame header gives the size. Every
// pass moves `pos` forward or returns, so damaged data cannot loop forever.
bool jpegDimensions(const uint8_t* d, size_t n, int* w, int* h) {
    size_t pos = 2;
    while (pos + 4 <= n) {
        if (d[pos] != 0xFF) return false;
        const uint8_t marker = d[pos + 1];
        if (marker == 0xFF) {  // fill byte
            ++pos;
            continue;
        }
        // These markers stand alone with no length field, so only their two bytes are skipped.
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            pos += 2;
            continue;
        }
        // The length counts its own two bytes but not the marker: a length of 16 moves `pos` by
        // 18. Below 2 it is invalid.
        const int length = be16(d + pos + 2);
        if (length < 2) return false;
        // C4, C8 and CC lie in the frame range but are not frame headers; reading a size from them
        // would give nonsense.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Height is at offsets 5 and 6 and width at 7 and 8, so nine bytes must be present.
            if (pos + 9 > n) return false;
            *h = be16(d + pos + 5);
            *w = be16(d + pos + 7);
            return true;
        }
        if (marker == 0xD9 || marker == 0xDA) return false;  // no frame header before the data
        pos += 2 + size_t(length);
    }
    return false;
}

bool isJsonDocument(const std::vector<char>& body) {
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    return !doc.HasParseError();
}

}  // namespace

bool readDimensions(const uint8_t* d, size_t n, int* w, int* h) {
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Signature (8 bytes), chunk length (4), "IHDR" (4), width (4) and height (4) make the 24
    // bytes needed.
    if (n >= 24 && std::memcmp(d, png, 8) == 0 && std::memcmp(d + 12, "IHDR", 4) == 0) {
        const uint32_t pw = be32(d + 16), ph = be32(d + 20);
        if (pw > 0x7fffffff || ph > 0x7fffffff) return false;
        *w = int(pw);
        *h = int(ph);
        return true;
    }
    if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) return jpegDimensions(d, n, w, h);
    return false;
}

bool decodeDownloadedPicture(const engine::HttpResponse* response, engine::Image* out) {
    if (!response || !response->isSucceed() || response->getResponseCode() != 200) return false;
    const std::vector<char>& body = response->getResponseData();
    if (body.empty() || body.size() > kMaxBodyBytes) return false;
    if (isJsonDocument(body)) return false;
    const auto* bytes = reinterpret_cast<const uint8_t*>(body.data());
    int w = 0, h = 0;
    if (!readDimensions(bytes, body.size(), &w, &h)) return false;
    // Checked before decoding, so a small body that claims a huge picture costs no pixel memory.
    // At 4 bytes a pixel the largest allowed picture takes 64 MB.
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    engine::Image image;
    if (!engine::Image::decode(bytes, body.size(), &image) || image.empty()) return false;
    *out = std::move(image);
    return true;
}

bool savePictureToWritableFolder(const engine::Image& image, const std::string& fileName) {
    const std::string path = engine::FileUtils::getInstance()->writablePathFor(fileName);
    if (path.empty() || !image.saveToFile(path)) return false;
    // A texture made from the old file must not stand in for the new one.
    engine::TextureCache::getInstance()->removeTextureForKey(path);
    return true;
}

bool savePictureToPath(const engine::Image& image, const std::string& path) {
    const std::string folder = engine::FileUtils::getInstance()->getWritablePath();
    // The path must be longer than the folder and start with it; what remains is passed on as the
    // file name.
    if (path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) return false;
    return savePictureToWritableFolder(image, path.substr(folder.size()));
}

}  // namespace remote_image
