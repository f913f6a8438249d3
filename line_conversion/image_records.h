// What makes a record of an image sound, the one definition of it: the
// lister checks an image by it record by record, and the converter tells
// by it that what it was given to convert is an image already.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "line_conversion/image_format.h"

namespace quillet {

// A length byte can claim up to 255 bytes after the header.
inline constexpr std::size_t longest_claimed_record = record_header_bytes + 255;
// What check_record needs to see to decide: the longest record a length
// byte can claim, and one byte more.
inline constexpr std::size_t check_lookahead = longest_claimed_record + 1;
inline constexpr std::uint8_t max_length_byte = max_body_bytes + 1;  // 253

enum class RecordFault {
    none,
    header_cut_short,  // the bytes end inside the header
    length_zero,       // a length byte of 0 leaves no room for the terminator
    length_too_large,  // a length byte above max_length_byte
    body_cut_short,    // the bytes end before the terminator
    no_terminator,     // another byte stands where the length puts the terminator
    line_zero,         // the line number 0
    not_rising,        // a line number not above the one before
};

struct RecordCheck {
    RecordFault fault = RecordFault::none;
    std::size_t size = 0;  // the bytes of a sound record, header and terminator included
    unsigned line = 0;     // the record's line number
};

/// Checks the record at the front of `ahead`, which holds the rest of the
/// image, or at least check_lookahead bytes of it, and does not begin with
/// the end marker: its header, a length byte that leads to the terminator,
/// and a line number from 1 up, above `previous_line` (0 before the first
/// record). A line number above max_line_number has a first byte that
/// would be the end marker, so no record can have one.
RecordCheck check_record(std::span<const std::uint8_t> ahead, unsigned previous_line);

/// True when what `window` holds reads as a program image: one record at
/// least, every one sound, and after the last either the end marker as the
/// last byte or nothing more (an image broken off). The window gives the
/// bytes not yet taken, at least check_lookahead of them unless the input
/// ends first (`ahead()`), and passes over the first of them (`take(n)`).
template <typename Window>
bool reads_as_image(Window& window) {
    unsigned previous_line = 0;
    for (;;) {
        std::span<const std::uint8_t> ahead = window.ahead();
        if (ahead.empty() || ahead[0] == end_marker) return previous_line != 0 && ahead.size() <= 1;
        RecordCheck record = check_record(ahead, previous_line);
        if (record.fault != RecordFault::none) return false;
        previous_line = record.line;
        window.take(record.size);
    }
}

}  // namespace quillet
