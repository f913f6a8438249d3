// What the conversion of source lines works on: the two copies of the current
// line, the record being built, and the line numbers that carry from one
// line to the next.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "line_conversion/image_format.h"

namespace quillet {

inline constexpr std::size_t max_line_chars = 255;  // one read of the source
// Room past the longest line's terminator for what the statement scan reads
// ahead of its place: it compares a keyword's worth of bytes at once.
inline constexpr std::size_t line_lookahead = 16;
inline constexpr std::size_t line_buffer_size = max_line_chars + 1 + line_lookahead;
// Room past the end of a record for bytes the statement scan puts before it
// knows whether they still fit.
inline constexpr std::size_t line_body_slack = max_line_chars;

// Not to be copied: line_nbr, and the views a LineResult holds, point into
// its own buffers, and a copy's would still point into the original's.
struct LineState {
    LineState() = default;
    LineState(const LineState&) = delete;
    LineState& operator=(const LineState&) = delete;

    // The line in upper case and as written. Both are consumed from the front
    // together: `cursor` is the current character of each, so position k of
    // one is always position k of the other.
    std::array<char, line_buffer_size> line_buffer{};
    std::array<char, line_buffer_size> line_buffer2{};
    std::size_t cursor = 0;
    std::size_t text_end = 0;  // the line feed or the end of the line: where every scan ends

    std::string_view line_nbr;       // the digits of the line number, in line_buffer
    std::uint16_t zeilennummer = 0;  // number of the current line
    std::uint16_t max_zeilennr = 0;  // highest number accepted so far; 0 before the first
    std::int16_t string_auf = 0;     // a string constant is open

    std::array<std::uint8_t, max_record_bytes + line_body_slack> out_line{};
    std::uint16_t i_out_line = 0;  // next free byte of out_line; the record's size once closed
    bool record_full = false;      // the body did not fit out_line
    // How far from the front out_line may hold bytes of earlier records: all
    // that has to be cleared for the next one.
    std::size_t out_line_used = 0;
};

}  // namespace quillet
