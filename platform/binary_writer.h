// Writing the image: bytes reach the file unchanged, and every failure,
// including one that only shows when the buffer is flushed, is reported.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quillet::platform {

class BinaryWriter {
public:
    BinaryWriter() = default;
    BinaryWriter(const BinaryWriter&) = delete;
    BinaryWriter& operator=(const BinaryWriter&) = delete;
    ~BinaryWriter();

    /// Creates or empties the file; false when that fails.
    bool create(const std::string& path);
    /// Writes one block; false once any write has failed.
    bool write(const std::uint8_t* bytes, std::size_t count);
    /// Flushes and closes; false when anything written was not stored.
    bool close();
    bool is_open() const { return file_ != nullptr; }

private:
    bool flush();

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    // Records are small, so they are gathered here and reach the stream a
    // full buffer at a time: one call, and one system call, for many. The
    // stream itself keeps no buffer. Cleared when the writer is made, so the
    // memory a run takes is the same whatever the size of the image.
    std::uint8_t buffer_[1 << 16] = {};
    std::size_t used_ = 0;
};

}  // namespace quillet::platform
