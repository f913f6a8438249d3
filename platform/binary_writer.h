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

    /// Creates the file, or opens an ordinary file that exists to be written
    /// over from the front; false when that fails. Either way, once closed
    /// the file holds exactly the bytes written.
    bool create(const std::string& path);
    /// Writes one block; false once any write has failed.
    bool write(const std::uint8_t* bytes, std::size_t count);
    /// Flushes and closes; false when anything written was not stored.
    bool close();
    bool is_open() const { return file_ != nullptr; }

  private:
    bool flush();
    bool pass_on(const std::uint8_t* bytes, std::size_t count);  // to the stream

    std::FILE* file_ = nullptr;
    bool failed_ = false;
    // An image that exists is written over in place and cut to size at the
    // close, instead of emptied when opened: emptying a file gives back all
    // of its blocks and pages, writing allocates them again, and the file
    // system then writes the new contents out at the close, all while the
    // converter waits: for a large image, a third as long as its conversion
    // takes. Whether the run ends well or not, the close cuts the file to
    // what was written.
    std::string path_;
    bool in_place_ = false;
    std::uint64_t written_ = 0;  // bytes the stream took
    // Records are small, so they are gathered here and reach the stream a
    // full buffer at a time: one call, and one system call, for many. The
    // stream itself keeps no buffer. Cleared when the writer is made, so the
    // memory a run takes is the same whatever the size of the image.
    std::uint8_t buffer_[1 << 16] = {};
    std::size_t used_ = 0;
};

}  // namespace quillet::platform
