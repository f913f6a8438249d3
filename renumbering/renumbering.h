// Renumbering a program held in memory: its lines get new numbers after the
// options, every line reference the new number of its line, and every other
// byte of the text stays as it is. The program is read as quillet reads a
// file, so a program quillet would refuse is refused here too, and so is
// one whose new numbers would not convert. Nothing here knows a command
// line, a file or a stream: quillet-renum reads and writes the program, the
// language server's analysis turns the new numbers into edits.
#pragma once

#include <compare>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "line_conversion/line_numbers.h"
#include "line_conversion/line_state.h"
#include "line_conversion/statement_items.h"
#include "renumbering/marks.h"
#include "renumbering/references.h"

namespace quillet::renumbering {

inline constexpr unsigned default_start = 10;
inline constexpr unsigned default_step = 10;

/// Which lines get which numbers.
struct Options {
    unsigned start = default_start;  // the first new number
    unsigned step = default_step;    // how much each new number is above the one before
    unsigned from = 0;               // lines below it keep their numbers; 0: none does
    unsigned to = 0;                 // lines above it keep theirs; 0: none does
    friend auto operator<=>(const Options&, const Options&) = default;
};

/// Why a program cannot be renumbered: the line of the text where it shows
/// (from 1; 0 when it is the whole program) and what is wrong, without a
/// line end.
struct Refusal {
    unsigned long long text_line = 0;
    std::string message;
};

/// One program in memory, the options it is renumbered with, and what its
/// renumbering finds. Made for one program; its tables take room by the
/// program's lines.
struct RenumberingState {
    /// The program's text, held by whoever made the state for as long as it
    /// is used.
    std::span<const std::uint8_t> program;
    Options options;

    // Scratch for reading a line.
    LineState line;
    StatementItems items;
    std::vector<Target> targets;

    // What the survey finds: the marks of every line, and again those of the
    // lines that could grow past a limit with new numbers of five digits.
    MarkList marks;
    MarkList risky;
    std::vector<std::uint16_t> numbers;      // the program's line numbers, rising
    std::unordered_set<std::string> labels;  // the labels its lines define
    // A string right after a leading colon, which is no label: the first
    // program line that has it.
    std::unordered_map<std::string, unsigned> strings_after_colon;

    // The new numbers, by the old; a line's own number until the lines are
    // numbered, and 0 for a number the program has no line of.
    LineNumberTable<std::uint32_t> new_numbers;
    bool numbers_fit = true;  // none above 65279, none of them below the kept lines
    Refusal refusal;          // why the program cannot be renumbered, once that is found

    /// True when the program has a line numbered `number`.
    bool has_line(unsigned number) const { return new_numbers.of(number) != 0; }
    /// The new number of the program's line numbered `number`, once the
    /// lines are numbered; 0 when it has no such line.
    std::uint32_t new_number(unsigned number) const { return new_numbers.of(number); }
};

/// Surveys the program: every line read and converted as quillet does it,
/// and the number and targets of each written down in `st`. False, with
/// st.refusal saying why, for UTF-16 text and at the first line quillet
/// would not convert.
bool survey(RenumberingState& st);

/// Surveys the program and gives its lines their new numbers after
/// st.options, and checks that the renumbered program still converts;
/// st.marks is left at its first mark, for NewNumbers. False, with
/// st.refusal saying why, when it cannot be renumbered.
bool renumber(RenumberingState& st);

}  // namespace quillet::renumbering
