// One line of a document judged on its own, as quillet converts it: what
// came of it, where its number stands, and what it holds that a diagnostic,
// a reference or a label is made of. The judgement is kept for every line,
// so it is small: places in the line are bytes (a line quillet reads is at
// most 255 of them), texts are read again from the document when needed.
// What depends on other lines (the order of the numbers, whether a target
// is there) is settled from the judgements when it is asked for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "analysis/abbreviations.h"
#include "line_conversion/line_framing.h"
#include "line_conversion/statement_items.h"
#include "quillet-renum/references.h"

namespace quillet::analysis {

/// The ways of leaving a line out that only the analysis tells apart; to
/// quillet's framing each is a line it skips, or one it never reads.
enum class LeftOut : std::uint8_t {
    unread,         // after a Ctrl-Z: quillet reads no further
    no_line,        // nothing but blanks and tabs
    unnumbered,     // no line number: quillet leaves it out
    numbered_zero,  // the number 0: quillet leaves it out
};

/// What came of a line: left out in one of the analysis's own ways, or
/// what quillet's framing made of a numbered line (a record, or a
/// refusal). It compares equal to the one or the other.
class Outcome {
  public:
    constexpr Outcome(LeftOut left_out = LeftOut::no_line) : left_out_(left_out) {}
    constexpr Outcome(LineOutcome framed) : framed_(framed), is_framed_(true) {}

    /// The framing's outcome; nothing for a line left out.
    constexpr std::optional<LineOutcome> framed() const {
        return is_framed_ ? std::optional(framed_) : std::nullopt;
    }
    /// How the line was left out; nothing for a line the framing took.
    constexpr std::optional<LeftOut> left_out() const {
        return is_framed_ ? std::nullopt : std::optional(left_out_);
    }
    friend constexpr bool operator==(const Outcome&, const Outcome&) = default;

  private:
    LeftOut left_out_ = LeftOut::no_line;
    LineOutcome framed_ = LineOutcome::skipped;
    bool is_framed_ = false;
};

enum class FindingKind : std::uint8_t {
    reference,     // a target that names a line by its number
    computed,      // a target no renumbering can follow
    label,         // a target that names a line by its label, quotes included
    open_string,   // a string the line end closes
    tab,           // a tab outside strings and remarks
    abbreviation,  // what the machine reads as a keyword, quillet as letters and a period
};

/// Something a line holds, by its places in the line.
struct Finding {
    FindingKind kind = FindingKind::reference;
    std::uint8_t begin = 0;
    std::uint8_t end = 0;
    TokenCode code = 0;        // a target: the keyword before it; an abbreviation: its keyword
    std::uint16_t number = 0;  // a reference: the line it names; 0 when above 65279
};
static_assert(max_line_chars <= 0xFF, "a place in a line quillet reads fits a byte");

/// A line number's value, or number_cap for one of more than nine digits.
inline constexpr std::uint32_t number_cap = std::numeric_limits<std::uint32_t>::max();

struct LineJudgement {
    Outcome outcome;  // never not_rising: the order of the numbers is settled between lines
    std::uint8_t digits_begin = 0;  // the number's digits as written, leading zeros too
    std::uint8_t digits_end = 0;    // where the statement begins
    std::uint8_t zero_at = 0;       // zero_byte: where the first zero byte stands
    bool defines_label = false;
    std::uint8_t label_begin = 0;  // the string that defines it, its quotes included
    std::uint8_t label_end = 0;
    std::uint32_t number = 0;  // its value; 0 when it has none
    std::vector<Finding> findings;

    /// It has a number from 1 up: one that the next line's must be above.
    bool numbered() const { return number != 0; }
    /// It has a number a target can name.
    bool has_line_number() const { return number != 0 && number <= max_line_number; }
};

/// What the converter's own scan and the reference finder make of one line,
/// with their buffers made once for many lines.
class LineScan {
  public:
    /// Converts the text of a line that quillet reads (at most 255 bytes,
    /// no line end) as the first line of a program would be; finds its
    /// targets when its statement was scanned.
    void scan(std::string_view text);

    const LineState& state() const { return st_; }
    const LineResult& result() const { return result_; }
    std::span<const StatementItem> items() const { return items_.items(); }
    const std::vector<renum::Target>& targets() const { return targets_; }
    /// The statement was scanned: items() and targets() hold what it has.
    bool scanned() const;
    /// Where the number's digits stand, leading zeros too; where the
    /// statement begins after them.
    std::size_t digits_begin() const;
    std::size_t digits_end() const;

  private:
    LineState st_;
    StatementItems items_;
    std::vector<renum::Target> targets_;
    LineResult result_;
};

/// Judges the part of a line that quillet reads (its text up to a Ctrl-Z;
/// no line end) into `judged`, with `scan` and `abbreviations` as scratch.
void judge_line(std::string_view text, LineScan& scan, std::vector<Abbreviation>& abbreviations,
                LineJudgement& judged);

/// The analysis's words for a line quillet refuses: its number as written,
/// whatever its size, and the length of all of the line.
extern const LineErrorTexts line_texts;

/// A line's number as written without its leading zeros ("0" for none but
/// zeros): for messages, and to compare numbers too large for their value.
std::string_view significant_digits(std::string_view digits);

/// True when the number of line `a` is above that of line `b`, each given
/// with its judgement and its text.
bool number_above(const LineJudgement& a, std::string_view a_text, const LineJudgement& b,
                  std::string_view b_text);

}  // namespace quillet::analysis
