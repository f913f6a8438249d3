// The annotated table of --dump: one row per field of a record (line number,
// length byte, each decoded item, terminator) and one for the end marker,
// each with its byte offset in the image and its bytes in hex; after a fault,
// the rest of the image as bytes outside any record, 16 a row.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillet::listing {

/// Bytes outside any record stand this many to a row.
inline constexpr std::size_t dump_row_bytes = 16;

/// The row that names the columns.
std::string dump_heading();

/// The rows of a checked record that starts at `offset` of the image.
std::string dump_record(std::uint64_t offset, std::span<const std::uint8_t> record);

/// The rows of `bytes` from `offset` of the image, which lie outside any
/// record: the part of the image from a fault on, given in pieces of a
/// multiple of 16 bytes but for the last. Only the `first` piece is marked.
std::string dump_outside(std::uint64_t offset, std::span<const std::uint8_t> bytes, bool first);

/// The row of the end marker at `offset`.
std::string dump_end_marker(std::uint64_t offset);

}  // namespace quillet::listing
