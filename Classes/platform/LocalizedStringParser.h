#pragma once
// The strings files ("Localized_en", "Localized_zh", ...): one entry a line,
//     "Key" = "Text";
// parsed exactly as LocalizedString reads them, quirks included, and the choice of the file
// by device language.
#include <map>
#include <string>
#include <string_view>

namespace localized {

using StringTable = std::map<std::string, std::string>;

// All entries of a strings file's bytes:
// - the last byte of the file is dropped (files end with a line break);
// - lines end with a line feed alone, so a carriage return stays in the line;
// - a line holding "/*" or "//" anywhere, or no "=", is skipped;
// - the key is what stands before the character that precedes the first "=" (normally a
//   blank or the closing quote, so a key written right against "=" loses its last letter),
//   the text what follows the "=";
// - both are trimmed of blanks and tabs; the key loses its leading and trailing quotes, the
//   text its leading quotes, then its trailing semicolons, then its trailing quotes;
// - backslash-n in the text becomes a line feed;
// - the first entry of a key wins.
StringTable parseStringsFile(std::string_view fileBytes);

// The text of key, or the key itself when the table has no text (or an empty one) for it.
std::string lookupLocalizedString(const StringTable& table, const std::string& key);

// Device languages the game tells apart.
enum class DeviceLanguage {
    English,
    Chinese,
    French,
    Italian,
    German,
    Spanish,
    Dutch,
    Russian,
    Korean,
    Japanese,
    Hungarian,
    Portuguese,
    Arabic,
    Other,
};

// The strings file of a language; every language without its own file reads English.
const char* stringsFileForLanguage(DeviceLanguage language);

// The language of an ISO 639-1 code such as "zh", "fr" or "de" (a region part such as
// "zh-CN" or "pt_BR" and letter case are ignored); the file suffixes "ge", "sp" and "jp" are
// understood too; unknown codes give Other.
DeviceLanguage languageFromCode(std::string_view code);

}  // namespace localized
