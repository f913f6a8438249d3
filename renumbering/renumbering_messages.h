// Why a program cannot be renumbered, in the words of the renumbering:
// each names the program line, and none ends in a line end. quillet-renum
// puts where it shows in front, the language server shows it as the
// reason an action is refused.
#pragma once

namespace quillet::renumbering::msg {

inline constexpr char not_rising[] = "line %u is not above line %u before it";
inline constexpr char above_range[] = "line number %.*s is above %u";
inline constexpr char line_too_long[] = "the line after line %u is longer than %u characters";
inline constexpr char first_line_too_long[] = "the first line is longer than %u characters";
inline constexpr char record_too_long[] = "line %u takes more than %u bytes once converted";
inline constexpr char zero_byte[] = "line %u holds a zero byte";
inline constexpr char passes_top[] = "line %u would become line %llu, above %u";
// A line that would grow too long names its new number only when it has one.
inline constexpr char grows_too_long[] = "line %u would be %u characters long, more than %u";
inline constexpr char grows_too_long_as[] =
    "line %u would be %u characters long as line %u, more than %u";
inline constexpr char grows_too_large[] = "line %u would take %u bytes converted, more than %u";
inline constexpr char grows_too_large_as[] =
    "line %u would take %u bytes converted as line %u, more than %u";
inline constexpr char start_not_above_kept[] =
    "line %u keeps its number, and --start %u is not above it";
inline constexpr char not_below_kept[] =
    "line %u would become %u, not below line %u, which keeps its number";
// New numbers of another length move the bytes that tell UTF-16 text.
inline constexpr char becomes_utf16[] =
    "the renumbered text would read as UTF-16, which quillet refuses";

}  // namespace quillet::renumbering::msg
