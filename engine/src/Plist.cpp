#include "engine/Plist.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/Base64.h"
#include "engine/FileUtils.h"

namespace engine {

// ---------------------------------------------------------------------------
// PlistValue

namespace {

const PlistValue& invalidValue() {
    static const PlistValue v;
    return v;
}

constexpr size_t kIndexThreshold = 8;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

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
        if (mag > uint64_t(std::numeric_limits<int64_t>::max()) + 1) return false;
        *out = mag == uint64_t(std::numeric_limits<int64_t>::max()) + 1 ? std::numeric_limits<int64_t>::min()
                                                                          : -int64_t(mag);
    } else {
        if (mag > uint64_t(std::numeric_limits<int64_t>::max())) return false;
        *out = int64_t(mag);
    }
    return true;
}

bool parseDouble(std::string_view s, double* out) {
    s = trim(s);
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), *out);
    return ec == std::errc() && p == s.data() + s.size();
}

std::string formatDouble(double v) {
    char buf[64];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, p) : std::string();
}

}  // namespace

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
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return def;
        return static_cast<int64_t>(d);
    };
    switch (_type) {
        case Type::Bool: return _bool ? 1 : 0;
        case Type::Integer: return _int;
        case Type::Real: return fromDouble(_real);
        case Type::String: {
            int64_t i;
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
            if (parseDouble(_text, &d)) return d;
            int64_t i;
            if (parseInt64(_text, &i)) return static_cast<double>(i);
            return def;
        }
        default: return def;
    }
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

void PlistValue::set(std::string key, PlistValue v) {
    if (_type != Type::Dict) return;
    if (PlistValue* existing = const_cast<PlistValue*>(find(key))) {
        *existing = std::move(v);
        return;
    }
    _keys.push_back(std::move(key));
    _items.push_back(std::move(v));
    if (!_index.empty()) {
        _index.emplace(_keys.back(), _keys.size() - 1);
    } else if (_keys.size() > kIndexThreshold) {
        for (size_t i = 0; i < _keys.size(); ++i) _index.emplace(_keys[i], i);
    }
}

// ---------------------------------------------------------------------------
// The XML reader

namespace {

constexpr int kMaxDepth = 256;

class Parser {
public:
    explicit Parser(std::string_view s) : _s(s) {}

