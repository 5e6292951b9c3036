#pragma once
// printf-style filling of texts that come from strings files or the server. "%d" (and
// "%i") take whole numbers, "%s" texts, and "%f" or "%.Nf" (N from 0 to 9) fractional
// numbers, in order; "%%" is a percent sign. Anything else, including a conversion whose
// argument is missing or of the other kind, stays as written. A translation can therefore
// never read memory that was not passed.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace UtilityTool {

using TextArgument = std::variant<int64_t, std::string, double>;

std::string formatText(std::string_view format, std::initializer_list<TextArgument> arguments);

// The text with every "%" doubled, so that formatText shows it unchanged.
std::string escapeFormatText(std::string_view text);

}  // namespace UtilityTool
