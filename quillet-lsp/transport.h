// The transport: the messages of the protocol on a byte stream. Headers,
// each ending in CR LF, an empty line, then a body of as many bytes as
// Content-Length says. What a body holds is the next layer's business.
#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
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
    /// Reads at most `count` bytes more from `in`, room for them made within
    /// `length`; how many came.
    std::size_t read_more(std::FILE* in, std::size_t count, std::size_t length);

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

/// Reads the next message from `in`. Its body is taken as it arrives: a
/// length the stream does not hold takes no memory ahead of its bytes.
Incoming read_message(std::FILE* in);

/// Writes one message whose body is `parts` one after another, and hands it
/// on at once; false when the write failed, out.error() saying why.
bool write_message(platform::BufferedOutput& out, std::initializer_list<std::string_view> parts);
inline bool write_message(platform::BufferedOutput& out, std::string_view body) {
    return write_message(out, {body});
}

}  // namespace quillet::lsp