    PlistValue document() {
        if (_s.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;
        // Prologue: XML declaration, comments, DOCTYPE, in any order.
        for (;;) {
            if (!skipMisc()) return {};
            if (startsWith("<!DOCTYPE")) {
                if (!skipDoctype()) return {};
                continue;
            }
            break;
        }
        Tag root;
        if (!openTag(&root)) return {};
        PlistValue result;
        if (root.name == "plist") {
            if (root.selfClosing) return failed("empty plist");
            if (!skipMisc()) return {};
            Tag inner;
            if (!openTag(&inner)) return {};
            if (!value(inner, &result)) return {};
            if (!skipMisc() || !closeTag("plist")) return {};
        } else {
            if (!value(root, &result)) return {};
        }
        if (!skipMisc()) return {};
        if (_pos != _s.size()) return failed("text after the document");
        return result;
    }

    const std::string& error() const { return _error; }

private:
    struct Tag {
        std::string_view name;
        bool selfClosing = false;
    };

    PlistValue failed(const char* why) {
        fail(why);
        return {};
    }
    bool fail(const char* why) {
        if (_error.empty()) _error = std::string(why) + " at byte " + std::to_string(_pos);
        return false;
    }

    bool atEnd() const { return _pos >= _s.size(); }
    bool startsWith(std::string_view p) const { return _s.substr(_pos, p.size()) == p; }

    void skipSpace() {
        while (!atEnd() && isSpace(_s[_pos])) ++_pos;
    }

    // Skips a comment or processing instruction starting at _pos.
    bool skipCommentOrPI() {
        if (startsWith("<!--")) {
            size_t end = _s.find("-->", _pos + 4);
            if (end == std::string_view::npos) return fail("unterminated comment");
            _pos = end + 3;
            return true;
        }
        if (startsWith("<?")) {
            size_t end = _s.find("?>", _pos + 2);
            if (end == std::string_view::npos) return fail("unterminated processing instruction");
            _pos = end + 2;
            return true;
        }
        return true;
    }

    // Whitespace, comments and processing instructions between elements.
    bool skipMisc() {
        for (;;) {
            skipSpace();
            if (startsWith("<!--") || startsWith("<?")) {
                if (!skipCommentOrPI()) return false;
                continue;
            }
            return true;
        }
    }

    bool skipDoctype() {
        _pos += 9;
        int bracket = 0;
        while (!atEnd()) {
            char c = _s[_pos];
            if (c == '"' || c == '\'') {
                size_t end = _s.find(c, _pos + 1);
                if (end == std::string_view::npos) break;
                _pos = end + 1;
                continue;
            }
            ++_pos;
            if (c == '[') ++bracket;
            else if (c == ']') --bracket;
            else if (c == '>' && bracket <= 0) return true;
        }
        return fail("unterminated DOCTYPE");
    }

    static bool isNameChar(char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == ':' || c == '-' || c == '.';
    }

    std::string_view readName() {
        size_t start = _pos;
        while (!atEnd() && isNameChar(_s[_pos])) ++_pos;
        return _s.substr(start, _pos - start);
    }

    // Reads "<name attr='..'>" or "<name/>" at _pos.
    bool openTag(Tag* tag) {
        if (atEnd() || _s[_pos] != '<') return fail("expected an element");
        ++_pos;
        if (!atEnd() && _s[_pos] == '/') return fail("unexpected end tag");
        tag->name = readName();
        if (tag->name.empty()) return fail("bad element name");
        tag->selfClosing = false;
        while (!atEnd()) {
            char c = _s[_pos];
            if (c == '"' || c == '\'') {
                size_t end = _s.find(c, _pos + 1);
                if (end == std::string_view::npos) return fail("unterminated attribute");
                _pos = end + 1;
            } else if (c == '/') {
                if (_pos + 1 < _s.size() && _s[_pos + 1] == '>') {
                    tag->selfClosing = true;
                    _pos += 2;
                    return true;
                }
                return fail("stray '/' in tag");
            } else if (c == '>') {
                ++_pos;
                return true;
            } else if (c == '<') {
                return fail("'<' inside a tag");
            } else {
                ++_pos;
            }
        }
        return fail("unterminated tag");
    }

    bool closeTag(std::string_view name) {
        if (!startsWith("</")) return fail("expected an end tag");
        _pos += 2;
        if (readName() != name) return fail("mismatched end tag");
        skipSpace();
        if (atEnd() || _s[_pos] != '>') return fail("unterminated end tag");
        ++_pos;
        return true;
    }

    static void appendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }

