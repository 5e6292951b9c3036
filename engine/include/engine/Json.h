#pragma once
// A small strict JSON reader (RFC 8259) for the files the game keeps itself.
//
// Numbers are kept as their text, checked against the JSON grammar but not
// converted, so that the reader of a value decides how to read it (a 32-bit int, a
// double) and a number no type can hold costs only that value, not the document.
// Strings are decoded (escapes, surrogate pairs); other bytes are taken as they are.
// A UTF-8 byte order mark before the document is skipped.
// Nesting is limited to kMaxDepth, so a damaged file cannot exhaust the stack.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct JsonMember;

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    std::string text;  // a string's contents, or a number's text
    std::vector<JsonValue> items;
    std::vector<JsonMember> members;  // file order, repeats kept

    bool isObject() const { return kind == Kind::Object; }
    // The last member named `name`, or null.
    const JsonValue* find(std::string_view name) const;
};

struct JsonMember {
    std::string name;
    JsonValue value;
};

constexpr int kJsonMaxDepth = 256;

// The whole document, or nullopt with *error saying what is wrong and where
// ("line 3, column 7: ...").
std::optional<JsonValue> parseJson(std::string_view text, std::string* error = nullptr);

// Reading a number's text exactly: nullopt when it is not a number, or does not fit.
std::optional<int32_t> jsonInt32(const JsonValue& v);
std::optional<int64_t> jsonInt64(const JsonValue& v);
std::optional<double> jsonDouble(const JsonValue& v);
// Writes `s` as a JSON string: quotes, escapes for quotes, backslashes and control
// bytes; other bytes as they are.
void appendJsonString(std::string& out, std::string_view s);

// True when a number is written as an integer (no fraction, no exponent).
bool jsonIsIntegerText(const JsonValue& v);

}  // namespace engine
