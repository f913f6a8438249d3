#include "quillet-lsp/transport.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace quillet::lsp {

namespace {

// The body is read in blocks of this many bytes, each only once the one
// before it has arrived.
constexpr std::size_t body_block_bytes = std::size_t{64} << 10;

// A header line without its CR LF; false at the end of the stream.
bool read_header_line(std::FILE* in, std::string& line, bool* started) {
    line.clear();
    for (int c; (c = std::fgetc(in)) != EOF;) {
        *started = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        line += static_cast<char>(c);
    }
    return false;
}

// Whether the header line is the field `name` (given in lower case): the
// whole name, in any case, and then its colon.
bool names(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || line[name.size()] != ':') return false;
    for (std::size_t k = 0; k < name.size(); ++k) {
        if (std::tolower(static_cast<unsigned char>(line[k])) != name[k]) return false;
    }
    return true;
}

enum class Length { number, no_number, too_large };

// The value of a Content-Length header: digits, blanks around them allowed.
Length length_of(std::string_view value, std::size_t* length) {
    std::size_t first = value.find_first_not_of(' ');
    std::size_t last = value.find_last_not_of(' ');
    if (first == std::string_view::npos) return Length::no_number;
    value = value.substr(first, last - first + 1);
    std::uint64_t n = 0;
    for (char c : value) {
        if (c < '0' || c > '9') return Length::no_number;
        // Once above the limit it stays there, however many digits follow.
        if (n <= max_message_bytes) n = n * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (n > max_message_bytes) return Length::too_large;
    *length = static_cast<std::size_t>(n);
    return Length::number;
}

// Appends the body block by block, each as it arrives; false when the
// stream ends first.
bool read_body(std::FILE* in, std::size_t length, MessageBody& body) {
    while (body.text().size() < length) {
        std::size_t wanted = std::min(body_block_bytes, length - body.text().size());
        if (body.read_more(in, wanted, length) < wanted) return false;
    }
    return true;
}

Incoming bad(std::string fault) {
    return {Read::bad_header, {}, std::move(fault)};
}

}  // namespace

MessageBody::MessageBody(MessageBody&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      room_(std::exchange(other.room_, 0)) {}

MessageBody& MessageBody::operator=(MessageBody&& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(room_, other.room_);
    return *this;
}

MessageBody::~MessageBody() {
    std::free(data_);
}

std::size_t MessageBody::read_more(std::FILE* in, std::size_t count, std::size_t length) {
    if (room_ - size_ < count) {
        std::size_t room = std::min(length, std::max(size_ + count, 2 * room_));
        void* grown = std::realloc(data_, room);
        if (grown == nullptr) throw std::bad_alloc();
        data_ = static_cast<char*>(grown);
        room_ = room;
    }
    std::size_t got = std::fread(data_ + size_, 1, count, in);
    size_ += got;
    return got;
}

Incoming read_message(std::FILE* in) {
    constexpr std::string_view content_length = "content-length";
    std::string line;
    bool started = false;
    bool have_length = false;
    std::size_t length = 0;
    for (;;) {
        if (!read_header_line(in, line, &started)) {
            if (!started) return {};
            return bad("the input ended inside a message's header");
        }
        if (line.empty()) break;
        if (!names(line, content_length)) continue;
        switch (length_of(std::string_view(line).substr(content_length.size() + 1), &length)) {
            case Length::number:
                have_length = true;
                break;
            case Length::no_number:
                return bad("a Content-Length that is no number: " + line);
            case Length::too_large:
                return bad("a Content-Length above " + std::to_string(max_message_bytes) +
                           " bytes: " + line);
        }
    }
    if (!have_length) return bad("a message without a Content-Length header");
    Incoming message{Read::message, {}, {}};
    if (!read_body(in, length, message.body)) return bad("the input ended inside a message's body");
    return message;
}

bool write_message(platform::BufferedOutput& out, std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view part : parts) size += part.size();
    out.put("Content-Length: " + std::to_string(size) + "\r\n\r\n");
    for (std::string_view part : parts) out.put(part);
    return out.flush();
}

}  // namespace quillet::lsp
