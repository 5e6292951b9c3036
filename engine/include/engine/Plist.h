#pragma once
// Reader for XML property lists (sprite sheets, particle emitters).
//
// The supported subset: dict, array, key, string, integer, real, true, false, date and
// data (Base64). The XML itself (entities, CDATA, comments, the prologue, UTF-16 and
// UTF-32 with a byte order mark) is read by pugixml; this reader keeps the plist's own
// rules on top. Anything malformed gives an invalid value, never a crash, and a reason
// with its line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Geometry.h"

namespace engine {

class PlistValue {
public:
    enum class Type { Invalid, Bool, Integer, Real, String, Date, Data, Array, Dict };

    PlistValue() = default;
    static PlistValue makeBool(bool v);
    static PlistValue makeInteger(int64_t v);
    static PlistValue makeReal(double v);
    static PlistValue makeString(std::string v);
    static PlistValue makeDate(std::string isoText);
    static PlistValue makeData(std::vector<uint8_t> v);
    static PlistValue makeArray();
    static PlistValue makeDict();

    Type type() const { return _type; }
    bool isValid() const { return _type != Type::Invalid; }
    bool isDict() const { return _type == Type::Dict; }
    bool isArray() const { return _type == Type::Array; }
    bool isString() const { return _type == Type::String; }
    bool isNumber() const { return _type == Type::Integer || _type == Type::Real; }

    // Lenient reads: numbers, booleans and numeric strings convert to each other, so
    // a field written as <string>12</string> or <real>12</real> reads the same.
    // Anything else gives the default.
    bool asBool(bool def = false) const;
    int64_t asInt(int64_t def = 0) const;
    double asDouble(double def = 0) const;
    float asFloat(float def = 0) const { return static_cast<float>(asDouble(def)); }
    // For sizes and positions: the number as a float, or nullopt when it is missing,
    // not a number, NaN, infinite or beyond a float's range.
    std::optional<float> asFiniteFloat() const;
    // String and Date give their text; numbers are formatted; others give the default.
    std::string asString(const std::string& def = "") const;
    // Data bytes (empty for other types).
    const std::vector<uint8_t>& asData() const { return _data; }

    // Arrays: items. Dicts: entries in file order.
    size_t size() const { return _items.size(); }
    const std::vector<PlistValue>& items() const { return _items; }  // array items / dict values
    const std::vector<std::string>& keys() const { return _keys; }   // dict keys, file order
    const PlistValue& at(size_t index) const;  // array item; invalid when out of range or not an array
    const PlistValue& operator[](size_t index) const { return at(index); }
    const PlistValue& operator[](int index) const { return index < 0 ? at(size_t(-1)) : at(size_t(index)); }

    // Dict lookup; nullptr (find) or an invalid value (get / []) when absent.
    const PlistValue* find(std::string_view key) const;
    const PlistValue& get(std::string_view key) const;
    const PlistValue& operator[](std::string_view key) const { return get(key); }
    const PlistValue& operator[](const char* key) const { return get(key); }
    bool contains(std::string_view key) const { return find(key) != nullptr; }

    // Building. append() on an array; set() on a dict (a repeated key replaces the
    // value in place, keeping the first position).
    void append(PlistValue v);
    void set(std::string key, PlistValue v);

private:
    Type _type = Type::Invalid;
    bool _bool = false;
    int64_t _int = 0;
    double _real = 0;
    std::string _text;
    std::vector<uint8_t> _data;
    std::vector<PlistValue> _items;
    std::vector<std::string> _keys;
    std::unordered_map<std::string, size_t> _index;  // filled for large dicts only
};

// Parses a whole document. On malformed input returns an invalid value and, when
// `error` is given, a short reason with the line ("line 4: bad integer").
PlistValue parsePlist(std::string_view xml, std::string* error = nullptr);
// Reads a file found through FileUtils and parses it (invalid when missing).
PlistValue loadPlistFile(const std::string& name, std::string* error = nullptr);

// Geometry strings as written in sprite sheets: "{x,y}", "{w,h}", "{{x,y},{w,h}}".
// Spaces are allowed around numbers; anything else gives nullopt.
std::optional<Vec2> parseVec2String(std::string_view s);
std::optional<Size> parseSizeString(std::string_view s);
std::optional<Rect> parseRectString(std::string_view s);

}  // namespace engine
