/*
 * Turns JSON text into a tree of JsonValue, reads numbers out of that tree, and writes strings
 * back as JSON. Parsing is recursive descent over one cursor: a single character picks the
 * routine, and objects and arrays call back into value() one level deeper. Routines return false
 * on failure, which unwinds the recursion up to document(), where the reason gets its position.
 * Numbers stay as source text in the tree, so range and type are settled when a caller asks for an
 * int32, an int64 or a double.
 */
#include "engine/Json.h"

#include <charconv>
#include <cmath>

namespace engine {

namespace {

// Good for one parse: _pos and _why are never reset. _s is a view, so the caller's text must stay
// alive while the reader runs.
class Reader {
public:
    explicit Reader(std::string_view text) : _s(text) {}

    // Succeeds when one value, with optional white space around it, uses up the whole text. On
    // failure the partly filled tree is dropped; error is written only then and may be null.
    std::optional<JsonValue> document(std::string* error) {
        JsonValue v;
        if (_s.substr(0, 3) == "\xEF\xBB\xBF") _pos = 3;  // a byte order mark some editors write
        skipSpace();
        if (value(v, 0)) {
            skipSpace();
            if (_pos == _s.size()) return v;
            fail("unexpected text after the document");
        }
        if (error) *error = where() + _why;
        return std::nullopt;
    }

private:
    bool fail(const char* why) {
        if (_why.empty()) _why = why;
        return false;
    }
    std::string where() const {
        int line = 1, column = 1;
        for (size_t i = 0; i < _pos && i < _s.size(); ++i) {
            if (_s[i] == '\n') ++line, column = 1;
            else ++column;
        }
        return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    }
    bool atEnd() const { return _pos >= _s.size(); }
    // The '\0' at the end matches no token, so callers can compare without a bounds check.
    char peek() const { return atEnd() ? '\0' : _s[_pos]; }
    bool take(char c) {
        if (atEnd() || _s[_pos] != c) return false;
        ++_pos;
        return true;
    }
    void skipSpace() {
        while (!atEnd() && (_s[_pos] == ' ' || _s[_pos] == '\t' || _s[_pos] == '\n' || _s[_pos] == '\r')) ++_pos;
    }
    // Does not look past the word: in "truex" the x is left for the caller, which expects a
    // separator, a closing bracket or the end.
    bool word(std::string_view w) {
        if (_s.substr(_pos, w.size()) != w) return fail("unknown word");
        _pos += w.size();
        return true;
    }

    // Depth starts at 0 and grows by one per enclosing object or array. Refusing kJsonMaxDepth
    // here, before going further down, bounds the call stack for text such as a long run of '['.
    bool value(JsonValue& v, int depth) {
        if (depth >= kJsonMaxDepth) return fail("nested too deep");
        switch (peek()) {
            case '{': return object(v, depth);
            case '[': return array(v, depth);
            case '"': v.kind = JsonValue::Kind::String; return string(v.text);
            case 't': v.kind = JsonValue::Kind::Bool; v.boolean = true; return word("true");
            case 'f': v.kind = JsonValue::Kind::Bool; return word("false");
            case 'n': v.kind = JsonValue::Kind::Null; return word("null");
            // Whatever starts no other value lands here, the end of the text included, and
            // number() words the error.
            default: v.kind = JsonValue::Kind::Number; return number(v.text);
        }
    }

    bool object(JsonValue& v, int depth) {
        v.kind = JsonValue::Kind::Object;
        ++_pos;
        skipSpace();
        if (take('}')) return true;
        for (;;) {
            std::string key;
            if (peek() != '"') return fail("expected a member name");
            if (!string(key)) return false;
            skipSpace();
            if (!take(':')) return fail("expected ':'");
            skipSpace();
            // The member is stored first and its value parsed in place, which avoids moving a
            // finished subtree. The reference stays valid because nested calls grow only their own
            // vectors. Repeated names are all kept; find() chooses among them.
            v.members.push_back(JsonMember{std::move(key), JsonValue()});
            if (!value(v.members.back().value, depth + 1)) return false;
            skipSpace();
            if (take('}')) return true;
            if (!take(',')) return fail("expected ',' or '}'");
            skipSpace();
        }
    }

    // Elements are also parsed in place. After a comma another value is required, so "[1,]" fails:
    // value() meets ']' and number() reports "expected a value".
    bool array(JsonValue& v, int depth) {
        v.kind = JsonValue::Kind::Array;
        ++_pos;
        skipSpace();
        if (take(']')) return true;
        for (;;) {
            v.items.emplace_back();
            if (!value(v.items.back(), depth + 1)) return false;
            skipSpace();
            if (take(']')) return true;
            if (!take(',')) return fail("expected ',' or ']'");
            skipSpace();
        }
    }

