/*
 * Turns XML property lists into a tree of PlistValue objects and reads number pairs such as
 * "{a,b}" out of strings. parsePlist hands the text to a Reader, which lets pugixml build the
 * document and then walks it recursively, copying each element into a value. The first failure
 * stops the walk, leaves a message with a line number and yields an invalid value. The accessors
 * on the finished tree convert between types where they can and otherwise return the caller's
 * default.
 */
#include "engine/Plist.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include <pugixml.hpp>

#include "engine/Base64.h"
#include "engine/FileUtils.h"

namespace engine {

// ---------------------------------------------------------------------------
// PlistValue

namespace {

// A failed lookup returns this one shared object by reference, so at() and get() calls can be
// chained without a null check in between.
const PlistValue& invalidValue() {
    static const PlistValue v;
    return v;
}

// Dicts with up to eight keys are searched linearly; set() builds the hash index when the ninth
// key arrives.
constexpr size_t kIndexThreshold = 8;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Accepts blanks around the number, one sign and an optional 0x prefix, so "-0x10" gives -16. The
// digits are read as an unsigned magnitude, which also makes a second sign fail. The whole text
// must be used up, and *out is written only on success.
bool parseInt64(std::string_view s, int64_t* out) {
    s = trim(s);
    if (s.empty()) return false;
    bool neg = false;
    if (s[0] == '+' || s[0] == '-') {
        neg = s[0] == '-';
        s.remove_prefix(1);
    }
    if (s.empty()) return false;
    int base = 10;
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    uint64_t mag = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), mag, base);
    if (ec != std::errc() || p != s.data() + s.size()) return false;
    if (neg) {
        // The negative range reaches one further than the positive one. Its last magnitude, 2^63,
        // does not fit in int64_t, so it is mapped to the minimum directly instead of being
        // negated.
        if (mag > uint64_t(std::numeric_limits<int64_t>::max()) + 1) return false;
        *out = mag == uint64_t(std::numeric_limits<int64_t>::max()) + 1 ? std::numeric_limits<int64_t>::min()
                                                                          : -int64_t(mag);
    } else {
        if (mag > uint64_t(std::numeric_limits<int64_t>::max())) return false;
        *out = int64_t(mag);
    }
    return true;
}

// from_chars ignores the locale, so the decimal separator is always a point, but it does not
// accept a leading plus, which is removed first. Trailing text such as in "1.5px" fails. "inf" and
// "nan" do parse, so callers that need a finite number must check for it.
bool parseDouble(std::string_view s, double* out) {
    s = trim(s);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Without a precision, to_chars writes the shortest text that reads back as the same double, so
// 2.0 becomes "2".
std::string formatDouble(double v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::string();
}

}  // namespace

// The factories set the type tag together with the field it selects; arrays and dicts start out
// empty. Accessors look at the tag before touching a field, so the two must be changed together.
PlistValue PlistValue::makeBool(bool v) {
    PlistValue r;
    r._type = Type::Bool;
    r._bool = v;
    return r;
}
PlistValue PlistValue::makeInteger(int64_t v) {
    PlistValue r;
    r._type = Type::Integer;
    r._int = v;
    return r;
}
PlistValue PlistValue::makeReal(double v) {
    PlistValue r;
    r._type = Type::Real;
    r._real = v;
    return r;
}
PlistValue PlistValue::makeString(std::string v) {
    PlistValue r;
    r._type = Type::String;
    r._text = std::move(v);
    return r;
}
PlistValue PlistValue::makeDate(std::string isoText) {
    PlistValue r;
    r._type = Type::Date;
    r._text = std::move(isoText);
    return r;
}
PlistValue PlistValue::makeData(std::vector<uint8_t> v) {
    PlistValue r;
    r._type = Type::Data;
    r._data = std::move(v);
    return r;
}
PlistValue PlistValue::makeArray() {
    PlistValue r;
    r._type = Type::Array;
    return r;
}
PlistValue PlistValue::makeDict() {
    PlistValue r;
    r._type = Type::Dict;
    return r;
}

bool PlistValue::asBool(bool def) const {
    switch (_type) {
        case Type::Bool: return _bool;
        case Type::Integer: return _int != 0;
        case Type::Real: return _real != 0;
        // The words are matched with exact case. Other text counts as a number, so "0.5" is true
        // and "0" is false, while "True" gives the default.
        case Type::String: {
            std::string_view t = trim(_text);
            if (t == "true" || t == "YES" || t == "yes") return true;
            if (t == "false" || t == "NO" || t == "no") return false;
            double d;
            if (parseDouble(t, &d)) return d != 0;
            return def;
        }
        default: return def;
    }
}

