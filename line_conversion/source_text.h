// What the bytes of a source line are to the converter: the ones that end
// what a read takes, the ones no line of a program can hold, and the upper
// case it makes of letters outside strings and remarks; and what the first
// bytes of a source say of it: a byte-order mark to pass over, or UTF-16
// text, which no line of it can be read as; and how much of a source a
// program holds at the most.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace quillet {

inline constexpr char line_feed = '\n';
inline constexpr char carriage_return = '\r';  // a line end, alone or before a line feed
inline constexpr char ctrl_z = 0x1A;           // the end of the text

/// The bytes of the line end at the front of `rest`: two for a carriage
/// return and a line feed, one for a line feed or a lone carriage return,
/// and none where no line ends. Each of them is one line feed to the reader.
constexpr std::size_t line_end_bytes(std::string_view rest) {
    if (rest.empty() || (rest[0] != line_feed && rest[0] != carriage_return)) return 0;
    return rest[0] == carriage_return && rest.size() > 1 && rest[1] == line_feed ? 2 : 1;
}

/// The bytes no line of a program can hold: a line feed or a carriage
/// return ends the line where it stands, a Ctrl-Z the whole text, and a zero
/// byte refuses its line.
inline constexpr std::array<char, 4> bytes_no_line_holds = {line_feed, carriage_return, ctrl_z,
                                                            '\0'};

constexpr bool no_line_holds(unsigned char c) {
    for (char b : bytes_no_line_holds) {
        if (c == static_cast<unsigned char>(b)) return true;
    }
    return false;
}

/// The one upper-casing: ASCII letters only, every other byte as it is.
constexpr char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

/// And the one lower-casing, for the search of file names.
constexpr char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// What editors on a PC put before the text of a UTF-8 file; no part of it.
inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

/// The most of a source that a program holding it in memory whole takes:
/// far more than any program, whose 65279 lines of 255 characters are some
/// 17 MB, and a limit to what an endless input can make it hold.
inline constexpr std::size_t max_held_source_mib = 256;
inline constexpr std::size_t max_held_source_bytes = max_held_source_mib << 20;

/// What a text file holds but for its line ends: a character that UTF-16
/// text gives as one byte of its two, beside a zero byte.
constexpr bool is_plain_text(unsigned char c) {
    return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == carriage_return || c == line_feed;
}

/// How many of a text's first bytes tell UTF-16 without a byte-order mark
/// by its zero bytes, and how many a text must have for them to tell.
inline constexpr std::size_t utf16_sample_bytes = 64;
inline constexpr std::size_t utf16_sample_least = 4;

/// True when the zero bytes of `sample` say that it is UTF-16 text whose
/// characters are mostly ASCII: a quarter of its bytes at least are zero,
/// each the high byte of a character, so that all of them stand at even
/// offsets or all at odd ones. Padding with zeros has them at both.
constexpr bool zeros_tell_utf16(std::string_view sample) {
    if (sample.size() < utf16_sample_least) return false;
    std::size_t zeros = 0;
    bool even = false;
    bool odd = false;
    for (std::size_t k = 0; k < sample.size(); ++k) {
        if (sample[k] != '\0') continue;
        ++zeros;
        (k % 2 == 0 ? even : odd) = true;
    }
    return zeros * 4 >= sample.size() && even != odd;
}

/// True when a text that begins with `first` (as many of its first bytes as
/// there are, utf16_sample_bytes of them at least when it has that many) is
/// UTF-16, two bytes to a character: it begins with the byte-order mark of
/// UTF-16 (FF FE or FE FF), or with a zero byte and a character of plain
/// text in either order, or its first utf16_sample_bytes bytes (all of a
/// shorter text) hold zero bytes as UTF-16 does.
constexpr bool starts_as_utf16(std::string_view first) {
    if (first.size() < 2) return false;
    auto c0 = static_cast<unsigned char>(first[0]);
    auto c1 = static_cast<unsigned char>(first[1]);
    bool marked = (c0 == 0xFF && c1 == 0xFE) || (c0 == 0xFE && c1 == 0xFF);
    return marked || (is_plain_text(c0) && c1 == 0) || (c0 == 0 && is_plain_text(c1)) ||
           zeros_tell_utf16(first.substr(0, utf16_sample_bytes));
}

}  // namespace quillet
