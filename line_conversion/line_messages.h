// The texts of the line errors, the texts more than one program says, and
// the formatter that fills them in. The texts are the programs' interface:
// their spelling, blanks and line ends are relied on by users' scripts, so
// they stay exactly as they are.
#pragma once

#include <array>
#include <cstdarg>
#include <cstddef>
#include <string>
#include <string_view>

namespace quillet {

namespace msg {

inline constexpr char not_rising[] = "ERROR: next Linenumber NOT higher then MAX Linenumber\n";
inline constexpr char max_number[] = "ERROR: MAX linenumber:, %u\n";
inline constexpr char new_number[] = "ERROR: Newlinenumber:, %u\n";
// The limits come in as arguments, from their named constants.
inline constexpr char above_range[] =
    "ERROR: Linenumber:, %.*s higher then %u, MAX PC 1500 Linenumber\n";
inline constexpr char record_too_long[] =
    "ERROR: Linenumber:, %u too long, MAX %u bytes tokenized\n";
inline constexpr char line_too_long[] =
    "ERROR: line after Linenumber:, %u longer than %u characters\n";
inline constexpr char zero_byte[] = "ERROR: Linenumber:, %u holds a zero byte\n";

// What more than one program says, in the same words.
inline constexpr char utf16_text[] = "UTF-16 text, not ASCII";
inline constexpr char missing_line[] = "there is no line %.*s";  // the digits of the number

}  // namespace msg

/// `before`, the decimal digits of `number` and `after`, made when the
/// program is compiled: a limit named once, written into a text that is no
/// printf format.
template <unsigned long long number, std::size_t before_size, std::size_t after_size>
constexpr auto text_with_number(const char (&before)[before_size],
                                const char (&after)[after_size]) {
    constexpr std::size_t digits = [] {
        std::size_t n = 1;
        for (unsigned long long rest = number; rest >= 10; rest /= 10) ++n;
        return n;
    }();
    std::array<char, before_size - 1 + digits + after_size> text{};
    std::size_t at = 0;
    for (std::size_t k = 0; k + 1 < before_size; ++k) text[at++] = before[k];
    unsigned long long rest = number;
    for (std::size_t k = digits; k > 0; --k, rest /= 10) text[at + k - 1] = char('0' + rest % 10);
    at += digits;
    for (std::size_t k = 0; k < after_size; ++k) text[at++] = after[k];
    return text;
}

/// The text a printf format makes, of any length.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string
format_message(const char* format, ...);

/// format_message, for a function that takes the arguments of a format
/// itself.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 0)))
#endif
std::string
format_message_list(const char* format, va_list args);

}  // namespace quillet