    // number = [ "-" ] int [ frac ] [ exp ]
    bool number(std::string& out) {
        const size_t start = _pos;
        take('-');
        // Returns how many digits were consumed, so 0 means a required digit is absent.
        auto digits = [&] {
            size_t from = _pos;
            while (!atEnd() && _s[_pos] >= '0' && _s[_pos] <= '9') ++_pos;
            return _pos - from;
        };
        // A leading zero must stand alone: "0" and "-0.5" pass, "-01" fails on the 1.
        if (take('0')) {
            if (peek() >= '0' && peek() <= '9') return fail("leading zero in a number");
        } else if (digits() == 0) {
            // An unmoved cursor means there was not even a minus sign, so this was no number at
            // all; "-x" gets the second message.
            return fail(_pos == start ? "expected a value" : "expected digits");
        }
        if (take('.') && digits() == 0) return fail("expected digits after '.'");
        if (take('e') || take('E')) {
            if (!take('+')) take('-');
            if (digits() == 0) return fail("expected digits in the exponent");
        }
        // Keeps the exact spelling, so a large integer loses no digits by passing through a
        // double.
        out.assign(_s.substr(start, _pos - start));
        return true;
    }

    // Needs exactly four hex digits. from_chars stops at the first bad character, so the end
    // pointer is compared too: "12G4" would otherwise pass as 0x12.
    bool hex4(uint32_t& out) {
        if (_s.size() - _pos < 4) return fail("short \\u escape");
        auto [p, ec] = std::from_chars(_s.data() + _pos, _s.data() + _pos + 4, out, 16);
        if (ec != std::errc() || p != _s.data() + _pos + 4) return fail("bad \\u escape");
        _pos += 4;
        return true;
    }

    // Picks the UTF-8 length by range, then puts six bits in each continuation byte. For U+00E9,
    // 0xC0 | 3 gives C3 and 0x80 | 0x29 gives A9.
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

    // Expects the cursor on the opening quote, which callers have already seen, and appends to out
    // without clearing it.
    bool string(std::string& out) {
        ++_pos;  // the opening quote
        for (;;) {
            if (atEnd()) return fail("unterminated string");
            // Unsigned, because a plain char may be signed and bytes from 0x80 up would then
            // compare as below 0x20.
            const unsigned char c = static_cast<unsigned char>(_s[_pos]);
            if (c < 0x20) return fail("control character in a string");
            ++_pos;
            if (c == '"') return true;
            if (c != '\\') {
                out += char(c);
                continue;
            }
            if (atEnd()) return fail("unterminated string");
            switch (_s[_pos++]) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    uint32_t cp = 0;
                    if (!hex4(cp)) return false;
                    // A high surrogate carries the upper ten bits and must be followed at once by
                    // an escaped low one. D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600.
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        uint32_t low = 0;
                        if (!take('\\') || !take('u') || !hex4(low) || low < 0xDC00 || low > 0xDFFF)
                            return fail("unpaired surrogate");
                        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                    }
                    appendUtf8(out, cp);
                    break;
                }
                default: return fail("bad escape");
            }
        }
    }

    std::string_view _s;
    size_t _pos = 0;
    std::string _why;
};

// Decides by spelling first, so "1.0" and "1e3" are refused although their values are whole. Out
// of range gives nullopt rather than a clipped number: "3000000000" fails as int32_t and succeeds
// as int64_t.
template <typename T>
std::optional<T> readInteger(const JsonValue& v) {
    if (v.kind != JsonValue::Kind::Number || !jsonIsIntegerText(v)) return std::nullopt;
    T out = 0;
    const char* end = v.text.data() + v.text.size();
    auto [p, ec] = std::from_chars(v.text.data(), end, out);
    if (ec != std::errc() || p != end) return std::nullopt;
    return out;
}

}  // namespace

// Searches from the back, so the last of several equal names wins. The pointer refers into members
// and is invalidated when that vector reallocates.
const JsonValue* JsonValue::find(std::string_view name) const {
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        if (it->name == name) return &it->value;
    return nullptr;
}

std::optional<JsonValue> parseJson(std::string_view text, std::string* error) { return Reader(text).document(error); }

// Appends s with its surrounding quotes. Bytes from 0x80 up are copied unchanged, so UTF-8 text
// stays readable.
void appendJsonString(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

bool jsonIsIntegerText(const JsonValue& v) {
    return v.kind == JsonValue::Kind::Number && v.text.find_first_of(".eE") == std::string::npos;
}

std::optional<int32_t> jsonInt32(const JsonValue& v) { return readInteger<int32_t>(v); }
std::optional<int64_t> jsonInt64(const JsonValue& v) { return readInteger<int64_t>(v); }

// from_chars ignores the locale, so the decimal point is '.' everywhere. A number too large for a
// double, such as 1e999, gives nullopt instead of infinity.
std::optional<double> jsonDouble(const JsonValue& v) {
    if (v.kind != JsonValue::Kind::Number) return std::nullopt;
    double out = 0;
    const char* end = v.text.data() + v.text.size();
    auto [p, ec] = std::from_chars(v.text.data(), end, out);
    if (ec != std::errc() || p != end || !std::isfinite(out)) return std::nullopt;
    return out;
}

}  // namespace engine
