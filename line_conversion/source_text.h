// What the bytes of a source line are to the converter: the ones that end
// what a read takes, the ones no line of a program can hold, and the upper
// case it makes of letters outside strings and remarks.
#pragma once

#include <array>

namespace quillet {

inline constexpr char line_feed = '\n';
inline constexpr char carriage_return = '\r';  // a line end, alone or before a line feed
inline constexpr char ctrl_z = 0x1A;           // the end of the text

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

}  // namespace quillet
