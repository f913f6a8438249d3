// What a Document holds: its text, its lines with where each stands and how
// it was judged, and the tables the lines' targets are looked up in: how
// many lines have each number, and which labels the lines define. Only the
// lines an edit touches are judged again; the tables follow them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "analysis/document.h"
#include "analysis/line_judgement.h"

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

/// The options of a renumbering, as quillet-renum's command line gives them.
struct RenumberOptions {
    unsigned start = 10;
    unsigned step = 10;
    unsigned from = 0;  // lines below it keep their numbers; 0: none does
    unsigned to = 0;    // lines above it keep theirs; 0: none does
    friend auto operator<=>(const RenumberOptions&, const RenumberOptions&) = default;
};

/// A renumbering's edits, or why quillet-renum refuses it.
using Renumbering = std::variant<std::vector<TextEdit>, Refusal>;

struct DocumentState {
    std::string text;
    bool as_file = false;
    bool utf16 = false;
    std::size_t read_end = 0;  // the first Ctrl-Z, or the end of the text
    std::vector<LineEntry> lines;
    std::vector<std::uint32_t> numbered;  // by line number: how many lines have it
    LabelCounts labels;
    LineScan scan;  // scratch for judging
    std::vector<Abbreviation> abbreviations;
    // The renumberings asked for since the last edit, which the editor asks
    // for again each time it offers the actions: a cache, which asking
    // fills without changing what the document is.
    mutable std::map<RenumberOptions, Renumbering> renumberings;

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
    /// The numbered line before `line` and the one after it, if any.
    std::optional<std::size_t> numbered_before(std::size_t line) const;
    std::optional<std::size_t> numbered_after(std::size_t line) const;
    /// The span of a line, from its first byte to its line end.
    Span line_span(std::size_t line) const;

    /// quillet-renum's renumbering of the text, as edits.
    const Renumbering& renumber(const RenumberOptions& options) const;

  private:
    void judge(std::size_t line);
    void count(std::size_t line, int by);
    void read_end_moved(std::size_t old_end, std::size_t first_fresh, std::size_t fresh);
};

struct Document::State : DocumentState {};

}  // namespace quillet::analysis
