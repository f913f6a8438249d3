// Every text the analysis gives: the codes and messages of its diagnostics,
// why a rename is refused, the titles of its actions, and what hovering
// shows. The language server sends them as they are; the editors' tests and
// users' habits rely on them, so they stay exactly as they are.
#pragma once

#include <string_view>

namespace quillet::analysis::msg {

// The codes of the diagnostics.
inline constexpr std::string_view line_order_code = "line-order";
inline constexpr std::string_view line_range_code = "line-range";
inline constexpr std::string_view line_too_long_code = "line-too-long";
inline constexpr std::string_view record_too_long_code = "record-too-long";
inline constexpr std::string_view zero_byte_code = "zero-byte";
inline constexpr std::string_view not_converted_code = "not-converted";
inline constexpr std::string_view missing_line_code = "missing-line";
inline constexpr std::string_view undefined_label_code = "undefined-label";
inline constexpr std::string_view computed_target_code = "computed-target";
inline constexpr std::string_view open_string_code = "open-string";
inline constexpr std::string_view tab_code = "tab";
inline constexpr std::string_view abbreviation_code = "abbreviation";
inline constexpr std::string_view stops_reading_code = "ctrl-z";
inline constexpr std::string_view utf16_code = "utf16";

// Their messages: the fixed ones whole, the others in the pieces around
// what each line fills in, and the limits from their named constants. A
// missing line and UTF-16 text are worded as the line library words them
// for every program (missing_line, utf16_text).
inline constexpr char line_order[] = "line number %.*s is not above %.*s, the line before it";
inline constexpr char line_range[] = "line number %.*s is above %u";
inline constexpr char line_too_long[] = "the line is %llu characters long; quillet reads %llu";
inline constexpr char record_too_long[] = "line %.*s is more than %llu bytes tokenized";
inline constexpr char zero_byte[] = "a zero byte in line %.*s";
inline constexpr std::string_view unnumbered = "no line number: quillet leaves this line out";
inline constexpr std::string_view numbered_zero = "line number 0: quillet leaves this line out";
inline constexpr char undefined_label[] = "no line defines the label \"%.*s\"";
inline constexpr std::string_view computed_target =
    "a computed target: renumbering cannot follow it";
inline constexpr std::string_view open_string =
    "the string is not closed; quillet closes it at the line end";
inline constexpr std::string_view tab = "a tab: quillet stores it as byte 09";
inline constexpr char abbreviation[] =
    "the machine reads %.*s as %.*s; quillet stores the letters and the period";
inline constexpr std::string_view stops_reading = "quillet stops reading here";

// Why a rename is refused.
inline constexpr char not_a_number[] = "%.*s is not a line number from 1 to %u";
inline constexpr char exists_already[] = "line %u exists already";
inline constexpr char not_above[] = "%u is not above line %s before it";
inline constexpr char not_below[] = "%u is not below line %s after it";
inline constexpr std::string_view nothing_to_rename = "no line number to rename here";

// The titles of the actions.
inline constexpr std::string_view renumber_program = "Renumber the program";
inline constexpr std::string_view renumber_from_line = "Renumber from this line";
inline constexpr std::string_view expand_abbreviations = "Expand the machine's abbreviations";

// What hovering shows, and the details of completions.
inline constexpr char keyword_hover[] = "%.*s \u2014 %s";
inline constexpr char record_hover[] = "line %u: %llu bytes in the image";
inline constexpr char more_bytes[] = " \u2026 (%llu more)";
inline constexpr std::string_view new_line_detail = "the next free line number";

// The name of a line a GOSUB calls, in the outline.
inline constexpr char called_line[] = "line %u";

}  // namespace quillet::analysis::msg
