// Output gathered and handed on a block at a time: what the programs write
// comes in small pieces (a record, a listed line, the text between two
// numbers), and a call of the C library for each would cost more than making
// them. A failed write is kept as a value, with the system's reason for it;
// the caller says it in its own words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace quillet::platform {

class BufferedOutput {
  public:
    /// How much is gathered before it is handed on. A quarter of a
    /// megabyte: each write to a file costs the system as much as a good
    /// part of its bytes do, so that an image of megabytes is written in a
    /// tenth less time than in blocks of 64 KB.
    static constexpr std::size_t block_bytes = std::size_t{1} << 18;

    BufferedOutput() = default;
    explicit BufferedOutput(std::FILE* stream) : stream_(stream) {}
    BufferedOutput(const BufferedOutput&) = delete;
    BufferedOutput& operator=(const BufferedOutput&) = delete;

    /// Writes to `stream` from now on, all failures forgotten; nothing
    /// gathered for the stream before is handed on.
    void attach(std::FILE* stream);
    /// Hands everything on to the end of `memory` from now on, as attach
    /// does with a stream: for a file that is written only once it is whole.
    void hold_in(std::vector<std::uint8_t>& memory);
    std::FILE* stream() const { return stream_; }

    /// Gathers `count` bytes, handing on a full block; false once any write
    /// has failed.
    bool put(const void* bytes, std::size_t count);
    bool put(std::string_view text) { return put(text.data(), text.size()); }

    /// Hands on all that is gathered and flushes the stream; false once any
    /// write has failed.
    bool flush();

    bool failed() const { return error_ != 0; }
    /// The errno of the first write that failed, or 0.
    int error() const { return error_; }

  private:
    bool hand_on(const void* bytes, std::size_t count);

    std::FILE* stream_ = nullptr;
    std::vector<std::uint8_t>* memory_ = nullptr;  // where to hand on instead of a stream
    int error_ = 0;
    // Cleared when the output is made, so the memory a run takes is the same
    // whatever it writes.
    std::uint8_t block_[block_bytes] = {};
    std::size_t used_ = 0;
};

}  // namespace quillet::platform
