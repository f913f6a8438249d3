// What the option reader writes about a wrong argument, after the program's
// name and before the program's usage.
#pragma once

namespace quillet::options::msg {

inline constexpr char unknown_option[] = "%s: unknown option %s\n";
inline constexpr char needs_value[] = "%s: %s needs a value\n";

}  // namespace quillet::options::msg
