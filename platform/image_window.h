// An image read on demand, so that one of any size is held a buffer at a
// time: the bytes not yet taken, as many as the check of a record needs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "line_conversion/image_records.h"
#include "platform/binary_reader.h"

namespace quillet::platform {

class ImageWindow {
  public:
    explicit ImageWindow(BinaryReader& reader) : reader_(reader) {}

    /// The next bytes: at least check_lookahead of them, unless the input
    /// ends (or fails) first.
    std::span<const std::uint8_t> ahead();
    void take(std::size_t count);
    std::uint64_t offset() const { return offset_; }

  private:
    BinaryReader& reader_;
    std::array<std::uint8_t, 1 << 16> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    std::uint64_t offset_ = 0;  // of buffer_[begin_] in the image
};

}  // namespace quillet::platform
