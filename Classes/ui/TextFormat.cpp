#include "ui/TextFormat.h"

#include <cstdio>
#include <vector>

namespace UtilityTool {
namespace {

constexpr int kDefaultFractionDigits = 6;

// The conversion at format[i] (just after its '%'): its kind ('d', 's', 'f', or 0 for one
// that is not filled), its length and, for 'f', the digits after the point.
struct Conversion {
    char kind = 0;
    size_t length = 0;
    int fractionDigits = kDefaultFractionDigits;
};

Conversion readConversion(std::string_view format, size_t i) {
    const char c = format[i];
    if (c == 'd' || c == 'i') return {'d', 1};
    if (c == 's') return {'s', 1};
    if (c == 'f') return {'f', 1};
    if (c == '.' && i + 2 < format.size() && format[i + 1] >= '0' && format[i + 1] <= '9' && format[i + 2] == 'f')
        return {'f', 3, format[i + 1] - '0'};
    return {};
}

std::string fraction(double value, int digits) {
    // 309 digits before the point at most, 9 after: the buffer always holds the number.
    char buffer[352];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, value);
    return buffer;
}

}  // namespace

std::string formatText(std::string_view format, std::initializer_list<TextArgument> arguments) {
    const std::vector<TextArgument> args(arguments);
    size_t next = 0;
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c != '%' || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        const Conversion conv = readConversion(format, i + 1);
        if (conv.kind && next < args.size()) {
            const TextArgument& a = args[next];
            bool filled = true;
            if (conv.kind == 'd' && std::holds_alternative<int64_t>(a)) out += std::to_string(std::get<int64_t>(a));
            else if (conv.kind == 's' && std::holds_alternative<std::string>(a)) out += std::get<std::string>(a);
            else if (conv.kind == 'f' && std::holds_alternative<double>(a)) out += fraction(std::get<double>(a), conv.fractionDigits);
            else filled = false;
            if (filled) {
                ++next;
                i += conv.length;
                continue;
            }
        }
        out += c;  // not a conversion we fill: shown as written
    }
    return out;
}

std::string escapeFormatText(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    for (char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

}  // namespace UtilityTool
