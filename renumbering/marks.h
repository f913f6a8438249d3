// What the survey of the source finds and the later phases act on: for each
// program line its number, and for each target in it where it stands and
// what it is. They are kept packed, a few bytes to a target, so that they
// take less memory than the source they were found in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/keyword_table.h"

namespace quillet::renumbering {

enum class MarkKind : std::uint8_t {
    line,       // a program line: its number's digits
    reference,  // a plain number after a keyword: its digits, with the blanks between
    computed,   // a target no renumbering can follow
    label,      // a string as a target
};

struct Mark {
    std::uint64_t offset = 0;     // in the source file: the first digit that may be replaced
    std::uint64_t text_line = 0;  // the line of the text file, from 1
    std::uint16_t line = 0;       // the program line it is in
    std::uint16_t number = 0;     // reference: the line it names; 0 when it is above 65279
    TokenCode keyword = 0;        // what a target follows
    MarkKind kind = MarkKind::line;
    std::uint8_t length = 0;  // characters that may be replaced
    std::uint8_t digits = 0;  // reference: what the record holds of them: digits, tabs
    std::uint8_t chars = 0;   // line: its characters, its line end not counted
    std::uint8_t body = 0;    // line: the bytes of its record's body
};

/// A mark with its texts: a target as written from its keyword on, and a
/// label's name.
struct ReadMark {
    Mark mark;
    std::string quote;
    std::string name;
};

/// The marks in the order they were put, read back from the first.
class MarkList {
  public:
    void put(const Mark& mark, std::string_view quote = {}, std::string_view name = {});
    /// Goes back to the first mark.
    void rewind() { read_ = 0; }
    /// The next mark; false after the last.
    bool next(ReadMark& read);

  private:
    void put_bytes(const void* bytes, std::size_t n);
    bool take_bytes(void* into, std::size_t n);

    // A line is stored whole, a target by what differs from its line.
    struct StoredLine {
        std::uint64_t offset;
        std::uint64_t text_line;
        std::uint16_t line;
        std::uint8_t length, chars, body;
    };
    struct StoredTarget {
        std::uint16_t number;
        TokenCode keyword;
        std::uint8_t past_line;  // bytes from the line's number to the target
        std::uint8_t length, digits, quote_length, name_length;
    };
    Mark line_;  // the last line put or read

    std::vector<std::uint8_t> packed_;
    std::size_t read_ = 0;  // bytes of packed_ read
};

}  // namespace quillet::renumbering
