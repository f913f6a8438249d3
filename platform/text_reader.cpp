#include "platform/text_reader.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "line_conversion/source_text.h"

namespace quillet::platform {

TextReader::~TextReader() {
    close();
}

bool TextReader::open(const std::string& path) {
    close();
    file_ = std::fopen(path.c_str(), "rb");
    owns_file_ = file_ != nullptr;
    return file_ != nullptr;
}

void TextReader::attach(std::FILE* stream) {
    close();
    file_ = stream;
    owns_file_ = false;
}

void TextReader::attach(std::span<const std::uint8_t> bytes, TextPart part) {
    close();
    next_bytes_ = bytes;
    at_start_ = part == TextPart::start;
}

void TextReader::close() {
    if (file_ != nullptr && owns_file_) std::fclose(file_);
    file_ = nullptr;
    owns_file_ = false;
    next_bytes_ = rest_of_filling_ = {};
    stream_over_ = ended_ = failed_ = utf16_ = false;
    at_start_ = true;
    pushed_back_ = no_char;
    pushed_back_at_ = 0;
    data_ = buffer_;
    data_start_ = 0;
    pos_ = filled_ = 0;
    next_cr_ = next_ctrl_z_ = next_zero_ = 0;
}

// The next filling: the attached bytes or those given back, all at once,
// then what was left of the filling they were given back in, else a
// buffer's worth of the stream.
bool TextReader::refill() {
    if (ended_) return false;
    data_start_ += filled_;
    if (!next_bytes_.empty() || !rest_of_filling_.empty()) {
        std::span<const std::uint8_t>& next = next_bytes_.empty() ? rest_of_filling_ : next_bytes_;
        data_ = next.data();
        filled_ = next.size();
        next = {};
    } else if (file_ != nullptr && !stream_over_) {
        data_ = buffer_;
        filled_ = std::fread(buffer_, 1, sizeof buffer_, file_);
    } else {
        filled_ = 0;
    }
    pos_ = 0;
    if (at_start_) look_at_start();
    next_cr_ = find(carriage_return);
    next_ctrl_z_ = find(ctrl_z);
    next_zero_ = find('\0');
    if (pos_ < filled_) return true;
    if (filled_ > 0) return refill();  // the filling held the byte-order mark alone
    failed_ = file_ != nullptr && std::ferror(file_) != 0;
    ended_ = true;
    return false;
}

// The first filling: a UTF-8 byte-order mark is passed over, UTF-16 noted.
// fread comes back short only at the end of the input or on an error, so the
// first filling holds as many of the first bytes as starts_as_utf16 looks at
// whenever the input has them.
void TextReader::look_at_start() {
    static_assert(sizeof buffer_ >= utf16_sample_bytes, "one filling holds what tells UTF-16");
    at_start_ = false;
    std::string_view first(reinterpret_cast<const char*>(data_), filled_);
    utf16_ = quillet::starts_as_utf16(first);
    if (first.starts_with(utf8_byte_order_mark)) pos_ = utf8_byte_order_mark.size();
}

// The bytes come from the fillings as text does, but for those that the
// stream gives straight into `to`, without a copy through the buffer.
TakenBytes TextReader::take_bytes(std::uint8_t* to, std::size_t count) {
    if (at_start_) refill();  // past a byte-order mark
    TakenBytes taken;
    while (taken.count < count) {
        if (pos_ < filled_) {
            std::size_t n = std::min(count - taken.count, filled_ - pos_);
            std::memcpy(to + taken.count, data_ + pos_, n);
            pos_ += n;
            taken.count += n;
            continue;
        }
        bool straight = next_bytes_.empty() && rest_of_filling_.empty() && file_ != nullptr &&
                        !stream_over_ && !ended_;
        if (!straight) {
            if (!refill()) break;
            continue;
        }
        data_start_ += filled_;
        pos_ = filled_ = 0;
        std::size_t wanted = count - taken.count;
        std::size_t got = std::fread(to + taken.count, 1, wanted, file_);
        data_start_ += got;
        taken.count += got;
        if (got < wanted) stream_over_ = true;
    }
    taken.input_over = taken.count < count;
    taken.failed = taken.input_over && (failed_ || (file_ != nullptr && std::ferror(file_) != 0));
    return taken;
}

// Whatever end take_bytes met comes again after them: the stream is not
// read again once it ended, and a read error stays with it (ferror).
void TextReader::read_next(std::span<const std::uint8_t> bytes) {
    stream_over_ = stream_over_ || ended_;
    ended_ = failed_ = false;
    rest_of_filling_ = {data_ + pos_, filled_ - pos_};
    next_bytes_ = bytes;
    data_start_ += pos_;
    data_start_ -= bytes.size();
    pos_ = filled_ = 0;
}

bool TextReader::starts_as_utf16() {
    if (at_start_) refill();
    return utf16_;
}

int TextReader::raw_get() {
    if (pos_ == filled_ && !refill()) return end_of_input;
    return data_[pos_++];
}

int TextReader::raw_peek() {
    if (pos_ == filled_ && !refill()) return end_of_input;
    return data_[pos_];
}

// One character of the text as DOS text mode delivers it.
int TextReader::next_char() {
    if (pushed_back_ != no_char) {
        int c = pushed_back_;
        pushed_back_ = no_char;
        return c;
    }
    if (ended_) return end_of_input;
    int c = raw_get();
    if (c == ctrl_z) {
        --pos_;  // no part of any line: the input ends before it
        ended_ = true;
        return end_of_input;
    }
    if (c == carriage_return) {
        if (raw_peek() == line_feed) raw_get();
        return line_feed;
    }
    return c;
}

int TextReader::peek_char() {
    if (pushed_back_ == no_char) {
        if (at_start_) refill();  // past a byte-order mark
        pushed_back_at_ = offset();
        pushed_back_ = next_char();
    }
    return pushed_back_;
}

std::size_t TextReader::find(int byte) const {
    const void* at = std::memchr(data_ + pos_, byte, filled_ - pos_);
    if (at == nullptr) return filled_;
    return static_cast<std::size_t>(static_cast<const unsigned char*>(at) - data_);
}

// How many bytes from the read position, at most `limit`, are plain text:
// no line feed, carriage return or Ctrl-Z among them, which next_char() has
// to see one at a time. The line feed is looked for line by line.
std::size_t TextReader::plain_run(std::size_t limit) {
    find_rare_bytes();
    std::size_t run = std::min({limit, next_cr_ - pos_, next_ctrl_z_ - pos_});
    if (const void* at = std::memchr(data_ + pos_, '\n', run))
        run = static_cast<std::size_t>(static_cast<const unsigned char*>(at) - (data_ + pos_));
    return run;
}

// A read that the filling does not hold whole, or that stops at its limit
// or at the end of the input: taken a piece at a time into `buffer`.
SourceRead TextReader::next_piece(char* buffer, std::size_t max_chars, SourceLine& line) {
    std::uint64_t start = offset();
    std::size_t length = 0;
    SourceRead read = read_line(buffer, max_chars, &length);
    line.text = std::string_view(buffer, length);
    line.offset = start;
    line.bytes = offset() - start;
    line.goes_on = read == SourceRead::line && length == max_chars && buffer[length - 1] != '\n' &&
                   !at_line_end();
    line.holds_zero = std::memchr(buffer, '\0', length) != nullptr;
    return read;
}

SourceRead TextReader::read_line(char* buffer, std::size_t max_chars, std::size_t* length) {
    std::size_t n = 0;
    while (n < max_chars) {
        if (pushed_back_ == no_char && !ended_ && (pos_ < filled_ || refill())) {
            std::size_t run = plain_run(max_chars - n);
            std::memcpy(buffer + n, data_ + pos_, run);
            n += run;
            pos_ += run;
            if (n == max_chars || pos_ == filled_) continue;
        }
        int c = next_char();
        if (c == end_of_input) break;
        buffer[n++] = static_cast<char>(c);
        if (c == '\n') break;
    }
    buffer[n] = '\0';
    *length = n;
    if (failed_) return SourceRead::error;
    return n > 0 ? SourceRead::line : SourceRead::end;
}

bool TextReader::at_line_end() {
    int c = peek_char();
    return c == '\n' || c == end_of_input;
}

}  // namespace quillet::platform
