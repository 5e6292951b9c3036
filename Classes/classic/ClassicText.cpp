/*
 * Builds the output in one left-to-right pass, copying unmatched characters one by one, so digits
 * already inserted are not scanned again.
 */
#include "classic/ClassicText.h"

namespace classic {

std::string formatWithIntegers(std::string_view format, std::initializer_list<long long> numbers) {
    std::string out;
    out.reserve(format.size() + 16);
    const long long* next = numbers.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        // A percent sign at the very end has nothing after it and is copied as it stands.
        if (c == '%' && i + 1 < format.size()) {
            const char k = format[i + 1];
            if (k == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (k == 'd' && next != numbers.end()) {
                out += std::to_string(*next++);
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace classic
