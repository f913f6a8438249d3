// Listing a record as a line of BASIC text in the machine's own layout: a
// blank, the line number right-aligned in four columns, a blank, then the
// body, with each keyword as its name followed by a blank (but at the line's
// end), REM directly followed by its remark, and strings and every other
// character as stored. Each line is checked by converting it again; where
// the layout would not give back the very same record, a blank is added
// where letters would otherwise run together into another keyword, and where
// that does not do or the line would be longer than the converter reads, the
// shortest text that gives the record is written instead.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "line_conversion/line_state.h"
#include "listing/body_reader.h"
#include "tools/keyword_table.h"

namespace quillet::listing {

enum class LineForm {
    layout,     // the machine's layout
    spaced,     // the layout with a blank where letters would run together
    shortest,   // the shortest text that gives the record
    as_stored,  // no text gives the record: the spaced layout, bytes as stored
};

struct ListedLine {
    std::string_view text;  // without a line end; valid until the next record is listed
    LineForm form = LineForm::layout;
    const char* reason = nullptr;  // as_stored: why no line converts back to the record

    bool converts_back() const { return form != LineForm::as_stored; }
};

/// Room for the longest line the writers make: a blank, five digits and a
/// blank, then at worst a body of keywords of the longest name, each with a
/// blank after it and one before it.
inline constexpr std::size_t max_listed_chars =
    7 + max_body_bytes / shortest_keyword * (longest_keyword + 2);

/// Whether every write into a line is checked against the room left: in the
/// debug and sanitizer builds, which the tests and the fuzz targets run, and
/// not in Release, where the sizes above bound every line by construction.
#if !defined(NDEBUG) || defined(_GLIBCXX_ASSERTIONS)
inline constexpr bool checks_room = true;
#else
inline constexpr bool checks_room = false;
#endif

/// A line being written, in a buffer of fixed size.
class LineText {
  public:
    void clear() { size_ = 0; }
    void put(char c) {
        make_room(1);
        chars_[size_++] = c;
    }
    void put(std::string_view text);
    void put(std::span<const std::uint8_t> bytes);
    /// A keyword's name, copied in one step.
    void put_name(const Keyword& keyword);
    /// The run of characters at the reader's place, taken from it.
    void take_characters(BodyReader& reader) {
        make_room(reader.left());
        size_ += reader.copy_characters(end());
    }
    void cut_to(std::size_t size) {
        if (checks_room && size > size_) past_room();
        size_ = size;
    }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {chars_.data(), size_}; }

  private:
    char* end() { return chars_.data() + size_; }
    // An overflow would land in the next member of the object that holds the
    // line, where no sanitizer looks: a checked build stops at once instead.
    void make_room(std::size_t n) const {
        if (checks_room && n > max_listed_chars - size_) past_room();
    }
    [[noreturn]] static void past_room();

    // A name and a run of characters are copied eight bytes at a time, and
    // may write up to that many past the line.
    static constexpr std::size_t slack = std::max(longest_keyword, BodyReader::copy_slack);
    std::array<char, max_listed_chars + slack> chars_;
    std::size_t size_ = 0;
};

/// A line written without one blank: the bare number and the body. It is
/// the shortest text of the body when it gives the body; and the layout is
/// the same text with the number aligned and a blank after each keyword.
struct TightLine {
    LineText text;
    std::size_t body_start = 0;                              // where the body begins in `text`
    bool quote_left_out = false;                             // the closing quote that ends the body
    std::array<std::uint16_t, max_body_bytes / 2> blanks{};  // where in `text` the layout has one
    std::size_t blank_count = 0;
};

/// Lists checked records one after another; its buffers and the line state
/// it converts each line back with are made once.
class Lister {
  public:
    /// The line of a checked record (header, body and terminator).
    ListedLine list(std::span<const std::uint8_t> record);

  private:
    bool gives(std::string_view line, std::span<const std::uint8_t> record);
    bool shortest_converts(unsigned number, std::span<const std::uint8_t> body,
                           std::span<const std::uint8_t> record);

    LineState check_;
    TightLine tight_;
    LineText layout_;
    LineText spaced_;
    LineText shortest_;
};

}  // namespace quillet::listing
