// Reading a source file as DOS text mode does: CR LF is one line feed, and
// Ctrl-Z ends the input. A lone CR is a line feed too, as programs saved
// through the pocket computer's serial interface end each line with one. A
// UTF-8 byte-order mark at the very start, which editors on a PC put before
// the text, is no part of it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace quillet::platform {

enum class ReadStatus { line, end, error };

class TextReader {
  public:
    TextReader() = default;
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;
    ~TextReader();

    /// Opens a file for reading; false when it cannot be opened.
    bool open(const std::string& path);
    /// Reads from a stream the caller owns and keeps open.
    void attach(std::FILE* stream);
    void close();
    bool is_open() const { return file_ != nullptr; }

    /// Takes characters into `buffer` until a line feed has been taken (it is
    /// kept), the input ends, or `max_chars` have been taken; a zero byte
    /// follows them. `line` when at least one character was taken.
    ReadStatus read_line(char* buffer, std::size_t max_chars, std::size_t* length);

    /// True when the next character is a line feed or the input is over.
    bool at_line_end();

    /// True when the input begins with the byte-order mark of UTF-16 text
    /// (FF FE or FE FF): two bytes to a character, which no line of it can be
    /// read as. Looks at the first bytes without taking any.
    bool starts_as_utf16();

  private:
    static constexpr int end_of_input = -1;
    int next_char();
    int peek_char();
    int raw_get();
    int raw_peek();
    bool refill();
    void look_at_start();
    std::size_t plain_run(std::size_t limit);
    std::size_t find(int byte) const;  // from the read position; filled_ when absent

    std::FILE* file_ = nullptr;
    bool owns_file_ = false;
    bool ended_ = false;    // Ctrl-Z seen, end of file or a read error
    bool failed_ = false;   // a read error
    bool at_start_ = true;  // nothing read yet
    bool utf16_ = false;    // the input began with a UTF-16 byte-order mark
    int pushed_back_ = -2;  // a character peeked but not taken, or -2
    // Cleared when the reader is made, so the memory a run takes is the same
    // whatever the size of the source.
    unsigned char buffer_[1 << 16] = {};
    std::size_t pos_ = 0;
    std::size_t filled_ = 0;
    std::size_t next_cr_ = 0;  // the next carriage return from where it was looked for, or filled_
    std::size_t next_ctrl_z_ = 0;  // the same for Ctrl-Z
};

}  // namespace quillet::platform
