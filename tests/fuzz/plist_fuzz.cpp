// The plist reader and the geometry strings against arbitrary bytes: never a crash,
// and every part of an accepted document can be read.
#include <cstdint>
#include <string>

#include "engine/Plist.h"

namespace {

size_t walk(const engine::PlistValue& v, int depth = 0) {
    size_t n = 1 + v.asString().size() + v.asData().size();
    (void)v.asDouble();
    (void)v.asInt();
    (void)v.asBool();
    (void)v.asFiniteFloat();
    for (const std::string& k : v.keys()) n += v.find(k) ? 1 : 0;
    for (const auto& item : v.items()) n += walk(item, depth + 1);
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    engine::PlistValue v = engine::parsePlist(text, &error);
    if (v.isValid()) walk(v);
    else if (error.rfind("line ", 0) != 0) __builtin_trap();  // every refusal names its line
    (void)engine::parseRectString(text);
    (void)engine::parseVec2String(text);
    (void)engine::parseSizeString(text);
    return 0;
}
