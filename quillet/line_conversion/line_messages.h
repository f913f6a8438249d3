// The texts of the line errors, and the formatter that fills them in. The
// texts are the program's interface: their spelling, blanks and line ends
// are relied on by users' scripts, so they stay exactly as they are.
#pragma once

#include <string>

namespace quillet {

namespace msg {

inline constexpr char not_rising[] = "ERROR: next Linenumber NOT higher then MAX Linenumber\n";
inline constexpr char max_number[] = "ERROR: MAX linenumber:, %u\n";
inline constexpr char new_number[] = "ERROR: Newlinenumber:, %u\n";
inline constexpr char above_range[] =
    "ERROR: Linenumber:, %.*s higher then 65279, MAX PC 1500 Linenumber\n";
inline constexpr char record_too_long[] =
    "ERROR: Linenumber:, %u too long, MAX 252 bytes tokenized\n";
inline constexpr char line_too_long[] =
    "ERROR: line after Linenumber:, %u longer than 255 characters\n";
inline constexpr char zero_byte[] = "ERROR: Linenumber:, %u holds a zero byte\n";

}  // namespace msg

/// The text a printf format makes, of any length.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string
format_message(const char* format, ...);

}  // namespace quillet
