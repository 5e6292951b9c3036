#pragma once
// The key of encrypted texture files (four 32-bit words). Plain PNG textures ignore it;
// the key is kept for loaders of encrypted formats and never printed.
#include <array>
#include <cstdint>

namespace engine {

void setTextureDecryptionKey(const std::array<uint32_t, 4>& words);
std::array<uint32_t, 4> getTextureDecryptionKey();

}  // namespace engine