    bool entity(std::string& out) {
        size_t semi = _s.find(';', _pos);
        if (semi == std::string_view::npos || semi - _pos > 12) return fail("bad entity");
        std::string_view name = _s.substr(_pos + 1, semi - _pos - 1);
        if (name == "lt") out += '<';
        else if (name == "gt") out += '>';
        else if (name == "amp") out += '&';
        else if (name == "quot") out += '"';
        else if (name == "apos") out += '\'';
        else if (name.size() >= 2 && name[0] == '#') {
            std::string_view digits = name.substr(1);
            int base = 10;
            if (digits[0] == 'x' || digits[0] == 'X') {
                base = 16;
                digits.remove_prefix(1);
            }
            uint32_t cp = 0;
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, base);
            if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size()) return fail("bad character reference");
            if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return fail("bad character reference");
            appendUtf8(out, cp);
        } else {
            return fail("unknown entity");
        }
        _pos = semi + 1;
        return true;
    }

    // Character data up to "</name>", with entities, CDATA and comments.
    bool text(std::string_view name, std::string* out) {
        out->clear();
        while (!atEnd()) {
            char c = _s[_pos];
            if (c == '&') {
                if (!entity(*out)) return false;
            } else if (c == '<') {
                if (startsWith("</")) return closeTag(name);
                if (startsWith("<![CDATA[")) {
                    size_t end = _s.find("]]>", _pos + 9);
                    if (end == std::string_view::npos) return fail("unterminated CDATA");
                    out->append(_s.substr(_pos + 9, end - _pos - 9));
                    _pos = end + 3;
                } else if (startsWith("<!--") || startsWith("<?")) {
                    if (!skipCommentOrPI()) return false;
                } else {
                    return fail("element inside text");
                }
            } else {
                out->push_back(c);
                ++_pos;
            }
        }
        return fail("unterminated text");
    }

    bool value(const Tag& tag, PlistValue* out) {
        if (++_depth > kMaxDepth) return fail("nesting too deep");
        bool ok = valueInner(tag, out);
        --_depth;
        return ok;
    }

    bool valueInner(const Tag& tag, PlistValue* out) {
        std::string_view n = tag.name;
        std::string content;
        if (n == "dict") {
            *out = PlistValue::makeDict();
            if (tag.selfClosing) return true;
            for (;;) {
                if (!skipMisc()) return false;
                if (startsWith("</")) return closeTag("dict");
                Tag keyTag;
                if (!openTag(&keyTag)) return false;
                if (keyTag.name != "key") return fail("expected <key> in dict");
                std::string key;
                if (!keyTag.selfClosing && !text("key", &key)) return false;
                if (!skipMisc()) return false;
                Tag valTag;
                if (!openTag(&valTag)) return false;
                PlistValue v;
                if (!value(valTag, &v)) return false;
                out->set(std::move(key), std::move(v));
            }
        }
        if (n == "array") {
            *out = PlistValue::makeArray();
            if (tag.selfClosing) return true;
            for (;;) {
                if (!skipMisc()) return false;
                if (startsWith("</")) return closeTag("array");
                Tag itemTag;
                if (!openTag(&itemTag)) return false;
                PlistValue v;
                if (!value(itemTag, &v)) return false;
                out->append(std::move(v));
            }
        }
        if (n == "true" || n == "false") {
            if (!tag.selfClosing) {
                if (!text(n, &content)) return false;
                if (!trim(content).empty()) return fail("text inside a boolean");
            }
            *out = PlistValue::makeBool(n == "true");
            return true;
        }
        if (n != "string" && n != "integer" && n != "real" && n != "date" && n != "data")
            return fail(n == "key" ? "<key> outside a dict" : "unknown element");

        if (!tag.selfClosing && !text(n, &content)) return false;
        if (n == "string") {
            *out = PlistValue::makeString(std::move(content));
        } else if (n == "integer") {
            int64_t i;
            if (!parseInt64(content, &i)) return fail("bad integer");
            *out = PlistValue::makeInteger(i);
        } else if (n == "real") {
            double d;
            if (!parseDouble(content, &d)) return fail("bad real");
            *out = PlistValue::makeReal(d);
        } else if (n == "date") {
            std::string_view t = trim(content);
            if (t.empty()) return fail("empty date");
            *out = PlistValue::makeDate(std::string(t));
        } else {  // data: Base64, usually wrapped over several lines
            std::string packed;
            packed.reserve(content.size());
            for (char c : content)
                if (!isSpace(c)) packed += c;
            auto bytes = base64Decode(packed);
            if (!bytes) return fail("bad Base64 in <data>");
            *out = PlistValue::makeData(std::move(*bytes));
        }
        return true;
    }

    std::string_view _s;
    size_t _pos = 0;
    int _depth = 0;
    std::string _error;
};

// "{a,b}" at the front of s; advances s past it.
bool readPair(std::string_view& s, float* a, float* b) {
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
    Parser p(xml);
    PlistValue v = p.document();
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
