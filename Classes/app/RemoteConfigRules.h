#pragma once
// The small rules of the remote configuration: how a request's query is written, which
// addresses may be asked, how packed texts are cut, and how members of a JSON document
// are read. Documents come from outside: every reader checks presence and exact type and
// answers "nothing" rather than guessing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace remote_config {

// The tags that requests carry and their reply handlers compare.
constexpr const char* kRequestTypeTagConfigData = "kRequestTypeTagConfigData";
constexpr const char* kRequestTypeTagBonusData = "kRequestTypeTagBonusData";
constexpr const char* kRequestTypeTagRewardData = "kRequestTypeTagRewardData";
constexpr const char* kRequestTypeTagDateData = "kRequestTypeTagDateData";

// RFC 3986 percent-encoding: letters, digits and "-._~" stay, every other byte becomes
// %XX (upper-case hex). "My Store&x=1" -> "My%20Store%26x%3D1".
std::string percentEncode(std::string_view value);

struct QueryValues {
    std::string os, osVer, device, lan, app, appVer, channel;
};
// "?os=..&osVer=..&device=..&lan=..&app=..&appVer=.." and, with the channel, "&channel=..";
// every value percent-encoded.
std::string buildQuery(const QueryValues& v, bool withChannel);

// Begins with "http://" or "https://", in any letter case.
bool isWebAddress(std::string_view url);
// "http://" to 127.x.x.x, localhost or [::1], optionally with a port.
bool isLoopbackHttp(std::string_view url);
// The configuration servers and the time sources set the date and grant coins: they are
// asked only over https, except a plain http loopback address while developing.
bool isTrustedPeerAddress(std::string_view url, bool allowLoopbackHttp);

// The text after the last '/' or '\\' (the whole text when there is none).
std::string lastPathComponent(std::string_view url);

// The slice of a packed text from `first`, at most `length` characters long; empty when
// the text ends before `first` ("1120" from 2 for 4 is "20").
std::string slice(std::string_view text, size_t first, size_t length);

// ---- JSON ----
// Parses exactly `size` bytes; the root must be an object. False otherwise.
bool parseObject(std::string_view body, rapidjson::Document* doc);
// A member of `object` (which must be an object) by name, or null.
const rapidjson::Value* member(const rapidjson::Value& object, const char* name);
// Exact types: an integer must be a whole number inside int32 (3.5, 1e12 and "20" are
// not); a number is any JSON number; a text is a JSON string (NUL bytes included).
std::optional<int> readInt(const rapidjson::Value& object, const char* name);
std::optional<double> readNumber(const rapidjson::Value& object, const char* name);
std::optional<std::string> readText(const rapidjson::Value& object, const char* name);
const rapidjson::Value* readObject(const rapidjson::Value& object, const char* name);
const rapidjson::Value* readArray(const rapidjson::Value& object, const char* name);
// The same test for a value that is not a member (an array element, say).
std::optional<int> asInt(const rapidjson::Value& v);

}  // namespace remote_config
