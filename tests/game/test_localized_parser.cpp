/*
 * Checks how the text of a strings file becomes a table, how a text is looked up in it, and which
 * file a language code leads to. Parsing goes line by line and keeps several oddities on purpose,
 * because shipped files depend on the exact result. A lookup returns the key itself when the table
 * has no usable text. The language part runs a code through two steps, first to a device language
 * and then to a file name, with English for languages that have no file.
 */
#include <gtest/gtest.h>

#include "platform/LocalizedStringParser.h"

using namespace localized;

namespace {

struct Entry {
    const char* key;
    const char* value;
};

// One file text with the whole table it must give; the names in the entries are distinct, so
// comparing the size and then each entry proves that nothing extra was parsed.
struct ParseCase {
    const char* what;
    std::string file;
    std::vector<Entry> entries;  // exactly the table's entries
};

}  // namespace

TEST(LocalizedStringParser, LinesAndQuirks) {
    // Trailing semicolons are cut first and quotes after them, which explains most rows. In a line
    // ending in a quote, a blank and a semicolon, the cut stops at the blank and the quote stays.
    // The key loses the one character before the equals sign, so Name= gives Nam.
    const ParseCase cases[] = {
        {"a plain entry", "\"OkText\" = \"OK\";\n", {{"OkText", "OK"}}},
        {"several entries, blanks and tabs",
         "\"A\" = \"Apple\";\n\t\"B\"\t=\t\"Banana\";\n  \"C\" =  \"Cherry\";  \n",
         {{"A", "Apple"}, {"B", "Banana"}, {"C", "Cherry"}}},
        {"a blank before the semicolon keeps the closing quote", "\"B\" = \"Banana\" ;\n",
         {{"B", "Banana\" "}}},
        {"the character before = is dropped", "\"Name\"= \"X\";\nName= \"Y\";\nKey = \"Z\";\n",
         {{"Name", "X"}, {"Nam", "Y"}, {"Key", "Z"}}},
        {"backslash-n becomes a line break", "\"Two\" = \"one\\ntwo\";\n", {{"Two", "one\ntwo"}}},
        {"a web address is a comment marker", "\"Url\" = \"see http://example.org\";\n\"B\" = \"b\";\n",
         {{"B", "b"}}},
        {"comment lines", "// header\n/* block */\n\"A\" = \"a\"; // trailing\n\"B\" = \"b\";\n", {{"B", "b"}}},
        {"lines without = are skipped", "just text\n\n\"A\" = \"a\";\n", {{"A", "a"}}},
        {"CRLF keeps CR, quote and semicolon", "\"A\" = \"a\";\r\n\"B\" = \"b\";\r\n",
         {{"A", "a\";\r"}, {"B", "b\";\r"}}},
        {"the first entry of a key wins", "\"A\" = \"first\";\n\"A\" = \"second\";\n", {{"A", "first"}}},
        {"the last byte is dropped even when it is not a line break", "\"A\" = \"a\";\n\"B\" = bee",
         {{"A", "a"}, {"B", "be"}}},
        {"a last line without line break still counts", "\"A\" = \"a\";\n\"B\" = \"b\";;",
         {{"A", "a"}, {"B", "b"}}},
        {"several quotes and semicolons", "\"\"Q\"\" = \"\"text\"\";;;\n", {{"Q", "text"}}},
        {"semicolons inside the quotes stay", "\"S\" = \"a;b\";\n", {{"S", "a;b"}}},
        {"only the first = splits", "\"E\" = \"x = y\";\n", {{"E", "x = y"}}},
        {"a line starting with = has an empty key", "= \"v\";\n", {{"", "v"}}},
        {"an empty text is kept", "\"Empty\" = \"\";\n", {{"Empty", ""}}},
        {"empty file", "", {}},
        {"one byte", "\n", {}},
    };
    for (const ParseCase& c : cases) {
        const StringTable table = parseStringsFile(c.file);
        EXPECT_EQ(table.size(), c.entries.size()) << c.what;
        for (const Entry& e : c.entries) {
            const auto it = table.find(e.key);
            // The fatal check stops the test before a missing entry's iterator is read.
            ASSERT_NE(it, table.end()) << c.what << ": " << e.key;
            EXPECT_EQ(it->second, e.value) << c.what << ": " << e.key;
        }
    }
}

TEST(LocalizedStringParser, LookupFallsBackToTheKey) {
    // Url stands on a line that contains a double slash, which is skipped as a comment, so its
    // lookup fails just as for Missing. Empty is in the table, but an empty text also falls back
    // to the key.
    const StringTable table =
        parseStringsFile("\"Hello\" = \"Bonjour\";\n\"Empty\" = \"\";\n\"Url\" = \"http://x\";\n");
    EXPECT_EQ(lookupLocalizedString(table, "Hello"), "Bonjour");
    EXPECT_EQ(lookupLocalizedString(table, "Empty"), "Empty");
    EXPECT_EQ(lookupLocalizedString(table, "Url"), "Url");
    EXPECT_EQ(lookupLocalizedString(table, "Missing"), "Missing");
    EXPECT_EQ(lookupLocalizedString(parseStringsFile(""), "X"), "X");
}

TEST(LocalizedStringParser, LanguageChoice) {
    // Some file names differ from the usual codes: de, es and ja lead to ge, sp and jp, and both
    // spellings are accepted. Letter case and a region after - or _ are ignored, so zh-CN gives zh
    // while pt_BR falls to English.
    const std::pair<const char*, const char*> cases[] = {
        {"zh", "Localized_zh"}, {"fr", "Localized_fr"}, {"it", "Localized_it"}, {"de", "Localized_ge"},
        {"es", "Localized_sp"}, {"ru", "Localized_ru"}, {"ko", "Localized_ko"}, {"ja", "Localized_jp"},
        {"hu", "Localized_hu"}, {"en", "Localized_en"}, {"nl", "Localized_en"}, {"pt", "Localized_en"},
        {"ar", "Localized_en"}, {"", "Localized_en"},   {"xx", "Localized_en"}, {"zh-CN", "Localized_zh"},
        {"pt_BR", "Localized_en"}, {"FR", "Localized_fr"}, {"ge", "Localized_ge"}, {"sp", "Localized_sp"},
        {"jp", "Localized_jp"},
    };
    // The names are C strings, so they are compared by content and not by pointer.
    for (auto [code, file] : cases) EXPECT_STREQ(stringsFileForLanguage(languageFromCode(code)), file) << code;
    EXPECT_STREQ(stringsFileForLanguage(DeviceLanguage::Dutch), "Localized_en");
    EXPECT_STREQ(stringsFileForLanguage(DeviceLanguage::Other), "Localized_en");
}
