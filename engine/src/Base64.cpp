/*
 * Converts bytes to padded Base64 text and back. Encoding packs three bytes into 24 bits and
 * writes them as four characters; decoding reverses this and returns nullopt for a foreign
 * character, whitespace included, for misplaced padding or for stray bits. Both directions use the
 * same alphabet, from which the decoding table is built at compile time.
 */
#include "engine/Base64.h"

#include <array>

namespace engine {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<int8_t, 256> makeDecodeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t) v = -1;
    // Stops at 64 to leave out the terminating NUL, which therefore stays invalid at -1.
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int8_t>(i);
    return t;
}
constexpr auto kDecode = makeDecodeTable();

}  // namespace

std::string base64Encode(const uint8_t* data, size_t size) {
    std::string out;
    if (size == 0) return out;
    out.reserve((size + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= size; i += 3) {
        // The bytes 4D 61 6E split into 19, 22, 5 and 46, which gives "TWFu".
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8) | data[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    size_t rest = size - i;
    if (rest == 1) {
        uint32_t v = uint32_t(data[i]) << 16;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        uint32_t v = (uint32_t(data[i]) << 16) | (uint32_t(data[i + 1]) << 8);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<uint8_t>> base64Decode(std::string_view text) {
    std::vector<uint8_t> out;
    if (text.empty()) return out;
    if (text.size() % 4 != 0) return std::nullopt;

    size_t pad = 0;
    // The length is a non-zero multiple of 4 here, so the second to last character exists.
    if (text.back() == '=') pad = (text[text.size() - 2] == '=') ? 2 : 1;
    out.reserve(text.size() / 4 * 3);

    const size_t groups = text.size() / 4;
    for (size_t g = 0; g < groups; ++g) {
        const bool last = (g + 1 == groups);
        const size_t dataChars = last ? 4 - pad : 4;
        uint32_t v = 0;
        for (size_t k = 0; k < 4; ++k) {
            unsigned char c = static_cast<unsigned char>(text[g * 4 + k]);
            if (k >= dataChars) {
                if (c != '=') return std::nullopt;
                // Shifts as if a zero digit stood here, so the data bytes keep their positions.
                // "TQ==" gives 0x4D0000 and is accepted; "TR==" gives 0x4D1000 and is refused
                // below.
                v <<= 6;
                continue;
            }
            int8_t d = kDecode[c];
            if (d < 0) return std::nullopt;  // also rejects '=' in the middle
            v = (v << 6) | uint32_t(d);
        }
        out.push_back(uint8_t(v >> 16));
        if (dataChars >= 3) out.push_back(uint8_t(v >> 8));
        if (dataChars == 4) out.push_back(uint8_t(v));
        // The bits after the last whole byte must be zero, so that every byte string
        // has exactly one accepted spelling.
        if (last && pad == 2 && (v & 0xFFFF) != 0) return std::nullopt;
        if (last && pad == 1 && (v & 0xFF) != 0) return std::nullopt;
    }
    return out;
}

}  // namespace engine
