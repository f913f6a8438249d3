// Line framing: takes the line number off the front of a source line, checks
// it, and wraps the tokenized statement text in a record of the image.
// Converting a line does no I/O; the caller writes the record or the message.
// The line library: the converter, the lister and the tests share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>

#include "line_conversion/line_messages.h"
#include "line_conversion/line_state.h"
#include "line_conversion/statement_items.h"

namespace quillet {

/// How a line ends. Every program words the refusals through
/// line_error_text, so a new way to refuse a line is one more case there
/// and one more text in each program's LineErrorTexts.
enum class LineOutcome : std::uint8_t {
    skipped,          // no line number, or the number 0: nothing to write
    record,           // `record` holds the line's record
    line_too_long,    // the source line has more than max_line_chars characters
    not_rising,       // the number is not above max_zeilennr
    above_range,      // the number is above max_line_number
    record_too_long,  // the tokenized line does not fit a record
    zero_byte,        // a zero byte in the line, which no record can hold as text
};

/// Every outcome, in the order above: for whatever must handle each one.
inline constexpr LineOutcome every_line_outcome[] = {
    LineOutcome::skipped,    LineOutcome::record,      LineOutcome::line_too_long,
    LineOutcome::not_rising, LineOutcome::above_range, LineOutcome::record_too_long,
    LineOutcome::zero_byte,
};
static_assert(static_cast<std::size_t>(LineOutcome::zero_byte) + 1 == std::size(every_line_outcome),
              "every outcome is listed once, in order");

struct LineResult {
    LineOutcome outcome = LineOutcome::skipped;
    unsigned number = 0;      // the line's number, where it has one that fits
    unsigned previous = 0;    // max_zeilennr before this line
    std::string_view digits;  // the number as written, without leading zeros; of any length
    // not_rising, from a caller whose numbers may be of any length (the
    // analysis): the number before as written. The converter keeps only the
    // value of max_zeilennr and leaves it empty.
    std::string_view previous_digits;
    std::span<const std::uint8_t> record;  // views out_line; valid until the next line

    bool is_error() const {
        return outcome != LineOutcome::skipped && outcome != LineOutcome::record;
    }
};

/// Whether a read gave all of a line. A read stops at a line feed, at the
/// end of the input, or after max_line_chars characters, when the line may
/// go on past them.
enum class LineRead {
    whole,    // the text is the whole line
    goes_on,  // more of the same line follows the text
};

/// What comes of a line longer than max_line_chars, told from its pieces as
/// they are read: a line that holds a zero byte, with no line number before
/// the first one, is skipped whatever its length, as the zero bytes are that
/// some transfer programs pad a file with; any other is refused as too long.
/// The number is read as convert_line reads it: blanks and tabs before its
/// digits, and the number 0 is none.
class LongLine {
  public:
    /// Takes the next piece of the line.
    void take(std::string_view piece);
    /// A line number came first: the line is refused, whatever follows.
    bool numbered() const { return lead_ == Lead::number; }
    /// A zero byte came first: the line is skipped.
    bool skipped() const { return zero_byte_; }
    /// Skipped with digits where its number would be, all of them zeros: a
    /// line numbered 0, not one without a number.
    bool numbered_zero() const { return skipped() && saw_digits_; }

  private:
    enum class Lead : std::uint8_t { indent, digits, number, other };
    Lead lead_ = Lead::indent;  // how far the line is read where its number would be
    bool saw_digits_ = false;
    bool zero_byte_ = false;
};

/// What a line's first characters say of it before it is converted: with
/// no digit where its number would be, past blanks and tabs, it is skipped,
/// and it is blank when nothing else stands before its line end. Some
/// sources hold such lines by the thousand, the empty ones between numbered
/// lines, which need not be loaded to be skipped. `numbered` when a digit
/// stands there, or the text is longer than a line: convert it to tell.
enum class FirstSight { blank, unnumbered, numbered };
FirstSight first_sight(std::string_view text);

/// Where the text of a line ends, at its line feed or at the end of the
/// read, and whether a zero byte stands before that: what the one search
/// that found the line's end saw, handed on so that nobody searches the
/// line again.
struct LineBounds {
    std::size_t text_end = 0;
    bool holds_zero = false;
};

/// The bounds of a text, searched for.
LineBounds bounds_of(std::string_view text);

/// True when a line, given whole, is one LongLine skips at any length.
bool skipped_at_any_length(std::string_view line);

/// True when the line `result` tells of was skipped for having no line
/// number while it holds more than blanks and tabs: a line quillet leaves
/// out, where an empty or a blank one is no line at all. Asked of `st` as
/// the line left it.
bool skipped_unnumbered(const LineState& st, const LineResult& result);

/// True when a read of `text` stopped at the limit of one read, so that
/// whoever read it must tell convert_line whether the line goes on.
bool read_may_go_on(std::string_view text);

/// Converts one source line (as read, its line feed included when it had one)
/// into a record. The line may live in st.line_buffer or st.line_buffer2
/// itself. A line longer than max_line_chars characters is refused, also
/// when only its first max_line_chars were read and it goes on.
LineResult convert_line(LineState& st, std::string_view text, LineRead read = LineRead::whole);

/// convert_line for a text whose bounds the search that found it gave.
LineResult convert_line(LineState& st, std::string_view text, LineRead read, LineBounds bounds);

/// convert_line, writing down in `items` where in `text` each keyword, string
/// constant and remark of the statement stands; `items` is left empty when
/// the line has no statement to scan.
LineResult convert_line_marked(LineState& st, std::string_view text, LineRead read,
                               StatementItems& items);
LineResult convert_line_marked(LineState& st, std::string_view text, LineRead read,
                               LineBounds bounds, StatementItems& items);

/// What a program says of a refused line: a text for each way a line is
/// refused, made from what the line's result tells and from the line's
/// length in characters (0 where whoever read it did not read all of it).
struct LineErrorTexts {
    using Text = std::string (*)(const LineResult& line, std::size_t length);
    Text not_rising;
    Text above_range;
    Text line_too_long;  // `previous` is the number of the line before, or 0
    Text record_too_long;
    Text zero_byte;
};

/// What `texts` says of a refused line of `length` characters; empty for a
/// line that was not refused. The one place where the ways a line is
/// refused are told apart.
std::string line_error_text(const LineResult& result, std::size_t length,
                            const LineErrorTexts& texts);

/// The converter's own words, with its limits.
extern const LineErrorTexts converter_texts;

/// The message lines for a failed line, exactly as the converter writes them.
std::string line_error_message(const LineResult& result);

}  // namespace quillet
