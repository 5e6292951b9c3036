#include "ui/TextFormat.h"

#include <vector>

namespace UtilityTool {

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
        const char kind = format[i + 1];
        if (kind == '%') {
            out += '%';
            ++i;
            continue;
        }
        const bool number = kind == 'd' || kind == 'i';
        if ((number || kind == 's') && next < args.size()) {
            const TextArgument& a = args[next];
            if (number && std::holds_alternative<int64_t>(a)) {
                out += std::to_string(std::get<int64_t>(a));
                ++next;
                ++i;
                continue;
            }
            if (kind == 's' && std::holds_alternative<std::string>(a)) {
                out += std::get<std::string>(a);
                ++next;
                ++i;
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
