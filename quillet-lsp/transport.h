// The transport: the messages of the protocol on a byte stream. Headers,
// each ending in CR LF, an empty line, then a body of as many bytes as
// Content-Length says. What a body holds is the next layer's business.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/buffered_output.h"

namespace quillet::lsp {

/// The longest body taken. A longer one is no program an editor sends, and
/// a stream that announces one cannot be followed.
inline constexpr std::size_t max_message_bytes = std::size_t{256} << 20;

enum class Read {
    message,     // `body` holds one
    end,         // the stream ended between two messages
    bad_header,  // no valid Content-Length, or the stream ended inside a message
};

/// The bytes of a message's body, in room that grows as they arrive: twice
/// as large at a time, never past the length its header gave. The room is
/// grown by realloc, which can move a large block's pages in place of
/// copying them into a new block and freeing the old one, after which the
/// allocator keeps more memory for what the analysis of the message takes.
class MessageBody {
  public:
    MessageBody() = default;
    MessageBody(MessageBody&& other) noexcept;
    MessageBody& operator=(MessageBody&& other) noexcept;
    ~MessageBody();

    std::string_view text() const { return {data_, size_}; }
    /// Room for `count` bytes more, made within `length`; grown() says how
    /// many of them came.
    char* room_for(std::size_t count, std::size_t length);
    void grown(std::size_t count) { size_ += count; }

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t room_ = 0;
};

struct Incoming {
    Read read = Read::end;
    MessageBody body;
    std::string fault;  // bad_header: what is wrong, for standard error
};

/// The messages of a stream, one after another. The stream is read as its
/// bytes arrive, through a buffer of the reader's own, so that it can tell
/// whether more has come without waiting for it.
class MessageReader {
  public:
    explicit MessageReader(std::FILE* in) : in_(in) {}
    MessageReader(const MessageReader&) = delete;
    MessageReader& operator=(const MessageReader&) = delete;

    /// The next message. Its body is taken as it arrives: a length the
    /// stream does not hold takes no memory ahead of its bytes.
    Incoming next();
    /// True when bytes of a further message (or the end of the stream) have
    /// arrived, so that next() would not wait for the editor.
    bool more_waiting() const;

  private:
    // The next byte, or -1 at the end of the stream.
    int get();
    // Up to `count` bytes into `into`: from the buffer, or as they arrive.
    std::size_t read(char* into, std::size_t count);
    bool read_header_line(std::string& line, bool* started);
    bool read_body(std::size_t length, MessageBody& body);

    std::FILE* in_;
    std::unique_ptr<char[]> buffer_ = std::make_unique<char[]>(buffer_bytes);
    std::size_t begin_ = 0;  // the first byte in buffer_ not taken yet
    std::size_t end_ = 0;    // just past the last byte in buffer_
    static constexpr std::size_t buffer_bytes = std::size_t{64} << 10;
};

/// Writes one message whose body is `parts` one after another, and hands it
/// on at once; false when the write failed, out.error() saying why.
bool write_message(platform::BufferedOutput& out, std::initializer_list<std::string_view> parts);
inline bool write_message(platform::BufferedOutput& out, std::string_view body) {
    return write_message(out, {body});
}

}  // namespace quillet::lsp