int64_t PlistValue::asInt(int64_t def) const {
    auto fromDouble = [def](double d) -> int64_t {
        // Casting a double outside the int64_t range is undefined behaviour. The bound lies a
        // little below 2^63, about 9.223e18, and anything at or past it gives the default.
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return def;
        return static_cast<int64_t>(d);
    };
    switch (_type) {
        case Type::Bool: return _bool ? 1 : 0;
        case Type::Integer: return _int;
        case Type::Real: return fromDouble(_real);
        case Type::String: {
            int64_t i;
            // The integer reading comes first because a double cannot hold every integer above
            // 2^53. Text such as "3.7" fails here and is then truncated to 3 by way of the double.
            if (parseInt64(_text, &i)) return i;
            double d;
            if (parseDouble(_text, &d)) return fromDouble(d);
            return def;
        }
        default: return def;
    }
}

double PlistValue::asDouble(double def) const {
    switch (_type) {
        case Type::Bool: return _bool ? 1 : 0;
        case Type::Integer: return static_cast<double>(_int);
        case Type::Real: return _real;
        case Type::String: {
            double d;
            // The decimal reading comes first here; the integer one remains for hexadecimal text,
            // so "0x10" gives 16.
            if (parseDouble(_text, &d)) return d;
            int64_t i;
            if (parseInt64(_text, &i)) return static_cast<double>(i);
            return def;
        }
        default: return def;
    }
}

std::optional<float> PlistValue::asFiniteFloat() const {
    // NaN as the default sends values with no numeric reading into the same rejection as infinite
    // ones. Finite doubles too large for a float, such as 1e39, are refused before the cast.
    const double d = asDouble(std::nan(""));
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return std::nullopt;
    return static_cast<float>(d);
}

std::string PlistValue::asString(const std::string& def) const {
    switch (_type) {
        case Type::String:
        case Type::Date: return _text;
        case Type::Integer: return std::to_string(_int);
        case Type::Real: return formatDouble(_real);
        default: return def;
    }
}

const PlistValue& PlistValue::at(size_t index) const {
    return _type == Type::Array && index < _items.size() ? _items[index] : invalidValue();
}

// The result points into _items, so use it only until this value is next changed. An empty index
// means the dict is still small enough to scan.
const PlistValue* PlistValue::find(std::string_view key) const {
    if (_type != Type::Dict) return nullptr;
    if (!_index.empty()) {
        auto it = _index.find(std::string(key));
        return it == _index.end() ? nullptr : &_items[it->second];
    }
    for (size_t i = 0; i < _keys.size(); ++i)
        if (_keys[i] == key) return &_items[i];
    return nullptr;
}

const PlistValue& PlistValue::get(std::string_view key) const {
    const PlistValue* v = find(key);
    return v ? *v : invalidValue();
}

void PlistValue::append(PlistValue v) {
    if (_type != Type::Array) return;
    _items.push_back(std::move(v));
}

// Does nothing unless this is a dict. A repeated key keeps its original place and takes the new
// value.
void PlistValue::set(std::string key, PlistValue v) {
    if (_type != Type::Dict) return;
    if (PlistValue* existing = const_cast<PlistValue*>(find(key))) {
        *existing = std::move(v);
        return;
    }
    // _keys and _items run in parallel: slot i of one belongs to slot i of the other, and _index
    // maps a key to that slot. Always extend both together.
    _keys.push_back(std::move(key));
    _items.push_back(std::move(v));
    if (!_index.empty()) {
        _index.emplace(_keys.back(), _keys.size() - 1);
    } else if (_keys.size() > kIndexThreshold) {
        // Built over all keys at once, including the one just added. Later additions take the
        // branch above and insert only themselves.
        for (size_t i = 0; i < _keys.size(); ++i) _index.emplace(_keys[i], i);
    }
}

// ---------------------------------------------------------------------------
// The plist rules, on a document that pugixml has read

namespace {

// value() calls itself for each level of nesting, so this bounds the stack it uses. The outermost
// value has depth 1; a value at depth 257 is refused.
constexpr int kMaxDepth = 256;

bool isBlank(std::string_view s) { return trim(s).empty(); }

// Holds only a view of the XML, so the text must outlive the reader. The pugixml document lives
// inside document(), and everything kept from it is copied into PlistValue objects before it goes
// away.
class Reader {
public:
    explicit Reader(std::string_view xml) : _xml(xml) {}

