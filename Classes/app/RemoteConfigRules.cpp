/*
 * Helpers without state of their own, working on plain text and parsed JSON. One group escapes
 * values into a request query and judges addresses by scheme and host; another parses a reply body
 * and reads members from it. The typed readers go through member(), so an absent member and one of
 * the wrong type give the same empty answer. Pointers handed out lead into the caller's document
 * and hold only while it lives unchanged.
 */
#include "app/RemoteConfigRules.h"

#include <cctype>
#include <cmath>
#include <limits>

namespace remote_config {

namespace {

// Only `text` is lowered, so `prefix` must be given in lower case or its letters cannot match.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

// The host of an absolute address ("[::1]" keeps its brackets), or "".
std::string_view hostOf(std::string_view url) {
    const size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    std::string_view rest = url.substr(scheme + 3);
    // Cutting path, query and fragment first confines the '@' and ':' tests to the authority:
    // "a.b:8443/x@y" leaves "a.b:8443" and in the end "a.b".
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (rest.find('@') != std::string_view::npos) return {};  // no credentials in a peer address
    // Must precede the ':' cut, since an IPv6 host has colons of its own. Without a closing ']',
    // npos + 1 wraps to 0 and the host comes out empty.
    if (!rest.empty() && rest.front() == '[') return rest.substr(0, rest.find(']') + 1);
    return rest.substr(0, rest.find(':'));
}

bool isLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "[::1]") return true;
    // The prefix alone would also admit a name like "127.example"; digits and exactly three dots
    // are required too, so "127.1" fails as well.
    if (host.rfind("127.", 0) != 0) return false;
    int dots = 0;
    for (char c : host) {
        if (c == '.') ++dots;
        else if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return dots == 3;
}

}  // namespace

std::string percentEncode(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // An unsigned byte keeps isalnum defined and both hex indexes within 0..15: '&' is 0x26, so
    // indexes 2 and 6 give "%26".
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string buildQuery(const QueryValues& v, bool withChannel) {
    std::string q = "?os=" + percentEncode(v.os) + "&osVer=" + percentEncode(v.osVer) +
                    "&device=" + percentEncode(v.device) + "&lan=" + percentEncode(v.lan) +
                    "&app=" + percentEncode(v.app) + "&appVer=" + percentEncode(v.appVer);
    if (withChannel) q += "&channel=" + percentEncode(v.channel);
    return q;
}

bool isWebAddress(std::string_view url) {
    return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

bool isLoopbackHttp(std::string_view url) {
    return startsWithNoCase(url, "http://") && isLoopbackHost(hostOf(url));
}

bool isTrustedPeerAddress(std::string_view url, bool allowLoopbackHttp) {
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;
    if (startsWithNoCase(url, "https://")) return !hostOf(url).empty();
    return allowLoopbackHttp && isLoopbackHttp(url);
}

std::string lastPathComponent(std::string_view url) {
    // A text ending in a slash gives an empty name, and a query after the last slash stays part of
    // the name.
    const size_t cut = url.find_last_of("/\\");
    return std::string(cut == std::string_view::npos ? url : url.substr(cut + 1));
}

std::string slice(std::string_view text, size_t first, size_t length) {
    // substr throws when `first` lies past the end, hence this test; a `length` that is too long
    // is merely shortened.
    if (first >= text.size()) return {};
    return std::string(text.substr(first, length));
}

bool parseObject(std::string_view body, rapidjson::Document* doc) {
    // The iterative parser does not recurse, so deeply nested input cannot exhaust the call stack.
    doc->Parse<rapidjson::kParseIterativeFlag>(body.data(), body.size());
    return !doc->HasParseError() && doc->IsObject();
}

const rapidjson::Value* member(const rapidjson::Value& object, const char* name) {
    // FindMember may only be called on an object; rapidjson asserts otherwise.
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::optional<int> asInt(const rapidjson::Value& v) {
    if (v.IsInt()) return v.GetInt();
    if (v.IsDouble()) {
        // 20.0 is an integer written with a decimal point; 3.5 and 1e12 are not ints.
        const double d = v.GetDouble();
        // Both int limits are exact as doubles, so no value slips past by rounding. The test has
        // to precede the cast, which is undefined for values out of range.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<int>::min() &&
            d <= std::numeric_limits<int>::max())
            return static_cast<int>(d);
    }
    return std::nullopt;
}

std::optional<int> readInt(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = member(object, name);
    return v ? asInt(*v) : std::nullopt;
}

std::optional<double> readNumber(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = member(object, name);
    if (!v || !v->IsNumber()) return std::nullopt;
    return v->GetDouble();
}

std::optional<std::string> readText(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = member(object, name);
    if (!v || !v->IsString()) return std::nullopt;
    return std::string(v->GetString(), v->GetStringLength());
}

const rapidjson::Value* readObject(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = member(object, name);
    return v && v->IsObject() ? v : nullptr;
}

const rapidjson::Value* readArray(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = member(object, name);
    return v && v->IsArray() ? v : nullptr;
}

}  // namespace remote_config
