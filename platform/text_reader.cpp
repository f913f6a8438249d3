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

void TextReader::attach(std::span<const std::uint8_t> bytes) {
    close();
    memory_ = bytes;
    reads_memory_ = true;
}

void TextReader::close() {
    if (file_ != nullptr && owns_file_) std::fclose(file_);
    file_ = nullptr;
    owns_file_ = false;
    memory_ = {};
    reads_memory_ = false;
    ended_ = failed_ = utf16_ = false;
    at_start_ = true;
    pushed_back_ = no_char;
    pushed_back_at_ = 0;
    data_ = buffer_;
    data_start_ = 0;
    pos_ = filled_ = 0;
    next_cr_ = next_ctrl_z_ = next_zero_ = 0;
}

// The next filling: a buffer's worth of the stream, or all of the attached
// bytes at once.
bool TextReader::refill() {
    if (ended_) return false;
    data_start_ += filled_;
    if (reads_memory_) {
        if (!memory_.empty()) data_ = memory_.data();
        filled_ = at_start_ ? memory_.size() : 0;
    } else if (file_ != nullptr) {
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
