#pragma once
// Texts of the Classic screen built from localised formats. The formats come from the
// strings files, so they are filled in without printf: each "%d" takes the next number,
// "%%" is a percent sign, and anything else (another conversion, a "%d" with no number
// left) stays as written.
#include <initializer_list>
#include <string>
#include <string_view>

namespace classic {

std::string formatWithIntegers(std::string_view format, std::initializer_list<long long> numbers);

}  // namespace classic
