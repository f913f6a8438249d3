#include "quillet-lsp/transport.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "platform/arriving_input.h"

namespace quillet::lsp {

namespace {

// The body is read in blocks of this many bytes, each only once the one
// before it has arrived.
constexpr std::size_t body_block_bytes = std::size_t{64} << 10;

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

char* MessageBody::room_for(std::size_t count, std::size_t length) {
    if (room_ - size_ < count) {
        std::size_t room = std::min(length, std::max(size_ + count, 2 * room_));
        void* grown = std::realloc(data_, room);
        if (grown == nullptr) throw std::bad_alloc();
        data_ = static_cast<char*>(grown);
        room_ = room;
    }
    return data_ + size_;
}

int MessageReader::get() {
    if (begin_ == end_) {
        begin_ = 0;
        end_ = platform::read_arrived(in_, buffer_.get(), buffer_bytes);
        if (end_ == 0) return -1;
    }
    return static_cast<unsigned char>(buffer_[begin_++]);
}

std::size_t MessageReader::read(char* into, std::size_t count) {
    if (begin_ == end_) return platform::read_arrived(in_, into, count);
    std::size_t taken = std::min(count, end_ - begin_);
    std::memcpy(into, buffer_.get() + begin_, taken);
    begin_ += taken;
    return taken;
}

bool MessageReader::more_waiting() const {
    return begin_ < end_ || platform::input_waiting(in_);
}

// A header line without its CR LF; false at the end of the stream.
bool MessageReader::read_header_line(std::string& line, bool* started) {
    line.clear();
    for (int c; (c = get()) != -1;) {
        *started = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        line += static_cast<char>(c);
    }
    return false;
}

// Appends the body block by block, each as it arrives; false when the
// stream ends first.
bool MessageReader::read_body(std::size_t length, MessageBody& body) {
    while (body.text().size() < length) {
        std::size_t wanted = std::min(body_block_bytes, length - body.text().size());
        std::size_t got = read(body.room_for(wanted, length), wanted);
        if (got == 0) return false;
        body.grown(got);
    }
    return true;
}

Incoming MessageReader::next() {
    constexpr std::string_view content_length = "content-length";
    std::string line;
    bool started = false;
    bool have_length = false;
    std::size_t length = 0;
    for (;;) {
        if (!read_header_line(line, &started)) {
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
    if (!read_body(length, message.body)) return bad("the input ended inside a message's body");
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
