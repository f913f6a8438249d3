// The digits of a line number: which of them count, as the converter reads
// a line's number, and a line number as a user types one, for an option or
// a new number asked for.
#pragma once

#include <cstddef>
#include <string_view>

#include "line_conversion/image_format.h"

namespace quillet {

/// The digits of a number without its leading zeros: none at all for a
/// number of zeros only, which is the number 0.
constexpr std::string_view without_leading_zeros(std::string_view digits) {
    std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view{} : digits.substr(first);
}

/// The most characters a typed line number has: as many as the highest.
inline constexpr std::size_t max_typed_number_chars = 5;

/// Reads a line number as a user types it: digits only, at most
/// max_typed_number_chars of them, from 1 to max_line_number ("050" is 50).
/// False, and `number` untouched, for any other text.
constexpr bool read_typed_line_number(std::string_view text, unsigned* number) {
    if (text.empty() || text.size() > max_typed_number_chars) return false;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > max_line_number) return false;
    *number = value;
    return true;
}

}  // namespace quillet
