/*
 * Keeps one set of four 32-bit words for the whole process and returns copies.
 */
#include "engine/TextureKey.h"

namespace engine {

namespace {
std::array<uint32_t, 4> g_key{};
}

void setTextureDecryptionKey(const std::array<uint32_t, 4>& words) { g_key = words; }
std::array<uint32_t, 4> getTextureDecryptionKey() { return g_key; }

}  // namespace engine