    PlistValue document() {
        pugi::xml_document doc;
        // Whitespace is kept so that <string> </string> keeps its blank; as a fragment,
        // text around the root shows up and is refused below. Comments and processing
        // instructions are dropped by the parser.
        const unsigned flags = pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_fragment;
        pugi::xml_parse_result r = doc.load_buffer(_xml.data(), _xml.size(), flags, pugi::encoding_auto);
        if (!r) {
            failAt(r.offset, r.description());
            return {};
        }
        pugi::xml_node root;
        for (pugi::xml_node n : doc.children()) {
            if (n.type() == pugi::node_pcdata && isBlank(n.value())) continue;
            if (n.type() == pugi::node_doctype) continue;
            // Once root is set, a second top-level element is refused by the same test that
            // catches stray text.
            if (n.type() != pugi::node_element || root) return failed(n, "text outside the root element");
            root = n;
        }
        if (!root) return failed(doc, "no element");
        PlistValue result;
        // The plist wrapper is optional: a bare <dict> as the root is read just like one inside
        // <plist>. In both cases a failure drops the partly built result.
        if (std::string_view(root.name()) == "plist") {
            pugi::xml_node inner;
            for (pugi::xml_node n : root.children()) {
                if (isBlankText(n)) continue;
                if (n.type() != pugi::node_element || inner) return failed(n, "a plist holds one value");
                inner = n;
            }
            if (!inner) return failed(root, "empty plist");
            if (!value(inner, &result, 1)) return {};
        } else if (!value(root, &result, 1)) {
            return {};
        }
        return result;
    }

    const std::string& error() const { return _error; }

private:
    static bool isBlankText(pugi::xml_node n) {
        return (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) && isBlank(n.value());
    }

    void failAt(ptrdiff_t offset, const char* why) {
        // The first message is kept, so the innermost cause is not overwritten by a later one.
        if (!_error.empty()) return;
        int line = 1;
        for (ptrdiff_t i = 0; i < offset && size_t(i) < _xml.size(); ++i)
            if (_xml[size_t(i)] == '\n') ++line;
        _error = "line " + std::to_string(line) + ": " + why;
    }
    bool fail(pugi::xml_node at, const char* why) {
        failAt(at.offset_debug(), why);
        return false;
    }
    PlistValue failed(pugi::xml_node at, const char* why) {
        fail(at, why);
        return {};
    }

    // The character data of an element (text and CDATA); false when it holds elements.
    bool text(pugi::xml_node e, std::string* out) {
        out->clear();
        for (pugi::xml_node n : e.children()) {
            // Pieces are joined in document order, so a<![CDATA[b]]>c yields "abc".
            if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) out->append(n.value());
            else if (n.type() == pugi::node_element) return fail(n, "element inside text");
        }
        return true;
    }

    // The child elements of a dict or array; false when it holds text.
    bool elements(pugi::xml_node e, std::vector<pugi::xml_node>* out) {
        for (pugi::xml_node n : e.children()) {
            // Whitespace is kept by the parser, so the indentation between tags arrives as text
            // nodes and has to be skipped.
            if (isBlankText(n)) continue;
            if (n.type() != pugi::node_element) return fail(n, "text inside a container");
            out->push_back(n);
        }
        return true;
    }

