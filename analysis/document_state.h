// What a Document holds: its text, its lines with where each stands and how
// it was judged, and the tables the lines' targets are looked up in: how
// many lines have each number, and which labels the lines define. Only the
// lines an edit touches are judged again; the tables follow them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "analysis/document.h"
#include "analysis/line_judgement.h"
#include "line_conversion/line_numbers.h"
#include "renumbering/renumbering.h"

namespace quillet::analysis {

/// A line of the text as an editor splits it, with its judgement.
struct LineEntry {
    std::size_t start = 0;       // in the text
    std::size_t length = 0;      // its bytes, its line end not counted
    std::uint8_t end_bytes = 0;  // of its line end: 0 for the last line, 1 or 2
    LineJudgement judged;
};

/// How many lines define each label, by its name.
class LabelCounts {
  public:
    void add(std::string_view name);
    void remove(std::string_view name);
    bool contains(std::string_view name) const { return counts_.find(name) != counts_.end(); }

  private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> counts_;
};

/// A renumbering's edits, or why quillet-renum refuses it.
using Renumbering = std::variant<std::vector<TextEdit>, Refusal>;

/// What quillet-renum says of a renumbering, without its edits: why it
/// refuses it, or whether it changes any number.
struct RenumberVerdict {
    std::optional<Refusal> refused;
    bool changes = false;
};

struct DocumentState {
    std::string text;
    bool as_file = false;
    bool utf16 = false;
    std::size_t read_end = 0;  // the first Ctrl-Z, or the end of the text
    std::vector<LineEntry> lines;
    LineNumberTable<std::uint32_t> numbered;  // by line number: how many lines have it
    LabelCounts labels;
    // Scratch for judging a line, and for scanning one again: a question
    // about the document uses it without changing what the document is.
    mutable LineScan scan;
    std::vector<Abbreviation> abbreviations;
    // The verdicts on the last renumberings asked about since the last
    // edit, the latest last: an editor asks for the actions again each time
    // the cursor moves, and each verdict takes a whole renumbering's work.
    // A cache, which asking fills without changing what the document is;
    // it holds no edits, and never more than verdicts_kept verdicts.
    mutable std::vector<std::pair<RenumberOptions, RenumberVerdict>> verdicts;
    static constexpr std::size_t verdicts_kept = 4;

    /// Splits and judges the whole text anew.
    void build();
    /// Replaces text from `begin` to `end` (offsets) and judges again what
    /// that changes.
    void replace(std::size_t begin, std::size_t end, std::string_view with);

    /// A line's text, its line end not counted.
    std::string_view line_text(std::size_t line) const;
    /// Whether quillet reads the line: it begins before the first Ctrl-Z,
    /// or at it.
    bool is_read(std::size_t line) const { return lines[line].start <= read_end; }
    /// The part of a line quillet reads: up to a Ctrl-Z.
    std::string_view read_text(std::size_t line) const;
    std::size_t offset_of(Place place) const;
    Place place_of(std::size_t offset) const;
    /// The line that holds `offset`.
    std::size_t line_at(std::size_t offset) const;
    /// The first line with `number` (1 to 65279), if any.
    std::optional<std::size_t> line_numbered(unsigned number) const;
    /// The first line that defines the label `name`, if any.
    std::optional<std::size_t> line_labelled(std::string_view name) const;
    /// The name of the label a line defines, or of a label target, without
    /// its quotes.
    std::string_view label_name(std::size_t line, std::size_t begin, std::size_t end) const;
    /// The digits of a line's number as written, and without leading zeros.
    std::string_view number_digits(std::size_t line) const;
    /// What a reference of a line says when the program lacks its line:
    /// "there is no line N".
    std::string missing_line(std::size_t line, const Finding& reference) const;
    /// The numbered line before `line` and the one after it, if any.
    std::optional<std::size_t> numbered_before(std::size_t line) const;
    std::optional<std::size_t> numbered_after(std::size_t line) const;
    /// The span of a line, from its first byte to its line end.
    Span line_span(std::size_t line) const;
    /// Scans a line that quillet reads again, as judge_line scanned it: its
    /// first max_line_chars bytes, when its judgement says they hold a
    /// number and a statement to scan. The scan, which holds the statement's
    /// items and targets until the next one, or null for a line with no
    /// statement to scan.
    const LineScan* rescan(std::size_t line) const;

    /// quillet-renum's renumbering of the text, as edits.
    Renumbering renumber(const RenumberOptions& options) const;
    /// What quillet-renum says of that renumbering, from the cache when it
    /// was asked about since the last edit.
    RenumberVerdict renumbering_verdict(const RenumberOptions& options) const;

  private:
    std::optional<Refusal> run_renumbering(
        const RenumberOptions& options,
        const std::function<bool(std::size_t offset, std::size_t length, unsigned number)>& changed)
        const;
    void judge(std::size_t line);
    void count(std::size_t line, int by);
    void read_end_moved(std::size_t old_end, std::size_t first_fresh, std::size_t fresh);
};

struct Document::State : DocumentState {};

}  // namespace quillet::analysis
