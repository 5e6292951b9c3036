/*
 * Reads a strings file into a key-to-text table and chooses which file and language apply.
 * parseStringsFile cuts the bytes into lines, and parseLine turns each into at most one entry by
 * working on views and copying only at the end. Lookups then run on the finished table.
 * languageFromCode and stringsFileForLanguage are independent of the table and can be called at
 * any time.
 */
#include "platform/LocalizedStringParser.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace localized {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view stripLeading(std::string_view s, char c) {
    while (!s.empty() && s.front() == c) s.remove_prefix(1);
    return s;
}

std::string_view stripTrailing(std::string_view s, char c) {
    while (!s.empty() && s.back() == c) s.remove_suffix(1);
    return s;
}

// Only a backslash directly followed by n is replaced, and both characters are consumed. Other
// backslashes, including one at the very end, are copied unchanged.
std::string unescapeLineBreaks(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += s[i];
        }
    }
    return out;
}

void parseLine(std::string_view line, StringTable& table) {
    if (line.find("/*") != std::string_view::npos || line.find("//") != std::string_view::npos) return;
    // The first "=" splits the line, so further ones stay in the text.
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return;

    // The character just before "=" is dropped; a line that starts with "=" has no key part.
    std::string_view key = equals == 0 ? std::string_view() : line.substr(0, equals - 1);
    std::string_view value = line.substr(equals + 1);

    key = trimBlanks(key);
    value = trimBlanks(value);
    // Blanks had to go first, since a quote behind a blank would not be at the edge. Blanks inside
    // the quotes are kept.
    key = stripTrailing(stripLeading(key, '"'), '"');
    // The order matters: the semicolon stands outside the closing quote and must go first. For
    // "Hi;"; the steps leave Hi;"; then Hi;" and then Hi; so a semicolon inside the quotes
    // survives.
    value = stripTrailing(stripTrailing(stripLeading(value, '"'), ';'), '"');

    table.emplace(std::string(key), unescapeLineBreaks(value));  // keeps an earlier entry
}

}  // namespace

StringTable parseStringsFile(std::string_view fileBytes) {
    StringTable table;
    // An empty file has no last byte to drop.
    if (fileBytes.empty()) return table;
    // If the file does not end with a line break, the last line loses its final character instead.
    // For a line ending in "; that is the semicolon, which would be stripped anyway.
    std::string_view text = fileBytes.substr(0, fileBytes.size() - 1);

    while (!text.empty()) {
        const size_t end = text.find('\n');
        parseLine(text.substr(0, end), table);
        // The last line has no line feed. Without this break, npos + 1 would wrap to 0, nothing
        // would be removed and the loop would never end.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return table;
}

std::string lookupLocalizedString(const StringTable& table, const std::string& key) {
    const auto it = table.find(key);
    // An entry with an empty text shows its key, just like an absent one, so a blank text cannot
    // be configured.
    if (it == table.end() || it->second.empty()) return key;
    return it->second;
}

const char* stringsFileForLanguage(DeviceLanguage language) {
    switch (language) {
        case DeviceLanguage::Chinese: return "Localized_zh";
        case DeviceLanguage::French: return "Localized_fr";
        case DeviceLanguage::Italian: return "Localized_it";
        case DeviceLanguage::German: return "Localized_ge";
        case DeviceLanguage::Spanish: return "Localized_sp";
        case DeviceLanguage::Russian: return "Localized_ru";
        case DeviceLanguage::Korean: return "Localized_ko";
        case DeviceLanguage::Japanese: return "Localized_jp";
        case DeviceLanguage::Hungarian: return "Localized_hu";
        // Dutch, Portuguese, Arabic and Other end here.
        default: return "Localized_en";
    }
}

DeviceLanguage languageFromCode(std::string_view code) {
    const size_t cut = code.find_first_of("-_");
    // Keeps only the part before the first separator: "pt_BR" becomes "pt", and "zh-Hant-TW"
    // becomes "zh".
    if (cut != std::string_view::npos) code = code.substr(0, cut);
    std::string lower(code);
    // The lambda takes an unsigned char because tolower is undefined for negative values, which a
    // plain char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });

    static const std::pair<const char*, DeviceLanguage> kCodes[] = {
        {"en", DeviceLanguage::English},  {"zh", DeviceLanguage::Chinese},
        {"fr", DeviceLanguage::French},   {"it", DeviceLanguage::Italian},
        {"de", DeviceLanguage::German},   {"es", DeviceLanguage::Spanish},
        {"nl", DeviceLanguage::Dutch},    {"ru", DeviceLanguage::Russian},
        {"ko", DeviceLanguage::Korean},   {"ja", DeviceLanguage::Japanese},
        {"hu", DeviceLanguage::Hungarian}, {"pt", DeviceLanguage::Portuguese},
        {"ar", DeviceLanguage::Arabic},
        // the suffixes of the strings files, where they differ from the codes
        {"ge", DeviceLanguage::German},   {"sp", DeviceLanguage::Spanish},
        {"jp", DeviceLanguage::Japanese},
    };
    for (const auto& [name, language] : kCodes) {
        // Since lower is a std::string, this compares the characters and not the pointers. An
        // empty code matches no row.
        if (lower == name) return language;
    }
    return DeviceLanguage::Other;
}

}  // namespace localized
