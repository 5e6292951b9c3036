// The strings-file parser against arbitrary bytes: never a crash, and every entry it
// returns is what a lookup gives.
#include <cstdint>
#include <string>

#include "platform/LocalizedStringParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const localized::StringTable table = localized::parseStringsFile(text);
    for (const auto& [key, value] : table)
        if (localized::lookupLocalizedString(table, key) != (value.empty() ? key : value)) __builtin_trap();
    (void)localized::stringsFileForLanguage(localized::languageFromCode(text));
    return 0;
}
