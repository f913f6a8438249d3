// Reading the image record by record and checking each one before it is
// used: the length byte must reach a terminator inside the file, the line
// numbers must rise from 1, and the end marker must come once, last. Nothing
// in the image is trusted, and nothing past its last byte is ever looked at.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "line_conversion/image_format.h"
#include "platform/binary_reader.h"

namespace quillet::list {

// A length byte can claim up to 255 bytes after the header.
inline constexpr std::size_t longest_claimed_record = record_header_bytes + 255;
// What check_next needs to see to decide: the longest record a length byte
// can claim, and one byte more.
inline constexpr std::size_t check_lookahead = longest_claimed_record + 1;
inline constexpr std::uint8_t max_length_byte = max_body_bytes + 1;  // 253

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

/// The part of the image not yet checked, read on demand so that an image
/// of any size is held check_lookahead bytes at a time and more.
class ImageWindow {
  public:
    explicit ImageWindow(platform::BinaryReader& reader) : reader_(reader) {}

    /// The next bytes: at least check_lookahead of them, unless the input
    /// ends (or fails) first.
    std::span<const std::uint8_t> ahead();
    void take(std::size_t count);
    std::uint64_t offset() const { return offset_; }

  private:
    platform::BinaryReader& reader_;
    std::array<std::uint8_t, 1 << 16> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::uint64_t offset_ = 0;  // of buffer_[begin_] in the image
};

}  // namespace quillet::list
