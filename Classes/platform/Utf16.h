#pragma once
// UTF-8 and UTF-16 both ways, for texts that cross into Java. Java's own "modified UTF-8"
// is not used: it writes characters outside the first 65536 as two three-byte halves.
// Broken input (a lone surrogate, a bad or cut-off UTF-8 sequence) becomes U+FFFD.
#include <string>
#include <string_view>

namespace utf16 {

std::string toUtf8(std::u16string_view text);
std::u16string fromUtf8(std::string_view text);

}  // namespace utf16
