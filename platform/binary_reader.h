// Reading a file, or standard input, byte for byte: no line-end translation
// and no end-of-text character, whatever the system does for text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace quillet::platform {

class BinaryReader {
  public:
    BinaryReader() = default;
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;
    ~BinaryReader();

    /// Opens a file; false when it cannot be opened (error_text says why),
    /// a directory among them, on every system alike.
    bool open(const std::string& path);
    /// Reads standard input, switched to binary mode where the system has one.
    void open_standard_input();
    /// Opens what a command line names: "-" is standard input, any other
    /// name a file.
    bool open_named(const std::string& name);
    bool reads_standard_input() const { return file_ != nullptr && file_ == stdin; }
    /// Reads from a stream the caller owns and keeps open.
    void attach(std::FILE* stream);
    void close();

    /// Reads up to `count` bytes; fewer only at the end of the input or on an error.
    std::size_t read(std::uint8_t* into, std::size_t count);
    /// Reads all that is left of the input and appends it to `bytes`, `most`
    /// bytes at the most; false on a read error, or when the input holds more
    /// (too_large). An ordinary file takes one allocation of its size, and
    /// one larger than `most` is not read at all; any other input (a pipe, a
    /// device) is gathered as it comes, in room that grows with it up to
    /// `most`, whatever a seek says of its size.
    bool read_to_end(std::vector<std::uint8_t>& bytes,
                     std::size_t most = std::numeric_limits<std::size_t>::max() - 1);
    bool failed() const { return error_ != 0; }
    /// The last read_to_end found more than it may hold.
    bool too_large() const { return too_large_; }
    /// The input is over: a read came back short.
    bool ended() const { return ended_; }
    /// The system's words for the failure.
    std::string error_text() const;

  private:
    std::FILE* file_ = nullptr;
    bool owns_file_ = false;
    int error_ = 0;
    bool ended_ = false;
    bool too_large_ = false;
};

}  // namespace quillet::platform