    // Fills *out from one element, calling itself for the members of dicts and arrays. On false,
    // *out may hold a partly filled container, so callers must discard it.
    bool value(pugi::xml_node e, PlistValue* out, int depth) {
        if (depth > kMaxDepth) return fail(e, "nesting too deep");
        const std::string_view n = e.name();
        std::vector<pugi::xml_node> children;
        if (n == "dict") {
            *out = PlistValue::makeDict();
            if (!elements(e, &children)) return false;
            // Children alternate between key and value, so i always stands at a key. With three
            // children, the one at index 2 has no partner and is reported.
            for (size_t i = 0; i < children.size(); i += 2) {
                if (std::string_view(children[i].name()) != "key") return fail(children[i], "expected <key> in dict");
                if (i + 1 == children.size()) return fail(children[i], "a key without a value");
                std::string key;
                PlistValue v;
                if (!text(children[i], &key) || !value(children[i + 1], &v, depth + 1)) return false;
                // If a key occurs twice, the later value wins, because set() replaces the earlier
                // one.
                out->set(std::move(key), std::move(v));
            }
            return true;
        }
        if (n == "array") {
            *out = PlistValue::makeArray();
            if (!elements(e, &children)) return false;
            for (pugi::xml_node c : children) {
                PlistValue v;
                if (!value(c, &v, depth + 1)) return false;
                out->append(std::move(v));
            }
            return true;
        }
        std::string content;
        // The text is collected before the tag name is examined, so a child element fails here for
        // every scalar, and for unknown tags too.
        if (!text(e, &content)) return false;
        if (n == "true" || n == "false") {
            if (!isBlank(content)) return fail(e, "text inside a boolean");
            *out = PlistValue::makeBool(n == "true");
        } else if (n == "string") {
            *out = PlistValue::makeString(std::move(content));
        } else if (n == "integer") {
            int64_t i;
            if (!parseInt64(content, &i)) return fail(e, "bad integer");
            *out = PlistValue::makeInteger(i);
        } else if (n == "real") {
            double d;
            if (!parseDouble(content, &d)) return fail(e, "bad real");
            *out = PlistValue::makeReal(d);
        } else if (n == "date") {
            // Only blanks are removed; the date stays text and its format is not examined.
            std::string_view t = trim(content);
            if (t.empty()) return fail(e, "empty date");
            *out = PlistValue::makeDate(std::string(t));
        } else if (n == "data") {  // Base64, usually wrapped over several lines
            std::string packed;
            packed.reserve(content.size());
            for (char c : content)
                if (!isSpace(c)) packed += c;
            auto bytes = base64Decode(packed);
            if (!bytes) return fail(e, "bad Base64 in <data>");
            *out = PlistValue::makeData(std::move(*bytes));
        } else {
            // Dict keys are consumed above, so a key gets here only when it stands where a value
            // belongs, such as in an array or directly after another key.
            return fail(e, n == "key" ? "<key> outside a dict" : "unknown element");
        }
        return true;
    }

    std::string_view _xml;
    std::string _error;
};

// "{a,b}" at the front of s; advances s past it.
bool readPair(std::string_view& s, float* a, float* b) {
    // from_chars does not skip leading blanks, so each token does so itself; "{ 10, +20 }" reads
    // as 10 and 20. On failure s may already have moved past part of the pair, so callers give up
    // instead of retrying.
    auto skip = [&] {
        while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    };
    auto expect = [&](char c) {
        skip();
        if (s.empty() || s.front() != c) return false;
        s.remove_prefix(1);
        return true;
    };
    auto number = [&](float* out) {
        skip();
        if (!s.empty() && s.front() == '+') s.remove_prefix(1);
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
        if (ec != std::errc() || !std::isfinite(*out)) return false;
        s.remove_prefix(static_cast<size_t>(p - s.data()));
        return true;
    };
    return expect('{') && number(a) && expect(',') && number(b) && expect('}');
}

bool onlySpaceLeft(std::string_view s) { return trim(s).empty(); }

}  // namespace

PlistValue parsePlist(std::string_view xml, std::string* error) {
    Reader p(xml);
    PlistValue v = p.document();
    // When given, the error string is written on every call: emptied on success, and filled with a
    // general message if the reader recorded none.
    if (error) *error = v.isValid() ? std::string() : (p.error().empty() ? "invalid plist" : p.error());
    return v;
}

PlistValue loadPlistFile(const std::string& name, std::string* error) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        if (error) *error = "file not found: " + name;
        return {};
    }
    std::string text = FileUtils::getInstance()->getStringFromFile(path);
    return parsePlist(text, error);
}

// s is a copy, so advancing it does not affect the caller. Anything but blanks after the closing
// brace makes the result empty.
std::optional<Vec2> parseVec2String(std::string_view s) {
    float x, y;
    if (!readPair(s, &x, &y) || !onlySpaceLeft(s)) return std::nullopt;
    return Vec2(x, y);
}

std::optional<Size> parseSizeString(std::string_view s) {
    float w, h;
    if (!readPair(s, &w, &h) || !onlySpaceLeft(s)) return std::nullopt;
    return Size(w, h);
}

// Expects two pairs inside outer braces, origin first and then size: "{{0,0},{32,48}}" gives a
// rectangle 32 wide and 48 high.
std::optional<Rect> parseRectString(std::string_view s) {
    auto skip = [&] {
        while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    };
    skip();
    if (s.empty() || s.front() != '{') return std::nullopt;
    s.remove_prefix(1);
    float x, y, w, h;
    if (!readPair(s, &x, &y)) return std::nullopt;
    skip();
    if (s.empty() || s.front() != ',') return std::nullopt;
    s.remove_prefix(1);
    if (!readPair(s, &w, &h)) return std::nullopt;
    skip();
    if (s.empty() || s.front() != '}') return std::nullopt;
    s.remove_prefix(1);
    if (!onlySpaceLeft(s)) return std::nullopt;
    return Rect(x, y, w, h);
}

}  // namespace engine
