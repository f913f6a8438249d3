// Reading a file, or standard input, byte for byte: no line-end translation
// and no end-of-text character, whatever the system does for text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quillet::platform {

class BinaryReader {
  public:
    BinaryReader() = default;
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;
    ~BinaryReader();

    /// Opens a file; false when it cannot be opened (error_text says why).
    bool open(const std::string& path);
    /// Reads standard input, switched to binary mode where the system has one.
    void open_standard_input();
    /// Reads from a stream the caller owns and keeps open.
    void attach(std::FILE* stream);
    void close();

    /// Reads up to `count` bytes; fewer only at the end of the input or on an error.
    std::size_t read(std::uint8_t* into, std::size_t count);
    /// Reads all that is left of the input and appends it to `bytes`; false
    /// on a read error. A file takes one allocation of its size; a pipe's
    /// bytes are gathered as they come.
    bool read_to_end(std::vector<std::uint8_t>& bytes);
    bool failed() const { return error_ != 0; }
    /// The input is over: a read came back short.
    bool ended() const { return ended_; }
    /// The system's words for the failure.
    std::string error_text() const;

  private:
    std::FILE* file_ = nullptr;
    bool owns_file_ = false;
    int error_ = 0;
    bool ended_ = false;
};

}  // namespace quillet::platform
