#pragma once
// Standard Base64 (RFC 4648 alphabet, '=' padding).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

std::string base64Encode(const uint8_t* data, size_t size);
inline std::string base64Encode(std::string_view s) {
    return base64Encode(reinterpret_cast<const uint8_t*>(s.data()), s.size());
}
// Strict decode: returns nullopt on characters outside the alphabet, bad padding or a
// length that is not a multiple of 4 (whitespace is not skipped).
std::optional<std::vector<uint8_t>> base64Decode(std::string_view text);

}  // namespace engine
