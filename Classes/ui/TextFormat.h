#pragma once
// printf-style filling of texts that come from strings files or the server. Only "%d"
// (and "%i") and "%s" take arguments, in order, and "%%" is a percent sign; anything
// else, including a conversion with no argument left, stays as written. A translation
// can therefore never read memory that was not passed.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace UtilityTool {

using TextArgument = std::variant<int64_t, std::string>;

std::string formatText(std::string_view format, std::initializer_list<TextArgument> arguments);

// The text with every "%" doubled, so that formatText shows it unchanged.
std::string escapeFormatText(std::string_view text);

}  // namespace UtilityTool
