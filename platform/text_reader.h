// Reading a source file as DOS text mode does: CR LF is one line feed, and
// Ctrl-Z ends the input. A lone CR is a line feed too, as programs saved
// through the pocket computer's serial interface end each line with one. A
// UTF-8 byte-order mark at the very start, which editors on a PC put before
// the text, is no part of it. Each line comes with where it stood in the
// file, so that a program can put new bytes in place of some of it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "line_conversion/source_lines.h"
#include "line_conversion/source_text.h"

namespace quillet::platform {

/// Where attached bytes stand in a text: at its start, where a byte-order
/// mark is passed over, or within it, as a piece of it cut at a line end.
enum class TextPart { start, within };

/// What take_bytes took: how many bytes, and whether the input ended before
/// all that were asked for, at its end or on a read error.
struct TakenBytes {
    std::size_t count = 0;
    bool input_over = false;
    bool failed = false;
};

class TextReader final : public LineSource {
  public:
    TextReader() = default;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    ~TextReader();

    /// Opens a file for reading; false when it cannot be opened.
    bool open(const std::string& path);
    /// Reads from a stream the caller owns and keeps open.
    void attach(std::FILE* stream);
    /// Reads `bytes`, which the caller keeps for as long as it reads them.
    void attach(std::span<const std::uint8_t> bytes, TextPart part = TextPart::start);
    void close();
    bool is_open() const { return file_ != nullptr; }

    /// Takes characters into `buffer` until a line feed has been taken (it is
    /// kept), the input ends, or `max_chars` have been taken; a zero byte
    /// follows them. `line` when at least one character was taken.
    SourceRead read_line(char* buffer, std::size_t max_chars, std::size_t* length);

    /// True when the next character is a line feed or the input is over.
    bool at_line_end();

    /// Where in the file the next character begins.
    std::uint64_t offset() const {
        return pushed_back_ != no_char ? pushed_back_at_ : data_start_ + pos_;
    }

    /// read_line, as the line loop reads: where the read stood in the file,
    /// whether the line goes on past it, and whether it holds a zero byte.
    /// Only a read that stopped at its limit leaves open whether the line
    /// goes on; the next character tells. A line that the current filling
    /// holds whole with its line feed is not copied: its text is a view of
    /// the filling, unchanged until the next read. Defined here, so that the
    /// loop that reads a line has its reading compiled into it.
    SourceRead next_line(char* buffer, std::size_t max_chars, SourceLine& line) override {
        if (at_start_) refill();  // past a byte-order mark before the first place is taken
        if (take_whole_line(buffer, max_chars, line)) return SourceRead::line;
        return next_piece(buffer, max_chars, line);
    }

    /// Takes up to `count` bytes of the input into `to` as they are, from
    /// the read position on (past a byte-order mark at the start), for a
    /// caller that cuts the text into pieces of its own. Nothing may have
    /// been read by lines since the last line end.
    TakenBytes take_bytes(std::uint8_t* to, std::size_t count);

    /// Reads `bytes` next, before the rest of the input: the bytes that
    /// take_bytes took last, given back to be read as text after all. The
    /// caller keeps them for as long as they are read.
    void read_next(std::span<const std::uint8_t> bytes);

    /// True when the input is UTF-16 text, two bytes to a character, which no
    /// line of it can be read as, as the line library's starts_as_utf16 tells
    /// it from the first bytes. Looks at them without taking any.
    bool starts_as_utf16();

  private:
    static constexpr int end_of_input = -1;
    static constexpr int no_char = -2;
    int next_char();
    int peek_char();
    int raw_get();
    int raw_peek();
    bool refill();
    void look_at_start();
    // The place of the next carriage return, Ctrl-Z and zero byte is kept
    // from one line to the next and looked for again only once the read
    // has passed it, so in a file without them each filling is searched
    // for them once.
    void find_rare_bytes() {
        if (next_cr_ < pos_) next_cr_ = find(carriage_return);
        if (next_ctrl_z_ < pos_) next_ctrl_z_ = find(ctrl_z);
        if (next_zero_ < pos_) next_zero_ = find('\0');
    }
    std::size_t plain_run(std::size_t limit);
    std::size_t find(int byte) const;  // from the read position; filled_ when absent
    SourceRead next_piece(char* buffer, std::size_t max_chars, SourceLine& line);

    // The next line when the filling holds all of it, its line end
    // included, in fewer than max_chars characters: the common case, which
    // the one search for its line feed settles, the line's carriage return,
    // Ctrl-Z and zero bytes found by the searches kept from line to line.
    // False, with nothing taken, when the line must be read by pieces.
    bool take_whole_line(char* buffer, std::size_t max_chars, SourceLine& line) {
        if (pushed_back_ != no_char || ended_ || pos_ >= filled_ || max_chars == 0) return false;
        find_rare_bytes();
        const unsigned char* at = data_ + pos_;
        // Up to the next carriage return or Ctrl-Z, which are no plain text.
        std::size_t run = std::min({max_chars, next_cr_ - pos_, next_ctrl_z_ - pos_});
        const void* feed = at[0] == '\n' ? at : std::memchr(at, '\n', run);
        std::size_t chars = 0;  // before the line end
        std::size_t bytes = 1;  // of the line end
        if (feed != nullptr) {
            chars = static_cast<std::size_t>(static_cast<const unsigned char*>(feed) - at);
            line.text = std::string_view(reinterpret_cast<const char*>(at), chars + 1);
        } else if (run < max_chars && pos_ + run == next_cr_ && next_cr_ + 1 < filled_) {
            // A carriage return whose next byte the filling holds: with a
            // line feed after it, the two are one line end.
            chars = run;
            bytes += at[chars + 1] == '\n';
            std::memcpy(buffer, at, chars);
            buffer[chars] = '\n';
            line.text = std::string_view(buffer, chars + 1);
        } else {
            return false;
        }
        line.offset = data_start_ + pos_;
        line.bytes = chars + bytes;
        line.goes_on = false;
        line.holds_zero = next_zero_ < pos_ + chars;
        pos_ += chars + bytes;
        return true;
    }

    std::FILE* file_ = nullptr;
    bool owns_file_ = false;
    std::span<const std::uint8_t> next_bytes_;       // the next filling: attached or given back
    std::span<const std::uint8_t> rest_of_filling_;  // what follows the bytes given back
    bool stream_over_ = false;                       // take_bytes met the end of the stream
    bool ended_ = false;                             // Ctrl-Z seen, end of file or a read error
    bool failed_ = false;                            // a read error
    bool at_start_ = true;                           // nothing read yet
    bool utf16_ = false;                             // the input is UTF-16 text
    int pushed_back_ = -2;                           // a character peeked but not taken, or -2
    std::uint64_t pushed_back_at_ = 0;               // where in the file that character begins
    // Cleared when the reader is made, so the memory a run takes is the same
    // whatever the size of the source.
    unsigned char buffer_[1 << 16] = {};
    const unsigned char* data_ = buffer_;  // what is being read: buffer_, or the attached bytes
    std::uint64_t data_start_ = 0;         // the offset in the file of data_[0]
    std::size_t pos_ = 0;
    std::size_t filled_ = 0;
    std::size_t next_cr_ = 0;  // the next carriage return from where it was looked for, or filled_
    std::size_t next_ctrl_z_ = 0;  // the same for Ctrl-Z
    std::size_t next_zero_ = 0;    // and for a zero byte
};

}  // namespace quillet::platform
