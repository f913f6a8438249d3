// The annotated table of --dump: one row per field of a record (line number,
// length byte, each decoded item, terminator) and one for the end marker,
// each with its byte offset in the image and its bytes in hex.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillet::list {

/// The row that names the columns.
std::string dump_heading();

/// The rows of a checked record that starts at `offset` of the image.
std::string dump_record(std::uint64_t offset, std::span<const std::uint8_t> record);

/// The row of the end marker at `offset`.
std::string dump_end_marker(std::uint64_t offset);

}  // namespace quillet::list
