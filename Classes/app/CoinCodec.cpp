#include "app/CoinCodec.h"

#include <climits>
#include <cstdint>
#include <vector>

#include "engine/Base64.h"

namespace coins {

namespace {

constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// The bytes of the readable start of a Base64 text: everything up to the first "=" or
// foreign character. A trailing part of 2 or 3 characters still gives its whole bytes;
// a single leftover character holds no whole byte.
std::vector<uint8_t> decodeReadablePrefix(std::string_view text) {
    size_t length = 0;
    while (length < text.size() && kAlphabet.find(text[length]) != std::string_view::npos) ++length;
    std::string prefix(text.substr(0, length));
    const size_t tail = prefix.size() % 4;
    if (tail == 1) {
        prefix.pop_back();
    } else if (tail != 0) {
        // Clear the bits after the last whole byte, which the strict decoder refuses.
        const size_t index = kAlphabet.find(prefix.back());
        const size_t mask = tail == 2 ? 0x30 : 0x3C;
        prefix.back() = kAlphabet[index & mask];
        prefix.append(4 - tail, '=');
    }
    if (auto bytes = engine::base64Decode(prefix)) return *bytes;
    return {};
}

}  // namespace

std::string encodeCoinCount(int count) { return engine::base64Encode(std::to_string(count)); }

int decodeCoinCount(std::string_view stored) {
    const std::vector<uint8_t> bytes = decodeReadablePrefix(stored);
    return decimalTextToInt(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

int decimalTextToInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && isSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<int64_t>(INT_MAX) + 1) {
            value = static_cast<int64_t>(INT_MAX) + 1;  // far enough: the result is clamped
        }
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

}  // namespace coins
