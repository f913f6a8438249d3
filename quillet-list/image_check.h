// Checking the image record by record before each one is used, as the line
// library defines a sound record: the length byte must reach a terminator
// inside the file, the line numbers must rise from 1, and the end marker
// must come once, last. Nothing in the image is trusted, and nothing past
// its last byte is ever looked at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "line_conversion/image_records.h"

namespace quillet::list {

enum class StepKind {
    record,
    end_marker,
    early_end_marker,  // an end marker with more bytes after it: the fault lies past it
    fault,
};

struct Step {
    StepKind kind = StepKind::fault;
    std::size_t size = 0;  // bytes taken: the whole record, or 1 for an end marker
    unsigned line = 0;     // the record's line number
    std::string fault;     // what is wrong, with its byte offset
};

/// Decides what stands at `offset`. `ahead` holds the rest of the image, or
/// at least check_lookahead bytes of it; `previous_line` is the last record's
/// number, 0 before the first.
Step check_next(std::span<const std::uint8_t> ahead, std::uint64_t offset, unsigned previous_line);

}  // namespace quillet::list
