// The settings store against arbitrary documents: what it accepts it writes back
// unchanged; numbers read as the C library's correctly rounded strtod reads them; its
// JSON grammar agrees with rapidjson's, except where rapidjson cannot hold a number.
#include <rapidjson/document.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/Json.h"
#include "engine/UserDefault.h"

using engine::UserDefault;

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "settings fuzz: %s\n", what);
        std::abort();
    }
}

// Whatever a store holds survives a write and a read exactly.
void roundTrip(const UserDefault& store) {
    // The comparison starts from the store's own output, not from the fuzz input, so odd spacing
    // or number spelling in the input cannot fail it. Writing, reading and writing again has to
    // give the same bytes.
    const std::string text = store.toJson();
    auto again = UserDefault::createInMemory();
    std::string error;
    check(again->importJson(text, &error), "a written store does not read back");
    check(again->toJson() == text, "a written store reads back different");
}

void grammarAgreesWithRapidjson(std::string_view text) {
    // This return also keeps a NUL away from the strchr below, which would match it with the
    // terminator of its search string.
    if (text.find('\0') != std::string_view::npos) return;  // rapidjson stops at a NUL
    // rapidjson skips each of the three byte order mark bytes on its own.
    if (!text.empty() && std::strchr("\xEF\xBB\xBF", text.front())) {
        if (text.substr(0, 3) != "\xEF\xBB\xBF") return;
    }
    // Counts every opening bracket, even inside strings, so the sum is an upper bound of the real
    // depth: "[[" in quotes counts two. Some shallow texts are skipped, but no text nested too
    // deeply for our reader gets through.
    size_t opens = 0;
    for (char c : text) opens += c == '[' || c == '{';
    if (opens >= engine::kJsonMaxDepth) return;  // this reader limits nesting
    rapidjson::Document doc;
    // Numbers stay text, so no conversion takes part in the comparison, and the iterative parser
    // keeps nesting off the call stack.
    doc.Parse<rapidjson::kParseNumbersAsStringsFlag | rapidjson::kParseIterativeFlag>(text.data(), text.size());
    const bool theirs = !doc.HasParseError();
    const bool tooBig = doc.GetParseError() == rapidjson::kParseErrorNumberTooBig;
    const bool ours = engine::parseJson(text).has_value();
    if (!tooBig) check(ours == theirs, "the JSON grammar differs from rapidjson's");
}

void numberAgreesWithStrtod(std::string_view text) {
    while (!text.empty() && std::strchr(" \t\r\n", text.front())) text.remove_prefix(1);
    while (!text.empty() && std::strchr(" \t\r\n", text.back())) text.remove_suffix(1);
    // Only a coarse filter: "1e+" passes and is left for importJson to refuse. It shuts out
    // quotes, commas and braces, so the text cannot close the value early and add entries to the
    // document built below.
    if (text.empty() || text.size() > 400 || text.find_first_not_of("+-.0123456789eE") != std::string_view::npos)
        return;
    auto store = UserDefault::createInMemory();
    const std::string doc = R"({"k": {"type": "double", "value": )" + std::string(text) + "}}";
    if (!store->importJson(doc)) return;
    const std::string number(text);
    char* end = nullptr;
    const double want = std::strtod(number.c_str(), &end);
    // strtod stops at the first character it cannot use, so an end before the last character means
    // the store took a longer number than the C library.
    check(end == number.c_str() + number.size(), "accepted a number strtod does not read whole");
    const double got = store->getDoubleForKey("k");
    // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
    check(std::memcmp(&got, &want, sizeof got) == 0, "a number reads differently from strtod");
}

void doubleBitsSurvive(const uint8_t* data, size_t size) {
    if (size < 8) return;
    double d;
    std::memcpy(&d, data, sizeof d);
    auto store = UserDefault::createInMemory();
    store->setDoubleForKey("d", d);
    auto back = UserDefault::createInMemory();
    check(back->importJson(store->toJson()), "a double does not read back");
    const double got = back->getDoubleForKey("d");
    // NaN equals nothing, itself included, so one NaN may come back as another. Infinities, -0.0
    // and the rest must keep every bit.
    check(std::isnan(d) ? std::isnan(got) : std::memcmp(&got, &d, sizeof d) == 0, "a double changes on the way");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // strtod takes its decimal point from the locale; with "C" it is a full stop, as in JSON.
    std::setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto strict = UserDefault::createInMemory();
    if (strict->importJson(text)) roundTrip(*strict);
    auto lenient = UserDefault::createInMemory();
    std::vector<std::string> dropped;
    if (lenient->importJson(text, nullptr, &dropped)) {
        roundTrip(*lenient);
        // The second strict import runs only when entries were dropped, and then it must refuse
        // the text: without a list to report them in, a loss may not pass as success.
        check(dropped.empty() || !strict->importJson(text), "a dropped entry in a document read whole");
    }
    grammarAgreesWithRapidjson(text);
    numberAgreesWithStrtod(text);
    doubleBitsSurvive(data, size);
    return 0;
}
