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
    std::FILE* file_ = nullptr;
    bool failed_ = false;
    // The stream's buffer: given by us, as the C library would otherwise
    // choose its own size, a few kilobytes, whatever size is asked for.
    char buffer_[1 << 16];
};

}  // namespace quillet::platform
