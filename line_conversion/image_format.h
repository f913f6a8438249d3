// The layout of the program image.
//
//   image  := record* end_marker
//   record := line_high line_low length body 0x0D
//
//   offset 0      line number / 256        (a line number is 1 .. 65279, so this is <= 0xFE)
//   offset 1      line number % 256
//   offset 2      length L = body size + 1 (the terminator counts, the header does not)
//   offset 3      body: L - 1 bytes of characters and two-byte token codes, high byte first
//   offset 2 + L  0x0D
//
// The end marker 0xFF follows the last record; it can never start a record.
#pragma once

#include <cstddef>
#include <cstdint>

namespace quillet {

inline constexpr std::uint8_t record_terminator = 0x0D;
inline constexpr std::uint8_t end_marker = 0xFF;
inline constexpr std::size_t record_header_bytes = 3;
inline constexpr std::size_t max_record_bytes = 256;
inline constexpr std::size_t max_body_bytes = max_record_bytes - record_header_bytes - 1;  // 252
inline constexpr unsigned max_line_number = 65279;

}  // namespace quillet
